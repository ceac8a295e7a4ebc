#pragma once

#include <functional>
#include <map>
#include <string>

#include "include/internal/cef_types_wrappers.h"
#include "runtime/engine/protocol_types.h"
#include "runtime/threads/mutex.h"

namespace cef_runtime {

class BrowserImpl;

// The agent world's script contexts (one in every frame) by the frame
// they run in, and where a frame's viewport lies in the view: what turns
// a report of a frame's script into view coordinates. Context events
// arrive on the reader thread; any thread asks.
class AgentFrames {
 public:
  typedef std::function<void(bool found, const CefPoint& offset)> OffsetHandler;

  explicit AgentFrames(BrowserImpl* browser) : browser_(browser) {}

  void OnEvent(const std::string& method, const Json& params);
  // The frame whose agent context `contextId` is; empty when unknown.
  std::string FrameOf(int contextId);
  // The newest agent context of `frameId`; 0 when it has none.
  int ContextOf(const std::string& frameId);
  // The view position of the frame's (0, 0): (0, 0) for the main frame,
  // else the content box of the element that holds the frame, as the
  // engine places it in the page's viewport. `done` runs on the reader
  // thread, or at once.
  void OffsetOf(const std::string& frameId, OffsetHandler done);

 private:
  BrowserImpl* const browser_;
  Mutex lock_;  // guards frames_
  std::map<int, std::string> frames_;  // context id -> frame id
};

}  // namespace cef_runtime
