// A reference parent application: what a parent does to show pages through
// BrowserHost.exe.
//
//   1. Create a window and, per browser, its pixel memory (a named mapping).
//   2. Start BrowserHost.exe with --hPWnd=<the window's handle>.
//   3. On NTF_HELLO create the browsers; on NTF_BROWSER_CREATED load a page.
//   4. Draw each browser's pixel memory on the paint message 0xF700, forward
//      the window's input to the browser it is for, move the browsers when
//      the window's size changes, answer the pages' script calls.
//   5. Quit the host (CMD_QUIT) and wait for its end.
//
// Without --out it is a live window (live_window.h); with --out it shows the
// page without a user and writes it to a PNG file (png_snapshot.h). Every
// notification but the frames of the live window is printed as one line.
//
//   parent_sample.exe [--out=<png>] [--size=<width>x<height>] [--host=<exe>] [URL]
//
// Without a URL it shows the demo page that it carries.

#include "samples/parent/demo_page.h"
#include "samples/parent/live_window.h"
#include "samples/parent/options.h"
#include "samples/parent/png_snapshot.h"

int wmain(int argc, wchar_t** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string url = options.url.empty() ? DemoPageUrl() : options.url;
  if (!options.out.empty()) return RunPngSnapshot(options, url);
  return LiveWindow(options, url).Run();
}
