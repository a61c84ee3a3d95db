#include "engine/world_loading/EntityLoader_Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorldRecorder.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/BoneState.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProcAnimation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "tests/engine/world_loading/MapLoaderEngineSuite.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Counts the hooks and lets a test set the load switches.
class cTestLoader : public cEntityLoader_Object {
 public:
  cTestLoader() : cEntityLoader_Object("TestLoader") {}
  void OnLoadBegin(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override { ++mlBegins; }
  void OnLoadEnd(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override { ++mlEnds; }
  void SetLoadLights(bool abX) { mbLoadLights = abX; }
  int mlBegins = 0;
  int mlEnds = 0;
};

const char* const kCrate = R"(<Entity>
  <ModelData>
    <Mesh Filename="crate.msh">
      <SubMesh Name="body" ID="3" WorldPos="0 1 0" Rotation="0 0 0" Scale="1 1 1" />
      <SubMesh Name="lid" ID="-1" SubMeshID="4" WorldPos="0 2 0" Rotation="0 0 0" Scale="1 1 1" />
      <SubMesh Name="ghost" ID="5" />
    </Mesh>
    <Entities>
      <PointLight Name="lamp" ID="20" WorldPos="1 2 3" Radius="2" />
      <Billboard Name="glow" ID="21" BillboardSize="1 1" ConnectLight="lamp" />
      <Billboard Name="stray" ID="22" BillboardSize="1 1" ConnectLight="nolamp" />
      <LightMaskBox Name="mask" ID="23" />
      <Light Name="bare" ID="24" />
    </Entities>
    <ProcAnimations>
      <ProcAnimation Name="still" AnimLength="0" />
      <ProcAnimation Name="blink" AnimLength="0.0005" />
      <ProcAnimation Name="back" AnimLength="-2">
        <Track SubMesh="lid" Type="Rotate" Axes="z" OffsetMin="-90" OffsetMax="90" Easing="QuadInOut" />
        <Track SubMesh="nothing" Type="Translate" Axes="x" />
      </ProcAnimation>
    </ProcAnimations>
  </ModelData>
  <UserDefinedVariables EntityType="Prop" EntitySubType="Crate">
    <Var Name="ShowMesh" Value="false" />
  </UserDefinedVariables>
</Entity>)";

// One engine on the virtual display for all cases; every case gets a world of its own.
class EntityLoader_ObjectTest : public cMapLoaderEngineSuite {
 protected:
  // The core shaders and meshes are found beside the installed program.
  static void SetUpTestSuite() { StartEngine(); }
  void SetUp() override {
    ASSERT_NE(gpEngine, nullptr);
    mFolder.Write("ents/crate/crate.msh", test::TriangleMeshBytes({"body", "lid"}));
    // A mesh of the same name elsewhere: the entity's own folder must win.
    mFolder.Write("ents/other/crate.msh", test::TriangleMeshBytes({"other"}));
    mFolder.Write("secret/hidden.msh", test::TriangleMeshBytes({"body"}));
    gpEngine->GetResources()->AddResourceDir(mFolder.Path("ents"), true);
    mpWorld = gpEngine->GetScene()->CreateWorld("entities");
  }
  void TearDown() override {
    if (mpWorld) gpEngine->GetScene()->DestroyWorld(mpWorld);
  }

  cMeshEntity* LoadText(const std::string& asXml, const tString& asName, const tID& aID,
                        const cMatrixf& a_mtx = cMatrixf_Identity, const std::string& asFile = "crate/crate.ent",
                        cResourceVarsObject* apInstanceVars = nullptr) {
    mFolder.Write("ents/" + asFile, asXml);
    mpDoc.reset(gpEngine->GetResources()->CreateXmlDocument(""));
    const tWString sPath = mFolder.Path("ents/" + asFile);
    EXPECT_TRUE(mpDoc->CreateFromFile(sPath));
    return mLoader.Load(asName, aID, true, mpDoc.get(), a_mtx, cVector3f(1, 1, 1), mpWorld,
                        cString::GetFileName(asFile), sPath, apInstanceVars, 0, {});
  }

  // Gives the world a recording physics world, which the world then owns.
  cPhysicsWorldRecorder* UseRecordingPhysics() {
    auto* pPhysics = new cPhysicsWorldRecorder();
    mpWorld->SetPhysicsWorld(pPhysics, true);
    return pPhysics;
  }
  cMeshEntity* LoadScaled(const std::string& asXml, const tString& asName, const tID& aID, const cMatrixf& a_mtx,
                          const cVector3f& avScale, const std::string& asFile, int32_t alHash = 0,
                          const std::vector<float>& avPose = {}) {
    mFolder.Write("ents/" + asFile, asXml);
    mpDoc.reset(gpEngine->GetResources()->CreateXmlDocument(""));
    const tWString sPath = mFolder.Path("ents/" + asFile);
    EXPECT_TRUE(mpDoc->CreateFromFile(sPath));
    return mLoader.Load(asName, aID, true, mpDoc.get(), a_mtx, avScale, mpWorld, cString::GetFileName(asFile), sPath,
                        nullptr, alHash, avPose);
  }
  static void ExpectNear(const cVector3f& avA, const cVector3f& avB, const char* asWhat) {
    EXPECT_NEAR(avA.x, avB.x, 1e-4) << asWhat;
    EXPECT_NEAR(avA.y, avB.y, 1e-4) << asWhat;
    EXPECT_NEAR(avA.z, avB.z, 1e-4) << asWhat;
  }

