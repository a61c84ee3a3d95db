// A level with a terrain and hills, saved in the running editor and opened again without its
// session file, as a copied folder or a fresh checkout meets it: every viewport starts from its
// default camera, and each of the first frames on the software driver must finish within a
// bound set by the same editor's frames of its empty level, measured in the same run.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/map/VykeMap.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/World.h"
#include "engine/system/System.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class MapwrightTerrainFirstFramesTest : public test::cTerrainLiveEditorFixture {
 protected:
  // Appends to the list the seconds between the buffer swaps of the next alNum frames, the first
  // counted from the step before it.
  void TimeFrames(int alNum, std::vector<double>* apTimes) {
    auto pLast = std::make_shared<std::chrono::steady_clock::time_point>();
    Do([pLast] { *pLast = std::chrono::steady_clock::now(); });
    auto pLeft = std::make_shared<int>(alNum);
    Until([pLast, pLeft, apTimes] {
      const auto now = std::chrono::steady_clock::now();
      apTimes->push_back(std::chrono::duration<double>(now - *pLast).count());
      *pLast = now;
      return --*pLeft <= 0;
    });
  }

  // Round hills of height 8 on a 3 x 3 grid 20 texels apart around the terrain's centre, written
  // through the height-map layer as a brush stroke writes it. Their falloff leaves heights of a
  // few millimetres at their feet: the default side views stand at ground level and see those
  // triangles edge-on, as slivers whose texture footprint per pixel spans far more than a tile.
  void RaiseHills() {
    iEdTerrainLayer* pLayer = Terrain()->GetHeightMapLayer();
    const int lSize = pLayer->GetSize();
    const float fMax = Terrain()->GetMaxHeight();
    constexpr int kRadius = 8, kSpacing = 20, kSide = 2 * kSpacing + 2 * kRadius;
    iEdTerrainDataMapHelper* pHelper = pLayer->GetHelper();
    const cVector2l vCorner(lSize / 2 - kSide / 2, lSize / 2 - kSide / 2);
    const cVector2l vSize(kSide, kSide);
    tEdTerrainDataMap* pWork = pHelper->CreateData(vSize, pLayer->GetPixelFormat());
    auto* pHeights = static_cast<cHeightMap*>(pWork);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        float fHeight = 0;
        for (int i = -1; i <= 1; ++i)
          for (int j = -1; j <= 1; ++j) {
            const float fDist =
                std::hypot(x - kSide / 2 - i * kSpacing + 0.5f, y - kSide / 2 - j * kSpacing + 0.5f) / kRadius;
            fHeight += 8 * std::exp(-8 * fDist * fDist);
          }
        pHeights->SetValue(x, y, fHeight / fMax);
      }
    pLayer->WriteRegion(pWork, vCorner, false);
    pHelper->DestroyData(pWork);
    mpEditor->AddAction(pLayer->CreateAddStrokeAction(pLayer->CreateStrokeFor(vCorner, vSize)));
  }
};

TEST_F(MapwrightTerrainFirstFramesTest, ATerrainLevelOpenedWithoutItsSessionDrawsEachFirstFrameInBoundedTime) {
  // The reference: the empty level's frames, the same four viewports drawn.
  std::vector<double> vWarmUp, vReference, vFrames;
  TimeFrames(5, &vWarmUp);
  TimeFrames(10, &vReference);

  mHome.Folder().MakeFolder("levels");
  const tWString sPath = mHome.Folder().Path("levels/hill.vkm");
  Do([&] {
    // As the terrain window's new terrain makes it: 64 texels of 1 m, 10 m high.
    Terrain()->CreateNew(32, 32, 64, 1, 10);
    Terrain()->SetActive(true);
    RaiseHills();
    ASSERT_TRUE(mpMap->Save(sPath));
    const fs::path session(cSystem::WideToUtf8(mpMap->GetSessionFilePath(sPath)));
    ASSERT_TRUE(fs::exists(session));
    fs::remove(session);
    mpEditor->Reset();
    ASSERT_TRUE(mpMap->Load(sPath));
    ASSERT_NE(mpMap->GetEngineWorld()->GetTerrain(), nullptr);
    ASSERT_TRUE(mpMap->GetEngineWorld()->GetTerrainActive());
    float fHeight = 0;
    cVector3f vNormal;
    ASSERT_TRUE(mpMap->GetEngineWorld()->GetTerrain()->GetWorldPosHeightAndNormal(cVector3f(0, 0, 0), fHeight, vNormal));
    EXPECT_GT(fHeight, 6);
  });
  Do([&] {
    // The condition of the fault: a side view standing in the ground's plane, looking along it.
    bool bSideViewAtGround = false;
    for (cEdMainEditionViewport* pViewport : mpEditor->GetMainViewports()) {
      cCamera* pCamera = pViewport->GetEngineCamera();
      if (pCamera->GetProjectionType() == eProjectionType_Orthographic && pCamera->GetPosition().y == 0 &&
          pCamera->GetForward().y == 0)
        bSideViewAtGround = true;
    }
    EXPECT_TRUE(bSideViewAtGround);
  });
  TimeFrames(10, &vFrames);
  // A frame stuck in the driver never comes back to the script: the watchdog ends the run.
  std::atomic<bool> bDone = false;
  std::thread watchdog([&bDone] {
    for (int i = 0; i < 1200 && !bDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!bDone) {
      std::fprintf(stderr, "A frame of the terrain level took over two minutes.\n");
      std::_Exit(1);
    }
  });
  RunScript(100);
  bDone = true;
  watchdog.join();

  ASSERT_EQ(vReference.size(), 10u);
  std::sort(vReference.begin(), vReference.end());
  const double fReference = vReference[vReference.size() / 2];
  // The first frames make the terrain's tiles and programs: a second of slack beside ten of the
  // empty level's frames; a frame that walks a whole texture per pixel takes minutes.
  const double fBound = 1.0 + 10 * fReference;
  ASSERT_EQ(vFrames.size(), 10u);
  for (size_t i = 0; i < vFrames.size(); ++i)
    EXPECT_LT(vFrames[i], fBound) << "frame " << i << " against the empty level's " << fReference << " s";
}

}  // namespace
}  // namespace vyke
