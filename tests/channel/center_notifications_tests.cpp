// Notifications from a message center in another process, as the parent
// receives them: every one a full 41028-byte record in which only the
// fields of its id are set (the expected bytes are laid out here from the
// offsets, not from the record type), text converted to the ANSI code page
// and cut to its field, and nothing at all while the parent window is 0 or
// gone.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "tests/channel/shared_center.h"

using namespace center_probe;
using namespace test_parent;

namespace {

constexpr size_t kRecordSize = 41028;

struct Field {
  size_t offset;
  int32_t value;
};

std::vector<uint8_t> ExpectedBytes(const std::vector<Field>& fields, const std::string& text) {
  std::vector<uint8_t> bytes(kRecordSize, 0);
  for (const Field& field : fields) memcpy(bytes.data() + field.offset, &field.value, sizeof(field.value));
  memcpy(bytes.data() + 4, text.data(), text.size());
  return bytes;
}

EmitRequest Request(uint32_t notification, int32_t browserId, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
  return EmitRequest{notification, browserId, a, b, c, 0, 0};
}

// Describes the first byte where two records differ.
std::string FirstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
  if (actual.size() != expected.size()) return "size " + std::to_string(actual.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "byte " + std::to_string(i) + " is " + std::to_string(actual[i]) + ", not " + std::to_string(expected[i]);
    }
  }
  return "none";
}

class CenterNotifications : public SharedCenter {
 protected:
  // Has the child send one notification and returns it as it arrived.
  std::optional<Received> Arrived(const EmitRequest& request, const std::wstring& text = {}) {
    center_->Emit(request, text);
    return center_->Parent().WaitFor(request.notification);
  }
};

TEST_F(CenterNotifications, HelloAnnouncesTheMessageWindow) {
  const std::optional<Received> hello = center_->Parent().WaitFor(NTF_HELLO, 0);
  ASSERT_TRUE(hello) << "no NTF_HELLO before the child's ready report";
  const auto window = static_cast<int32_t>(reinterpret_cast<intptr_t>(center_->Center()));
  const std::vector<uint8_t> expected = ExpectedBytes({{41000, window}}, "");
  EXPECT_TRUE(hello->bytes == expected) << "first difference " << FirstDifference(hello->bytes, expected);
  EXPECT_EQ(hello->wParam, 0u);
}

// The child soils its stack before each sender runs, so a field or padding
// byte the sender forgot to zero would arrive as garbage.
TEST_F(CenterNotifications, EachIsAFullRecordWithOnlyItsFieldsSet) {
  EmitRequest fromIoThread = Request(NTF_COOKIES, 42);
  fromIoThread.fromOtherThread = 1;
  EmitRequest nullTitle = Request(NTF_TITLE_CHANGED, 7);
  nullTitle.textIsNull = 1;
  const struct {
    EmitRequest request;
    std::wstring text;
    std::vector<Field> fields;
    std::string arrivingText;
  } cases[] = {
      {Request(NTF_BROWSER_CREATED, 7, 0x10234), L"", {{41008, 7}, {41000, 0x10234}}, ""},
      {Request(NTF_HELLO, 0), L"", {{41000, static_cast<int32_t>(reinterpret_cast<intptr_t>(center_->Center()))}}, ""},
      {Request(NTF_LOAD_END, 7, 1, 200, 0), L"", {{41008, 7}, {41000, 1}, {41004, 200}}, ""},
      {Request(NTF_LOAD_END, 7, 0, 404, -105), L"", {{41008, 7}, {41004, 404}, {41012, -105}}, ""},
      {Request(NTF_SCRIPT_CALL, 7), L"fnEnterGame|1|two", {{41008, 7}}, "fnEnterGame|1|two"},
      {Request(NTF_CURSOR_CHANGED, 7, 3), L"", {{41008, 7}, {41000, 3}}, ""},
      {Request(NTF_POPUP_REQUESTED, 7), L"http://127.0.0.1/popup", {{41008, 7}}, "http://127.0.0.1/popup"},
      {Request(NTF_TITLE_CHANGED, 7), L"A title", {{41008, 7}}, "A title"},
      {nullTitle, L"", {{41008, 7}}, ""},
      {Request(NTF_RESERVED_TEXT, -1), L"reserved", {{41008, -1}}, "reserved"},
      {fromIoThread, L"Q=1;T=2;", {{41008, 42}}, "Q=1;T=2;"},
      {Request(NTF_FRAME_PAINTED, 7), L"", {{41008, 7}}, ""},
  };
  for (const auto& c : cases) {
    const std::optional<Received> arrived = Arrived(c.request, c.text);
    ASSERT_TRUE(arrived) << "notification " << c.request.notification << " did not arrive";
    const std::vector<uint8_t> expected = ExpectedBytes(c.fields, c.arrivingText);
    EXPECT_EQ(arrived->cbData, kRecordSize);
    EXPECT_TRUE(arrived->bytes == expected) << "notification " << c.request.notification << ": first difference "
                                            << FirstDifference(arrived->bytes, expected);
    EXPECT_EQ(arrived->wParam, 0u);
  }
}

