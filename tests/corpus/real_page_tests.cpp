// Real pages that Debian's packages ship, served from 127.0.0.1: each one
// shown through the host under a real parent and by the engine alone
// (cef_engine_screenshot: the same engine, the same switches, the same
// view size), after the same settle, and the two images compared.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_server.h"
#include "tests/host/shared_host.h"

using namespace host_tests;
using namespace test_parent;
using testing_support::TempDir;
using testing_support::TestServer;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr const wchar_t* kLanguage = L"en_US";
// Both sides wait this long after the page is ready: web fonts, layout
// after script, images decoded.
constexpr DWORD kSettleMs = 3000;
// The images are compared in blocks of 8 x 8 pixels, the blocks of a JPEG
// frame (the host's frames of a page that repainted often while it loaded
// are JPEG): a block whose mean differs in a channel by more than the
// fuzz is a different block. JPEG's ringing around text keeps a block's
// mean within it; a page's light grey instead of white (a viewer with no
// document) is past it.
constexpr int kBlock = 8;
constexpr int kChannelFuzz = 12;
// The share of different blocks past which the page is not the same.
constexpr double kMaxDifferentShare = 0.03;
// The engine alone draws at least this share of the view in colours
// other than white: a comparison of two blank views shows nothing.
constexpr double kMinDrawnShare = 0.005;

struct RealPage {
  const char* name;
  const char* path;
  const char* readyTitle;  // the title the page shows once it is drawn; "-": its load is enough
};

// Each exercises something the others do not.
const RealPage kPages[] = {
    // Web Workers (the document is parsed in one), text drawn on canvases
    // from the document's embedded fonts, a PDF fetched by script.
    {"PdfViewer", "/javascript/pdf/web/viewer.html?file=/doc/libtasn1-doc/libtasn1.pdf", "-"},
    // A Sphinx manual in its packaged theme: web fonts (WOFF2 text and an
    // icon font), CSS layout, a fixed side bar.
    {"SphinxManual", "/doc/python-agatedbf-doc/html/index.html", "-"},
    // Its search page: results that script builds from the search index
    // it loads after the page.
    {"SphinxSearch", "/doc/python-agatedbf-doc/html/search.html?q=table", "-"},
    // Formulas typeset by script, drawn with the library's WOFF fonts.
    {"MathJax", "/pages/mathjax.html", "typeset"},
    // 2D canvas drawing: bars, curves, fills, canvas text.
    {"CanvasCharts", "/pages/chart.html", "charted"},
    // Inline SVG made by script: arcs, paths, a gradient, a clip, text.
    {"SvgDrawing", "/pages/svg.html", "drawn"},
};

void PrintTo(const RealPage& page, std::ostream* out) { *out << page.name; }

// An image as BGRA rows, opaque: the page composed over white.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;
};

// The host's premultiplied pixels over white, as the parent draws them.
Image OverWhite(const uint8_t* premultiplied, int width, int height) {
  Image image{width, height, std::vector<uint8_t>(premultiplied, premultiplied + width * height * 4)};
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    const int transparency = 255 - image.bgra[i + 3];
    for (int c = 0; c < 3; ++c) image.bgra[i + c] = static_cast<uint8_t>(image.bgra[i + c] + transparency);
    image.bgra[i + 3] = 255;
  }
  return image;
}

// The share of blocks in which the two images differ.
double DifferentShare(const Image& a, const Image& b) {
  size_t different = 0, blocks = 0;
  for (int top = 0; top + kBlock <= a.height; top += kBlock) {
    for (int left = 0; left + kBlock <= a.width; left += kBlock) {
      int sums[3] = {0, 0, 0};
      for (int y = top; y < top + kBlock; ++y) {
        const size_t row = (size_t(y) * a.width + left) * 4;
        for (size_t i = row; i < row + kBlock * 4; i += 4) {
          for (int c = 0; c < 3; ++c) sums[c] += a.bgra[i + c] - b.bgra[i + c];
        }
      }
      ++blocks;
      for (int sum : sums) {
        if (std::abs(sum) > kChannelFuzz * kBlock * kBlock) {
          ++different;
          break;
        }
      }
    }
  }
  return static_cast<double>(different) / blocks;
}

double DrawnShare(const Image& image) {
  size_t drawn = 0;
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    if (image.bgra[i] < 0xF0 || image.bgra[i + 1] < 0xF0 || image.bgra[i + 2] < 0xF0) ++drawn;
  }
  return static_cast<double>(drawn) / (image.width * image.height);
}