  cWorld* mpWorld = nullptr;
  std::unique_ptr<iXmlDocument> mpDoc;
  cTestLoader mLoader;
};

TEST_F(EntityLoader_ObjectTest, AFileWithoutModelOrMeshLoadsNothing) {
  test::cLogCapture log;
  EXPECT_EQ(LoadText("<Entity />", "a", tID_Invalid), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't load element ModelData"), 1);
  EXPECT_EQ(mLoader.mlBegins, 0);
  log.Clear();
  EXPECT_EQ(LoadText("<Entity><ModelData /></Entity>", "b", tID_Invalid), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't load element Mesh"), 1);
  EXPECT_EQ(log.CountContaining("ERROR: "), 1);
  EXPECT_EQ(mLoader.mlBegins, 1);
  EXPECT_EQ(mLoader.mlEnds, 0);
  EXPECT_EQ(mpWorld->GetDynamicMeshEntities().size(), 0u);
}

TEST_F(EntityLoader_ObjectTest, MeshFilesMustStayInTheResourceFolders) {
  test::cLogCapture log;
  for (const char* pFile : {"../../secret/hidden.msh", "/etc/hidden.msh", "crate/../../secret/hidden.msh"}) {
    log.Clear();
    const std::string sXml = std::string("<Entity><ModelData><Mesh Filename=\"") + pFile + "\" /></ModelData></Entity>";
    EXPECT_EQ(LoadText(sXml, "c", tID_Invalid), nullptr) << pFile;
    EXPECT_EQ(log.CountContaining(std::string("File '") + pFile + "' of entity 'crate.ent' is outside"), 1) << pFile;
  }
  EXPECT_EQ(mpWorld->GetDynamicMeshEntities().size(), 0u);
}

TEST_F(EntityLoader_ObjectTest, AnEntityFileBuildsItsObjectsWithDerivedIds) {
  test::cLogCapture log;
  const cMatrixf mtxPlace = cMath::MatrixTranslate(cVector3f(10, 0, 0));
  cMeshEntity* pEntity = LoadText(kCrate, "crate", tID(eIDSpace_Default, 10, 0xFFFFFFFFu), mtxPlace);
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(mLoader.mlBegins, 1);
  EXPECT_EQ(mLoader.mlEnds, 1);
  // The mesh beside the entity file, not the other one of that name.
  ASSERT_EQ(pEntity->GetSubMeshEntityNum(), 2);
  EXPECT_NE(pEntity->GetSubMeshEntityName("body"), nullptr);
  EXPECT_EQ(log.Count("WARNING: Sub mesh 'ghost' does not exist in mesh '" + pEntity->GetMesh()->GetName() + "'!\n"),
            1);

  // The requested inner with the entity's own space and location.
  const tID id = pEntity->GetID();
  EXPECT_EQ(id.mlCheck, 10u);
  EXPECT_EQ(mLoader.GetEntityID(), id);
  // Sub-entities end at their inner + 2 x 10 + 889: the body of inner 3 at 912, the lid of
  // sub-mesh id 4 at 913, the lamp of 20 at 929.
  cSubMeshEntity* pBody = pEntity->GetSubMeshEntityName("body");
  cSubMeshEntity* pLid = pEntity->GetSubMeshEntityName("lid");
  EXPECT_EQ(pBody->GetID().mlCheck, 912u);
  EXPECT_EQ(pLid->GetID().mlCheck, 913u);
  EXPECT_EQ(pBody->GetParentID(), id);
  ASSERT_EQ(mLoader.GetLights().size(), 1u);
  iLight* pLamp = mLoader.GetLights()[0];
  EXPECT_EQ(pLamp->GetName(), "crate_lamp");
  EXPECT_EQ(pLamp->GetID().mlCheck, 929u);
  EXPECT_EQ(pLamp->GetParentID(), id);

  // Everything hangs under the body and moves with the placement.
  EXPECT_EQ(pLamp->GetEntityParent(), pBody);
  const cVector3f vLamp = pLamp->GetWorldPosition();
  EXPECT_NEAR(vLamp.x, 11, 1e-4);
  EXPECT_NEAR(vLamp.y, 2, 1e-4);
  EXPECT_NEAR(vLamp.z, 3, 1e-4);
  EXPECT_NEAR(pBody->GetWorldPosition().x, 10, 1e-4);
  EXPECT_NEAR(pBody->GetWorldPosition().y, 1, 1e-4);

  // The billboard that names the lamp is carried by it; the other one only warns.
  ASSERT_EQ(mLoader.GetBillboards().size(), 2u);
  ASSERT_EQ(pLamp->GetAttachedBillboards().size(), 1u);
  EXPECT_EQ(log.Count("WARNING: Light with name 'crate_nolamp' does not exist!\n"), 1);
  // Only tags with "Light" after their first letter are lights.
  EXPECT_EQ(log.Count("ERROR: Entity world entity type 'LightMaskBox' is unknown!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Entity world entity type 'Light' is unknown!\n"), 1);

  // Speeds of the procedural animations: 9999 for a length near zero, 1 / length otherwise,
  // and a negative length starts at the end.
  ASSERT_EQ(pEntity->GetProcAnimationNum(), 3);
  EXPECT_FLOAT_EQ(pEntity->GetProcAnimation(0)->GetSpeed(), 9999);
  EXPECT_FLOAT_EQ(pEntity->GetProcAnimation(1)->GetSpeed(), 9999);
  cProcAnimation* pBack = pEntity->GetProcAnimation(2);
  EXPECT_FLOAT_EQ(pBack->GetSpeed(), -0.5f);
  EXPECT_FLOAT_EQ(pBack->GetTime(), 1);
  EXPECT_TRUE(mLoader.IsAnimated());
  ASSERT_EQ(pBack->GetTrackNum(), 1);
  cProcAnimationTrack& track = pBack->GetTrack(0);
  EXPECT_EQ(track.GetEntityIndex(), pEntity->GetSubMeshEntityIndex("crate_lid"));
  EXPECT_EQ(track.GetType(), eProcAnimType_Rotate);
  EXPECT_EQ(track.GetAxes(), 4u);
  EXPECT_FLOAT_EQ(track.GetOffsetMax(), cMath::ToRad(90));
  EXPECT_EQ(track.GetEasing(), eEasing_QuadInOut);
  EXPECT_EQ(log.Count("ERROR: Could not find sub mesh 'nothing' in mesh entity 'crate' to be used for ProcAnim "
                      "'back'\n"),
            1);

  EXPECT_EQ(mLoader.GetEntityType(), "Prop");
  EXPECT_EQ(mLoader.GetEntitySubType(), "Crate");
  EXPECT_FALSE(mLoader.GetVarBool("ShowMesh", true));
}

TEST_F(EntityLoader_ObjectTest, AnIdThatIsTakenLeavesTheEntityItsOwn) {
  cMeshEntity* pFirst = LoadText(kCrate, "first", tID(eIDSpace_Default, 10, 0xFFFFFFFFu));
  ASSERT_NE(pFirst, nullptr);
  const tID taken = pFirst->GetID();
  // The second asks for exactly the first one's slot.
  cMeshEntity* pSecond = LoadText(kCrate, "second", taken);
  ASSERT_NE(pSecond, nullptr);
  const tID own = pSecond->GetID();
  EXPECT_NE(own, taken);
  EXPECT_EQ(mLoader.GetEntityID(), own);
  cSubMeshEntity* pBody = pSecond->GetSubMeshEntityName("body");
  EXPECT_EQ(pBody->GetParentID(), own);
  EXPECT_EQ(pBody->GetID().mlCheck, 3u + 2u * own.mlCheck + 889u);
  EXPECT_EQ(pFirst->GetSubMeshEntityName("body")->GetID().mlCheck, 912u);
}

TEST_F(EntityLoader_ObjectTest, SwitchedOffKindsAreSkippedAndVariablesStayWithoutTheirElement) {
  mLoader.SetLoadLights(false);
  test::cLogCapture log;
  ASSERT_NE(LoadText(kCrate, "dark", tID_Invalid), nullptr);
  EXPECT_TRUE(mLoader.GetLights().empty());
  // The billboard's light was not made.
  EXPECT_EQ(log.Count("WARNING: Light with name 'dark_lamp' does not exist!\n"), 1);

  // The map's instance variables override the drawing flags of the mesh and its objects.
  mLoader.SetLoadLights(true);
  cResourceVarsObject instance;
  instance.AddVarBool("CastShadows", false);
  instance.AddVarBool("CulledByFog", false);
  instance.AddVarBool("IsOccluder", true);
  cMeshEntity* pLit = LoadText(kCrate, "lit", tID_Invalid, cMatrixf_Identity, "crate/crate.ent", &instance);
  ASSERT_NE(pLit, nullptr);
  cSubMeshEntity* pBody = pLit->GetSubMeshEntityName("body");
  EXPECT_FALSE(pBody->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
  EXPECT_TRUE(pBody->IsOccluder());
  EXPECT_FALSE(pBody->IsCulledByFog());
  EXPECT_TRUE(pBody->IsCulledByDistance());
  ASSERT_EQ(mLoader.GetLights().size(), 1u);
  EXPECT_FALSE(mLoader.GetLights()[0]->IsCulledByFog());
  EXPECT_FALSE(mLoader.GetBillboards()[0]->IsCulledByFog());

  log.Clear();
  ASSERT_NE(LoadText("<Entity><ModelData><Mesh Filename=\"crate.msh\" /></ModelData></Entity>", "plain",
                     tID_Invalid),
            nullptr);
  EXPECT_EQ(log.Count("WARNING: Can not find a use variable root element!\n"), 1);
  EXPECT_EQ(mLoader.GetEntityType(), "Prop");
  EXPECT_FALSE(mLoader.GetVarBool("ShowMesh", true));
}

TEST_F(EntityLoader_ObjectTest, ASkinnedColladaEntityGetsItsAnimationsSocketsAndPose) {
  // The mesh's own animation and one more from a file named with a lone slash for a folder.
  mFolder.Write("ents/strip/strip.dae", test::SkinnedStripDocument());
  mFolder.Write("ents/strip/bend.dae", test::SkinnedStripDocument());
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("ents/strip"), false);
  const char* const kStrip = R"(<Entity><ModelData>
    <Mesh Filename="strip.dae"><SubMesh Name="skin" ID="6" WorldPos="5 5 5" Scale="1 1 1" /></Mesh>
    <Animations>
      <Animation File="/bend.dae" Name="Bend" Speed="2" Layer="Upper">
        <Event Time="0.5" Type="Message" Value="3" Name="half" />
        <Event Time="0.75" Type="PlaySound" Value="creak.snt" DestSocket="hand" />
        <Event Time="0.9" Type="Jump" Value="leap" />
        <Transition Anim="Bend" MinTime="0.2" />
        <Transition Anim="Missing" />
        <Transition Anim="Bend" PrevAnim="Gone" />
      </Animation>
      <Animation File="nowhere.dae" Name="Lost" />
      <Animation File="../../secret/bend.dae" Name="Stolen" />
    </Animations>
    <Bones>
      <Bone ID="0" Name="tip"><Sockets><Socket Name="hand" WorldPos="0 1 0" /></Sockets></Bone>
      <Bone ID="1" Name="elbow" />
    </Bones>
  </ModelData></Entity>)";
  test::cLogCapture log;
  cMeshEntity* pEntity = LoadText(kStrip, "strip", tID_Invalid, cMatrixf_Identity, "strip/strip.ent");
  ASSERT_NE(pEntity, nullptr) << [&] {
    std::string s;
    for (const auto& l : log.Lines()) s += l;
    return s;
  }();
  ASSERT_NE(pEntity->GetMesh()->GetSkeleton(), nullptr);
  EXPECT_TRUE(mLoader.IsAnimated());

  cAnimationState* pBend = pEntity->GetAnimationStateFromName("Bend");
  ASSERT_NE(pBend, nullptr);
  EXPECT_FLOAT_EQ(pBend->GetBaseSpeed(), 2);
  EXPECT_EQ(pBend->GetLayer(), "Upper");
  EXPECT_EQ(pEntity->GetAnimationStateFromName("Lost"), nullptr);
  EXPECT_EQ(pEntity->GetAnimationStateFromName("Stolen"), nullptr);
  EXPECT_EQ(log.CountContaining("File '../../secret/bend.dae' of entity 'strip.ent' is outside"), 1);
  // A message event keeps its value as a number, others as text.
  ASSERT_EQ(pBend->GetEventNum(), 3);
  EXPECT_EQ(pBend->GetEvent(0)->mType, eAnimationEventType_Message);
  EXPECT_EQ(pBend->GetEvent(0)->mlValue, 3);
  EXPECT_EQ(pBend->GetEvent(1)->msValue, "creak.snt");
  EXPECT_EQ(pBend->GetEvent(1)->msDestSocket, "hand");
  // An event of an unknown type is still kept, with the type past the last one and its value.
  EXPECT_EQ(pBend->GetEvent(2)->mType, eAnimationEventType_LastEnum);
  EXPECT_FLOAT_EQ(pBend->GetEvent(2)->mfTime, 0.9f);
  EXPECT_EQ(pBend->GetEvent(2)->msValue, "leap");
  EXPECT_EQ(log.Count("ERROR: No animation event named 'Jump'\n"), 1);
  // Only the transition whose animations exist stays, without a previous one.
  ASSERT_EQ(pBend->GetTransitionNum(), 1);
  EXPECT_EQ(pBend->GetTransition(0).mlPrevAnimIdx, -1);
  EXPECT_FLOAT_EQ(pBend->GetTransition(0).mfMinTime, 0.2f);
  EXPECT_FLOAT_EQ(pBend->GetTransition(0).mfMaxTime, -1);
  EXPECT_EQ(log.Count("ERROR: Could not find transition animation 'Missing' for animation 'Bend' for entity "
                      "'strip.ent'\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Could not find previous animation 'Gone' for transition in animation 'Bend' for "
                      "entity 'strip.ent'\n"),
            1);

  EXPECT_NE(pEntity->GetSocket("hand"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find bone 'elbow' in model '" +
                      cString::To8Char(mFolder.Path("ents/strip/strip.ent")) + "'\n"),
            1);
  // A skinned mesh's sub-mesh keeps its place and the id the file gives, outside the ids
  // derived from the entity.
  cSubMeshEntity* pSkin = pEntity->GetSubMeshEntity(0);
  EXPECT_EQ(pSkin->GetID().mlCheck, 6u);
  EXPECT_NE(pSkin->GetLocalPosition(), cVector3f(5, 5, 5));

  // A stored pose of the skeleton's hash puts every bone where it says.
  const int lBones = pEntity->GetBoneStateNum();
  ASSERT_GT(lBones, 0);
  std::vector<float> vPose;
  for (int l = 0; l < lBones; ++l) vPose.insert(vPose.end(), {1, 0, 0, 0, 0.5f * l, 2, 0});
  mpDoc.reset(gpEngine->GetResources()->CreateXmlDocument(""));
  ASSERT_TRUE(mpDoc->CreateFromFile(mFolder.Path("ents/strip/strip.ent")));
  cMeshEntity* pPosed =
      mLoader.Load("posed", tID_Invalid, true, mpDoc.get(), cMatrixf_Identity, cVector3f(1, 1, 1), mpWorld,
                   "strip.ent", mFolder.Path("ents/strip/strip.ent"), nullptr,
                   static_cast<int32_t>(pEntity->GetMesh()->GetSkeletonHash()), vPose);
  ASSERT_NE(pPosed, nullptr);
  for (int l = 0; l < lBones; ++l) {
    const cVector3f vPos = pPosed->GetBoneState(l)->GetLocalMatrix().GetTranslation();
    EXPECT_NEAR(vPos.x, 0.5f * l, 1e-5) << l;
    EXPECT_NEAR(vPos.y, 2, 1e-5) << l;
  }
}

// A sub-mesh's place is its rotation times its scale, then its position; procedural tracks
// take every attribute of their element.
TEST_F(EntityLoader_ObjectTest, SubMeshesTakeTheirPlacementAndTracksTheirAttributes) {
  const char* const kTurned = R"(<Entity><ModelData>
    <Mesh Filename="crate.msh">
      <SubMesh Name="body" ID="3" WorldPos="0 1 0" Rotation="0 0 1.5707964" Scale="2 3 1" />
      <SubMesh Name="lid" ID="4" WorldPos="4 0 0" Rotation="0 0 0" Scale="1 1 1" />
    </Mesh>
    <ProcAnimations>
      <ProcAnimation Name="wobble" Active="true" Loop="false" Amount="0.25" AnimLength="4">
        <Track SubMesh="body" Type="Rotate" Axes="x" OffsetMin="-45" OffsetMax="180" Cycles="3" Easing="QuadInOut"
               ReverseMotion="true" NoiseAmount="0.5" NoiseFreq="7" ApplyNoiseBefore="true" />
        <Track SubMesh="lid" Type="Translate" Axes="y" OffsetMin="-2" OffsetMax="3" />
      </ProcAnimation>
    </ProcAnimations>
  </ModelData></Entity>)";
  cMeshEntity* pEntity = LoadText(kTurned, "turned", tID_Invalid);
  ASSERT_NE(pEntity, nullptr);
  // A quarter turn about z after a scale of (2, 3, 1): the local x axis, scaled to 2, lies
  // along y; the local y axis, scaled to 3, lies along x; z stays 1.
  const cMatrixf& mtxBody = pEntity->GetSubMeshEntityName("body")->GetWorldMatrix();
  ExpectNear(cMath::MatrixMul(mtxBody, cVector3f(0, 0, 0)), cVector3f(0, 1, 0), "the body's position");
  const cVector3f vX = cMath::MatrixMul3x3(mtxBody, cVector3f(1, 0, 0));
  const cVector3f vY = cMath::MatrixMul3x3(mtxBody, cVector3f(0, 1, 0));
  const cVector3f vZ = cMath::MatrixMul3x3(mtxBody, cVector3f(0, 0, 1));
  EXPECT_NEAR(vX.x, 0, 1e-4);
  EXPECT_NEAR(std::fabs(vX.y), 2, 1e-4);
  EXPECT_NEAR(std::fabs(vY.x), 3, 1e-4);
  EXPECT_NEAR(vY.y, 0, 1e-4);
  ExpectNear(vZ, cVector3f(0, 0, 1), "the body's z axis");
  ExpectNear(pEntity->GetSubMeshEntityName("lid")->GetWorldPosition(), cVector3f(4, 0, 0), "the lid");

  ASSERT_EQ(pEntity->GetProcAnimationNum(), 1);
  cProcAnimation* pWobble = pEntity->GetProcAnimation(0);
  EXPECT_TRUE(pWobble->IsActive());
  EXPECT_FALSE(pWobble->GetLooping());
  EXPECT_FLOAT_EQ(pWobble->GetAmount(), 0.25f);
  EXPECT_FLOAT_EQ(pWobble->GetSpeed(), 0.25f);
  EXPECT_FLOAT_EQ(pWobble->GetTime(), 0);
  ASSERT_EQ(pWobble->GetTrackNum(), 2);
  const cProcAnimationTrack& turn = pWobble->GetTrack(0);
  EXPECT_EQ(turn.GetEntityIndex(), pEntity->GetSubMeshEntityIndex("turned_body"));
  EXPECT_EQ(turn.GetType(), eProcAnimType_Rotate);
  EXPECT_EQ(turn.GetAxes(), 1u);
  // Rotations are written in degrees: -45 and 180 become -pi/4 and pi.
  EXPECT_NEAR(turn.GetOffsetMin(), -0.78539816f, 1e-6);
  EXPECT_NEAR(turn.GetOffsetMax(), 3.14159265f, 1e-6);
  EXPECT_EQ(turn.GetCycles(), 3);
  EXPECT_EQ(turn.GetEasing(), eEasing_QuadInOut);
  EXPECT_TRUE(turn.GetReverseMotion());
  EXPECT_FLOAT_EQ(turn.GetNoiseAmount(), 0.5f);
  EXPECT_EQ(turn.GetNoiseFreq(), 7);
  EXPECT_TRUE(turn.GetApplyNoiseBefore());
  // Other kinds keep their offsets as written, and the rest at their defaults.
  const cProcAnimationTrack& slide = pWobble->GetTrack(1);
  EXPECT_EQ(slide.GetEntityIndex(), pEntity->GetSubMeshEntityIndex("turned_lid"));
  EXPECT_EQ(slide.GetType(), eProcAnimType_Translate);
  EXPECT_EQ(slide.GetAxes(), 2u);
  EXPECT_FLOAT_EQ(slide.GetOffsetMin(), -2);
  EXPECT_FLOAT_EQ(slide.GetOffsetMax(), 3);
  EXPECT_EQ(slide.GetCycles(), 0);
  EXPECT_FALSE(slide.GetReverseMotion());
  EXPECT_FLOAT_EQ(slide.GetNoiseAmount(), 0);
  EXPECT_EQ(slide.GetNoiseFreq(), 0);
  EXPECT_FALSE(slide.GetApplyNoiseBefore());
}

// The map's culling variables reach every drawn object the entity brings, and without
// instance variables each keeps what its element says.
TEST_F(EntityLoader_ObjectTest, InstanceCullingReachesEveryWorldEntity) {
  mFolder.Write("ents/lamps/sparks.ps",
                R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" MinLifeSpan="100" )"
                R"(MaxLifeSpan="100" /></ParticleSystem>)");
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("ents/lamps"), false);
  const char* const kLamps = R"(<Entity><ModelData>
    <Mesh Filename="crate.msh" />
    <Entities>
      <PointLight Name="lamp" ID="20" WorldPos="1 2 3" Radius="2" CulledByFog="false" />
      <Billboard Name="glow" ID="21" BillboardSize="1 1" />
      <LensFlare Name="flare" ID="22" />
      <ParticleSystem Name="smoke" ID="23" File="sparks.ps" CulledByDistance="false" />
    </Entities>
  </ModelData></Entity>)";
  cResourceVarsObject instance;
  instance.AddVarBool("CulledByDistance", false);
  instance.AddVarBool("CulledByFog", false);
  ASSERT_NE(LoadText(kLamps, "lamps", tID_Invalid, cMatrixf_Identity, "crate/lamps.ent", &instance), nullptr);
  ASSERT_EQ(mLoader.GetLights().size(), 1u);
  ASSERT_EQ(mLoader.GetBillboards().size(), 1u);
  ASSERT_EQ(mLoader.GetLensFlares().size(), 1u);
  ASSERT_EQ(mLoader.GetParticleSystems().size(), 1u);
  const std::vector<std::pair<iRenderable*, const char*>> vDrawn = {
      {mLoader.GetLights()[0], "light"}, {mLoader.GetBillboards()[0], "billboard"},
      {mLoader.GetLensFlares()[0], "lens flare"}};
  for (const auto& [pDrawn, sWhat] : vDrawn) {
    EXPECT_FALSE(pDrawn->IsCulledByDistance()) << sWhat;
    EXPECT_FALSE(pDrawn->IsCulledByFog()) << sWhat;
  }
  EXPECT_FALSE(mLoader.GetParticleSystems()[0]->GetCulledByDistance());
  EXPECT_FALSE(mLoader.GetParticleSystems()[0]->GetCulledByFog());

  // Instance variables that say true switch the element's false back on.
  instance.AddVarBool("CulledByDistance", true);
  instance.AddVarBool("CulledByFog", true);
  ASSERT_NE(LoadText(kLamps, "lamps2", tID_Invalid, cMatrixf_Identity, "crate/lamps.ent", &instance), nullptr);
  EXPECT_TRUE(mLoader.GetLights()[0]->IsCulledByFog());
  EXPECT_TRUE(mLoader.GetParticleSystems()[0]->GetCulledByDistance());

  // No instance variables: the elements' own values stand.
  ASSERT_NE(LoadText(kLamps, "lamps3", tID_Invalid, cMatrixf_Identity, "crate/lamps.ent"), nullptr);
  EXPECT_FALSE(mLoader.GetLights()[0]->IsCulledByFog());
  EXPECT_TRUE(mLoader.GetLights()[0]->IsCulledByDistance());
  EXPECT_FALSE(mLoader.GetParticleSystems()[0]->GetCulledByDistance());
  EXPECT_TRUE(mLoader.GetParticleSystems()[0]->GetCulledByFog());
  EXPECT_TRUE(mLoader.GetBillboards()[0]->IsCulledByFog());
}

