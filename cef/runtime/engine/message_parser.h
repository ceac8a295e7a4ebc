#pragma once

#include <string>

#include "runtime/engine/protocol_types.h"

namespace cef_runtime {

// Parses one message of the engine; a discarded value when it is not JSON.
// The image of a screencast frame or of a screenshot's reply (a megabyte of
// base64 at 1280x720) is taken out of the text before parsing and put back
// as one string: the parser would otherwise go through it a character at a
// time. `text` may be changed.
Json ParseEngineMessage(std::string& text);

}  // namespace cef_runtime
