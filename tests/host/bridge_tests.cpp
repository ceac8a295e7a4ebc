// The script bridge end to end: page script calls MallClient and
// external.fnEnterGame, the parent receives NTF_SCRIPT_CALL, and its
// CMD_SCRIPT_CALLBACK reaches the page function registered last.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TestServer;

namespace {

constexpr DWORD kCallWaitMs = 15000;

class Bridge : public SharedHost {
 protected:
  // The next NTF_SCRIPT_CALL of `browserId`, whatever its text.
  std::optional<std::string> NextCall(int32_t browserId, DWORD timeoutMs = kCallWaitMs) {
    auto call = host_->Parent().WaitFor(NTF_SCRIPT_CALL, timeoutMs, ForBrowser(browserId));
    if (!call) return std::nullopt;
    return call->Text();
  }
  // The next NTF_SCRIPT_CALL of `browserId` whose text is `text`.
  bool WaitForCall(int32_t browserId, const std::string& text, DWORD timeoutMs = kCallWaitMs) {
    return host_->Parent()
        .WaitFor(NTF_SCRIPT_CALL, timeoutMs,
                 [&](const Received& r) { return r.Record().browserId == browserId && r.Text() == text; })
        .has_value();
  }
  // The two calls of bridge.js's first script: its report and its
  // registration.
  void ExpectFirstCalls(int32_t browserId, const std::string& name) {
    EXPECT_EQ(NextCall(browserId), "first\t\t" + name + "\t\tfunction\t\tfunction\t\t1\t\t1\t\tundefined");
    EXPECT_EQ(NextCall(browserId), "regtocpp\t\t\t\t" + name);
  }
  // A browser on bridge.html named `name`, registered with the host.
  void OpenBridgePage(int32_t browserId, const std::string& name) {
    ASSERT_TRUE(host_->CreateBrowser(browserId, 0, 0, 300, 200));
    host_->Parent().Send(cmd::LoadUrl(browserId, TestServer::Get().Url("/bridge.html?name=" + name)));
    ExpectFirstCalls(browserId, name);
  }
  void Answer(int32_t browserId, const std::string& text) { host_->Parent().Send(cmd::ScriptCallback(browserId, text)); }
};

// The page's first script sees both functions; without arguments they
// return 1 and nothing reaches the parent.
TEST_F(Bridge, BothFunctionsAreThereFromTheFirstScriptAndReturnOneWithoutArguments) {
  ASSERT_TRUE(host_->CreateBrowser(61, 0, 0, 300, 200));
  host_->Parent().Send(cmd::LoadUrl(61, TestServer::Get().Url("/bridge.html?name=p61")));
  ExpectFirstCalls(61, "p61");
}

// One argument is the whole text; several are joined by two TABs under the
// one message name, whichever function was called; a value that is not a
// string is an empty string.
TEST_F(Bridge, ArgumentsReachTheParentJoinedByTwoTabs) {
  OpenBridgePage(62, "p62");
  Answer(62, "args");
  EXPECT_EQ(NextCall(62), "a");
  EXPECT_EQ(NextCall(62), "a\t\tb");
  EXPECT_EQ(NextCall(62), "\t\t\t\t\t\t\t\tx");
  EXPECT_EQ(NextCall(62), "got\t\tp62\t\targs");
}

TEST_F(Bridge, AnArgumentOf50000CharactersReachesTheParentCutTo40959) {
  OpenBridgePage(63, "p63");
  Answer(63, "long");
  const std::optional<std::string> cut = NextCall(63);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 40959u);
  EXPECT_EQ(*cut, std::string(40959, 'y'));
  EXPECT_EQ(NextCall(63), "got\t\tp63\t\tlong");
}

// "regtocpp" with a function and nothing more registers nothing: the
// parent's next answer still reaches the function registered before.
TEST_F(Bridge, ARegistrationNeedsAFunctionAndOneMoreArgument) {
  OpenBridgePage(64, "p64");
  Answer(64, "register-two");
  EXPECT_EQ(NextCall(64), "regtocpp\t\t");
  EXPECT_EQ(NextCall(64), "got\t\tp64\t\tregister-two");
  Answer(64, "after");
  EXPECT_EQ(NextCall(64), "got\t\tp64\t\tafter");
}

