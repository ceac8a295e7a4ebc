/*
 * Builds one log line and hands it to each output whose bit is set in the configured level.
 * WriteLog joins a prefix and the formatted message, then walks the outputs in a fixed order,
 * getting each logger from a shared table that creates it on first use. The configuration is
 * cached for the life of the process, so a changed ini takes effect at the next start.
 */
#include "utils/log.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <new>

#include "utils/bounded_text.h"
#include "utils/consol_logger.h"
#include "utils/file_logger.h"
#include "utils/log_line.h"
#include "utils/module_path.h"
#include "utils/pipe_logger.h"
#include "utils/trace_logger.h"

namespace utils {
namespace {

// The values are bits that add up in "Level": 3 means debugger and file. With 5, the debugger is
// written first and the console last, so WriteLog returns the console's result.
enum Output : int { kDebugger = 1, kFile = 2, kConsole = 4, kPipe = 8 };
constexpr Output kWriteOrder[] = {kDebugger, kFile, kPipe, kConsole};

struct LogConfig {
  UINT level;
  int32_t sizeLimit;
};

// Read once, at the first line of the process.
const LogConfig& Config() {
  static const LogConfig config = [] {
    const std::wstring ini = PathBesideExecutable(L"Log.ini");
    return LogConfig{GetPrivateProfileIntW(L"Log", L"Level", 0, ini.c_str()),
                     static_cast<int32_t>(GetPrivateProfileIntW(L"Log", L"Size", 2097152, ini.c_str()))};
  }();
  return config;
}

const wchar_t* ModuleName() {
  // Static because the returned name points into this buffer.
  static const struct Name {
    wchar_t path[MAX_PATH];
    Name() { ModuleFileName(CurrentModule(), path); }
  } name;
  return FileNamePart(name.path);
}

ILogger* NewLogger(Output output) {
  switch (output) {
    case kDebugger: return new (std::nothrow) CTraceLogger;
    case kFile: return new (std::nothrow) CFileLogger;
    case kConsole: return new (std::nothrow) CConsolLogger;
    case kPipe: return new (std::nothrow) CPipeLogger;
  }
  return nullptr;
}

// The process's loggers, one per output, each created and initialised once
// on its first line. The slots are read without a lock; creation takes
// `creation`, which needs no destruction, so logging stays safe while the
// statics of the process are being torn down.
class Loggers {
 public:
  ILogger* Get(Output output, const LogConfig& config) {
    std::atomic<ILogger*>& slot = m_slots[SlotOf(output)];
    // Acquire pairs with the release store below: a thread that sees the pointer here also sees
    // the logger after Init has run.
    if (ILogger* logger = slot.load(std::memory_order_acquire)) return logger;

    AcquireSRWLockExclusive(&m_creation);
    // Another thread may have filled the slot while this one waited for the lock, so look again
    // before creating a second logger.
    ILogger* logger = slot.load(std::memory_order_relaxed);
    if (!logger && (logger = NewLogger(output))) {
      int32_t sizeLimit = config.sizeLimit;
      // The result is not checked: a logger whose Init returned 0 still takes the slot, and Init
      // is not tried again on the next line.
      logger->Init(output == kFile ? &sizeLimit : nullptr);
      slot.store(logger, std::memory_order_release);
    }
    ReleaseSRWLockExclusive(&m_creation);
    return logger;
  }

  // Runs at process exit, unless the process terminates itself.
  ~Loggers() {
    for (Output output : kWriteOrder) {
      // Emptying the slot first means a later Get finds null, not a deleted logger.
      if (ILogger* logger = m_slots[SlotOf(output)].exchange(nullptr)) {
        logger->Uninit();
        delete logger;
      }
    }
  }

 private:
  // Turns the bit values 1, 2, 4 and 8 into the indexes 0 to 3.
  static int SlotOf(Output output) {
    switch (output) {
      case kDebugger: return 0;
      case kFile: return 1;
      case kConsole: return 2;
      case kPipe: return 3;
    }
    return 0;
  }

  std::atomic<ILogger*> m_slots[4] = {};
  SRWLOCK m_creation = SRWLOCK_INIT;
};

Loggers g_loggers;

}  // namespace

bool LogFileEnabled() { return (Config().level & kFile) != 0; }

}  // namespace utils

int WriteLog(const wchar_t* format, ...) {
  using namespace utils;
  const LogConfig& config = Config();
  if (config.level == 0) return 0;

  wchar_t prefix[kLogLineChars] = L"";
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (!AppendLinePrefix(prefix, GetCurrentProcessId(), GetCurrentThreadId(), now, ModuleName())) return 0;

  wchar_t message[kLogLineChars] = {};
  va_list args;
  va_start(args, format);
  _vsnwprintf_s(message, kLogLineChars - 1, _TRUNCATE, format, args);
  va_end(args);

  wchar_t line[kLogLineChars];
  CopyBounded(line, prefix);
  // The prefix is kept whole; a long message is cut to the room left after it.
  AppendBounded(line, message);

  int result = 0;
  for (Output output : kWriteOrder) {
    if (!(config.level & output)) continue;
    ILogger* logger = g_loggers.Get(output, config);
    // Creation failed for lack of memory: the remaining outputs are skipped for this line, and the
    // next line tries again.
    if (!logger) return 0;
    result = logger->WriteW(line);
  }
  return result;
}