TEST_F(CenterNotifications, TextIsCutToTheField) {
  const struct {
    size_t length;
    size_t arrives;
  } cases[] = {{40994, 40994}, {40995, 40994}, {100000, 40994}};
  for (const auto& c : cases) {
    const std::optional<Received> arrived = Arrived(Request(NTF_TITLE_CHANGED, 1), std::wstring(c.length, L't'));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->Text(), std::string(c.arrives, 't')) << c.length;
    EXPECT_EQ(arrived->bytes[4 + c.arrives], 0) << "no terminator after " << c.length;
  }
}

TEST_F(CenterNotifications, TextOutsideTheCodePageArrivesAsItsReplacementCharacter) {
  const std::wstring title = L"Caf\u00E9 \u4E16\u754C \U0001F600!";
  const std::optional<Received> arrived = Arrived(Request(NTF_TITLE_CHANGED, 1), title);
  ASSERT_TRUE(arrived);
  // The parent runs in the same code page as the child.
  char ansi[64] = {};
  WideCharToMultiByte(CP_ACP, 0, title.c_str(), -1, ansi, sizeof(ansi), nullptr, nullptr);
  CPINFO info{};
  GetCPInfo(CP_ACP, &info);
  EXPECT_EQ(arrived->Text(), ansi);
  EXPECT_NE(arrived->Text().find(static_cast<char>(info.DefaultChar[0])), std::string::npos) << arrived->Text();
  EXPECT_EQ(arrived->Text().find("Caf"), 0u);
}

// With no parent window, or one that is gone, notifications are dropped, not
// kept: once a real parent is named, only later ones arrive.
TEST(CenterWithoutParent, SendsNothingAndKeepsNothingForLater) {
  CenterProcess center(CenterOptions{.centerParent = CenterParent::kNone});
  ASSERT_TRUE(center.Ready());
  TestParent& parent = center.Parent();
  const uint32_t all[] = {NTF_BROWSER_CREATED, NTF_HELLO,         NTF_LOAD_END,      NTF_SCRIPT_CALL,
                          NTF_CURSOR_CHANGED,  NTF_POPUP_REQUESTED, NTF_TITLE_CHANGED, NTF_RESERVED_TEXT,
                          NTF_COOKIES,         NTF_FRAME_PAINTED};
  for (CenterParent missing : {CenterParent::kNone, CenterParent::kDead}) {
    center.SetCenterParent(missing);
    for (uint32_t id : all) center.Emit(Request(id, 1), L"text");
  }
  ASSERT_TRUE(center.Barrier());
  center.SetCenterParent(CenterParent::kReal);
  center.Emit(Request(NTF_FRAME_PAINTED, 9));
  ASSERT_TRUE(center.Barrier());
  std::vector<ULONG_PTR> notifications;
  for (const Received& received : parent.AllReceived()) {
    if (received.id < kReady) notifications.push_back(received.id);
  }
  EXPECT_EQ(notifications, std::vector<ULONG_PTR>{NTF_FRAME_PAINTED});
  const std::optional<Received> painted = parent.WaitFor(NTF_FRAME_PAINTED, 0);
  ASSERT_TRUE(painted);
  EXPECT_EQ(painted->Int32At(41008), 9);
}

}  // namespace