// A socket sits where the file puts it in the entity's scaled space, whatever the bone's
// own place: bone world x socket local = scale x (rotation, position).
TEST_F(EntityLoader_ObjectTest, SocketsLieInTheScaledEntitySpace) {
  mFolder.Write("ents/strip/strip.dae", test::SkinnedStripDocument());
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("ents/strip"), false);
  const char* const kSockets = R"(<Entity><ModelData>
    <Mesh Filename="strip.dae" />
    <Bones>
      <Bone ID="0" Name="tip"><Sockets>
        <Socket Name="hand" Rotation="0 0 1.5707964" WorldPos="0 1 0" />
        <Socket Name="plain" />
      </Sockets></Bone>
    </Bones>
  </ModelData></Entity>)";
  cMeshEntity* pEntity =
      LoadScaled(kSockets, "strip", tID_Invalid, cMatrixf_Identity, cVector3f(2, 2, 2), "strip/sockets.ent");
  ASSERT_NE(pEntity, nullptr);
  cBoneState* pTip = pEntity->GetBoneStateFromName("tip");
  ASSERT_NE(pTip, nullptr);
  cNode3D* pHand = pEntity->GetSocket("hand");
  cNode3D* pPlain = pEntity->GetSocket("plain");
  ASSERT_NE(pHand, nullptr);
  ASSERT_NE(pPlain, nullptr);
  const cMatrixf mtxHand = cMath::MatrixMul(pTip->GetWorldMatrix(), pHand->GetLocalMatrix());
  // Position (0, 1, 0) at scale 2; the local x axis turned a quarter onto y, scaled to 2.
  ExpectNear(mtxHand.GetTranslation(), cVector3f(0, 2, 0), "the hand's position");
  const cVector3f vX = cMath::MatrixMul3x3(mtxHand, cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, 0, 1e-4);
  EXPECT_NEAR(std::fabs(vX.y), 2, 1e-4);
  ExpectNear(cMath::MatrixMul3x3(mtxHand, cVector3f(0, 0, 1)), cVector3f(0, 0, 2), "the hand's z axis");
  // No attributes: the entity's origin, only scaled.
  const cMatrixf mtxPlain = cMath::MatrixMul(pTip->GetWorldMatrix(), pPlain->GetLocalMatrix());
  ExpectNear(mtxPlain.GetTranslation(), cVector3f(0, 0, 0), "the plain socket's position");
  ExpectNear(cMath::MatrixMul3x3(mtxPlain, cVector3f(1, 0, 0)), cVector3f(2, 0, 0), "the plain socket's x axis");
}

