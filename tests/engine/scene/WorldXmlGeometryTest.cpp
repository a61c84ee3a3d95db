/*
 * Builds decal and undergrowth elements in memory, runs them through the creation functions and
 * checks the mesh, area or material that comes back. The decal tests start from one valid quad and
 * change what the case needs, then read the vertex data back from the test buffer. The undergrowth
 * area tests share a terrain that already has two materials and a file list whose entries an
 * element picks by FileIndex. Refused input is judged by a null result and the log, and for decals
 * and areas also by nothing being left behind.
 */
#include "engine/scene/WorldXmlGeometry.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"
#include "tests/support/TempFolder.h"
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
    // Positions take four numbers per vertex, so four vertices use the first 16 of these 18 and
    // the 99s are surplus. Normals and texture coordinates take three per vertex, tangents four.
    Child("Positions", "0 0 0 1 2 0 0 1 2 3 0 1 0 3 0 1 99 99");
    Child("Normals", "0 0 1 0 0 1 0 0 1 0 0 1");
    Child("TexCoords", "0 0 0 1 0 0 1 1 0 0 1 0");
    Child("Tangents", "1 0 0 1 1 0 0 1 1 0 0 1 1 0 0 1");
    Child("Indices", "0 1 2 0 2 3");
  }

  // Reuses a child that is already there and overwrites its array, so a test can replace one of
  // the constructor's arrays without leaving two children of the same name.
  void Child(const char* asName, const char* asArray) {
    cXmlElement* pChild = mDecal.GetFirstElement(asName);
    if (pChild == nullptr) pChild = mDecal.CreateChildElement(asName);
    pChild->SetAttributeString("Array", asArray);
  }

  std::unique_ptr<cMesh> Create() {
    return std::unique_ptr<cMesh>(
        CreateDecalMeshFromElement(&mDecal, &mGraphics, nullptr, "Stain", "stain.mat", cColor(1, 0.5f, 0, 1)));
  }

  // Declared ahead of mGraphics, which is given its address and so must be built after it and
  // destroyed before it.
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
  // One colour of four floats goes to each vertex: 4 * 4 = 16. Entries 12 and 13 are red and green
  // of the fourth vertex, so they show that the colour got as far as the last one.
  const std::vector<float>& vColors = pBuffer->Floats(eVertexBufferElement_Color0);
  ASSERT_EQ(vColors.size(), 16u);
  EXPECT_EQ(vColors[12], 1.0f);
  EXPECT_EQ(vColors[13], 0.5f);
  EXPECT_EQ(pSubMesh->GetBoundingMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(pSubMesh->GetBoundingMax(), cVector3f(2, 3, 0));
}

TEST_F(cDecalMeshTest, MissingOrShortVertexArraysReadAsZeros) {
  // Only the children go; NumVerts 4 and NumInds 6 stay on the element. Positions then covers just
  // the first vertex, leaving 12 of 16 floats zero, and the absent Normals give 4 * 3 zeros.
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
  // Index 4 is the smallest one out of range for 4 vertices, and -2 shows that a negative count is
  // treated like none. The last case matches only part of its message, so the limit itself is not
  // repeated here.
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
    // Each case sets both counts and the indices, since mDecal is shared by the whole loop and
    // would otherwise keep the values of the case before.
    mDecal.SetAttributeInt("NumVerts", c.mlVerts);
    mDecal.SetAttributeInt("NumInds", c.mlInds);
    Child("Indices", c.msIndices);
    test::cLogCapture log;
    // Read before the call, so that an unchanged count afterwards shows the refusal came before
    // the device was asked for a buffer.
    const int lCreated = mDevice.mlCreated;
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(mDevice.mlCreated, lCreated);
    EXPECT_EQ(log.CountContaining(c.msMessage), 1);
  }
  EXPECT_EQ(CreateDecalMeshFromElement(nullptr, &mGraphics, nullptr, "x", "", cColor(1, 1)), nullptr);
}

// ---- Undergrowth areas ----

