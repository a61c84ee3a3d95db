#pragma once

// The heap allocations of a stretch of a program's run, each with its call stack, so that a test
// or a benchmark can tell the project's own allocations from those of the libraries it calls
// (the GL driver above all). Include this header in exactly one source file of a program: it
// defines the program's malloc, calloc and realloc, which every module of the process then calls,
// C++ and C alike. Under a sanitizer nothing is replaced (the sanitizers bring their own
// allocator) and kCountAllocations is false.

#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VYKE_COUNT_ALLOCATIONS 0
#else
#define VYKE_COUNT_ALLOCATIONS 1
#endif

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace vyke::test {

inline constexpr bool kCountAllocations = VYKE_COUNT_ALLOCATIONS != 0;

namespace allocation_detail {

inline constexpr int kMaxTraces = 16384;
inline constexpr int kTraceDepth = 24;
inline std::atomic<bool> gbCounting{false};
inline std::atomic<long long> gllAllocations{0};
inline void* gvTraces[kMaxTraces][kTraceDepth];
inline int gvTraceDepths[kMaxTraces];
inline thread_local bool tbInHook = false;

inline void Count() {
  if (!gbCounting.load(std::memory_order_relaxed) || tbInHook) return;
  tbInHook = true;
  const long long l = gllAllocations.fetch_add(1, std::memory_order_relaxed);
  if (l < kMaxTraces) gvTraceDepths[l] = backtrace(gvTraces[l], kTraceDepth);
  tbInHook = false;
}

}  // namespace allocation_detail
}  // namespace vyke::test

#if VYKE_COUNT_ALLOCATIONS
extern "C" {
void* malloc(size_t alSize) {
  vyke::test::allocation_detail::Count();
  return __libc_malloc(alSize);
}
void* calloc(size_t alCount, size_t alSize) {
  vyke::test::allocation_detail::Count();
  return __libc_calloc(alCount, alSize);
}
void* realloc(void* apMem, size_t alSize) {
  vyke::test::allocation_detail::Count();
  return __libc_realloc(apMem, alSize);
}
void free(void* apMem) { __libc_free(apMem); }
}
#endif

namespace vyke::test {

// Counting is process-wide: every thread's allocations between Start and Stop are numbered in
// the order they happen; the first kMaxTraces keep their call stacks.
class cAllocationCounter {
 public:
  static constexpr int kMaxTraces = allocation_detail::kMaxTraces;

  // Forgets earlier counts and starts counting.
  static void Start() {
    // The first call of the stack walker loads its library, which allocates.
    void* vWarmUp[4];
    backtrace(vWarmUp, 4);
    allocation_detail::gllAllocations = 0;
    allocation_detail::gbCounting = true;
  }
  static void Stop() { allocation_detail::gbCounting = false; }
  // Allocations counted since Start; also the number the next allocation will get.
  static long long Total() { return allocation_detail::gllAllocations.load(std::memory_order_relaxed); }
  static bool HasTrace(long long alIdx) { return alIdx >= 0 && alIdx < kMaxTraces && alIdx < Total(); }

  // Whether the code that asked for the memory is the project's (this program or one of the
  // project's libraries) rather than a shared library's own, such as the GL driver's. Frames of
  // the C and C++ runtimes are passed over: fopen or operator new called by our code is ours.
  static bool IsOwn(long long alIdx) {
    if (!HasTrace(alIdx)) return false;
    void* const* vFrames = allocation_detail::gvTraces[alIdx];
    const int lDepth = allocation_detail::gvTraceDepths[alIdx];
    int i = 0;
    while (i < lDepth && !IsAllocatorFrame(vFrames[i])) ++i;
    for (++i; i < lDepth; ++i) {
      const char* sModule = ModuleOf(vFrames[i]);
      if (std::strstr(sModule, "/libc.so") || std::strstr(sModule, "/libstdc++.so")) continue;
      return IsProjectModule(sModule);
    }
    return false;
  }
  // Own allocations among [alFirst, alEnd) that kept their stacks.
  static int CountOwn(long long alFirst, long long alEnd) {
    int lOwn = 0;
    for (long long i = alFirst; i < alEnd; ++i) lOwn += IsOwn(i) ? 1 : 0;
    return lOwn;
  }
  // The call stack of an allocation, one frame a line, on stderr.
  static void PrintTrace(long long alIdx) {
    if (!HasTrace(alIdx)) return;
    backtrace_symbols_fd(allocation_detail::gvTraces[alIdx], allocation_detail::gvTraceDepths[alIdx], 2);
  }
  // Prints the stacks of the first alMax own allocations among [alFirst, alEnd) (with
  // abLibraries, of the libraries' instead); answers how many own allocations there were.
  static int PrintOwn(long long alFirst, long long alEnd, int alMax, const char* asWhat, bool abLibraries = false) {
    int lOwn = 0, lPrinted = 0;
    for (long long i = alFirst; i < alEnd; ++i) {
      const bool bOwn = IsOwn(i);
      lOwn += bOwn ? 1 : 0;
      if (bOwn != abLibraries && lPrinted < alMax) {
        std::fprintf(stderr, "allocation %lld of %s (%s):\n", i, asWhat, bOwn ? "ours" : "a library's");
        PrintTrace(i);
        ++lPrinted;
      }
    }
    return lOwn;
  }

 private:
  static const char* ModuleOf(void* apAddress) {
    Dl_info info;
    return dladdr(apAddress, &info) && info.dli_fname ? info.dli_fname : "";
  }
  static bool IsAllocatorFrame(void* apAddress) {
    Dl_info info;
    if (!dladdr(apAddress, &info)) return false;
    return info.dli_saddr == reinterpret_cast<void*>(&malloc) || info.dli_saddr == reinterpret_cast<void*>(&calloc) ||
           info.dli_saddr == reinterpret_cast<void*>(&realloc);
  }
  // The program itself or a library the project builds ("libvyke_…", "libed_…").
  static bool IsProjectModule(const char* asModule) {
    if (std::strcmp(asModule, ModuleOf(reinterpret_cast<void*>(&ModuleOf))) == 0) return true;
    const char* sSlash = std::strrchr(asModule, '/');
    const char* sName = sSlash ? sSlash + 1 : asModule;
    return std::strncmp(sName, "libvyke_", 8) == 0 || std::strncmp(sName, "libed_", 6) == 0;
  }
};

}  // namespace vyke::test