// A crate of two bodies under a hinge, loaded at scale 2 and moved 10 along x.
const char* const kCrateBodies = R"(<Entity>
  <ModelData>
    <Mesh Filename="crate.msh">
      <SubMesh Name="body" ID="3" WorldPos="0 1 0" Scale="1 1 1" />
      <SubMesh Name="lid" ID="4" WorldPos="0 2 0" Scale="1 1 1" />
    </Mesh>
    <Shapes>
      <Shape ID="1" ShapeType="Sphere" Scale="0.5 0.5 0.5" />
      <Shape ID="1" ShapeType="Box" Scale="1 2 3" RelativeTranslation="0 1 0" />
      <Shape ID="2" ShapeType="capsule" Scale="0.25 1 0.25" />
      <Shape ID="3" ShapeType="Cylinder" Scale="1 1 1" RelativeRotation="0 0 1.5707964" />
      <Shape ID="9" ShapeType="Box" Scale="1 1 1" />
      <Shape ID="10" ShapeType="Cube" Scale="1 1 1" />
    </Shapes>
    <Bodies>
      <Body ID="1" Name="base" Mass="5" Material="Wood" WorldPos="0 1 0" HasGravity="false" MaxLinearSpeed="3">
        <Shape ID="1" /><Shape ID="1" />
        <Children><Child ID="3" /><Child ID="55" /></Children>
      </Body>
      <Body ID="2" Name="top" WorldPos="0 2 0" Rotation="0 1.5707964 0">
        <Shape ID="2" />
        <Children><Child ID="4" /></Children>
      </Body>
      <Body ID="3" Name="hollow"><Shape ID="77" /></Body>
    </Bodies>
    <Joints>
      <JointHinge Name="hinge" ID="7" WorldPos="0 1 0" ConnectedParentBodyID="1" ConnectedChildBodyID="2"
                  MinAngle="-90" MaxAngle="90" MoveType="ANGULAR" BreakForce="50" />
      <JointSlider Name="slide" ConnectedChildBodyID="3" MinDistance="-1" MaxDistance="2" />
      <JointBall Name="ball" Rotation="1.5707964 0 0" ConnectedParentBodyID="0" ConnectedChildBodyID="1"
                 MaxConeAngle="45" MaxTwistAngle="180" MoveType="Twist" />
      <JointKnot Name="knot" ConnectedParentBodyID="2" ConnectedChildBodyID="1" />
    </Joints>
  </ModelData>
