#pragma once

// A world of boxes the main deferred renderer draws on the real device: seen from the origin down
// -z through a 60-degree view of the target's shape, cleared to transparent black, without
// occlusion culling. The suite names its device and the kind of renderable its boxes are; the
// fixture owns the boxes and the materials the test makes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"

namespace vyke::test {

template <class tObject, int alWidth, int alHeight>
class cBoxWorldDrawFixture : public ::testing::Test {
 protected:
  // For the suite's SetUpTestSuite.
  static void StartDevice(const char* asName) { gpDevice = new cRendererTestDevice(alWidth, alHeight, asName); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    SetUpSixtyDegreeView(mFrustum, static_cast<float>(alWidth) / alHeight);
    mTarget.mvSize = cVector2l(alWidth, alHeight);
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    mpBox = CreateBox(Device(), true);
  }
  void TearDown() override {
    ClearWorld();
    mpWorld.reset();
    for (cMaterial* pMaterial : mvMaterials) delete pMaterial;
    mpBox.reset();
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }
  static cLowLevelGraphicsSDL* Device() { return gpDevice->mpDevice.get(); }
  static cRendererDeferred* Main() { return static_cast<cRendererDeferred*>(Graphics()->GetRenderer(eRenderer_Main)); }

  void ClearWorld() {
    if (mpWorld)
      for (auto& pObject : mvObjects) mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(pObject.get());
    mvObjects.clear();
  }

  static inline cRendererTestDevice* gpDevice = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  std::unique_ptr<iVertexBuffer> mpBox;
  std::vector<std::unique_ptr<tObject>> mvObjects;
  std::vector<cMaterial*> mvMaterials;
};

}  // namespace vyke::test
