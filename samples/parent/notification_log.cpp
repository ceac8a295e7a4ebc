/*
 * Turns one channel record into one printed line. The notification id picks the format, and the
 * record's text goes through a shortening helper first, so page-supplied text cannot flood the
 * log.
 */
#include "samples/parent/notification_log.h"

#include <cstdio>
#include <string>

namespace {

constexpr size_t kShownChars = 200;

// A record's text for one line: a long one (a data: URL's title, a script
// call's arguments) cut, with its length. Not inside a UTF-8 character.
std::string Shown(const char* text) {
  std::string shown(text);
  if (shown.size() <= kShownChars) return shown;
  const size_t length = shown.size();
  // shown[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut
  // moves back, so a three-byte character at 199 to 201 goes entirely and 199 bytes stay.
  size_t cut = kShownChars;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  shown.resize(cut);
  return shown + "\xE2\x80\xA6 (" + std::to_string(length) + " bytes)";
}

}  // namespace

void PrintNotification(ULONG_PTR id, const ChannelRecord& r) {
  const std::string text = Shown(r.text);
  switch (id) {
    case NTF_HELLO: printf("NTF_HELLO host=0x%08X\n", r.param1); break;
    case NTF_BROWSER_CREATED: printf("NTF_BROWSER_CREATED browser=%d window=0x%08X\n", r.browserId, r.param1); break;
    // The general fields change meaning with the id: here x carries the error code, and for
    // NTF_COOKIES browserId carries the request number.
    case NTF_LOAD_END:
      printf("NTF_LOAD_END browser=%d succeeded=%d status=%d error=%d\n", r.browserId, r.param1, r.param2, r.x);
      break;
    case NTF_FRAME_PAINTED: printf("NTF_FRAME_PAINTED browser=%d\n", r.browserId); break;
    case NTF_CURSOR_CHANGED: printf("NTF_CURSOR_CHANGED browser=%d cursor=%d\n", r.browserId, r.param1); break;
    case NTF_TITLE_CHANGED: printf("NTF_TITLE_CHANGED browser=%d \"%s\"\n", r.browserId, text.c_str()); break;
    case NTF_POPUP_REQUESTED: printf("NTF_POPUP_REQUESTED browser=%d \"%s\"\n", r.browserId, text.c_str()); break;
    case NTF_SCRIPT_CALL: printf("NTF_SCRIPT_CALL browser=%d \"%s\"\n", r.browserId, text.c_str()); break;
    case NTF_COOKIES: printf("NTF_COOKIES request=%d \"%s\"\n", r.browserId, text.c_str()); break;
    default: printf("notification %u browser=%d\n", static_cast<unsigned>(id), r.browserId); break;
  }
  // Output to a pipe or file is buffered in blocks, so without this the line would appear late.
  fflush(stdout);
}