</Entity>)";

TEST_F(EntityLoader_ObjectTest, AnEntityFileBuildsItsShapesBodiesAndJoints) {
  cPhysicsWorldRecorder* pPhysics = UseRecordingPhysics();
  test::cLogCapture log;
  // A compiled world hands out script ids; the entity's objects still take default ones.
  pPhysics->SetCompiled(true);
  const cMatrixf mtxPlace = cMath::MatrixTranslate(cVector3f(10, 0, 0));
  cMeshEntity* pEntity =
      LoadScaled(kCrateBodies, "crate", tID(eIDSpace_Default, 10, 0xFFFFFFFFu), mtxPlace, cVector3f(2, 2, 2),
                 "crate/crate.ent");
  ASSERT_NE(pEntity, nullptr);
  EXPECT_TRUE(pPhysics->IsCompiled());

  // Shapes: the unknown kind makes none and the box and cylinder no body names are destroyed;
  // left are the sphere, the box of the same id, the compound of both and the capsule.
  EXPECT_EQ(log.Count("ERROR: CollideShape 'Cube' does not exist!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: No shapes found for body 'hollow'\n"), 1);
  ASSERT_EQ(mLoader.GetBodies().size(), 2u);
  EXPECT_EQ(pPhysics->GetBodies().size(), 2u);
  EXPECT_EQ(pPhysics->GetShapeNum(), 4u);

  iPhysicsBody* pBase = mLoader.GetBodies()[0];
  iPhysicsBody* pTop = mLoader.GetBodies()[1];
  EXPECT_EQ(pBase->GetName(), "crate_base");
  EXPECT_FLOAT_EQ(pBase->GetMass(), 5);
  auto* pCompound = dynamic_cast<cRecordedShape*>(pBase->GetShape());
  ASSERT_NE(pCompound, nullptr);
  ASSERT_EQ(pCompound->mKind, cRecordedShape::eKind_Compound);
  ASSERT_EQ(pCompound->mvParts.size(), 2u);
  auto* pSphere = static_cast<cRecordedShape*>(pCompound->mvParts[0]);
  auto* pBox = static_cast<cRecordedShape*>(pCompound->mvParts[1]);
  EXPECT_EQ(pSphere->mKind, cRecordedShape::eKind_Sphere);
  EXPECT_FLOAT_EQ(pSphere->mvSize.x, 1);
  EXPECT_EQ(pBox->mKind, cRecordedShape::eKind_Box);
  ExpectNear(pBox->mvSize, cVector3f(2, 4, 6), "box size times the entity scale");
  ExpectNear(pBox->m_mtxOffset.GetTranslation(), cVector3f(0, 2, 0), "box offset times the entity scale");
  // A capsule without a rotation of its own is turned a quarter about z: its x axis becomes y.
  auto* pCapsule = dynamic_cast<cRecordedShape*>(pTop->GetShape());
  ASSERT_NE(pCapsule, nullptr);
  EXPECT_EQ(pCapsule->mKind, cRecordedShape::eKind_Capsule);
  EXPECT_FLOAT_EQ(pCapsule->mvSize.x, 0.5f);
  EXPECT_FLOAT_EQ(pCapsule->mvSize.y, 2);
  ExpectNear(cVector3f(pCapsule->m_mtxOffset.m[0][0], pCapsule->m_mtxOffset.m[1][0], pCapsule->m_mtxOffset.m[2][0]),
             cVector3f(0, 1, 0), "capsule x axis");

  // Body settings, material fallback and placement: the caller's transform times the body's
  // own matrix, whose position alone carries the scale.
  EXPECT_FALSE(pBase->GetGravity());
  EXPECT_FLOAT_EQ(pBase->GetMaxLinearSpeed(), 3);
  EXPECT_TRUE(pTop->GetGravity());
  EXPECT_TRUE(pTop->GetContinuousCollision());
  EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Wood' for body 'base' in entity crate! Using "
                      "'Default'\n"),
            1);
  ASSERT_NE(pBase->GetMaterial(), nullptr);
  EXPECT_EQ(pBase->GetMaterial()->GetName(), "Default");
  ASSERT_NE(pTop->GetMaterial(), nullptr);
  ExpectNear(pBase->GetWorldPosition(), cVector3f(10, 2, 0), "base");
  ExpectNear(pTop->GetWorldPosition(), cVector3f(10, 4, 0), "top");
  ASSERT_EQ(mLoader.GetBodyExtraData().size(), 2u);
  ExpectNear(mLoader.GetBodyExtraData()[1].m_mtxLocalTransform.GetTranslation(), cVector3f(0, 4, 0), "top local");

  // Children: each body carries the sub-mesh it names; an unknown id is reported.
  cSubMeshEntity* pBodyMesh = pEntity->GetSubMeshEntityName("body");
  cSubMeshEntity* pLid = pEntity->GetSubMeshEntityName("lid");
  EXPECT_EQ(pBodyMesh->GetEntityParent(), pBase);
  EXPECT_EQ(pLid->GetEntityParent(), pTop);
  EXPECT_EQ(log.Count("WARNING: Could not find child with unique ID 55 to attach to entity 'crate_base' in "
                      "'crate.ent'\n"),
            1);
  // The lid sits at 2 x (0, 2, 0) in the scaled entity and keeps that place, moved by 10, under
  // its body.
  ExpectNear(pLid->GetWorldPosition(), cVector3f(10, 4, 0), "the lid keeps its place under its body");

  // Joints: the hinge and the ball; the slider's child failed, the unknown kind became a ball.
  EXPECT_EQ(log.Count("ERROR: Could not find child body with ID 3 for joint 'crate_slide'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Joint type 'JointKnot' does not exist!\n"), 1);
  ASSERT_EQ(mLoader.GetJoints().size(), 3u);
  auto* pHinge = dynamic_cast<iPhysicsJointHinge*>(mLoader.GetJoints()[0]);
  ASSERT_NE(pHinge, nullptr);
  EXPECT_EQ(pHinge->GetName(), "crate_hinge");
  EXPECT_FLOAT_EQ(pHinge->GetMinAngle(), -1.5707964f);
  EXPECT_FLOAT_EQ(pHinge->GetMaxAngle(), 1.5707964f);
  EXPECT_EQ(pHinge->GetParentBody(), pBase);
  EXPECT_EQ(pHinge->GetChildBody(), pTop);
  ExpectNear(pHinge->GetPivotPoint(), cVector3f(10, 2, 0), "hinge pivot");
  ExpectNear(pHinge->GetPinDir(), cVector3f(0, 1, 0), "hinge pin");
  EXPECT_EQ(pHinge->GetMoveSpeedType(), ePhysicsJointSpeed_Angular);
  EXPECT_FLOAT_EQ(pHinge->mfBreakForce, 50);
  EXPECT_FLOAT_EQ(pHinge->mfMinMoveSpeed, 0.5f);
  auto* pBall = dynamic_cast<iPhysicsJointBall*>(mLoader.GetJoints()[1]);
  ASSERT_NE(pBall, nullptr);
  EXPECT_EQ(pBall->GetParentBody(), nullptr);
  EXPECT_EQ(pBall->GetChildBody(), pBase);
  EXPECT_FLOAT_EQ(pBall->GetMaxConeAngle(), 0.78539819f);
  EXPECT_EQ(pBall->GetMoveSpeedType(), ePhysicsJointSpeed_Linear);
  // The pin is the rotated y axis: a quarter turn about x lays it along z.
  ExpectNear(pBall->GetPinDir(), cVector3f(0, 0, 1), "ball pin");
  EXPECT_NE(dynamic_cast<iPhysicsJointBall*>(mLoader.GetJoints()[2]), nullptr);

  // Ids in the default space: the file's id plus 4 x 10 + 9667 for bodies, plus 5 x 10 + 1283
  // for joints; both name the entity as parent.
  EXPECT_EQ(pBase->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_Default));
  EXPECT_EQ(pBase->GetID().mlCheck, 1u + 40u + 9667u);
  EXPECT_EQ(pTop->GetID().mlCheck, 2u + 40u + 9667u);
  EXPECT_EQ(pBase->GetParentID(), pEntity->GetID());
  EXPECT_EQ(pHinge->GetID().mlSpace, static_cast<uint32_t>(eIDSpace_Default));
  EXPECT_EQ(pHinge->GetID().mlCheck, 7u + 50u + 1283u);
  EXPECT_EQ(pHinge->GetParentID(), pEntity->GetID());
}

