// Child modes as the cross-process tests use them: a failed CHILD_CHECK
// names its condition and where it is, for the test that started the
// child to show.

#include <gtest/gtest.h>

#include "support/child_mode.h"
#include "support/process.h"

namespace {

// Passes the checks that args[0] allows ("first": none, "second": the
// first only, "none": both).
TEST_CHILD_MODE(checks) {
  const std::wstring& fails = args.at(0);
  CHILD_CHECK(fails != L"first");
  const std::vector<int> counts{1, 2};
  CHILD_CHECK(fails != L"second" && counts == std::vector<int>{1, 2});
  return 0;
}

TEST(ChildModeTest, AFailedCheckEndsTheChildNamingItsCondition) {
  struct Case {
    const wchar_t* fails;
    DWORD exitCode;
    const char* named;  // the condition the output names; null: no output
  };
  const Case cases[] = {
      {L"first", 1u, "fails != L\"first\""},
      // The whole condition, commas within it too.
      {L"second", 1u, "fails != L\"second\" && counts == std::vector<int>{1, 2}"},
      {L"none", 0u, nullptr},
  };
  for (const Case& c : cases) {
    const auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"checks", {c.fails});
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(c.exitCode, child.exitCode) << child.output;
    if (c.named) {
      // One text-mode line: "child check failed at <file>(<line>): <condition>".
      EXPECT_TRUE(child.output.starts_with("child check failed at cef/tests/runtime/child_mode_tests.cpp("))
          << child.output;
      EXPECT_TRUE(child.output.ends_with(std::string("): ") + c.named + "\r\n")) << child.output;
    } else {
      EXPECT_EQ("", child.output);
    }
  }
}

TEST(ChildModeTest, AnUnknownModeSaysSo) {
  const auto child = testing_support::RunChildMode(testing_support::SelfPath(), L"no_such_mode");
  ASSERT_TRUE(child.finished);
  EXPECT_EQ(99u, child.exitCode);
  EXPECT_EQ("no child mode no_such_mode\r\n", child.output);
}

}  // namespace
