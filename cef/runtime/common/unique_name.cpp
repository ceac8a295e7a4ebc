/*
 * Appends to a prefix parts that differ between processes, moments and calls; the macro must
 * precede <cstdlib>, which declares rand_s only when it is defined.
 */
#define _CRT_RAND_S
#include "runtime/common/unique_name.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace cef_runtime {

std::string UniqueName(const std::string& prefix) {
  static std::atomic<unsigned> counter{0};
  unsigned high = 0;
  unsigned low = 0;
  rand_s(&high);
  rand_s(&low);
  char suffix[96];
  snprintf(suffix, sizeof(suffix), "%lu-%llu-%u-%08x%08x", GetCurrentProcessId(),
           static_cast<unsigned long long>(GetTickCount64()), counter++, high, low);
  return prefix + suffix;
}

}  // namespace cef_runtime
