#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/Math.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A character read from a COLLADA document plays the animation the document carries.
TEST(MeshEntityCollada, SkinnedDocumentCharacterPlaysItsAnimationOnItsBones) {
  test::cTempFolder folder;
  test::cColladaTestDevice device;
  cMeshLoaderCollada loader(&device, nullptr, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(folder.Write("strip.dae", test::SkinnedStripDocument()), 0));
  ASSERT_NE(pMesh, nullptr);
  cMeshEntity entity("actor", pMesh.get(), nullptr, nullptr, nullptr);
  ASSERT_EQ(entity.GetBoneStateNum(), 3);
  entity.PlayName("Default", false, true);
  entity.SetForceAnimationUpdate(true);
  // Half-way through the bend the tip has turned 45 degrees about z and stays one unit up.
  for (float fStep : {0.5f, 0.0f}) {
    entity.UpdateLogic(fStep);
    if (entity.IsAnimationUpdatePending()) entity.UpdateAnimation(fStep);
    entity.PostUpdateLogic(fStep);
  }
  const cMatrixf& mtxTip = entity.GetBoneStateFromName("tip")->GetLocalMatrix();
  EXPECT_NEAR(mtxTip.GetTranslation().y, 1, 1e-4f);
  const cVector3f vX = cMath::MatrixMul3x3(mtxTip, cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(vX.y, std::sqrt(0.5f), 1e-3f);
}

}  // namespace
}  // namespace vyke
