#pragma once

#include "utils/logger.h"

namespace utils {

// An output that accepts every line and writes it nowhere.
class CPipeLogger : public CLoggerBaseImpl {
 public:
  int Init(int32_t*) override { return 1; }
  void Uninit() override {}
  int WriteW(const wchar_t*) override { return 1; }
  int WriteA(const char*) override { return 1; }
  void SetTextColor() override {}
};

}  // namespace utils
