#pragma once

// A windowless view of the animation pages (cef/tests/pages/bench.js) for
// the layer's frame benchmarks: reads the page's time stamp from each
// painted frame while `measuring`, and the page's own animation frames a
// second from its title.

#include <cstdlib>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "tests/bench/bench_clock.h"

class StampClient : public CefClient, public CefRenderHandler, public CefDisplayHandler {
 public:
  StampClient(int width, int height) : width_(width), height_(height) {}
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, width_, height_);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>, PaintElementType, const RectList&, const void* buffer, int width,
               int) override {
    if (!measuring) return;
    ++paints;
    ages.push_back(StampAgeMs(buffer, width));
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    const std::string text = title.ToString();
    if (measuring && text.rfind("raf:", 0) == 0) rafSeconds.push_back(std::atoi(text.c_str() + 4));
  }

  bool measuring = false;
  int paints = 0;
  std::vector<int> ages;  // ms, one a painted frame
  std::vector<int> rafSeconds;
  CefRefPtr<CefBrowser> browser;

 private:
  const int width_, height_;
  IMPLEMENT_REFCOUNTING(StampClient);
};
