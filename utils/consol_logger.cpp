/*
 * Shows log lines in a console. Init opens it and keeps its handle, which Emit needs, so Init
 * comes before any write. Both write methods add the line end, and WriteA also converts to UTF-16,
 * before Emit sets the colour and writes.
 */
#include "utils/consol_logger.h"

#include <fcntl.h>
#include <io.h>

#include "utils/bounded_text.h"

namespace utils {
namespace {

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

int CConsolLogger::Init(int32_t*) {
  OpenConsole();
  SetTextColor();
  return 1;
}

void CConsolLogger::OpenConsole() {
  if (m_opened) return;
  // AllocConsole fails while the process is still attached to a console, so that one is released
  // before the second try.
  if (!IsUsable(GetStdHandle(STD_OUTPUT_HANDLE)) && !AllocConsole()) {
    FreeConsole();
    if (!AllocConsole()) return;
  }
  m_console = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!IsUsable(m_console)) return;

  // Ownership moves from the handle to the descriptor and then to the stream, so the fclose in
  // Uninit closes all three.
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_console), _O_TEXT);
  m_stream = fd == -1 ? nullptr : _fdopen(fd, "w");
  if (m_stream) {
    // The C runtime's standard output becomes the same console stream.
    _dup2(_fileno(m_stream), _fileno(stdout));
    // Without a buffer, text printed to stdout appears at once.
    setvbuf(stdout, nullptr, _IONBF, 0);
  }
  m_opened = true;
}

void CConsolLogger::SetTextColor() {
  SetConsoleTextAttribute(m_console, FOREGROUND_GREEN | FOREGROUND_INTENSITY);
}

int CConsolLogger::WriteW(const wchar_t* line) {
  wchar_t buffer[kLogLineChars];
  CopyBounded(buffer, line);
  AppendBounded(buffer, L"\n");
  return Emit(buffer);
}

int CConsolLogger::WriteA(const char* line) {
  char narrow[kLogLineChars];
  CopyBounded(narrow, line);
  AppendBounded(narrow, "\n");
  wchar_t wide[kLogLineChars];
  WideFromCodePageBounded(wide, kLogLineChars, CP_THREAD_ACP, narrow);
  return Emit(wide);
}

int CConsolLogger::Emit(const wchar_t* text) {
  SetTextColor();
  DWORD written = 0;
  WriteConsoleW(m_console, text, static_cast<DWORD>(wcslen(text)), &written, nullptr);
  return 1;
}

void CConsolLogger::Uninit() {
  if (!m_opened) return;
  if (m_stream) fclose(m_stream);
  m_stream = nullptr;
  FreeConsole();
  m_opened = false;
}

}  // namespace utils
