#pragma once

#include <cstddef>
#include <cstdint>

namespace utils {

// Every line and every buffer a logger copies it into holds this many
// characters (or bytes, for narrow text), terminator included.
constexpr size_t kLogLineChars = 10240;

// One output of the log. WriteLog creates each kind on its first line and
// calls Init once; Uninit runs at process exit.
struct ILogger {
  // Prepares the output; 1 on success, 0 on failure. Only the file logger
  // reads `sizeLimit` (bytes).
  virtual int Init(int32_t* sizeLimit) = 0;
  virtual void Uninit() = 0;
  // Writes one finished line and adds the output's own line end.
  virtual int WriteW(const wchar_t* line) = 0;
  virtual int WriteA(const char* line) = 0;
  virtual void SetTextColor() = 0;
  virtual ~ILogger() = default;
};

class CLoggerBaseImpl : public ILogger {};

}  // namespace utils
