// The editor with the front view enlarged through the lower toolbar's button, as a designer does
// to read a drawing closely: no grid or axes over it, and world points turned into window places.
#pragma once

#include <gtest/gtest.h>

#include "editor/editmodes/EdLowerToolbarLevel.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/app/ObjectPaneFixture.h"

namespace vyke::test {

class cEnlargedFrontViewFixture : public cObjectPaneFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cObjectPaneFixture::SetUp());
    mpFront = mpEditor->GetMainViewports()[0];
    mpFront->SetShowGrid(false);
    mpFront->SetShowAxes(false);
    mpEditor->SetFocusedViewport(mpFront);
    cEdLowerToolbarLevel* pBar = nullptr;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pLevelBar = dynamic_cast<cEdLowerToolbarLevel*>(pWindow)) pBar = pLevelBar;
    ASSERT_NE(pBar, nullptr);
    Click(pBar->GetEnlargeButton());
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(mpEditor->IsViewportEnlarged());
  }
  // The window position of a world point in the orthographic front view.
  cVector2f ToScreen(const cVector3f& avWorld) const {
    cCamera* pCamera = mpFront->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector2f vSize = mpFront->GetGuiSize();
    const cVector3f vOrigin = mpFront->GetImage()->GetGlobalPosition();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x, vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }

  cEdMainEditionViewport* mpFront = nullptr;
};

}  // namespace vyke::test
