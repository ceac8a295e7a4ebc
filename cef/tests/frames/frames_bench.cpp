// Prints what the frame pipeline costs and sustains on this machine:
// decoding, comparing, and whole-pipeline throughput with its CPU time.
// Run it under `taskset -c 0,1` to see the figures of a 2-core machine.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/frames/base64.h"
#include "runtime/frames/frame_diff.h"
#include "runtime/frames/frame_pipeline.h"
#include "runtime/frames/image_decoder.h"
#include "runtime/frames/stb_decoder.h"
#include "runtime/engine/message_parser.h"
#include "test_images.h"

namespace cef_frames_test {
namespace {

using cef_frames::EncodedFrame;
using cef_frames::FramePipeline;
using cef_frames::PaintedFrame;
using Clock = std::chrono::steady_clock;

constexpr int kDistinctFrames = 6;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time (user + kernel) of the whole process, or of the calling thread.
double CpuMs(bool whole_process) {
  FILETIME created, exited, kernel, user;
  if (whole_process) GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  else GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) { return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
  return (ticks(kernel) + ticks(user)) / 1e4;
}

// Mean milliseconds of `run` over enough repetitions to last about 0.5 s.
double MeanMs(const std::function<void()>& run) {
  run();
  int count = 0;
  const Clock::time_point start = Clock::now();
  do {
    run();
    ++count;
  } while (Clock::now() - start < std::chrono::milliseconds(500));
  return Ms(Clock::now() - start) / count;
}

// Dense coloured glyph-like marks over the whole view, shifted by `phase`:
// a page of coloured text that moves every frame.
Image HeavyPicture(int width, int height, int phase) {
  static const uint32_t kInk[] = {0xFFC0392B, 0xFF27AE60, 0xFF2E86C1, 0xFFD68910, 0xFF7D3C98, 0xFF117A65};
  Image image(width, height, 0xFFFFFFFF);
  for (int cy = 0; cy < height; cy += 14) {
    for (int cx = 0; cx < width; cx += 8) {
      uint32_t bits = uint32_t(cx * 73856093u ^ (cy + phase * 3) * 19349663u);
      bits ^= bits >> 13;
      bits *= 0x5bd1e995u;
      const uint32_t ink = kInk[bits % 6];
      for (int y = 2; y < 12 && cy + y < height; y += 2)
        for (int x = 1; x < 7 && cx + x < width; ++x)
          if (bits >> ((x + y * 3) % 31) & 1) image.Fill({cx + x, cy + y, 1, 2}, ink);
    }
  }
  return image;
}

// A mostly still page: a header band, a few lines of marks and a small
// box that moves.
Image LightPicture(int width, int height, int phase) {
  Image image(width, height, 0xFFF4F6F8);
  image.Fill({0, 0, width, 60}, 0xFF34495E);
  Image marks = HeavyPicture(width - 80, 120, 0);
  for (int y = 0; y < marks.height; ++y)
    for (int x = 0; x < marks.width; ++x) image.Fill({40 + x, 100 + y, 1, 1}, marks.At(x, y));
  image.Fill({40 + phase * 9, 300, 40, 40}, 0xFFE74C3C);
  return image;
}

struct Scene {
  const char* name;
  int width;
  int height;
  bool jpeg;
  std::vector<std::string> frames;  // base64, kDistinctFrames of them
};

Scene MakeScene(const char* name, int width, int height, bool jpeg,
                Image (*picture)(int, int, int)) {
  Scene scene{name, width, height, jpeg, {}};
  for (int i = 0; i < kDistinctFrames; ++i) {
    const Image image = picture(width, height, i);
    scene.frames.push_back(Base64(jpeg ? EncodeJpeg(image, 90) : EncodePng(image)));
  }
  return scene;
}

void PrintDecodeCosts(const Scene& s) {
  std::vector<uint8_t> bytes;
  const double base64 = MeanMs([&] { cef_frames::DecodeBase64(s.frames[0], bytes); });
  PaintedFrame frame;
  cef_frames::ImageDecoder decoder;
  const double image = MeanMs([&] { decoder.Decode(bytes.data(), bytes.size(), frame); });
  const double stb = MeanMs([&] { cef_frames::DecodeWithStb(bytes.data(), bytes.size(), frame); });
  // The floor: the decoded bytes copied into a buffer already in use.
  std::vector<uint8_t> copy(frame.bgra.size());
  const double floor = MeanMs([&] { std::memcpy(copy.data(), frame.bgra.data(), copy.size()); });
  std::printf("  %-24s %5zu KB  base64 %5.2f ms  image %5.2f ms  (stb_image %5.2f ms, %.1fx)  "
              "copy %4.2f ms\n", s.name, bytes.size() / 1024, base64, image, stb, stb / image, floor);
}

// The engine's message carrying the frame, parsed whole and with its image
// cut out first (as the layer does).
void PrintMessageCosts(const Scene& s) {
  const std::string text = R"({"method":"Page.screencastFrame","params":{"data":")" + s.frames[0] +
                           R"(","metadata":{"offsetTop":0,"pageScaleFactor":1,"deviceWidth":1280,)"
                           R"("deviceHeight":720,"scrollOffsetX":0,"scrollOffsetY":0,"timestamp":1.5},)"
                           R"("sessionId":1},"sessionId":"0123456789ABCDEF"})";
  const double whole = MeanMs([&] {
    const cef_runtime::Json parsed = cef_runtime::Json::parse(text, nullptr, false);
  });
  const double cut = MeanMs([&] {
    std::string copy = text;
    cef_runtime::ParseEngineMessage(copy);
  });
  std::printf("  %-24s whole %5.2f ms  image cut out %5.2f ms\n", s.name, whole, cut);
}

void PrintCompareCosts(const Scene& s) {
  std::vector<PaintedFrame> f(2);
  std::vector<uint8_t> bytes;
  cef_frames::ImageDecoder decoder;
  for (int i = 0; i < 2; ++i) {
    cef_frames::DecodeBase64(s.frames[i], bytes);
    decoder.Decode(bytes.data(), bytes.size(), f[i]);
  }
  PaintedFrame small = f[0];
  small.bgra[(size_t(s.height / 2) * s.width + s.width / 2) * 4] ^= 0xFF;
  const uint8_t* base = f[0].bgra.data();
  const double same = MeanMs([&] { cef_frames::ChangedRects(base, base, s.width, s.height); });
  const double one = MeanMs([&] { cef_frames::ChangedRects(base, small.bgra.data(), s.width, s.height); });
  const double next = MeanMs([&] { cef_frames::ChangedRects(base, f[1].bgra.data(), s.width, s.height); });
  std::printf("  %-24s same %5.2f ms  one pixel %5.2f ms  next frame %5.2f ms\n", s.name, same, one, next);
}

struct RunResult {
  double pushed_per_second;
  double delivered_per_second;
  double cpu_ms_per_frame;  // pipeline threads only, per delivered frame
  double latency_ms;        // push to deliver, mean
  double decoded_per_delivered;
};

// Pushes the scene's frames at `push_fps` (0: 250 a second, more than the
// pipeline decodes) for `seconds`, with a rate limit of 60 (the most a
// browser host asks for). `in_pairs`: two frames 1 ms apart every second
// interval, as frames come when the engine's pipe stalls.
RunResult Run(const Scene& s, double push_fps, double seconds, bool in_pairs) {
  struct Shared {
    std::vector<Clock::time_point> pushed_at;
    double latency_sum = 0;
    uint64_t count = 0;
  } shared;
  std::mutex mutex;
  shared.pushed_at.reserve(100000);
  FramePipeline pipeline(60, [&](std::shared_ptr<const PaintedFrame> frame) {
    std::lock_guard lock(mutex);
    shared.latency_sum += Ms(Clock::now() - shared.pushed_at[size_t(frame->timestamp)]);
    ++shared.count;
  });
  const double cpu_before = CpuMs(true), feeder_before = CpuMs(false);
  const Clock::time_point start = Clock::now();
  const Clock::duration interval = push_fps > 0
      ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / push_fps))
      : Clock::duration(std::chrono::milliseconds(4));
  uint64_t sequence = 0;
  while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
    {
      std::lock_guard lock(mutex);
      shared.pushed_at.push_back(Clock::now());
    }
    pipeline.Push({sequence + 1, s.frames[sequence % kDistinctFrames], s.width, s.height, double(sequence)});
    ++sequence;
    const uint64_t slot = in_pairs ? sequence / 2 * 2 : sequence;
    std::this_thread::sleep_until(start + interval * slot +
                                  (slot == sequence ? Clock::duration() : std::chrono::milliseconds(1)));
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double pipeline_cpu = (CpuMs(true) - cpu_before) - (CpuMs(false) - feeder_before);
  const FramePipeline::Counters counters = pipeline.GetCounters();
  std::lock_guard lock(mutex);
  const double delivered = std::max(1.0, double(shared.count));
  return {sequence / elapsed, shared.count / elapsed, pipeline_cpu / delivered,
          shared.latency_sum / delivered, counters.decoded / delivered};
}

