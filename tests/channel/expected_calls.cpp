/*
 * Compares recorded manager calls with the expected ones by operation and arguments, and prints
 * both lists when they differ.
 */
#include "tests/channel/expected_calls.h"

#include "support/process.h"

namespace {

std::string List(const std::vector<ManagerCall>& calls) {
  std::string text;
  for (const ManagerCall& call : calls) text += "\n  " + testing_support::Narrow(call.Describe());
  return text.empty() ? " none" : text;
}

}  // namespace

::testing::AssertionResult CallsAre(const std::vector<ManagerCall>& actual, const std::vector<ExpectedCall>& expected) {
  std::vector<ManagerCall> wanted;
  for (const ExpectedCall& call : expected) wanted.push_back(ManagerCall{call.operation, call.args});
  bool same = actual.size() == wanted.size();
  // A size mismatch skips the loop, so wanted[i] stays in range. The dispatch and inSend fields
  // take no part in the comparison.
  for (size_t i = 0; same && i < actual.size(); ++i) {
    same = actual[i].operation == wanted[i].operation && actual[i].args == wanted[i].args;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "calls:" << List(actual) << "\nexpected:" << List(wanted);
}
