#pragma once

#include <string>

// The encodings a parent meets on the channel: UTF-8 going to the host,
// the ANSI code page coming from it (Base64 for URLs: host_channel.h).
std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
std::wstring FromAnsi(const std::string& text);
