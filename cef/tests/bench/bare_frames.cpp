/*
 * Casts one or more pages as JPEG screencasts and prints the age of their frames, the rate per
 * page and a memory figure for the engine's processes. Run opens and loads each page, starts its
 * screencast, lets it warm up and then has the clock count for the length of the round. Meanwhile
 * OnEvent acknowledges each frame and hands it to FrameClock, whose own thread decodes it and
 * reads the time the page drew into its top edge. Counting must stop before Print, which waits for
 * the frames still queued.
 */
#include "tests/bench/bare_frames.h"

#include <windows.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/frames/base64.h"
#include "runtime/frames/image_decoder.h"
#include "support/process_tree_memory.h"

namespace {

using cef_runtime::DevToolsConnection;
using cef_runtime::Json;

constexpr DWORD kCallTimeoutMs = 30000;
constexpr DWORD kWarmUpMs = 2000;
constexpr DWORD kLoadTimeoutMs = 60000;
constexpr DWORD kPollMs = 100;
// The layer's screencast quality for opaque pages.
constexpr int kJpegQuality = 80;

// FILETIME counts ticks of 100 ns from 1601. Moving the origin to 1970 and dividing by 10000 gives
// milliseconds on the scale of the page's Date.now(), so the two can be subtracted.
double UnixMsNow() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
}

// The page's stamp: Date.now() in 48 squares of 8 x 8 along the top-left
// edge, white for 1.
double StampOf(const cef_frames::PaintedFrame& frame) {
  // 48 squares of 8 pixels need 384 columns. A smaller frame gives 0, which DecodeLoop takes as no
  // stamp.
  if (frame.width < 384 || frame.height < 8) return 0;
  uint64_t stamp = 0;
  for (int bit = 0; bit < 48; ++bit) {
    // Samples the middle of each square, row 4 and column bit * 8 + 4 (column 20 for bit 2), away
    // from the edges that JPEG blurs. The leftmost square is the lowest bit, and one colour byte
    // is enough to tell white from black.
    if (frame.bgra[(size_t{4} * frame.width + bit * 8 + 4) * 4] > 0x80) stamp |= uint64_t{1} << bit;
  }
  return static_cast<double>(stamp);
}

}  // namespace

// Frames as they arrive (the reader thread), decoded on a thread of its
// own so that the reader is never held up, as in the layer.
class FrameClock {
 public:
  FrameClock() : decoder_thread_(&FrameClock::DecodeLoop, this) {}
  ~FrameClock() {
    {
      // Changed under the lock, so the decoder cannot miss it between testing its condition and
      // going to sleep.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    decoder_thread_.join();
  }

  // Reader thread.
  void OnFrame(std::string base64) {
    // Taken before the lock, so that waiting for the mutex does not add to the frame's age.
    const double arrived = UnixMsNow();
    {
      std::lock_guard lock(mutex_);
      // Frames from the warm-up, or after the count has ended, are dropped here.
      if (!counting_) return;
      ++arrivals_;
      queue_.push_back({arrived, std::move(base64)});
    }
    changed_.notify_one();
  }

  void Count(bool counting) {
    std::lock_guard lock(mutex_);
    counting_ = counting;
  }

  // Once counting stopped: waits for the decoder to finish and prints.
  void Print(double seconds, int pages) {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last frame has left it while it is still being decoded,
    // which decoding_ shows.
    changed_.wait(lock, [this] { return queue_.empty() && !decoding_; });
    for (double age : ages_) printf("age %.2f\n", age);
    for (double age : decoded_) printf("decoded %.2f\n", age);
    // Frames per second and page: 600 arrivals in 10 seconds from 2 pages print 30.00. Frames
    // without a readable stamp count here too.
    printf("rate %.2f\n", arrivals_ / seconds / pages);
  }

 private:
  struct Arrival {
    double at;
    std::string base64;
  };

  void DecodeLoop() {
    cef_frames::ImageDecoder decoder;
    std::vector<uint8_t> bytes;
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Empty here means stopping_ is set; frames still queued at that point are decoded first.
      if (queue_.empty()) return;
      Arrival arrival = std::move(queue_.front());
      queue_.pop_front();
      decoding_ = true;
      // Decoding runs unlocked, so OnFrame waits only for short moves of the queue.
      lock.unlock();
      cef_frames::PaintedFrame frame;
      const bool decoded = cef_frames::DecodeBase64(arrival.base64, bytes) &&
                           decoder.Decode(bytes.data(), bytes.size(), frame);
      const double done = UnixMsNow();
      const double stamp = decoded ? StampOf(frame) : 0;
      lock.lock();
      decoding_ = false;
      // A frame that failed to decode or has no stamp gives no ages.
      if (stamp > 0) {
        // Both ages start at the page's stamp; the difference between them is the time spent
        // queued and decoding.
        ages_.push_back(arrival.at - stamp);
        decoded_.push_back(done - stamp);
      }
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  // Guarded by mutex_:
  std::condition_variable changed_;
  std::deque<Arrival> queue_;
  std::vector<double> ages_, decoded_;
  size_t arrivals_ = 0;
  bool counting_ = false;
  bool decoding_ = false;
  bool stopping_ = false;
  // Declared last: the thread starts in the constructor and uses the members above, which must
  // exist by then.
  std::thread decoder_thread_;
};

namespace {

// A page of its own at the view size, as the layer makes one: its session.
std::string OpenPage(DevToolsConnection& engine, const BareFramesRound& round) {
  const auto target =
      engine.Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}}, {}, kCallTimeoutMs);
  // An empty session tells Run that the page could not be opened.
  if (!target.ok) return {};
  const auto attached = engine.Call(
      "Target.attachToTarget", {{"targetId", target.result.value("targetId", "")}, {"flatten", true}}, {},
      kCallTimeoutMs);
  if (!attached.ok) return {};
  const std::string session = attached.result.value("sessionId", "");
  // The screencast's frames come only from a page whose domain is on.
  engine.Call("Page.enable", {}, session, kCallTimeoutMs);
  if (round.asTheLayer) {
    for (const char* domain : {"Runtime.enable", "Network.enable"}) engine.Call(domain, {}, session, kCallTimeoutMs);
    engine.Call("Page.setLifecycleEventsEnabled", {{"enabled", true}}, session, kCallTimeoutMs);
    engine.Call("Debugger.enable", {{"maxScriptsCacheSize", 0}}, session, kCallTimeoutMs);
  }
  // With a scale factor of 1 a page pixel is a frame pixel, so the stamp's squares lie where
  // StampOf samples them.
  engine.Call("Emulation.setDeviceMetricsOverride",
              {{"width", round.width}, {"height", round.height}, {"deviceScaleFactor", 1}, {"mobile", false}},
              session, kCallTimeoutMs);
  return session;
}

