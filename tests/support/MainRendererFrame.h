#pragma once

// The main renderer's frame of a world through a camera at the origin looking down -z (a
// field of view of 60 degrees, clip planes at 0.1 and 100), without fog, sky box and occlusion
// culling, cleared to transparent black and read back from the window.

#include <cstddef>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"

namespace vyke::test {

// The camera, target and settings of the main renderer's frame over the device's whole screen.
class cMainFrameView {
 public:
  explicit cMainFrameView(iLowLevelGraphics* apDevice) : mvScreen(apDevice->GetScreenSizeInt()) {
    mCamera.SetFOV(cMath::ToRad(60));
    mCamera.SetAspect(static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y));
    mCamera.SetNearClipPlane(0.1f);
    mCamera.SetFarClipPlane(100);
    mTarget.mvSize = mvScreen;
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
  }
  cVector2l mvScreen;
  cCamera mCamera;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
};

// The world drawn through the view that many times, then read back: bottom-left origin, four
// bytes a pixel; all zero when the engine has no main renderer.
inline std::vector<unsigned char> DrawMainFrame(cEngine* apEngine, cWorld* apWorld, cMainFrameView& aView,
                                                int alFrames) {
  iLowLevelGraphics* pDevice = apEngine->GetGraphics()->GetLowLevel();
  iRenderer* pRenderer = apEngine->GetGraphics()->GetRenderer(eRenderer_Main);
  std::vector<unsigned char> vPixels(static_cast<size_t>(aView.mvScreen.x * aView.mvScreen.y * 4), 0);
  if (pRenderer == nullptr) return vPixels;
  for (int i = 0; i < alFrames; ++i) {
    pRenderer->Render(0.02f, aView.mCamera.GetFrustum(), apWorld, &aView.mSettings, &aView.mTarget, false, nullptr);
    pDevice->FlushRendering();
  }
  pDevice->SetCurrentFrameBuffer(nullptr);
  pDevice->ReadPixelsColor(vPixels.data(), cVector2l(0, 0), aView.mvScreen);
  return vPixels;
}

// The engine world without fog and sky box; a second frame draws with whatever the first one
// set up late.
inline std::vector<unsigned char> RenderMainFrame(cEngine* apEngine, cWorld* apWorld, int alFrames = 2) {
  cMainFrameView view(apEngine->GetGraphics()->GetLowLevel());
  apWorld->SetFogActive(false);
  apWorld->SetSkyBoxActive(false);
  return DrawMainFrame(apEngine, apWorld, view, alFrames);
}

}  // namespace vyke::test
