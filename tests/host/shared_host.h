#pragma once

#include <gtest/gtest.h>

#include "tests/host/host_session.h"

namespace host_tests {

// A test suite that shares one host: started before the suite's first test,
// quit after its last. Each test uses browsers of its own.
class SharedHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    install_ = new HostInstall;
    host_ = new HostSession(*install_);
  }
  static void TearDownTestSuite() {
    delete host_;
    delete install_;
    host_ = nullptr;
    install_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(host_->Started()); }

  static inline HostInstall* install_ = nullptr;
  static inline HostSession* host_ = nullptr;
};

}  // namespace host_tests
