#pragma once

#include "utils/logger.h"

namespace utils {

// Writes each line to the debugger (OutputDebugString), ended by "\n".
class CTraceLogger : public CLoggerBaseImpl {
 public:
  int Init(int32_t* sizeLimit) override;
  void Uninit() override {}
  int WriteW(const wchar_t* line) override;
  int WriteA(const char* line) override;
  void SetTextColor() override {}
};

}  // namespace utils
