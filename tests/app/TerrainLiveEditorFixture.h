#pragma once

// The running editor with its map, its terrain mode and its perspective view at hand, for the
// tests that edit the terrain through the window as its user does, a stroke dragged in the view.

#include <gtest/gtest.h>

#include <memory>

#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/map/VykeMap.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke::test {

class cTerrainLiveEditorFixture : public cLiveEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cLiveEditorFixture::SetUp());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    mpMode = dynamic_cast<cEdEditModeTerrain*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Terrain"));
    ASSERT_NE(mpMode, nullptr);
    mpView = PerspectiveViewport();
    ASSERT_NE(mpView, nullptr);
  }

  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // The stroke: pressed at the view's centre, over the origin, held while the brush works on the
  // terrain, moved a little and released. The brush works by the frame's time, so a stroke that
  // must reach a height is held until the ground at the origin is that high (a bound of frames
  // keeps a brush that does nothing from holding it for ever).
  void Stroke(float afHeightAtOrigin = 0) {
    MoveTo(ViewportPoint(mpView, 0.5f, 0.5f));
    Button(1, true);
    Frames(60);
    if (afHeightAtOrigin > 0) {
      auto pLeft = std::make_shared<int>(3000);
      Until([this, afHeightAtOrigin, pLeft] {
        return --*pLeft <= 0 || Terrain()->GetHeightAtPosition(cVector2f(0, 0)) >= afHeightAtOrigin;
      });
    }
    MoveTo(ViewportPoint(mpView, 0.52f, 0.5f));
    Button(1, false);
  }

  // The brightness of the light from above.
  static constexpr float kLight = 0.8f;
  // Two 8-bit steps and the interpolation across a texel.
  static constexpr float kTolerance = 0.025f;

  cVykeMap* mpMap = nullptr;
  cEdEditModeTerrain* mpMode = nullptr;
  cEdMainEditionViewport* mpView = nullptr;
};

}  // namespace vyke::test