TEST_F(EntityLoader_ObjectTest, BodiesClaimBonesAndParentlessJointsWaitForThePose) {
  UseRecordingPhysics();
  mFolder.Write("ents/strip/strip.dae", test::SkinnedStripDocument());
  gpEngine->GetResources()->AddResourceDir(mFolder.Path("ents/strip"), false);
  const char* const kRagdoll = R"(<Entity><ModelData>
    <Mesh Filename="strip.dae" />
    <Bones><Bone ID="11" Name="root" /><Bone ID="12" Name="tip" /><Bone ID="13" Name="skin" /></Bones>
    <Shapes><Shape ID="1" ShapeType="Box" Scale="1 1 1" /><Shape ID="2" ShapeType="Box" Scale="1 1 1" /></Shapes>
    <Bodies>
      <Body ID="1" Name="lower" WorldPos="0 0 0"><Shape ID="1" /><Children><Child ID="11" /></Children></Body>
      <Body ID="2" Name="upper" WorldPos="0 1 0"><Shape ID="2" /><Children><Child ID="12" /></Children></Body>
    </Bodies>
    <Joints>
      <JointBall Name="neck" WorldPos="0 1 0" ConnectedParentBodyID="1" ConnectedChildBodyID="2" />
      <JointBall Name="anchor" WorldPos="0 0 0" ConnectedChildBodyID="2" />
    </Joints>
  </ModelData></Entity>)";
  test::cLogCapture log;
  cMeshEntity* pEntity =
      LoadScaled(kRagdoll, "doll", tID_Invalid, cMatrixf_Identity, cVector3f(1, 1, 1), "strip/strip.ent");
  ASSERT_NE(pEntity, nullptr);
  ASSERT_EQ(pEntity->GetBoneStateNum(), 3);
  ASSERT_EQ(mLoader.GetBodies().size(), 2u);
  cBoneState* pRoot = pEntity->GetBoneStateFromName("root");
  cBoneState* pTip = pEntity->GetBoneStateFromName("tip");
  ASSERT_NE(pRoot, nullptr);
  ASSERT_NE(pTip, nullptr);
  EXPECT_EQ(pRoot->GetBody(), mLoader.GetBodies()[0]);
  EXPECT_EQ(pTip->GetBody(), mLoader.GetBodies()[1]);
  EXPECT_TRUE(mLoader.GetBodies()[1]->IsRagDoll());
  EXPECT_EQ(log.CountContaining("Could not find child"), 0);
  EXPECT_EQ(log.CountContaining("Skeletons in mesh file"), 0);
  // Without a pose both joints are made at once.
  ASSERT_EQ(mLoader.GetJoints().size(), 2u);

  // A stored pose that lifts the root and so every bone by 3: the parentless joint waits for it and moves with
  // its child body; the joint with a parent is made where the file put it.
  const int32_t lHash = static_cast<int32_t>(pEntity->GetMesh()->GetSkeletonHash());
  ASSERT_NE(lHash, 0);
  std::vector<float> vPose;
  for (int l = 0; l < pEntity->GetBoneStateNum(); ++l) {
    cBoneState* pBone = pEntity->GetBoneState(l);
    const cVector3f vPos = pBone->GetLocalMatrix().GetTranslation();
    vPose.insert(vPose.end(), {1, 0, 0, 0, vPos.x, vPos.y + (pBone == pRoot ? 3.0f : 0.0f), vPos.z});
  }
  cMeshEntity* pPosed = LoadScaled(kRagdoll, "posed", tID_Invalid, cMatrixf_Identity, cVector3f(1, 1, 1),
                                   "strip/strip.ent", lHash, vPose);
  ASSERT_NE(pPosed, nullptr);
  ASSERT_EQ(mLoader.GetJoints().size(), 2u);
  EXPECT_EQ(mLoader.GetJoints()[0]->GetName(), "posed_neck");
  ExpectNear(mLoader.GetJoints()[0]->GetPivotPoint(), cVector3f(0, 1, 0), "neck");
  EXPECT_EQ(mLoader.GetJoints()[1]->GetName(), "posed_anchor");
  ExpectNear(mLoader.GetJoints()[1]->GetPivotPoint(), cVector3f(0, 3, 0), "anchor follows the posed body");

  // One bone the file does not name: the skeletons differ.
  log.Clear();
  std::string sShort = kRagdoll;
  sShort.replace(sShort.find("<Bone ID=\"12\" Name=\"tip\" />"), 27, "");
  ASSERT_NE(LoadScaled(sShort, "short", tID_Invalid, cMatrixf_Identity, cVector3f(1, 1, 1), "strip/short.ent"),
            nullptr);
  EXPECT_EQ(log.CountContaining("ERROR: Loading entity short: Skeletons in mesh file ("), 1);
  EXPECT_EQ(log.Count("WARNING: Could not find child with unique ID 12 to attach to entity 'short_upper' in "
                      "'short.ent'\n"),
            1);
}

}  // namespace
}  // namespace vyke
