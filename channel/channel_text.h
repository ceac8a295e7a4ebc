#pragma once

// The text rules of the parent channel: the parent writes UTF-8, the host
// writes the sending thread's ANSI code page, and every copy is bounded.

#include <cstddef>
#include <string>

#include "channel/channel_record.h"
#include "include/cef_base.h"

// UTF-8 text from the parent as a CEF string: at most `maxBytes` bytes, fewer
// when a NUL comes first. Invalid sequences become U+FFFD; a cut inside a
// multi-byte character does too.
CefString TextFromParent(const char* utf8, size_t maxBytes = kRecordTextMax);

// Puts UTF-16 `text` (null: empty) into `record.text` in code page
// CP_THREAD_ACP with the default replacement character, cut to the field.
void WriteRecordText(ChannelRecord& record, const wchar_t* text);

// The bytes that NUL-terminated Base64 `text` (standard alphabet, no header
// lines) decodes to, up to the first NUL byte; empty when the text is empty
// or not Base64.
std::string DecodeBase64Text(const char* text);
