#pragma once

// Shared pieces of the container tests and benchmark: boxes as dummy renderables, a renderer
// that records what the walks hand it, random frustums, and the brute-force reference.

#include <memory>
#include <random>
#include <vector>

#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"

namespace vyke::test {

// A renderable box; moving it runs the entity callbacks the containers registered.
class cBoxObject : public cDummyRenderable {
 public:
  cBoxObject(const cVector3f& avMin, const cVector3f& avMax, bool abStatic) : cDummyRenderable("box") {
    SetStatic(abStatic);
    SetBox(avMin, avMax);
  }
  void SetBox(const cVector3f& avMin, const cVector3f& avMax) {
    GetBoundingVolume()->SetSize(avMax - avMin, true);
    SetPosition((avMin + avMax) * 0.5f);
  }
};

class cRecordingRenderer : public iRenderer {
 public:
  cRecordingRenderer() : iRenderer("Recording", nullptr, nullptr, nullptr) {}
  void AddObjectToRenderList(iRenderable* apObject) override { mvFound.push_back(apObject); }
  void SetFrustum(cFrustum* apFrustum) { mpCurrentFrustum = apFrustum; }
  std::vector<iRenderable*> mvFound;
};

// A camera somewhere in the cube of half size afExtent, looking a random way.
inline void RandomFrustum(std::mt19937& aRng, float afExtent, float afFar, cFrustum& aFrustum) {
  std::uniform_real_distribution<float> pos(-afExtent, afExtent), angle(-3.14159f, 3.14159f), fov(0.5f, 1.6f);
  const cVector3f vOrigin(pos(aRng), pos(aRng), pos(aRng));
  const cMatrixf mtxWorld = cMath::MatrixMul(cMath::MatrixTranslate(vOrigin),
                                             cMath::MatrixMul(cMath::MatrixRotateY(angle(aRng)),
                                                              cMath::MatrixRotateX(angle(aRng) * 0.5f)));
  const float fFov = fov(aRng);
  aFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, afFar, fFov, 1.3f, false),
                                cMath::MatrixInverse(mtxWorld), afFar, 0.1f, fFov, 1.3f, vOrigin);
}

}  // namespace vyke::test