class cUndergrowthXmlTest : public ::testing::Test {
 protected:
  // The materials are made in the opposite order to mvFiles: FileIndex 1 means grass.tum and must
  // lead to the first material made. An index applied to the materials instead of the file list
  // would give the wrong one.
  cUndergrowthXmlTest() {
    mpGrass = mTerrain.CreateUndergrowthMaterial("grass");
    mTerrain.CreateUndergrowthMaterial("fern");
  }
  iUndergrowthArea* Read(cXmlElement& aElement) {
    return CreateUndergrowthAreaFromElement(&aElement, &mTerrain, nullptr, mvFiles);
  }
  cTerrain mTerrain{4, 8, nullptr, nullptr, nullptr};
  cUndergrowthMaterial* mpGrass;
  std::vector<tString> mvFiles{"fern.tum", "grass.tum"};
};

TEST_F(cUndergrowthXmlTest, CircleAndPolygonAreasTakeTheirShapesAndSettings) {
  cXmlElement circle("Circle", nullptr);
  circle.SetAttributeInt("FileIndex", 1);
  circle.SetAttributeString("Name", "meadow");
  circle.SetAttributeString("BlendType", "SUB");
  circle.SetAttributeFloat("MaxInfluence", 0.5f);
  circle.SetAttributeFloat("FadeBorder", 2);
  auto* pCircle = dynamic_cast<cUndergrowthArea_Circle*>(Read(circle));
  ASSERT_NE(pCircle, nullptr);
  EXPECT_EQ(pCircle->GetMaterial(), mpGrass);
  EXPECT_EQ(pCircle->GetName(), "meadow");
  // No radius, position or scale was set: the circle falls back to radius 0.5 around the origin,
  // which puts the upper bound at 0 + 0.5 on both axes.
  EXPECT_FLOAT_EQ(pCircle->GetRadius(), 0.5f);
  EXPECT_EQ(pCircle->GetCenter(), cVector2f(0, 0));
  EXPECT_EQ(pCircle->GetBoundsMax(), cVector2f(0.5f, 0.5f));
  EXPECT_EQ(pCircle->GetBlendType(), eUndergrowthBlendType_Sub);
  EXPECT_FLOAT_EQ(pCircle->GetMaxInfluence(), 0.5f);
  EXPECT_FLOAT_EQ(pCircle->GetFadeBorder(), 2);

  // Three points, with a comment and text between them that are not points.
  cXmlElement polygon("Polygon", nullptr);
  polygon.SetAttributeInt("FileIndex", 0);
  polygon.SetAttributeString("BlendType", "mul");
  polygon.CreateChildElement("Point")->SetAttributeVector2f("Coords", cVector2f(1, 2));
  polygon.CreateChildText("a comment");
  polygon.CreateChildElement("Point")->SetAttributeVector2f("Coords", cVector2f(4, -1));
  // A point without Coords still counts and reads as (0, 0). It supplies the lowest x of the
  // bounds, while the lowest and highest y, -1 and 2, come from the second and first points.
  polygon.CreateChildElement("Point");
  test::cLogCapture capture;
  auto* pPoly = dynamic_cast<cUndergrowthArea_ConvexPoly*>(Read(polygon));
  ASSERT_NE(pPoly, nullptr);
  EXPECT_EQ(pPoly->GetPoints(), (std::vector<cVector2f>{cVector2f(1, 2), cVector2f(4, -1), cVector2f(0, 0)}));
  EXPECT_EQ(pPoly->GetBoundsMin(), cVector2f(0, -1));
  EXPECT_EQ(pPoly->GetBoundsMax(), cVector2f(4, 2));
  EXPECT_EQ(pPoly->GetMaterial()->GetName(), "fern");
  EXPECT_EQ(pPoly->GetBlendType(), eUndergrowthBlendType_Add);
  EXPECT_EQ(capture.Count("ERROR: Unknown undergrowth blend type 'mul', using add\n"), 1);
  EXPECT_FLOAT_EQ(pPoly->GetMaxInfluence(), 1);
  EXPECT_EQ(mTerrain.GetUndergrowthAreas().size(), 2u);
}

