// The signal mechanism and the process-wide signals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "manager/signals.h"
#include "manager/slot.h"

namespace {

// Writes every call it receives, tagged with its name, into a shared log.
class Receiver : public CSlot {
 public:
  // The log is kept by reference, so it must outlive the receiver; receivers given the same log
  // leave their calls in one sequence, which shows the order between them.
  Receiver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  void OnText(int id, const wchar_t* text) {
    // A null text is logged as "null" and never reaches wcslen. Each wide character is narrowed on
    // its own, which keeps plain ASCII such as "title" intact: id 7 from "first" gives
    // "first:7:title".
    m_log.push_back(m_name + ":" + std::to_string(id) + ":" + (text ? std::string(text, text + wcslen(text)) : "null"));
  }
  void OnId(int id) { m_log.push_back(m_name + ":" + std::to_string(id)); }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

TEST(Signals, RaisedWithoutConnectionsDoNothing) {
  sigslot::signal2<int, const wchar_t*> signal;
  signal(1, L"nobody");  // nothing to observe but that it returns
  std::vector<std::string> log;
  Receiver late("late", log);
  signal.connect(&late, &Receiver::OnText);
  signal(2, L"now");
  // The call with 1 is not kept for a receiver that connects later.
  EXPECT_EQ(log, std::vector<std::string>{"late:2:now"});
}

TEST(Signals, CallConnectionsInOrderWithTheSameArguments) {
  std::vector<std::string> log;
  Receiver first("first", log), second("second", log);
  sigslot::signal2<int, const wchar_t*> signal;
  // Connected against the order of declaration, so the expected log can only come from the order
  // of connecting.
  signal.connect(&second, &Receiver::OnText);
  signal.connect(&first, &Receiver::OnText);
  signal(7, L"title");
  signal(8, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"second:7:title", "first:7:title", "second:8:null", "first:8:null"}));
}

TEST(Signals, NeverCallAReceiverThatIsGone) {
  std::vector<std::string> log;
  sigslot::signal1<int> painted;
  sigslot::signal2<int, const wchar_t*> titled;
  Receiver stays("stays", log);
  auto goes = std::make_unique<Receiver>("goes", log);
  painted.connect(goes.get(), &Receiver::OnId);
  titled.connect(goes.get(), &Receiver::OnText);
  // Connected after the receiver that goes, so its call also shows that the signal still reaches
  // the connections behind a removed one.
  painted.connect(&stays, &Receiver::OnId);
  // Nothing is disconnected by hand: destruction alone has to end the connections to both signals.
  goes.reset();
  painted(1);
  titled(2, L"t");
  EXPECT_EQ(log, std::vector<std::string>{"stays:1"});
}

// The other way round: a receiver outliving its signal must not touch it.
TEST(Signals, AReceiverOutlivesItsSignals) {
  std::vector<std::string> log;
  auto receiver = std::make_unique<Receiver>("r", log);
  {
    sigslot::signal1<int> shortLived;
    shortLived.connect(receiver.get(), &Receiver::OnId);
    shortLived(3);
  }
  sigslot::signal1<int> later;
  later.connect(receiver.get(), &Receiver::OnId);
  // By now one signal is gone and one is alive: the receiver must skip the first and still leave
  // the second, or the next call would reach freed memory.
  receiver.reset();
  later(4);
  EXPECT_EQ(log, std::vector<std::string>{"r:3"});
}

TEST(ProcessSignals, AreOneObjectEachAndTheTitleComesWithTheReservedSignal) {
  EXPECT_NE(static_cast<void*>(&TitleChangedSignal()), static_cast<void*>(&ReservedTextSignal()));
  std::vector<std::string> log;
  // These signals outlive the test, so the receiver's destruction at its end has to take its
  // connections with it.
  Receiver manager("manager", log);
  TitleChangedSignal().connect(&manager, &Receiver::OnText);
  ReservedTextSignal().connect(&manager, &Receiver::OnText);
  FramePaintedSignal().connect(&manager, &Receiver::OnId);
  TitleChangedSignal()(7, L"title");
  ReservedTextSignal()(7, L"reserved");
  FramePaintedSignal()(7);
  PopupRequestedSignal()(7, L"nobody listens");
  EXPECT_EQ(log, (std::vector<std::string>{"manager:7:title", "manager:7:reserved", "manager:7"}));
}

}  // namespace
