/*
 * Checks how scene objects are shown, picked and collected through the mesh wrappers that stand
 * for them in the engine world. Two chains of type, data and object feed the tests: one wraps a
 * mesh built in memory, the other loads a named file. The fixture registers both types before its
 * reset, and its helpers set the mesh or file name just before making an object, because the type
 * reads it while creating the object's data. After an object is moved, UpdateModifiedObjects has
 * to run before the entity or the view queries reflect it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A box object shown as a mesh the test builds.
class cMeshBox : public iEdScnObject {
 public:
  cMeshBox(iEdObjectData* apData, cMesh* apMesh) : iEdScnObject(apData), mpMesh(apMesh) {}
  iEngineObject* BuildEngineObject() override { return new cEngineGeneratedMesh(this, mpMesh); }

 private:
  // Only passed on to the wrapper; this class never deletes it.
  cMesh* mpMesh;
};

class cMeshBoxData : public iEdScnObjData {
 public:
  cMeshBoxData(iEdObjectType* apType, cMesh* apMesh) : iEdScnObjData(apType), mpMesh(apMesh) {}
  iEdObject* CreateTypeSpecificObject() override { return new cMeshBox(this, mpMesh); }

 private:
  cMesh* mpMesh;
};

class cMeshBoxType : public iEdScnObjType {
 public:
  // Takes the address of the fixture's pointer, not the mesh: the type is made once in SetUp, when
  // there is no mesh yet. The pointer is followed when data is created, so each new object gets
  // the mesh set at that moment, and the pointer has to outlive the type.
  explicit cMeshBoxType(cMesh** apMesh) : iEdScnObjType(u"MeshBox", "MeshBox"), mpMesh(apMesh) {}
  iEdObjectData* CreateTypeSpecificData() override { return new cMeshBoxData(this, *mpMesh); }

 private:
  cMesh** mpMesh;
};

// A box object whose mesh is a file of the resource folders.
class cFileBox : public iEdScnObject {
 public:
  cFileBox(iEdObjectData* apData, const tString& asFile) : iEdScnObject(apData), msFile(asFile) {}
  iEngineObject* BuildEngineObject() override { return new cEngineLoadedMesh(this, msFile); }

 private:
  tString msFile;
};

class cFileBoxData : public iEdScnObjData {
 public:
  cFileBoxData(iEdObjectType* apType, const tString& asFile) : iEdScnObjData(apType), msFile(asFile) {}
  iEdObject* CreateTypeSpecificObject() override { return new cFileBox(this, msFile); }

 private:
  tString msFile;
};

class cFileBoxType : public iEdScnObjType {
 public:
  cFileBoxType() : iEdScnObjType(u"FileBox", "FileBox") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cFileBoxData(this, msFile); }
  // Set by the fixture before each object is made. The data and the object keep their own copies,
  // so a later change does not touch existing objects.
  tString msFile;
};

class EdEngineMeshTest : public cEngineScnWorldFixture {
 protected:
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    mpType = new cMeshBoxType(&mpMesh);
    mpWorld->GetRootType()->AddChildType(mpType);
    mpType->SetWorld(mpWorld);
    mpFileType = new cFileBoxType();
    mpWorld->GetRootType()->AddChildType(mpFileType);
    mpFileType->SetWorld(mpWorld);
    // The containers make their type entries at the reset.
    Reset();
  }
  void TearDown() override {
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }

  // A mesh of the unit box's corners; all twelve triangles, or only the first. The mesh entity
  // made of it hands it to the mesh manager when it goes.
  cMesh* NewMesh(bool abOneTriangle, int alSubMeshes = 1) {
    auto* pMesh = new cMesh("box", u"", nullptr, nullptr);
    for (int i = 0; i < alSubMeshes; ++i) {
      // Each sub-mesh has a buffer of its own, so a test can change the indices of one without the
      // other.
      cTestVertexBuffer* pVB = NewCpuUnitBox();
      // Corners (-0.5, -0.5, -0.5), (-0.5, 0.5, -0.5) and (0.5, -0.5, -0.5), half of the face z =
      // -0.5. By the right-hand rule this order faces -z, which decides the side a ray can hit it
      // from.
      if (abOneTriangle) pVB->mvIndices = {0, 2, 1};
      cSubMesh* pSub = pMesh->CreateSubMesh("box" + std::to_string(i));
      pSub->SetVertexBuffer(pVB);
      // What a mesh loader sets from the file.
      pSub->SetBoundingBox(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f));
    }
    return pMesh;
  }

  cMeshBox* MakeMeshBox(cMesh* apMesh) {
    // Has to be set before the object is made, as the type reads it during that call. The result
    // may be null, which the callers check.
    mpMesh = apMesh;
    return static_cast<cMeshBox*>(MakeNamedObject(mpType, mpWorld->GetMainObjectContainer(), u"MeshBox"));
  }

  iEdObject* MakeFileBox(const tString& asFile) {
    // Set first for the same reason as the mesh above; a file that cannot be loaded gives null.
    mpFileType->msFile = asFile;
    return MakeNamedObject(mpFileType, mpWorld->GetMainObjectContainer(), u"FileBox");
  }

  cMesh* mpMesh = nullptr;
  cMeshBoxType* mpType = nullptr;
  cFileBoxType* mpFileType = nullptr;
};

// Seven numbers per matrix, the quaternion with its real part first and then the translation,
// separated by single spaces across matrices too. Two matrices give fourteen numbers and an empty
// pose gives an empty string.
TEST_F(EdEngineMeshTest, APoseIsWrittenAsQuaternionAndTranslation) {
  EXPECT_EQ(PoseToString({cMatrixf_Identity}), "1 0 0 0 0 0 0");
  EXPECT_EQ(PoseToString({}), "");
  cMatrixf mtx = cMath::MatrixTranslate(cVector3f(1, 2.5f, -3));
  EXPECT_EQ(PoseToString({cMatrixf_Identity, mtx}), "1 0 0 0 0 0 0 1 0 0 0 1 2.5 -3");
}

TEST_F(EdEngineMeshTest, TheObjectStandsInTheEngineWorldAsAMeshEntity) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false));
  ASSERT_NE(pBox, nullptr);
  auto* pMesh = dynamic_cast<iEngineMesh*>(pBox->GetEngineObject());
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetMeshEntity(), nullptr);
  EXPECT_EQ(pMesh->GetMeshEntity()->GetName(), "MeshBox");

  pBox->SetTranslation(cVector3f(4, 0, 0));
  // The new translation is checked on the entity only after this update.
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_EQ(pMesh->GetMeshEntity()->GetWorldMatrix().GetTranslation(), cVector3f(4, 0, 0));

  // A disabled type draws its meshes at half coverage; enabling restores it at the next update.
  mpType->SetEnabled(false);
  // The move gives the update a modified object to work on; coverage is checked after that, not
  // straight after SetEnabled.
  pBox->SetTranslation(cVector3f(5, 0, 0));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_FLOAT_EQ(pMesh->GetMeshEntity()->GetCoverageAmount(), 0.5f);
  mpType->SetEnabled(true);
  pBox->SetTranslation(cVector3f(4, 0, 0));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_FLOAT_EQ(pMesh->GetMeshEntity()->GetCoverageAmount(), 1);

  // A hidden type hides the entity.
  mpType->SetVisible(false);
  // Visibility is brought to the entity by this call, without a move or a container update.
  pBox->UpdateVisibility();
  EXPECT_FALSE(pMesh->GetMeshEntity()->IsVisible());
  mpType->SetVisible(true);
}

TEST_F(EdEngineMeshTest, AMeshFileBecomesTheEntityAndAMissingOneNoObject) {
  auto* pBox = static_cast<cFileBox*>(MakeFileBox("core_box.msh"));
  ASSERT_NE(pBox, nullptr);
  auto* pMesh = dynamic_cast<cEngineLoadedMesh*>(pBox->GetEngineObject());
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetMeshEntity(), nullptr);
  // The wrapper and the entity refer to one mesh, not to two loaded copies.
  EXPECT_EQ(pMesh->GetMeshEntity()->GetMesh(), pMesh->GetMesh());
  EXPECT_GT(pMesh->GetMeshEntity()->GetSubMeshEntityNum(), 0);
  ASSERT_TRUE(pMesh->SetMaterialFile("debug_material.mat"));
  cMaterial* pMaterial = pMesh->GetMaterial();
  ASSERT_NE(pMaterial, nullptr);
  // A material that cannot be loaded leaves the earlier one in place, so the call either replaces
  // it or changes nothing.
  EXPECT_FALSE(pMesh->SetMaterialFile("no_such.mat"));
  EXPECT_EQ(pMesh->GetMaterial(), pMaterial);

  // The type allows no object without its engine side.
  EXPECT_EQ(MakeFileBox("no_such_mesh.msh"), nullptr);
  mpWorld->GetMainObjectContainer()->DestroyObject(pBox, true, false);
}

TEST_F(EdEngineMeshTest, PicksRunAgainstTheTriangles) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(true));
  ASSERT_NE(pBox, nullptr);
  // No camera is needed, because these picks use only the mouse ray set by hand.
  cEdViewport viewport(nullptr);
  cVector3f vPos;
  float fDistance = -1;
  // Starts with a stray corner, so a size of 3 after the hit shows that the list is replaced and
  // not appended to.
  std::vector<cVector3f> vCorners = {cVector3f(9, 9, 9)};

  // Through the triangle (x + y < 0 on the face z = -0.5), against its winding.
  viewport.SetMouseRay(cVector3f(-0.3f, -0.3f, 5), cVector3f(-0.3f, -0.3f, -5));
  ASSERT_TRUE(pBox->CheckRayIntersect(&viewport, &vPos, &vCorners, &fDistance));
  EXPECT_NEAR(vPos.z, -0.5f, 1e-4f);
  // The distance is a fraction of the ray, not a length: from z = 5 to z = -0.5 is 5.5 of 10
  // units.
  EXPECT_NEAR(fDistance, 0.55f, 1e-4f);
  ASSERT_EQ(vCorners.size(), 3u);
  EXPECT_EQ(vCorners[0], cVector3f(-0.5f, -0.5f, -0.5f));
  EXPECT_EQ(vCorners[1], cVector3f(-0.5f, 0.5f, -0.5f));
  EXPECT_EQ(vCorners[2], cVector3f(0.5f, -0.5f, -0.5f));

  // Inside the box, beside the triangle: no hit, and the outputs hold where the ray met the box
  // (its face z = 0.5, 4.5 into the ray of length 10).
  viewport.SetMouseRay(cVector3f(0.3f, 0.3f, 5), cVector3f(0.3f, 0.3f, -5));
  // Here x + y = 0.6, on the far side of the triangle's long edge. As the outputs are written even
  // though the result is false, a caller has to go by the return value. The corner list may be
  // null.
  EXPECT_FALSE(pBox->CheckRayIntersect(&viewport, &vPos, nullptr, &fDistance));
  EXPECT_NEAR(fDistance, 0.45f, 1e-4f);
  EXPECT_NEAR(vPos.z, 0.5f, 1e-4f);
  // Past the box the test stops before anything is written.
  fDistance = -1;
  viewport.SetMouseRay(cVector3f(2, 2, 5), cVector3f(2, 2, -5));
  EXPECT_FALSE(pBox->CheckRayIntersect(&viewport, &vPos, nullptr, &fDistance));
  EXPECT_EQ(fDistance, -1);
  // From the side the one-sided test skips.
  viewport.SetMouseRay(cVector3f(-0.3f, -0.3f, -5), cVector3f(-0.3f, -0.3f, 5));
  EXPECT_FALSE(pBox->CheckRayIntersect(&viewport, &vPos, nullptr, &fDistance));
}

TEST_F(EdEngineMeshTest, OfTwoSubMeshesHitAtOneFractionTheEarlierGivesTheCorners) {
  // Both sub-meshes hold the same triangle; the second lists its corners from another one.
  cMesh* pShared = NewMesh(true, 2);
  // A rotation of {0, 2, 1}, which keeps the winding: both sub-meshes are hit from the same side
  // at the same fraction, and only the order of the corners tells them apart.
  static_cast<cTestVertexBuffer*>(pShared->GetSubMesh(1)->GetVertexBuffer())->mvIndices = {2, 1, 0};
  cMeshBox* pBox = MakeMeshBox(pShared);
  ASSERT_NE(pBox, nullptr);
  cEdViewport viewport(nullptr);
  viewport.SetMouseRay(cVector3f(-0.3f, -0.3f, 5), cVector3f(-0.3f, -0.3f, -5));
  cVector3f vPos;
  float fDistance = -1;
  // Two stray corners, so leftovers or corners gathered from both sub-meshes would show in the
  // comparison.
  std::vector<cVector3f> vCorners = {cVector3f(9, 9, 9), cVector3f(8, 8, 8)};
  ASSERT_TRUE(pBox->CheckRayIntersect(&viewport, &vPos, &vCorners, &fDistance));
  // The face z = -0.5 lies 5.5 into the ray of length 10.
  EXPECT_NEAR(fDistance, 0.55f, 1e-4f);
  EXPECT_NEAR(vPos.z, -0.5f, 1e-4f);
  // The list starts at corner 0, as in the first sub-mesh; the second would start at (-0.5, 0.5,
  // -0.5). A later hit must therefore be strictly nearer to replace an earlier one.
  EXPECT_EQ(vCorners, (std::vector<cVector3f>{cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(-0.5f, 0.5f, -0.5f),
                                              cVector3f(0.5f, -0.5f, -0.5f)}));
}

// A wrapper that picks by the base test alone, against a box it keeps.
class cBoxOnly : public iEngineObject {
 public:
  cBoxOnly() : iEngineObject(nullptr) { mBox.SetLocalMinMax(cVector3f(-1, -1, -1), cVector3f(1, 1, 1)); }
  bool Create(const tString&) override { return true; }
  bool HasEntity() const override { return false; }
  void SetWorldMatrix(const cMatrixf&) override {}
  cBoundingVolume* GetPickingVolume(cEdViewport*) override { return mpPicked; }
  cBoundingVolume mBox;
  // What GetPickingVolume returns. It points at the wrapper's own box until a test sets it to null
  // to take the volume away.
  cBoundingVolume* mpPicked = &mBox;
};

TEST_F(EdEngineMeshTest, TheBaseRayTestHitsThePickingBoxAtAFractionOfTheRay) {
  cBoxOnly wrapper;
  cEdViewport viewport(nullptr);
  cVector3f vPos;
  float fDistance = -1;
  struct {
    cVector3f mvStart, mvEnd;
    bool mbHit;
    float mfFraction;
  } cases[] = {
      // The face x = -1 lies 4 into a ray of length 10.
      {cVector3f(-5, 0, 0), cVector3f(5, 0, 0), true, 0.4f},
      // From above: the face y = 1, 1 into a ray of length 4.
      {cVector3f(0.5f, 2, 0), cVector3f(0.5f, -2, 0), true, 0.25f},
      // Beside the box, and stopping short of it.
      {cVector3f(-5, 3, 0), cVector3f(5, 3, 0), false, 0},
      {cVector3f(-5, 0, 0), cVector3f(-2, 0, 0), false, 0},
  };
  for (const auto& c : cases) {
    viewport.SetMouseRay(c.mvStart, c.mvEnd);
    // Reset for each case, so a hit has to write its own fraction and cannot pass on the one
    // before.
    fDistance = -1;
    EXPECT_EQ(wrapper.CheckRayIntersect(&viewport, &vPos, nullptr, &fDistance), c.mbHit);
    // For a miss only the return value is checked; the position and fraction are left open.
    if (!c.mbHit) continue;
    EXPECT_NEAR(fDistance, c.mfFraction, 1e-5f);
    // The hit point has to agree with the fraction. First case: (-5, 0, 0) + (10, 0, 0) * 0.4 =
    // (-1, 0, 0), on the box's face.
    const cVector3f vExpected = c.mvStart + (c.mvEnd - c.mvStart) * c.mfFraction;
    EXPECT_NEAR(cMath::Vector3Dist(vPos, vExpected), 0, 1e-4f);
  }
  // Without a picking volume or a viewport nothing is hit.
  viewport.SetMouseRay(cVector3f(-5, 0, 0), cVector3f(5, 0, 0));
  EXPECT_FALSE(wrapper.CheckRayIntersect(nullptr, &vPos, nullptr, &fDistance));
  wrapper.mpPicked = nullptr;
  EXPECT_FALSE(wrapper.CheckRayIntersect(&viewport, &vPos, nullptr, &fDistance));
}

TEST_F(EdEngineMeshTest, ShadowsAndTheColourMultiplierReachEverySubMeshEntity) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false, 2));
  ASSERT_NE(pBox, nullptr);
  auto* pMesh = dynamic_cast<iEngineMesh*>(pBox->GetEngineObject());
  ASSERT_NE(pMesh, nullptr);
  cMeshEntity* pEntity = pMesh->GetMeshEntity();
  ASSERT_NE(pEntity, nullptr);
  ASSERT_EQ(pEntity->GetSubMeshEntityNum(), 2);
  // Going on, off and on again tests both changes whatever the entity starts with.
  for (bool bCast : {true, false, true}) {
    pMesh->SetCastShadows(bCast);
    for (int i = 0; i < 2; ++i) {
      // Shadow casting is render flag 1.
      EXPECT_EQ((pEntity->GetSubMeshEntity(static_cast<unsigned>(i))->GetRenderFlags() & 1) != 0, bCast);
    }
  }
  pMesh->SetDiffuseColorMul(cColor(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(pEntity->GetDiffuseColorMul(), cColor(0.5f, 0.25f, 1, 1));
  // A mesh without a skeleton has hash 0.
  EXPECT_EQ(pMesh->GetSkeletonHash(), 0u);
}

TEST_F(EdEngineMeshTest, WithoutAnEntityTheMeshOperationsDoNothingAndSettingUpLogs) {
  // A wrapper that was never created has no entity.
  cEngineGeneratedMesh mesh(nullptr, nullptr);
  ASSERT_EQ(mesh.GetMeshEntity(), nullptr);
  EXPECT_FALSE(mesh.Create("nothing"));
  // Drops whatever was logged so far, so the count below belongs to SetUpMesh alone.
  mLog.Clear();
  mesh.SetUpMesh();
  EXPECT_EQ(mLog.Count("ERROR: Engine entity had a NULL MeshEntity during SetUpMesh\n"), 1);
  // These setters have no entity to write to; the test is that they return quietly, and the
  // queries after them show that nothing was stored as a pose or material.
  mesh.SetCastShadows(true);
  mesh.SetDiffuseColorMul(cColor(1, 0, 0, 1));
  mesh.SetIlluminationColor(cColor(0, 1, 0, 1));
  mesh.SetPose({cMatrixf_Identity});
  EXPECT_EQ(mesh.GetSkeletonHash(), 0u);
  EXPECT_EQ(mesh.GetMaterial(), nullptr);
  EXPECT_TRUE(mesh.GetPose().empty());
  EXPECT_FALSE(mesh.IsPoseDifferent());
  cEdViewport viewport(nullptr);
  viewport.SetMouseRay(cVector3f(0, 0, 5), cVector3f(0, 0, -5));
  // All three outputs may be null.
  EXPECT_FALSE(mesh.CheckRayIntersect(&viewport, nullptr, nullptr, nullptr));
}

TEST_F(EdEngineMeshTest, TheIlluminationIsItsColourTimesItsBrightness) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false));
  ASSERT_NE(pBox, nullptr);
  auto* pMesh = dynamic_cast<iEngineMesh*>(pBox->GetEngineObject());
  ASSERT_NE(pMesh, nullptr);
  cMeshEntity* pEntity = pMesh->GetMeshEntity();
  ASSERT_NE(pEntity, nullptr);
  pMesh->SetIlluminationBrightness(0);
  EXPECT_EQ(pEntity->GetIlluminationColor(), cColor(0, 0, 0, 0));
  // A new colour stays dark while the brightness is 0.
  pMesh->SetIlluminationColor(cColor(1, 0.5f, 0, 1));
  // Black, yet the colour is kept: the next brightness brings it out without it being set again.
  EXPECT_EQ(pEntity->GetIlluminationColor(), cColor(0, 0, 0, 0));
  pMesh->SetIlluminationBrightness(2);
  // (1, 0.5, 0, 1) times 2. The alpha is multiplied as well, and values above 1 are not clamped.
  EXPECT_EQ(pEntity->GetIlluminationColor(), cColor(2, 1, 0, 2));
}

TEST_F(EdEngineMeshTest, ARectanglePicksAMeshByItsScreenBoxAndNeverBehindTheCamera) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false));
  ASSERT_NE(pBox, nullptr);
  cCamera camera;
  camera.SetAspect(1);
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(100);
  // tan(fov / 2) = 1: the unit box 10 in front covers about a twentieth of the view, round the centre.
  camera.SetFOV(std::numbers::pi_v<float> / 2);
  cEdViewport viewport(&camera);
  viewport.SetSize(cVector2l(1000, 1000));
  struct {
    const char* mpWhat;
    float mfZ;
    cRect2l mRect;
    bool mbPicked;
  } vCases[] = {{"over the box", -10, cRect2l(480, 480, 40, 40), true},
                {"beside the box", -10, cRect2l(0, 0, 300, 300), false},
                {"behind the camera", 10, cRect2l(0, 0, 1000, 1000), false}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    pBox->SetTranslation(cVector3f(0, 0, c.mfZ));
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    EXPECT_EQ(pBox->CheckBoxIntersect(&viewport, c.mRect), c.mbPicked);
  }
}

TEST_F(EdEngineMeshTest, PickCandidatesComeFromTheRenderablesInTheViewOnceARound) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false, 2));
  ASSERT_NE(pBox, nullptr);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cCamera camera;
  // The camera looks down -z, so a box at z = 0 is 10 in front of it and one at z = 20 is 10
  // behind.
  camera.SetPosition(cVector3f(0, 0, 10));
  camera.SetAspect(1);
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(100);
  cEdViewport viewport(&camera);
  // Starts with a null entry to show that CollectObjectsInFrustum replaces the list.
  std::vector<iEdScnObject*> vInView = {nullptr};

  cEdViewport::NextPickRound();
  mpWorld->CollectPickCandidates(&viewport);
  // Two sub-meshes make two renderables, yet the object is a candidate once.
  EXPECT_EQ(viewport.GetPickCandidates(), std::vector<iEdScnObject*>{pBox});
  // One entry per renderable.
  mpWorld->CollectObjectsInFrustum(&viewport, 0, vInView);
  // Unlike the candidates, this list is not freed of repeats, so a caller that needs each object
  // once has to filter it.
  EXPECT_EQ(vInView, (std::vector<iEdScnObject*>{pBox, pBox}));
  // Already a candidate in this round.
  viewport.ClearPickCandidates();
  mpWorld->CollectPickCandidates(&viewport);
  EXPECT_TRUE(viewport.GetPickCandidates().empty());

  // Behind the camera or hidden with its type: not a candidate.
  struct {
    const char* mpWhat;
    cVector3f mvPos;
    bool mbTypeVisible;
  } vCases[] = {{"in view", cVector3f(0, 0, 0), true},
                {"behind the camera", cVector3f(0, 0, 20), true},
                {"hidden type", cVector3f(0, 0, 0), false}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    pBox->SetTranslation(c.mvPos);
    mpType->SetVisible(c.mbTypeVisible);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    // Both steps are needed. Without a new round an object taken earlier would be skipped, and
    // without the clearing the entries of the case before would still be counted.
    cEdViewport::NextPickRound();
    viewport.ClearPickCandidates();
    mpWorld->CollectPickCandidates(&viewport);
    mpWorld->CollectObjectsInFrustum(&viewport, 0, vInView);
    // A z of 0 stands for the position in view. The expected sizes are then 1 candidate and 2
    // renderables, otherwise none.
    bool bExpected = c.mvPos.z == 0 && c.mbTypeVisible;
    EXPECT_EQ(viewport.GetPickCandidates().size(), bExpected ? 1u : 0u);
    EXPECT_EQ(vInView.size(), bExpected ? 2u : 0u);
  }
  // The last case hid the type, so it is shown again before the teardown.
  mpType->SetVisible(true);
}

TEST_F(EdEngineMeshTest, AViewportDrawsEachObjectInItsViewOncePerCollection) {
  cMeshBox* pBox = MakeMeshBox(NewMesh(false, 2));
  ASSERT_NE(pBox, nullptr);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cCamera camera;
  camera.SetPosition(cVector3f(0, 0, 10));
  camera.SetAspect(1);
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(100);
  cEdViewport viewport(&camera);
  struct {
    const char* mpWhat;
    cVector3f mvPos;
    // Counts objects, not renderables: the two sub-meshes in view still give 1.
    size_t mlDrawn;
  } vCases[] = {{"two renderables in view", cVector3f(0, 0, 0), 1},
                {"behind the camera", cVector3f(0, 0, 20), 0},
                {"beside the view", cVector3f(50, 0, 0), 0}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    pBox->SetTranslation(c.mvPos);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    // Drawables are collected in rounds of their own, started here rather than by NextPickRound.
    // As with picking, the list is cleared separately.
    cEdViewport::NextDrawableCollection();
    viewport.ClearCollectedDrawables();
    mpWorld->CollectVisibleDrawables(&viewport);
    EXPECT_EQ(viewport.GetCollectedDrawables().size(), c.mlDrawn);
  }
  // Within one collection a second walk adds nothing.
  pBox->SetTranslation(cVector3f(0, 0, 0));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cEdViewport::NextDrawableCollection();
  viewport.ClearCollectedDrawables();
  mpWorld->CollectVisibleDrawables(&viewport);
  // The second walk finds the object already marked for this collection, so the list keeps its
  // single entry although it was not cleared in between.
  mpWorld->CollectVisibleDrawables(&viewport);
  EXPECT_EQ(viewport.GetCollectedDrawables(), std::vector<iEdDrawable*>{pBox});
}

}  // namespace
}  // namespace vyke::test