// Both images as PPM files in the working folder, for a person to look at.
void Keep(const Image& image, const std::string& name) {
  FILE* out = fopen(name.c_str(), "wb");
  if (!out) return;
  fprintf(out, "P6\n%d %d\n255\n", image.width, image.height);
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    const uint8_t rgb[3] = {image.bgra[i + 2], image.bgra[i + 1], image.bgra[i]};
    fwrite(rgb, 3, 1, out);
  }
  fclose(out);
}

std::optional<Image> ReadShot(const std::wstring& path) {
  const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
  if (bytes.size() < 8) return std::nullopt;
  Image image;
  memcpy(&image.width, bytes.data(), 4);
  memcpy(&image.height, bytes.data() + 4, 4);
  if (image.width <= 0 || image.height <= 0 || bytes.size() != 8 + size_t(image.width) * image.height * 4) {
    return std::nullopt;
  }
  image.bgra.assign(bytes.begin() + 8, bytes.end());
  return image;
}

// The page as the engine alone shows it, through cef_engine_screenshot.
std::optional<Image> EngineAlone(const std::string& url, const char* readyTitle) {
  const std::wstring self = testing_support::SelfPath();
  const std::wstring tool = self.substr(0, self.rfind(L'\\') + 1) + L"cef_engine_screenshot.exe";
  TempDir dir;
  testing_support::MakeDirectory(dir / L"cache");
  const std::wstring out = dir / L"shot.bgra";
  ChildProcess process;
  if (!process.Start(tool, {dir / L"cache", kLanguage, std::wstring(url.begin(), url.end()),
                            std::to_wstring(kWidth), std::to_wstring(kHeight),
                            std::wstring(readyTitle, readyTitle + strlen(readyTitle)), std::to_wstring(kSettleMs),
                            out})) {
    return std::nullopt;
  }
  if (process.WaitForExit(120000) != 0u) return std::nullopt;
  return ReadShot(out);
}

class RealPages : public ::testing::TestWithParam<RealPage> {
 protected:
  static void SetUpTestSuite() {
    install_ = new HostInstall;
    host_ = new HostSession(*install_, {std::wstring(L"--language=") + kLanguage});
  }
  static void TearDownTestSuite() {
    delete host_;
    delete install_;
  }

  // Waits until no frame of `browserId` has come for a second.
  static void WaitForStillFrames(int32_t browserId) {
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline && host_->Parent().WaitFor(NTF_FRAME_PAINTED, 1000, ForBrowser(browserId))) {
    }
  }

  // The page as the host shows it.
  std::optional<Image> ThroughHost(const std::string& url, const char* readyTitle) {
    const int32_t id = nextId_++;
    if (!host_->CreateBrowser(id, 0, 0, kWidth, kHeight)) return std::nullopt;
    const auto end = host_->Load(id, url, 60000);
    const bool ready = end && (std::string(readyTitle) == "-" || host_->WaitForTitle(id, readyTitle, 60000));
    std::optional<Image> image;
    if (ready) {
      Sleep(kSettleMs);
      WaitForStillFrames(id);
      image = OverWhite(host_->Parent().PixelMemoryOf(id)->Data(), kWidth, kHeight);
    }
    host_->Parent().Send(cmd::CloseBrowser(id));
    return image;
  }

  static inline HostInstall* install_ = nullptr;
  static inline HostSession* host_ = nullptr;
  static inline int32_t nextId_ = 1;
};

TEST_P(RealPages, LookAsTheEngineAloneShowsThem) {
  ASSERT_TRUE(host_->Started());
  const RealPage& page = GetParam();
  const std::string url = TestServer::Get().Url(page.path);
  const std::optional<Image> alone = EngineAlone(url, page.readyTitle);
  ASSERT_TRUE(alone) << "the engine alone did not show " << url << " (are the pages' packages installed? tools/setup)";
  ASSERT_EQ(kWidth, alone->width);
  ASSERT_EQ(kHeight, alone->height);
  ASSERT_GT(DrawnShare(*alone), kMinDrawnShare) << "the engine alone shows " << url << " blank";
  const std::optional<Image> shown = ThroughHost(url, page.readyTitle);
  ASSERT_TRUE(shown) << "the host did not show " << url << " ready";
  const double share = DifferentShare(*shown, *alone);
  printf("%s: %.2f%% of the 8 x 8 blocks differ\n", page.name, share * 100);
  RecordProperty("different_share", std::to_string(share));
  if (share > kMaxDifferentShare) {
    Keep(*shown, std::string(page.name) + "-host.ppm");
    Keep(*alone, std::string(page.name) + "-engine.ppm");
  }
  EXPECT_LE(share, kMaxDifferentShare) << page.name << ": the host's view and the engine's differ (both kept as "
                                       << page.name << "-host.ppm and -engine.ppm)";
}

INSTANTIATE_TEST_SUITE_P(Debian, RealPages, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<RealPage>& info) { return std::string(info.param.name); });

}  // namespace
