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

// Bottom-left origin, four bytes a pixel; all zero when the engine has no main renderer. A
// second frame draws with whatever the first one set up late.
inline std::vector<unsigned char> RenderMainFrame(cEngine* apEngine, cWorld* apWorld, int alFrames = 2) {
  iLowLevelGraphics* pDevice = apEngine->GetGraphics()->GetLowLevel();
  const cVector2l vScreen = pDevice->GetScreenSizeInt();
  cCamera camera;
  camera.SetFOV(cMath::ToRad(60));
  camera.SetAspect(static_cast<float>(vScreen.x) / static_cast<float>(vScreen.y));
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(100);
  cRenderTarget target;
  target.mvSize = vScreen;
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  settings.mClearColor = cColor(0, 0, 0, 0);
  apWorld->SetFogActive(false);
  apWorld->SetSkyBoxActive(false);
  iRenderer* pRenderer = apEngine->GetGraphics()->GetRenderer(eRenderer_Main);
  std::vector<unsigned char> vPixels(static_cast<size_t>(vScreen.x * vScreen.y * 4), 0);
  if (pRenderer == nullptr) return vPixels;
  for (int i = 0; i < alFrames; ++i) {
    pRenderer->Render(0.02f, camera.GetFrustum(), apWorld, &settings, &target, false, nullptr);
    pDevice->FlushRendering();
  }
  pDevice->SetCurrentFrameBuffer(nullptr);
  pDevice->ReadPixelsColor(vPixels.data(), cVector2l(0, 0), vScreen);
  return vPixels;
}

}  // namespace vyke::test
