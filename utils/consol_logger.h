#pragma once

#include <windows.h>

#include <cstdio>

#include "utils/logger.h"

namespace utils {

// Writes each line, in bright green and ended by "\n", to the process's
// console, allocating one when the process has none.
class CConsolLogger : public CLoggerBaseImpl {
 public:
  int Init(int32_t* sizeLimit) override;
  void Uninit() override;
  int WriteW(const wchar_t* line) override;
  int WriteA(const char* line) override;
  void SetTextColor() override;

 private:
  void OpenConsole();
  int Emit(const wchar_t* text);

  bool m_opened = false;
  HANDLE m_console = nullptr;
  FILE* m_stream = nullptr;
};

}  // namespace utils
