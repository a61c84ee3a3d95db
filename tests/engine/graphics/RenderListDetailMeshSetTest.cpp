// The render list's detail-mesh batches without a device: visible instances grouped into one
// instanced batch per sub-mesh and mesh, their three vectors of instance data each, and the
// sub-meshes and frames that draw nothing.

#include "engine/graphics/RenderListDetailMeshSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/system/Frustum.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// Every object has a program of its own; the translucent variant of the type draws no detail.
class cDetailType : public iMaterialType {
 public:
  explicit cDetailType(bool abTranslucent) : iMaterialType(nullptr, nullptr), mProgram("detail", &mlLive) {
    mbIsTranslucent = abTranslucent;
  }
  uint32_t GetObjectVariantFlags(eMaterialRenderMode, iRenderable*, iRenderer*) override { return 4; }
  iGpuProgram* GetGpuProgramForFlags(eMaterialRenderMode, cMaterial*, uint32_t, iRenderer*) override {
    return &mProgram;
  }
  int mlLive = 0;
  test::cFakeProgram mProgram;
};

class cDetailRenderer : public iRenderer {
 public:
  cDetailRenderer() : iRenderer("detail", nullptr, nullptr, nullptr) {}
  using iRenderer::mpCurrentFrustum;
};

void AddBoxSubMesh(cMesh& aMesh, const char* asName, float afHalf, cMaterial* apMaterial) {
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {-afHalf, -afHalf, -afHalf, afHalf, afHalf, afHalf});
  pVtx->ComputeAABB();
  cSubMesh* pSub = aMesh.CreateSubMesh(asName);
  pSub->SetVertexBuffer(pVtx);
  pSub->SetMaterial(apMaterial);
}

cDetailMeshInstance Instance(float afX, float afRadius, unsigned char alRed) {
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(afX, 0, -5);
  instance.mfRadius = afRadius;
  instance.mvColor[0] = alRed;
  instance.mvColor[1] = 51;
  instance.mvColor[2] = 255;
  // A quarter turn about y.
  instance.mRotation.FromQuaternion(cQuaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0), true);
  return instance;
}

