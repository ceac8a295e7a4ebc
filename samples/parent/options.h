#pragma once

#include <string>

// The sample's command line:
//   parent_sample.exe [--out=<png>] [--size=<width>x<height>] [--host=<exe>] [URL]
struct Options {
  std::string url;   // UTF-8; empty: the demo page
  std::wstring out;  // a PNG to write: the snapshot mode; empty: the live window
  std::wstring host;
  int width = 1024;  // of the (first) browser's view
  int height = 640;
};

Options ParseOptions(int argc, wchar_t** argv);
