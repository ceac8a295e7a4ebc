// Who may take bytes of the frame budget, and in which order: frames fit or
// wait their turn, kept frames never hold it against frames in flight, and
// one frame always can go.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runtime/frames/frame_budget.h"

namespace cef_frames {
namespace {

constexpr size_t kMb = 1 << 20;
constexpr size_t kBudget = 64 * kMb;
constexpr size_t kKept = 22 * kMb;

// One step of a case: `op` on frame `frame` (each frame keeps its own
// ticket), of `mb` megabytes: 'T' takes (expecting `result`), 'R' releases,
// 'K' keeps (expecting `result`), 'U' unkeeps, 'X' releases kept bytes,
// 'C' cancels the frame's ticket.
struct Step {
  char op;
  char frame;
  size_t mb;
  bool result = true;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

const Case kCases[] = {
    {"a large frame is not starved by ordinary ones asking after it",
     {{'T', 'a', 8}, {'T', 'b', 8}, {'T', 'c', 14},
      {'T', 'L', 41, false},  // 71 MB: waits
      {'T', 'd', 8, false},   // would fit, but asked after the large one
      {'R', 'a', 8},
      {'T', 'd', 8, false},   // still behind it
      {'T', 'L', 41},         // 63 MB
      {'T', 'd', 8, false},   // does not fit beside it: waits for it
      {'R', 'L', 41},
      {'T', 'd', 8},
      {'R', 'b', 8}, {'R', 'c', 14}, {'R', 'd', 8}}},
    {"frames waiting go in the order they first asked",
     {{'T', 'a', 60},
      {'T', 'b', 10, false}, {'T', 'c', 2, false}, {'T', 'd', 2, false},
      {'R', 'a', 60},
      {'T', 'd', 2, false},  // the others are ahead of it
      {'T', 'c', 2, false},
      {'T', 'b', 10}, {'T', 'c', 2}, {'T', 'd', 2},
      {'R', 'b', 10}, {'R', 'c', 2}, {'R', 'd', 2}}},
    {"a cancelled ticket lets the next one go",
     {{'T', 'a', 60},
      {'T', 'L', 41, false}, {'T', 'b', 2, false},
      {'C', 'L', 0},
      {'T', 'b', 2},
      {'R', 'a', 60}, {'R', 'b', 2}}},
    {"with only kept bytes taken any frame goes in, however large",
     {{'T', 'a', 14}, {'K', 'a', 14},
      {'T', 'L', 52},          // 66 MB, beyond the budget
      {'T', 'b', 8, false},    // no more beside it
      {'R', 'L', 52},
      {'T', 'b', 8},
      {'R', 'b', 8}, {'X', 'a', 14}}},
    {"kept frames: ordinary ones, within their share, while nothing waits",
     {{'T', 'a', 8}, {'K', 'a', 8},
      {'T', 'b', 16}, {'K', 'b', 16, false},  // 24 MB kept would pass the share
      {'T', 'L', 40}, {'K', 'L', 40, false},  // large frames are never kept
      {'T', 'c', 4, false},                    // 68 MB: waits
      {'T', 'd', 1, false},
      {'R', 'L', 40}, {'T', 'c', 4}, {'T', 'd', 1},
      {'T', 'e', 40, false},                   // 29 + 40: waits
      {'K', 'c', 4, false},                    // not kept while it waits
      {'R', 'c', 4},
      {'T', 'f', 1, false},                    // behind e
      {'U', 'a', 8}, {'R', 'a', 8},            // a taken back into use, then let go
      {'T', 'e', 40}, {'T', 'f', 1},
      {'R', 'b', 16}, {'R', 'd', 1}, {'R', 'e', 40}, {'R', 'f', 1}}},
};

TEST(FrameBudget, TakesKeepsAndOrdersAsItsRulesSay) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FrameBudget budget(kBudget, kKept);
    std::map<char, FrameBudget::Ticket> tickets;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(testing::Message() << "step " << i << ": " << s.op << " " << s.frame);
      const size_t bytes = s.mb * kMb;
      switch (s.op) {
        case 'T': EXPECT_EQ(budget.Take(bytes, tickets[s.frame]), s.result); break;
        case 'K': EXPECT_EQ(budget.Keep(bytes), s.result); break;
        case 'R': budget.Release(bytes); break;
        case 'X': budget.Release(bytes, true); break;
        case 'U': budget.Unkeep(bytes); break;
        case 'C': budget.Cancel(tickets[s.frame]); break;
      }
      // Something waits exactly while a frame holds a ticket.
      bool waiting = false;
      for (const auto& [frame, ticket] : tickets) waiting = waiting || ticket != 0;
      EXPECT_EQ(budget.Spent(), waiting || budget.Used() > kBudget);
    }
    EXPECT_EQ(budget.Used(), 0u);
    EXPECT_EQ(budget.KeptUsed(), 0u);
  }
}

}  // namespace
}  // namespace cef_frames