TEST(RenderListDetailMeshSetTest, VisibleInstancesBecomeOneInstancedBatchPerSubMeshAndMesh) {
  cDetailType solid(false), translucent(true);
  cMaterial grass("grass", u"", nullptr, nullptr, &solid), leaves("leaves", u"", nullptr, nullptr, &translucent),
      stone("stone", u"", nullptr, nullptr, &solid);
  cTestTexture glow;
  for (cMaterial* pMaterial : {&grass, &leaves, &stone}) pMaterial->SetAutoDestroyTextures(false);
  grass.SetTexture(eMaterialTexture_Illumination, &glow);

  cMesh grassMesh("grass", u"", nullptr, nullptr), stoneMesh("stone", u"", nullptr, nullptr);
  AddBoxSubMesh(grassMesh, "blades", 1, &grass);
  AddBoxSubMesh(grassMesh, "leaves", 1, &leaves);
  AddBoxSubMesh(stoneMesh, "stone", 0.5f, &stone);
  cDetailMeshContainer container(nullptr, nullptr, 8);
  cDetailMesh* pGrass = container.AddDetailMesh(&grassMesh);
  cDetailMesh* pStone = container.AddDetailMesh(&stoneMesh);
  ASSERT_NE(pGrass, nullptr);
  const float fGrassRadius = pGrass->GetRadius();

  cDetailRenderer renderer;
  cCamera camera;
  renderer.mpCurrentFrustum = camera.GetFrustum();
  cRenderList list;
  list.Setup(0.02f, camera.GetFrustum(), &renderer, false);

  // A frame without visible instances leaves both sets empty and reserves nothing.
  list.CompileDetailMeshes(&container);
  EXPECT_TRUE(list.GetDetailMeshSet(0).IsEmpty());
  EXPECT_TRUE(list.GetDetailMeshSet(1).IsEmpty());
  EXPECT_EQ(renderer.GetInstanceDataCount(), 0u);

  // Stones and grass mixed; one grass copy hidden by its owner.
  container.AddInstance(pStone, Instance(-1, pStone->GetRadius() * 2, 10), nullptr, nullptr);
  for (int i = 0; i < 3; ++i) container.AddInstance(pGrass, Instance(static_cast<float>(i), fGrassRadius, 20), nullptr, nullptr);
  container.AddInstance(pStone, Instance(1, pStone->GetRadius(), 30), nullptr, nullptr);
  cDetailMeshInstance hidden = Instance(0, fGrassRadius, 40);
  hidden.mlFlags = cDetailMeshInstance::kFlag_Hidden;
  container.AddInstance(pGrass, hidden, nullptr, nullptr);
  container.Compile(true);
  container.UpdateVisibility(camera.GetFrustum());
  list.Clear();
  list.CompileDetailMeshes(&container);

  const cRenderListDetailMeshSet& gbuffer = list.GetDetailMeshSet(0);
  // The translucent leaves make no item: two batches, blades and stone.
  ASSERT_EQ(gbuffer.mvDetailBatches.size(), 2u);
  ASSERT_EQ(gbuffer.mvMaterialTypeGroups.size(), 1u);
  ASSERT_EQ(gbuffer.mvProgramGroups.size(), 1u);
  EXPECT_EQ(gbuffer.mvProgramGroups[0].mpProgram, &solid.mProgram);
  EXPECT_EQ(gbuffer.mvMaterialBatches.size(), 2u);
  int lTotal = 0;
  for (const cRenderListDetailMeshBatch& batch : gbuffer.mvDetailBatches) {
    lTotal += batch.mlInstanceCount;
    ASSERT_NE(batch.mpInstanceData, nullptr);
    const bool bGrass = batch.mpVertexBuffer == grassMesh.GetSubMesh(0)->GetVertexBuffer();
    EXPECT_EQ(batch.mlInstanceCount, bGrass ? 3 : 2);
    for (int i = 0; i < batch.mlInstanceCount; ++i) {
      const cDetailMeshInstance* pInstance = batch.mpInstances[i];
      const float* p = batch.mpInstanceData + i * 12;
      EXPECT_EQ(p[0], pInstance->mvPosition.x);
      EXPECT_EQ(p[2], -5.0f);
      // Scale 1 at the mesh's own radius.
      const float fScale = bGrass ? 1.0f : (pInstance->mvPosition.x < 0 ? 2.0f : 1.0f);
      EXPECT_NEAR(p[3], fScale, 1e-5f);
      EXPECT_NEAR(p[4], 0, 1e-3f);
      EXPECT_NEAR(p[5], std::sqrt(0.5f), 1e-3f);
      EXPECT_NEAR(p[7], std::sqrt(0.5f), 1e-3f);
      EXPECT_NEAR(p[8], pInstance->mvColor[0] / 255.0f, 1e-6f);
      EXPECT_NEAR(p[9], 0.2f, 1e-6f);
      EXPECT_EQ(p[10], 1.0f);
      EXPECT_EQ(p[11], 1.0f);
    }
  }
  EXPECT_EQ(lTotal, 5);
  // Three vectors per instance: five in the G-buffer set, the three blades again for illumination.
  EXPECT_EQ(renderer.GetInstanceDataCount(), 24u);

  // Only the blades have an illumination texture.
  const cRenderListDetailMeshSet& illumination = list.GetDetailMeshSet(1);
  ASSERT_EQ(illumination.mvDetailBatches.size(), 1u);
  EXPECT_EQ(illumination.mvDetailBatches[0].mlInstanceCount, 3);
  EXPECT_EQ(illumination.mvMaterialBatches[0].mlRenderMode, eMaterialRenderMode_Illumination);
  for (int i = 0; i < grassMesh.GetSubMeshNum(); ++i) grassMesh.GetSubMesh(static_cast<unsigned>(i))->SetMaterial(nullptr);
  stoneMesh.GetSubMesh(0)->SetMaterial(nullptr);
}

}  // namespace
}  // namespace vyke
