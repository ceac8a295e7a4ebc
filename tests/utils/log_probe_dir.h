#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace utils_tests {

// A copy of this executable, "LogProbe.exe", in a directory of its own, so
// that its Log.ini and LogProbe.log are the test's (see log_child.cpp).
class LogProbeDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::CopyFileTo(testing_support::SelfPath(), exe_)) << GetLastError();
  }

  void WriteIni(const std::string& keys) { testing_support::WriteTextFile(dir_ / L"Log.ini", "[Log]\r\n" + keys); }

  testing_support::TempDir dir_;
  std::wstring exe_ = dir_ / L"LogProbe.exe";
  std::wstring logFile_ = dir_ / L"LogProbe.log";
};

}  // namespace utils_tests
