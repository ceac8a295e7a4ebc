// The JPEG library's thread-local variables, as the build hands them to it.
//
// libjpeg-turbo keeps its SIMD flags (which vector instructions the
// processor has) in thread-local variables and reads them in every call of
// a SIMD routine: each 8x8 block's inverse DCT, each row's colour conversion
// and upsampling, some 15,000 calls for an 800x600 frame. This toolchain
// emulates thread-local storage, and each read is a call that looks the
// thread's variables up under a spin lock (winpthreads'
// pthread_getspecific): 6% of the host's CPU for a light 800x600 frame.
// The build renames the library's calls of that emulation to
// cef_jpeg_thread_variable (cef/cmake/decoders.cmake), which keeps a variable
// of a flag's size once for the process, since the flags come out the same
// on every thread (each thread that starts a decode sets them from the
// processor; such a store of one aligned word is whole on x86). Larger
// variables (its last error's text) stay per thread.

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// One thread-local variable as the emulation describes it (libgcc's
// layout); `location` is the emulation's own index, and for a variable
// kept once it points at that copy instead.
struct EmulatedVariable {
  uintptr_t size;
  uintptr_t align;
  void* location;
  const void* initial;
};

// Room for the variables kept once; the library has two flags.
constexpr int kShared = 4;
alignas(16) unsigned char g_copies[kShared][16];
int g_used = 0;  // guarded by g_lock
SRWLOCK g_lock = SRWLOCK_INIT;

bool KeptOnce(const EmulatedVariable& variable) {
  return variable.size <= sizeof(unsigned) && variable.align <= alignof(unsigned);
}

// Whether `location` is one of the copies, not the emulation's index of a
// variable that found no room.
bool IsCopy(const void* location) {
  const auto* at = static_cast<const unsigned char*>(location);
  return at >= g_copies[0] && at < g_copies[0] + sizeof(g_copies);
}

// Gives `variable` its one copy, made from its initial value, unless it has
// one or is the emulation's; returns its location either way.
void* ShareVariable(EmulatedVariable* variable) {
  AcquireSRWLockExclusive(&g_lock);
  void* copy = __atomic_load_n(&variable->location, __ATOMIC_ACQUIRE);
  // Beyond the room, a variable stays the emulation's, per thread.
  if (!copy && g_used < kShared) {
    copy = g_copies[g_used++];
    if (variable->initial) std::memcpy(copy, variable->initial, variable->size);
    __atomic_store_n(&variable->location, copy, __ATOMIC_RELEASE);
  }
  ReleaseSRWLockExclusive(&g_lock);
  return copy;
}

}  // namespace

extern "C" void* __emutls_get_address(void* variable);

extern "C" void* cef_jpeg_thread_variable(void* object) {
  auto* variable = static_cast<EmulatedVariable*>(object);
  if (!KeptOnce(*variable)) return __emutls_get_address(object);
  void* copy = __atomic_load_n(&variable->location, __ATOMIC_ACQUIRE);
  if (!copy) copy = ShareVariable(variable);
  return IsCopy(copy) ? copy : __emutls_get_address(object);
}
