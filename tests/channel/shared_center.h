#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/channel/center_process.h"

namespace test_parent {

// A test suite that shares one child process with a message center: started
// before the suite's first test, ended after its last.
class SharedCenter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { center_ = new CenterProcess(); }
  static void TearDownTestSuite() {
    delete center_;
    center_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(center_->Ready()) << "the child with the message center did not start"; }

  static inline CenterProcess* center_ = nullptr;
};

// A suite that checks the child's heap blocks: each test starts from a
// barrier that counts them and with no manager calls pending.
class SharedCenterWithBaseline : public SharedCenter {
 protected:
  void SetUp() override {
    SharedCenter::SetUp();
    baseline_ = center_->Barrier();
    ASSERT_TRUE(baseline_);
    center_->TakeCalls();
  }

  std::optional<int64_t> baseline_;
};

}  // namespace test_parent