void PrintRun(const Scene& s, double push_fps, bool in_pairs = false) {
  const RunResult r = Run(s, push_fps, 3.0, in_pairs);
  std::printf("  %-24s pushed %5.1f/s  delivered %5.1f/s  decoded/delivered %4.2f  CPU %6.2f ms/frame  "
              "push->paint %6.2f ms\n", s.name, r.pushed_per_second, r.delivered_per_second,
              r.decoded_per_delivered, r.cpu_ms_per_frame, r.latency_ms);
}

}  // namespace
}  // namespace cef_frames_test

// `cef_frames_bench pipeline` prints only the pipeline's figures.
int main(int argc, char** argv) {
  const bool pipeline_only = argc > 1 && std::string(argv[1]) == "pipeline";
  using namespace cef_frames_test;
  std::printf("frames benchmark: %u hardware threads; figures are means\n",
              std::thread::hardware_concurrency());
  std::vector<Scene> scenes;
  scenes.push_back(MakeScene("light 800x600 PNG", 800, 600, false, LightPicture));
  scenes.push_back(MakeScene("light 800x600 JPEG q90", 800, 600, true, LightPicture));
  scenes.push_back(MakeScene("heavy 800x600 PNG", 800, 600, false, HeavyPicture));
  scenes.push_back(MakeScene("heavy 800x600 JPEG q90", 800, 600, true, HeavyPicture));
  scenes.push_back(MakeScene("heavy 1280x720 PNG", 1280, 720, false, HeavyPicture));
  scenes.push_back(MakeScene("heavy 1280x720 JPEG q90", 1280, 720, true, HeavyPicture));

  if (!pipeline_only) {
    std::printf("decode, one frame on one thread:\n");
    for (const Scene& s : scenes) PrintDecodeCosts(s);
    std::printf("parse the engine's message of a frame:\n");
    for (const Scene& s : scenes) PrintMessageCosts(s);
    std::printf("compare with the previous frame:\n");
    for (const Scene& s : scenes) PrintCompareCosts(s);
  }
  std::printf("pipeline (limit 60/s), frames pushed 250 a second:\n");
  for (const Scene& s : scenes) PrintRun(s, 0);
  std::printf("pipeline (limit 60/s), frames pushed 60 a second:\n");
  for (const Scene& s : scenes) PrintRun(s, 60);
  std::printf("pipeline (limit 60/s), frames pushed 60 a second in pairs 1 ms apart:\n");
  for (const Scene& s : scenes) PrintRun(s, 60, true);
  return 0;
}
