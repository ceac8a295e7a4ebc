#pragma once

#include <memory>
#include <string>

#include "runtime/engine/devtools_connection.h"

// What the engine alone does with an animated page's frames: one page at
// the view size the layer would set, its screencast as the layer asks for
// it (JPEG at the layer's quality, every frame), each frame acknowledged
// on arrival. For the benchmark that compares the host's frames with the
// engine's own.
struct BareFramesRound {
  std::string url;  // a page that stamps its frames as tests/pages/animated.html does
  int width = 0;
  int height = 0;
  int seconds = 0;
  std::string profile;  // the engine's profile folder, as its processes name it
  int pages = 1;        // pages showing the url at once, each a target of its own
  // Whether each page is set up as the layer has a transparent view: its
  // debugger on (for the render side's synchronous calls) with the other
  // domains the layer uses, and a PNG of the view asked for once a second
  // (the layer's look for transparency while it takes JPEG frames).
  bool asTheLayer = false;
};

class FrameClock;

// Times the frames of one page of the engine as they arrive. Its OnEvent
// is the connection's event sink.
class BareFrames {
 public:
  BareFrames();
  ~BareFrames();

  // The reader thread: acknowledges each screencast frame at once, as the
  // layer does, and times it.
  void OnEvent(cef_runtime::DevToolsConnection& engine, const std::string& sessionId, const std::string& method,
               cef_runtime::Json& params);

  // Shows the round's page and prints to standard output, once the round
  // is over:
  //   "age <ms>" for every frame: from the time the page stamped into it
  //     to its arrival here (read from the pipe, before decoding);
  //   "decoded <ms>" for every frame: the same, once decoded here;
  //   "rate <frames per second>" of the frames that arrived, for each page;
  //   "pss <bytes>" of the engine's processes, read while the page animates.
  // False when the engine did not show the page.
  bool Run(cef_runtime::DevToolsConnection& engine, const BareFramesRound& round);

 private:
  const std::unique_ptr<FrameClock> clock_;
};
