/*
 * Renders a scene world through the engine's main renderer and reads the frame back, so that a
 * test can compare colours at chosen pixels. SetUp takes the screen size once and uses it for the
 * camera, the target and the pixel lookup. AddWallType and MakeWall give the scene a surface,
 * Render fills the pixel buffer, and Pixel reads it at positions that ScreenOf can compute. The
 * buffer starts empty, so Render has to come before Pixel.
 */
#pragma once

// The kinds' fixture with the engine's deferred renderer: a camera at the origin looking down -z,
// a wall across the view that decals can land on, and the frame read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {

// A wall: the core box mesh, flattened and widened by its scale.
class cKindWall : public iEdScnObject {
 public:
  explicit cKindWall(iEdObjectData* apData) : iEdScnObject(apData) {}
  iEngineObject* BuildEngineObject() override { return new cEngineLoadedMesh(this, "core_box.msh"); }
};

class cKindWallData : public iEdScnObjData {
 public:
  explicit cKindWallData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cKindWall(this); }
};

class cKindWallType : public iEdScnObjType {
 public:
  cKindWallType() : iEdScnObjType(u"Wall", "Wall") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cKindWallData(this); }
};

class cKindRenderFixture : public cKindFixture {
 protected:
  static constexpr float kFar = 100;
  static constexpr float kFovDeg = 60;

  void SetUp() override {
    cKindFixture::SetUp();
    // A fatal assertion in the base SetUp merely returns from that function, so without this check
    // the lines below would use an engine that may not be there.
    if (HasFatalFailure()) return;
    mpDevice = mpEngine->GetGraphics()->GetLowLevel();
    mvScreen = mpDevice->GetScreenSizeInt();
    mCamera.SetFOV(cMath::ToRad(kFovDeg));
    mCamera.SetAspect(static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y));
    mCamera.SetNearClipPlane(0.1f);
    mCamera.SetFarClipPlane(kFar);
    mTarget.mvSize = mvScreen;
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    mpWorld->SetFogActive(false);
    mpWorld->SetSkyBoxActive(false);
  }

  // Adds the wall type as a placement surface; call from AddKinds.
  void AddWallType() {
    mpWallType = new cKindWallType();
    // The assertion leaves the method on failure, so the picker hears of the type after the world
    // has taken it.
    ASSERT_TRUE(mpWorld->AddType(mpWallType));
    mpWorld->GetSurfacePicker()->AddSurfaceType(mpWallType);
  }
  // A wall across the whole view, its front face at the given distance.
  cKindWall* MakeWall(float afDistance) {
    iEdObject* pObject = MakeNamedObject(mpWallType, mpWorld->GetMainObjectContainer(), u"Wall");
    if (pObject == nullptr) return nullptr;
    auto* pWall = static_cast<cKindWall*>(pObject);
    auto* pMesh = static_cast<iEngineMesh*>(pWall->GetEngineObject());
    EXPECT_TRUE(pMesh->SetMaterialFile("debug_material.mat"));
    cBoundingVolume* pBV = pMesh->GetMeshEntity()->GetBoundingVolume();
    // Measured while the scale is still 1, then multiplied by the same 0.1 that SetScale gives z
    // below; the two factors must stay equal. For a box 1 deep this is 0.05, so a wall asked for
    // at distance 5 has its centre at z = -5.05 and its front face at z = -5.
    const float fHalfDepth = (pBV->GetMax().z - pBV->GetMin().z) * 0.5f * 0.1f;
    pWall->SetScale(cVector3f(1000, 1000, 0.1f));
    pWall->SetTranslation(cVector3f(0, 0, -afDistance - fHalfDepth));
    Refresh();
    return pWall;
  }

  void Render() {
    iRenderer* pRenderer = mpEngine->GetGraphics()->GetRenderer(eRenderer_Main);
    ASSERT_NE(pRenderer, nullptr);
    pRenderer->Render(0.02f, mCamera.GetFrustum(), Engine(), &mSettings, &mTarget, false, nullptr);
    mpDevice->FlushRendering();
    mpDevice->SetCurrentFrameBuffer(nullptr);
    // Four bytes a pixel. The zero fill also wipes the previous frame, so a failed read cannot
    // pass for the old picture.
    mvPixels.assign(static_cast<size_t>(mvScreen.x * mvScreen.y * 4), 0);
    mpDevice->ReadPixelsColor(mvPixels.data(), cVector2l(0, 0), mvScreen);
  }
  // Bottom-left origin, as read.
  cColor Pixel(int alX, int alY) const {
    // Rows go upwards from the bottom. On a screen 800 wide, pixel (3, 2) starts at byte (2 * 800
    // + 3) * 4 = 6412. The position is not checked against the screen.
    const size_t i = (static_cast<size_t>(alY) * static_cast<size_t>(mvScreen.x) + static_cast<size_t>(alX)) * 4;
    return cColor(mvPixels[i] / 255.0f, mvPixels[i + 1] / 255.0f, mvPixels[i + 2] / 255.0f, 1);
  }
  // The pixel a point of the view space lands on, bottom-left origin.
  cVector2l ScreenOf(const cVector3f& avView) const {
    // The camera's perspective done by hand, so it has to use the same field of view and aspect as
    // SetUp. The point (0, 0, -5) gives 0 for both coordinates and lands in the middle. The z must
    // be negative: 0 divides by zero.
    const float fTan = std::tan(cMath::ToRad(kFovDeg) * 0.5f);
    const float fAspect = static_cast<float>(mvScreen.x) / static_cast<float>(mvScreen.y);
    const float fX = avView.x / (-avView.z * fTan * fAspect);
    const float fY = avView.y / (-avView.z * fTan);
    return cVector2l(static_cast<int>((fX + 1) * 0.5f * static_cast<float>(mvScreen.x)),
                     static_cast<int>((fY + 1) * 0.5f * static_cast<float>(mvScreen.y)));
  }
  static float Difference(const cColor& a, const cColor& b) {
    // Runs from 0 for equal colours to 3 for black against white; alpha is left out.
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
  }

  cKindWallType* mpWallType = nullptr;
  iLowLevelGraphics* mpDevice = nullptr;
  cVector2l mvScreen;
  cCamera mCamera;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  std::vector<unsigned char> mvPixels;
};

}  // namespace vyke::test
