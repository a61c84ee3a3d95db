#include <gtest/gtest.h>

#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Counts the heap allocations of a stretch of frames after the warm-up, then ends the loop. The
// warm-up lasts a number of frames and until the start-up reading of the shader sources, a few
// files a frame, is done; a warm-up that never ends stops the loop.
class cCountingUpdate : public iUpdateable {
 public:
  cCountingUpdate(cEngine* apEngine, int alWarmUpFrames, int alCountedFrames)
      : iUpdateable("Editor"), mpEngine(apEngine), mlWarmUpFrames(alWarmUpFrames), mlCountedFrames(alCountedFrames) {}
  void OnPostBufferSwap() override {
    ++mlFrames;
    if (mlCountStart < 0) {
      if (mlFrames >= mlWarmUpFrames && IsStartUpReadingDone()) {
        mlCountStart = mlFrames;
        test::cAllocationCounter::Start();
      } else if (mlFrames >= kMaxWarmUpFrames) {
        mpEngine->Exit();
      }
    } else if (mlFrames - mlCountStart == mlCountedFrames) {
      test::cAllocationCounter::Stop();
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
  if (!test::kCountAllocations) GTEST_SKIP() << "allocations are not counted under a sanitizer";
  test::cTempFolder folder;
  SetLogFile(folder.Path("engine.log"));
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(VYKE_INSTALL_DIR)));
  SetUpdateLogActive(true);

  cEngineInitVars vars;
  vars.mlScreenWidth = 320;
  vars.mlScreenHeight = 240;
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  ASSERT_NE(pEngine, nullptr);
  constexpr int kWarmUpFrames = 60;
  constexpr int kCountedFrames = 300;
  cCountingUpdate counter(pEngine, kWarmUpFrames, kCountedFrames);
  pEngine->GetUpdateManager()->AddUpdate("Default", &counter);
  pEngine->Run();
  delete pEngine;
  SetUpdateLogActive(false);
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
  SetLogFile(u"vyke.log");

  ASSERT_GE(counter.mlCountStart, kWarmUpFrames) << "the warm-up never ended";
  ASSERT_EQ(counter.mlFrames - counter.mlCountStart, kCountedFrames);
  const long long lTotal = test::cAllocationCounter::Total();
  ASSERT_LE(lTotal, test::cAllocationCounter::kMaxTraces) << "too many allocations to tell apart";
  const int lOwn = test::cAllocationCounter::PrintOwn(0, lTotal, 3, "the loop");
  EXPECT_EQ(lOwn, 0) << "allocations of the loop in " << kCountedFrames << " frames";
  std::printf("%lld allocations in %d frames, %lld of them the libraries' own\n", lTotal, kCountedFrames,
              lTotal - lOwn);
}

}  // namespace
}  // namespace vyke
