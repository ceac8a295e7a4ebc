#pragma once

// One call of a browser-manager operation, as the recording manager of the
// tests reports it, and its form on the wire between the processes.

#include <cstdint>
#include <string>
#include <vector>

struct ManagerCall {
  std::wstring operation;          // "LoadUrl"
  std::vector<std::wstring> args;  // in order; numbers in decimal, texts as they arrived
  bool inSend = false;             // the call ran inside a sent message (InSendMessage)
  int64_t dispatch = 0;            // which message of the child's loop it ran in

  // "LoadUrl(7, http://a/)": for readable failures.
  std::wstring Describe() const;
};

std::vector<uint8_t> EncodeCall(const ManagerCall& call);
ManagerCall DecodeCall(const std::vector<uint8_t>& bytes);
