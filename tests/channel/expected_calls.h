#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/channel_record.h"
#include "tests/channel/manager_call.h"

// The account cookie domain the center uses: no "BrowserHost.ini" lies
// beside the test executables, so it is the default.
inline const std::wstring kDomain = L"account.localhost";

// Every id the center takes in.
inline constexpr ULONG_PTR kInboundIds[] = {
    CMD_QUIT,          CMD_LOAD_URL,      CMD_SET_ACCOUNT_COOKIES, CMD_CLEAR_COOKIES,
    CMD_NOTIFY_MOVE,   CMD_CREATE_BROWSER, CMD_CLOSE_BROWSER,      CMD_INPUT_EVENT,
    CMD_MOVE_BROWSER,  CMD_RELOAD,        CMD_SCRIPT_CALLBACK,     CMD_GET_COOKIES,
};

struct ExpectedCall {
  std::wstring operation;
  std::vector<std::wstring> args;
};

// Success when `actual` holds exactly the `expected` calls, in order, each
// with exactly its arguments.
::testing::AssertionResult CallsAre(const std::vector<ManagerCall>& actual, const std::vector<ExpectedCall>& expected);
