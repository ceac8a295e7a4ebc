// base::Bind and closures: bound arguments, member functions, and the
// lifetime of the bound object.

#include <gtest/gtest.h>

#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace {

// The object the closures are bound to. It records its calls as a sum and a joined text, and
// reports its own destruction through a flag that has to outlive it.
class Counter : public CefBase {
 public:
  explicit Counter(bool* destroyed) : destroyed_(destroyed) {}
  ~Counter() override { *destroyed_ = true; }
  bool Add(int amount, const std::string& why) {
    total += amount;
    reasons += why;
    return true;
  }
  int total = 0;
  std::string reasons;

 private:
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(Counter);
};

int Sum(int a, int b, int c) { return a + b + c; }

TEST(BindTest, BindsLeadingArgumentsOfFreeFunctions) {
  // The bound 1 and 2 fill a and b, and Run supplies c: 1 + 2 + 10 = 13.
  base::Callback<int(int)> addTo3 = base::Bind(&Sum, 1, 2);
  EXPECT_EQ(13, addTo3.Run(10));
  base::Callback<int()> all = base::Bind(&Sum, 1, 2, 3);
  EXPECT_EQ(6, all.Run());
  base::Callback<int(int, int, int)> none = base::Bind(&Sum);
  EXPECT_EQ(9, none.Run(2, 3, 4));
  EXPECT_FALSE(all.is_null());
  all.Reset();
  EXPECT_TRUE(all.is_null());
}

TEST(BindTest, AMemberClosureKeepsItsObjectAliveUntilItGoes) {
  bool destroyed = false;
  base::Closure closure;
  Counter* counter = new Counter(&destroyed);
  {
    CefRefPtr<Counter> owner = counter;
    // A raw pointer to a reference-counted object is kept as a reference;
    // the member function's bool result is dropped by the Closure.
    closure = base::Bind(&Counter::Add, counter, 5, std::string("five"));
  }
  EXPECT_FALSE(destroyed);
  // Bound arguments serve every run, so two runs give 5 + 5 and the text twice.
  closure.Run();
  closure.Run();
  EXPECT_EQ(10, counter->total);
  EXPECT_EQ("fivefive", counter->reasons);
  // Drops the last reference, as owner went with its block. From here counter dangles, and only
  // the flag may be read.
  closure.Reset();
  EXPECT_TRUE(destroyed);
}

TEST(BindTest, UnretainedTakesNoReference) {
  bool destroyed = false;
  CefRefPtr<Counter> counter = new Counter(&destroyed);
  // The closure does not keep the object alive; counter is declared first and so outlives it.
  base::Closure closure = base::Bind(&Counter::Add, base::Unretained(counter.get()), 1, std::string("x"));
  EXPECT_TRUE(counter->HasOneRef());
  closure.Run();
  EXPECT_EQ(1, counter->total);
}

TEST(BindTest, AClosureTaskRunsItsClosure) {
  bool destroyed = false;
  CefRefPtr<Counter> counter = new Counter(&destroyed);
  CefRefPtr<CefTask> task = CefCreateClosureTask(base::Bind(&Counter::Add, counter, 2, std::string("t")));
  // Runs the closure on this thread before returning, so the total can be checked straight away.
  task->Execute();
  EXPECT_EQ(2, counter->total);
}

}  // namespace
