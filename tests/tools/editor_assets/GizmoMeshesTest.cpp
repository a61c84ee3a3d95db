/*
 * Checks the editor's gizmo meshes by writing them with cGizmoMeshes::WriteAll and loading them
 * back by name through a resource system that has the COLLADA loader installed. The back end
 * supplies that loader, the fixture writes the files and sets up the resources before each test,
 * and the tests then measure the vertex buffers of the loaded sub-meshes. The last test reads the
 * material file as XML and asks the generator for a name it doesn't know.
 */
#include "tools/editor_assets/GizmoMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/System.h"
#include "tests/support/CpuBufferDevice.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// The engine's own COLLADA reader, as the editor loads the meshes by name.
class cColladaBackEnd : public iLowLevelResources {
 public:
  explicit cColladaBackEnd(iLowLevelGraphics* apGraphics) : mpGraphics(apGraphics), mMsh(apGraphics) {}
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    // The COLLADA loader is handed the address of mMsh, which is why the back end holds an MSH
    // loader as a member.
    apHandler->AddLoader(new cMeshLoaderCollada(mpGraphics, &mMsh, false));
  }
  iLowLevelGraphics* mpGraphics;
  cMeshLoaderMSH mMsh;
};

// The step between vertices comes from the buffer, so positions stored with or without w read
// correctly.
cVector3f Position(iVertexBuffer* apVtx, int alVertex) {
  const float* p = apVtx->GetFloatArray(eVertexBufferElement_Position) +
                   alVertex * apVtx->GetElementNum(eVertexBufferElement_Position);
  return cVector3f(p[0], p[1], p[2]);
}

class GizmoMeshesTest : public ::testing::Test {
 protected:
  // The files are written before their folder is added, so they are there for any search. If
  // writing fails, the remaining setup and the test body are skipped.
  void SetUp() override {
    ASSERT_TRUE(cGizmoMeshes::WriteAll(mFolder.Path("editor")));
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpResources->AddResourceDir(mFolder.Path("editor"), true);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  cMesh* Load(const std::string& asName) { return mpResources->GetMeshManager()->CreateMesh(asName, 0); }

  // Destruction runs from the bottom up: mpResources goes first, then the back end, then the
  // device both point to.
  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  test::cCpuBufferDevice mDevice;
  cColladaBackEnd mBackEnd{&mDevice};
  std::unique_ptr<cResources> mpResources;
};

TEST_F(GizmoMeshesTest, TheAxesRunFromTheCentreToOneAlongY) {
  struct Case {
    const char* msFile;
    float mfHalfWidth;
  };
  for (const Case& c : {Case{"translate_axis.dae", 0.07f}, Case{"scale_axis.dae", 0.05f}}) {
    // Names the file in each failure message, as both cases run through the same checks.
    SCOPED_TRACE(c.msFile);
    cMesh* pMesh = Load(c.msFile);
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    iVertexBuffer* pVtx = pMesh->GetSubMesh(0)->GetVertexBuffer();
    ASSERT_NE(pVtx, nullptr);
    ASSERT_TRUE(pVtx->ComputeAABB());
    EXPECT_NEAR(pVtx->GetAABBMin().y, 0, 1e-5f);
    EXPECT_NEAR(pVtx->GetAABBMax().y, 1, 1e-5f);
    EXPECT_NEAR(pVtx->GetAABBMax().x, c.mfHalfWidth, 1e-5f);
    EXPECT_NEAR(pVtx->GetAABBMin().z, -c.mfHalfWidth, 1e-3f);
    EXPECT_GT(pVtx->GetIndexNum(), 0);
    // What the handles are drawn with: a copy of the first sub-mesh's buffer.
    std::unique_ptr<iVertexBuffer> pCopy(mpResources->GetMeshManager()->CreateVertexBufferFromMesh(
        c.msFile, iVertexBuffer::kAllElementBits, false, eVertexBufferType_Array, eVertexBufferUsage_Static));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetIndexNum(), pVtx->GetIndexNum());
  }
}

TEST_F(GizmoMeshesTest, TheRotationToolHasOneUnitRingPerAxisInOrder) {
  cMesh* pMesh = Load("rotation_tool.dae");
  ASSERT_NE(pMesh, nullptr);
  // The sub-mesh index doubles as the axis index in the loop below, so the order x, y, z is part
  // of what is tested.
  ASSERT_EQ(pMesh->GetSubMeshNum(), 3);
  const float fTube = cGizmoMeshes::kRingTubeRadius;
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    SCOPED_TRACE(lAxis);
    iVertexBuffer* pVtx = pMesh->GetSubMesh(lAxis)->GetVertexBuffer();
    ASSERT_NE(pVtx, nullptr);
    ASSERT_GT(pVtx->GetVertexNum(), 0);
    for (int v = 0; v < pVtx->GetVertexNum(); ++v) {
      // The checks on each vertex are ASSERTs, so a misplaced ring reports its first bad vertex
      // and not hundreds.
      const cVector3f p = Position(pVtx, v);
      // Across its own axis the ring is as thin as its tube; around it, radius 1 ± the tube.
      ASSERT_LE(std::fabs(p[lAxis]), fTube + 1e-5f);
      // The two other axes, found by wrapping round: for axis 1 they are 2 and 0, so the distance
      // is taken in the z-x plane.
      const float fRadial = std::sqrt(p[(lAxis + 1) % 3] * p[(lAxis + 1) % 3] + p[(lAxis + 2) % 3] * p[(lAxis + 2) % 3]);
      ASSERT_NEAR(fRadial, 1, fTube + 1e-5f);
    }
  }
}

TEST_F(GizmoMeshesTest, TheSquareMaterialIsSeeThroughAndUnknownNamesGiveNothing) {
  cXmlDocumentTiny document("");
  ASSERT_TRUE(document.CreateFromFile(mFolder.Path("editor/editor_rect.mat")));
  cXmlElement* pMain = document.GetFirstElement("Main");
  ASSERT_NE(pMain, nullptr);
  EXPECT_EQ(pMain->GetAttributeString("Type"), "Translucent");
  EXPECT_EQ(pMain->GetAttributeString("BlendMode"), "Alpha");
  // An unknown name must give an empty document, not some default mesh.
  EXPECT_TRUE(cGizmoMeshes::CreateDocument("teapot.dae").empty());
}

}  // namespace
}  // namespace vyke
