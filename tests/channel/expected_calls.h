#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/channel/manager_call.h"

struct ExpectedCall {
  std::wstring operation;
  std::vector<std::wstring> args;
};

// Success when `actual` holds exactly the `expected` calls, in order, each
// with exactly its arguments.
::testing::AssertionResult CallsAre(const std::vector<ManagerCall>& actual, const std::vector<ExpectedCall>& expected);
