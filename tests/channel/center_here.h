#pragma once

// A message center in the test's own thread, telling a real parent window
// and a recording browser manager; what it posts runs when the test pumps.

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "channel/msg_center.h"
#include "tests/channel/recording_browser_mgr.h"
#include "tests/parent/test_parent.h"

// Dispatches what this thread has queued, without waiting for more.
inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class CenterHere : public ::testing::Test {
 protected:
  void SetUp() override {
    center_ = new CMsgCenter;
    center_->SetBrowserMgr(new RecordingBrowserMgr([this](ManagerCall call) { calls_.push_back(std::move(call)); }));
    center_->SetCallBack(new FixedParentCallBack(parent_.Window()));
    ASSERT_TRUE(center_->Create());
    Pump();
  }

  test_parent::TestParent parent_;
  CefRefPtr<CMsgCenter> center_;
  std::vector<ManagerCall> calls_;
};