// The registration is one for the whole process: the frame that registered
// last gets the answer, whichever tab the parent sends it to; a frame of
// another origin takes part in both directions.
TEST_F(Bridge, TheAnswerReachesTheLastRegistrationOfAnyFrameOrTab) {
  OpenBridgePage(65, "p65");
  Answer(65, "frame:" + TestServer::Get().OtherOriginUrl("/bridge.html?name=inner65"));
  EXPECT_EQ(NextCall(65), "got\t\tp65\t\tframe:" + TestServer::Get().OtherOriginUrl("/bridge.html?name=inner65"));
  ExpectFirstCalls(65, "inner65");
  Answer(65, "to inner");
  EXPECT_EQ(NextCall(65), "got\t\tinner65\t\tto inner");

  OpenBridgePage(66, "p66");
  Answer(65, "sent to 65");
  EXPECT_TRUE(WaitForCall(66, "got\t\tp66\t\tsent to 65"));
  EXPECT_FALSE(host_->Parent().WaitFor(NTF_SCRIPT_CALL, 1000, [](const Received& r) {
    return r.Text().find("sent to 65") != std::string::npos && r.Record().browserId == 65;
  }));
}

// A page that drops MallClient has none until its next document, which
// starts afresh: nothing of the old page's script carries over.
TEST_F(Bridge, ANavigationBringsTheBridgeBackAndCarriesNothingOver) {
  OpenBridgePage(67, "p67");
  Answer(67, "carry");
  EXPECT_EQ(NextCall(67), "got\t\tp67\t\tcarry");
  Answer(67, "null");
  EXPECT_EQ(NextCall(67), "nulled\t\tnull");
  EXPECT_EQ(NextCall(67), "got\t\tp67\t\tnull");
  host_->Parent().Send(cmd::LoadUrl(67, TestServer::Get().Url("/bridge-plain.html")));
  EXPECT_EQ(NextCall(67), "plain\t\tfunction\t\tundefined");
}

// The registering page went away: the parent's answer reaches nobody, and
// the host and the bridge go on working.
TEST_F(Bridge, AnAnswerAfterTheRegisteringPageWentIsHarmless) {
  OpenBridgePage(68, "p68");
  host_->Parent().Send(cmd::LoadUrl(68, TestServer::Get().Url("/bridge-plain.html")));
  EXPECT_EQ(NextCall(68), "plain\t\tfunction\t\tundefined");
  Answer(68, "to nobody");
  Answer(68, "to nobody again");
  host_->Parent().Send(cmd::LoadUrl(68, TestServer::Get().Url("/bridge.html?name=again68")));
  ExpectFirstCalls(68, "again68");
  Answer(68, "heard");
  EXPECT_EQ(NextCall(68), "got\t\tagain68\t\theard");
}

// The answered function registers itself again while it runs, answer
// after answer: each call finishes (its report follows the registration)
// and the next answer finds the new registration.
TEST_F(Bridge, AFunctionThatRegistersItselfAgainWhileAnsweredKeepsBeingAnswered) {
  constexpr int kAnswers = 1000;
  OpenBridgePage(70, "p70");
  for (int i = 0; i < kAnswers; ++i) Answer(70, "again:" + std::to_string(i));
  for (int i = 0; i < kAnswers; ++i) {
    ASSERT_EQ(NextCall(70), "regtocpp\t\t\t\tagain") << i;
    ASSERT_EQ(NextCall(70), "got\t\tp70\t\tagain:" + std::to_string(i)) << i;
  }
  Answer(70, "after");
  EXPECT_EQ(NextCall(70), "got\t\tp70\t\tafter");
}

TEST_F(Bridge, APageUnderAStrictPolicyHasTheBridgeFromItsFirstScript) {
  ASSERT_TRUE(host_->CreateBrowser(69, 0, 0, 300, 200));
  host_->Parent().Send(cmd::LoadUrl(69, TestServer::Get().Url("/csp/bridge-csp.html?name=csp69")));
  ExpectFirstCalls(69, "csp69");
  Answer(69, "under policy");
  EXPECT_EQ(NextCall(69), "got\t\tcsp69\t\tunder policy");
}

}  // namespace
