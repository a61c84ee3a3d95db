#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/TempFolder.h"

// The sanitizers bring their own allocator, which the counting allocator below would bypass.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VYKE_COUNT_ALLOCATIONS 0
#else
#define VYKE_COUNT_ALLOCATIONS 1
#endif

// Every heap allocation of the process, C++ and C alike, reaches malloc, calloc or realloc; the
// executable's definitions take the place of the C library's for every module of the process.
// Each counted call keeps its call stack, so the test can tell who asked for the memory.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

constexpr int kMaxTraces = 8192;
constexpr int kTraceDepth = 24;
std::atomic<bool> gbCounting{false};
std::atomic<int> glAllocations{0};
void* gvTraces[kMaxTraces][kTraceDepth];
int gvTraceDepths[kMaxTraces];
thread_local bool tbInHook = false;

[[maybe_unused]] void Count() {
  if (!gbCounting.load(std::memory_order_relaxed) || tbInHook) return;
  tbInHook = true;
  const int l = glAllocations.fetch_add(1, std::memory_order_relaxed);
  if (l < kMaxTraces) gvTraceDepths[l] = backtrace(gvTraces[l], kTraceDepth);
  tbInHook = false;
}

}  // namespace

#if VYKE_COUNT_ALLOCATIONS
extern "C" {
void* malloc(size_t alSize) {
  Count();
  return __libc_malloc(alSize);
}
void* calloc(size_t alCount, size_t alSize) {
  Count();
  return __libc_calloc(alCount, alSize);
}
void* realloc(void* apMem, size_t alSize) {
  Count();
  return __libc_realloc(apMem, alSize);
}
void free(void* apMem) { __libc_free(apMem); }
}
#endif

namespace {

const char* ModuleOf(void* apAddress) {
  Dl_info info;
  return dladdr(apAddress, &info) && info.dli_fname ? info.dli_fname : "";
}

bool IsAllocatorFrame(void* apAddress) {
  Dl_info info;
  if (!dladdr(apAddress, &info)) return false;
  return info.dli_saddr == reinterpret_cast<void*>(&malloc) || info.dli_saddr == reinterpret_cast<void*>(&calloc) ||
         info.dli_saddr == reinterpret_cast<void*>(&realloc);
}

// Whether the code that asked for the memory is ours (the project's libraries are linked into
// this executable) rather than a shared library's own, such as the GL driver's. Frames of the C
// and C++ runtimes are passed over: fopen or operator new called by our code is our allocation.
bool IsOwnAllocation(int alTrace) {
  const char* sExecutable = ModuleOf(reinterpret_cast<void*>(&ModuleOf));
  int i = 0;
  while (i < gvTraceDepths[alTrace] && !IsAllocatorFrame(gvTraces[alTrace][i])) ++i;
  for (++i; i < gvTraceDepths[alTrace]; ++i) {
    const char* sModule = ModuleOf(gvTraces[alTrace][i]);
    if (std::strstr(sModule, "/libc.so") || std::strstr(sModule, "/libstdc++.so")) continue;
    return std::strcmp(sModule, sExecutable) == 0;
  }
  return false;
}

}  // namespace

namespace vyke {
namespace {

// Counts the heap allocations of a stretch of frames after the warm-up, then ends the loop. The
// warm-up lasts a number of frames and until the start-up reading of the shader sources, a few
// files a frame, is done; a warm-up that never ends stops the loop.
class cAllocationCounter : public iUpdateable {
 public:
  cAllocationCounter(cEngine* apEngine, int alWarmUpFrames, int alCountedFrames)
      : iUpdateable("Editor"), mpEngine(apEngine), mlWarmUpFrames(alWarmUpFrames), mlCountedFrames(alCountedFrames) {}
  void OnPostBufferSwap() override {
    ++mlFrames;
    if (mlCountStart < 0) {
      if (mlFrames >= mlWarmUpFrames && IsStartUpReadingDone()) {
        mlCountStart = mlFrames;
        gbCounting = true;
      } else if (mlFrames >= kMaxWarmUpFrames) {
        mpEngine->Exit();
      }
    } else if (mlFrames - mlCountStart == mlCountedFrames) {
      gbCounting = false;
      mpEngine->Exit();
    }
  }
  bool IsStartUpReadingDone() const {
    cResources* pResources = mpEngine->GetResources();
    return pResources == nullptr || pResources->GetGpuShaderManager() == nullptr ||
           pResources->GetGpuShaderManager()->GetPendingSourceFiles().empty();
  }
  static constexpr int kMaxWarmUpFrames = 6000;
  cEngine* mpEngine;
  int mlWarmUpFrames;
  int mlCountedFrames;
  int mlFrames = 0;
  // The frame after which counting began; -1 while warming up.
  int mlCountStart = -1;
};

// The program's loop as the editor runs it, on the real back ends with the update log on, in the
// installation folder. The software GL driver of the virtual display allocates in its buffer
// swap (replies of its X11 round trips); those are the driver's, not the loop's.
TEST(EngineFrameAllocationTest, MainLoop_AllocatesNothingPerFrameAfterWarmUp) {
  if (!VYKE_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under a sanitizer";
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(VYKE_INSTALL_DIR)));
  SetUpdateLogActive(true);
  // The first call of the stack walker loads its library, which allocates.
  void* vWarmUp[4];
  backtrace(vWarmUp, 4);

  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  constexpr int kWarmUpFrames = 60;
  constexpr int kCountedFrames = 300;
  cAllocationCounter counter(pEngine, kWarmUpFrames, kCountedFrames);
  pEngine->GetUpdateManager()->AddUpdate("Default", &counter);
  pEngine->Run();
  delete pEngine;
  SetUpdateLogActive(false);
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");

  ASSERT_GE(counter.mlCountStart, kWarmUpFrames) << "the warm-up never ended";
  ASSERT_EQ(counter.mlFrames - counter.mlCountStart, kCountedFrames);
  const int lTotal = glAllocations.load();
  ASSERT_LE(lTotal, kMaxTraces) << "too many allocations to tell apart";
  int lOwn = 0;
  for (int i = 0; i < lTotal; ++i) {
    if (!IsOwnAllocation(i)) continue;
    if (++lOwn <= 3) {
      std::fprintf(stderr, "allocation %d of the loop:\n", lOwn);
      backtrace_symbols_fd(gvTraces[i], gvTraceDepths[i], 2);
    }
  }
  EXPECT_EQ(lOwn, 0) << "allocations of the loop in " << kCountedFrames << " frames";
  std::printf("%d allocations in %d frames, %d of them the libraries' own\n", lTotal, kCountedFrames, lTotal - lOwn);
}

}  // namespace
}  // namespace vyke
