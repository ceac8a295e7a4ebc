#pragma once

#include <windows.h>

#include "utils/logger.h"

namespace utils {

// Appends each line, ended by CR LF, to a UTF-16LE file beside the
// executable (its name with ".log" for the extension). When the file has
// grown past the size limit, only its newest whole lines are kept.
class CFileLogger : public CLoggerBaseImpl {
 public:
  CFileLogger();

  int Init(int32_t* sizeLimit) override;
  void Uninit() override;
  int WriteW(const wchar_t* line) override;
  int WriteA(const char* line) override;
  void SetTextColor() override {}

 private:
  // Both run under the file lock.
  void TrimOrSeekToEnd();
  int WriteText(const wchar_t* text);

  wchar_t m_path[MAX_PATH] = {};
  uint32_t m_sizeLimit = 2097152;
  HANDLE m_file = INVALID_HANDLE_VALUE;
};

}  // namespace utils