TEST_F(cUndergrowthXmlTest, MissingFileIndexOrUnknownShapeMakesNoArea) {
  struct tCase {
    const char* msElement;
    int mlFileIndex;
    const char* msMessage;
  };
  // The list has two files, so 2 is the first index past its end. The square has a valid index,
  // which leaves its shape as the sole reason for refusal.
  const tCase vCases[] = {
      {"Circle", -1, "ERROR: FileIndex not found for UndergrowthArea with name bush and ID 7\n"},
      {"Circle", 2, "ERROR: FileIndex not found for UndergrowthArea with name bush and ID 7\n"},
      // Any negative index, not just -1, is missing (it would index before the list).
      {"Polygon", -5, "ERROR: FileIndex not found for UndergrowthArea with name bush and ID 7\n"},
      {"Square", 0, "ERROR: Unknown undergrowth area type 'Square'\n"},
  };
  for (const tCase& c : vCases) {
    cXmlElement element(c.msElement, nullptr);
    element.SetAttributeInt("FileIndex", c.mlFileIndex);
    element.SetAttributeString("Name", "bush");
    element.SetAttributeInt("ID", 7);
    test::cLogCapture capture;
    EXPECT_EQ(Read(element), nullptr) << c.msElement << c.mlFileIndex;
    EXPECT_EQ(capture.Count(c.msMessage), 1) << c.msElement << c.mlFileIndex;
  }
  EXPECT_TRUE(mTerrain.GetUndergrowthAreas().empty());
}

// A file the terrain has no material of and that cannot be loaded: the material's own line is
// the only one, and no area is made.
TEST_F(cUndergrowthXmlTest, AMaterialThatCannotBeHadMakesNoAreaAndNoFurtherLine) {
  mvFiles.push_back("moss.tum");
  cXmlElement element("Circle", nullptr);
  element.SetAttributeInt("FileIndex", 2);
  element.SetAttributeString("Name", "patch");
  test::cLogCapture capture;
  EXPECT_EQ(Read(element), nullptr);
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.CountContaining("moss.tum"), 1);
  EXPECT_EQ(capture.CountContaining("FileIndex not found"), 0);
  EXPECT_TRUE(mTerrain.GetUndergrowthAreas().empty());
}

TEST_F(cUndergrowthXmlTest, PolygonPointsAreCappedWithAnError) {
  cXmlElement polygon("Polygon", nullptr);
  polygon.SetAttributeInt("FileIndex", 0);
  // Three points over the limit; the area is still made, with the surplus dropped and one error
  // logged.
  for (int i = 0; i < kMaxUndergrowthPolygonPoints + 3; ++i) polygon.CreateChildElement("Point");
  test::cLogCapture capture;
  auto* pPoly = dynamic_cast<cUndergrowthArea_ConvexPoly*>(Read(polygon));
  ASSERT_NE(pPoly, nullptr);
  EXPECT_EQ(pPoly->GetPoints().size(), static_cast<size_t>(kMaxUndergrowthPolygonPoints));
  EXPECT_EQ(capture.CountContaining("more than 4096 points"), 1);
}

// Adds nothing to its base; it only gives cResources an object to point at, which can be created
// because the base leaves no function pure.
class cNoBackEnd : public iLowLevelResources {};

TEST(UndergrowthMaterialTest, MaterialsLoadOnceFromIndexedFiles) {
  test::cTempFolder folder;
  folder.Write("plants/grass.tum", "<UndergrowthMaterial BaseMesh=\"grass.msh\" />\n");
  folder.Write("plants/broken.tum", "<UndergrowthMaterial\n");
  cNoBackEnd backEnd;
  // Order matters: cResources takes the address of backEnd and the terrain that of resources, so
  // each is built after what it points to and destroyed before it.
  cResources resources(&backEnd, nullptr);
  resources.AddResourceDir(folder.Path("plants"), false);
  cTerrain terrain(4, 8, &resources, nullptr, nullptr);

  cUndergrowthMaterial* pGrass = CreateUndergrowthMaterialFromFile("grass.tum", &terrain, &resources);
  ASSERT_NE(pGrass, nullptr);
  EXPECT_EQ(CreateUndergrowthMaterialFromFile("grass.tum", &terrain, &resources), pGrass);
  for (const char* sFile : {"broken.tum", "missing.tum", ""}) {
    test::cLogCapture capture;
    EXPECT_EQ(CreateUndergrowthMaterialFromFile(sFile, &terrain, &resources), nullptr) << sFile;
    EXPECT_EQ(capture.Count("ERROR: Could not create undergrowth material from file " + tString(sFile) + "\n"), 1)
        << sFile;
  }
}

}  // namespace
}  // namespace vyke
