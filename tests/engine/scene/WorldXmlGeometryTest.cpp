#include "engine/scene/WorldXmlGeometry.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/system/XmlElement.h"
#include "tests/engine/scene/BillboardTestSupport.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cBillboardTestBuffer;
using test::cBillboardTestDevice;

class cDecalMeshTest : public ::testing::Test {
 protected:
  cDecalMeshTest() {
    mDecal.SetAttributeInt("NumVerts", 4);
    mDecal.SetAttributeInt("NumInds", 6);
    Child("Positions", "0 0 0 1 2 0 0 1 2 3 0 1 0 3 0 1 99 99");
    Child("Normals", "0 0 1 0 0 1 0 0 1 0 0 1");
    Child("TexCoords", "0 0 0 1 0 0 1 1 0 0 1 0");
    Child("Tangents", "1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1");
    Child("Indices", "0 1 2 0 2 3");
  }

  void Child(const char* asName, const char* asArray) {
    cXmlElement* pChild = mDecal.GetFirstElement(asName);
    if (pChild == nullptr) pChild = mDecal.CreateChildElement(asName);
    pChild->SetAttributeString("Array", asArray);
  }

  std::unique_ptr<cMesh> Create() {
    return std::unique_ptr<cMesh>(
        CreateDecalMeshFromElement(&mDecal, &mGraphics, nullptr, "Stain", "stain.mat", cColor(1, 0.5f, 0, 1)));
  }

  cBillboardTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  cXmlElement mDecal{"Decal", nullptr};
};

TEST_F(cDecalMeshTest, FourVerticesAndSixIndicesMakeOneSubMeshOfTwoTriangles) {
  std::unique_ptr<cMesh> pMesh = Create();
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetName(), "Stain");
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSubMesh = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSubMesh->GetName(), "Main");
  EXPECT_EQ(pSubMesh->GetMaterialName(), "stain.mat");
  auto* pBuffer = static_cast<cBillboardTestBuffer*>(pSubMesh->GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(pBuffer->GetVertexNum(), 4);
  EXPECT_EQ(pBuffer->mvIndices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Numbers past the vertex count are read but not used.
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Position).size(), 16u);
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Tangent).size(), 16u);
  const std::vector<float>& vColors = pBuffer->Floats(eVertexBufferElement_Color0);
  ASSERT_EQ(vColors.size(), 16u);
  EXPECT_EQ(vColors[12], 1.0f);
  EXPECT_EQ(vColors[13], 0.5f);
  EXPECT_EQ(pSubMesh->GetBoundingMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pSubMesh->GetBoundingMax(), cVector3f(2, 3, 0));
}

TEST_F(cDecalMeshTest, MissingOrShortVertexArraysReadAsZeros) {
  mDecal.DestroyChildren();
  Child("Positions", "1 1 1 1");
  Child("Indices", "0 1 2 0 2 3");
  std::unique_ptr<cMesh> pMesh = Create();
  ASSERT_NE(pMesh, nullptr);
  auto* pBuffer = static_cast<cBillboardTestBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer());
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Position),
            (std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(pBuffer->Floats(eVertexBufferElement_Normal), std::vector<float>(12, 0.0f));
}

TEST_F(cDecalMeshTest, BadGeometryIsRefusedBeforeItReachesABuffer) {
  struct tCase {
    const char* msName;
    int mlVerts, mlInds;
    const char* msIndices;
    const char* msMessage;
  };
  const tCase vCases[] = {
      {"no vertices", 0, 6, "0 1 2 0 2 3", "Decal Stain is missing geometry, skipping!\n"},
      {"no indices", 4, -2, "0 1 2 0 2 3", "Decal Stain is missing geometry, skipping!\n"},
      {"an index past the vertices", 4, 6, "0 1 2 0 2 4", "Decal Stain has index 4 outside its 4 vertices\n"},
      {"a negative index", 4, 6, "0 1 2 0 -1 3", "Decal Stain has index -1 outside its 4 vertices\n"},
      {"fewer indices than said", 4, 6, "0 1 2", "Decal Stain has 3 of its 6 indices\n"},
      {"more vertices than a decal may have", 2000000000, 6, "0 1 2 0 2 3", "more than the"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mDecal.SetAttributeInt("NumVerts", c.mlVerts);
    mDecal.SetAttributeInt("NumInds", c.mlInds);
    Child("Indices", c.msIndices);
    test::cLogCapture log;
    const int lCreated = mDevice.mlCreated;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(mDevice.mlCreated, lCreated);
    EXPECT_EQ(log.CountContaining(c.msMessage), 1);
  }
  EXPECT_EQ(CreateDecalMeshFromElement(nullptr, &mGraphics, nullptr, "x", "", cColor(1, 1)), nullptr);
}

}  // namespace
}  // namespace vyke