// Polls the page until its document has loaded: a screencast asked for
// while the page moves to the url's renderer finds no page to cast.
bool WaitLoaded(DevToolsConnection& engine, const std::string& session) {
  // The blank page the target starts with is complete as well, so the address has to have changed
  // too.
  const std::string check = "document.readyState === 'complete' && location.href !== 'about:blank'";
  for (const ULONGLONG deadline = GetTickCount64() + kLoadTimeoutMs; GetTickCount64() < deadline; Sleep(kPollMs)) {
    const auto answer =
        engine.Call("Runtime.evaluate", {{"expression", check}, {"returnByValue", true}}, session, kCallTimeoutMs);
    // A failed evaluation counts as not loaded yet and is tried again until the deadline.
    if (answer.ok && answer.result["result"].value("value", false)) return true;
  }
  return false;
}

}  // namespace

BareFrames::BareFrames() : clock_(std::make_unique<FrameClock>()) {}

// Defined here because unique_ptr needs the complete FrameClock to delete it.
BareFrames::~BareFrames() = default;

void BareFrames::OnEvent(DevToolsConnection& engine, const std::string& sessionId, const std::string& method,
                         Json& params) {
  if (method != "Page.screencastFrame") return;
  // Two different ids: the number in params names the frame to acknowledge, while the string names
  // the page's session. The engine holds back further frames when acknowledgements are missing.
  engine.Send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}}, sessionId);
  // Moves the text out instead of copying it, so params no longer holds the frame afterwards.
  clock_->OnFrame(std::move(params["data"].get_ref<std::string&>()));
}

bool BareFrames::Run(DevToolsConnection& engine, const BareFramesRound& round) {
  std::vector<std::string> sessions;
  for (int page = 0; page < round.pages; ++page) {
    const std::string session = OpenPage(engine, round);
    if (session.empty() || !engine.Call("Page.navigate", {{"url", round.url}}, session, kCallTimeoutMs).ok ||
        !WaitLoaded(engine, session))
      return false;
    const auto cast = engine.Call("Page.startScreencast",
                                  {{"format", "jpeg"},
                                   {"quality", kJpegQuality},
                                   {"maxWidth", round.width},
                                   {"maxHeight", round.height},
                                   {"everyNthFrame", 1}},
                                  session, kCallTimeoutMs);
    if (!cast.ok) return false;
    sessions.push_back(session);
  }
  Sleep(kWarmUpMs);
  clock_->Count(true);
  const ULONGLONG start = GetTickCount64();
  size_t pss = 0;
  for (int second = 0; second < round.seconds; ++second) {
    // Taken halfway, while the pages are casting: before the sixth second of a 10 second round.
    if (second == round.seconds / 2) pss = testing_support::ProcessTreePss(round.profile);
    // The layer's look for transparency in a transparent view showing
    // JPEG frames: a PNG of the view once a second.
    if (round.asTheLayer) {
      for (const std::string& session : sessions) {
        engine.Send("Page.captureScreenshot", {{"format", "png"}, {"fromSurface", true}, {"optimizeForSpeed", true}},
                    session);
      }
    }
    Sleep(1000);
  }
  clock_->Count(false);
  // The time that really passed, since the memory reading and the sends add to the sleeps.
  const double seconds = (GetTickCount64() - start) / 1000.0;
  for (const std::string& session : sessions) engine.Send("Page.stopScreencast", {}, session);
  clock_->Print(seconds, round.pages);
  printf("pss %zu\n", pss);
  fflush(stdout);
  return true;
}
