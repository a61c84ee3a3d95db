#include "editor/world/EdObjEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/framework/EdVar.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "editor/world/EdEntityLoader.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

std::string EntityFile(const std::string& asType, const std::string& asSubType) {
  return "<Entity><ModelData><Mesh Filename=\"box.msh\" /><Entities>"
         "<PointLight Name=\"lamp\" ID=\"2\" Radius=\"2\" DiffuseColor=\"0.8 0.6 0.4 1\" />"
         "<Billboard Name=\"glow\" ID=\"3\" BillboardSize=\"1 1\" BillboardColor=\"1 0.5 0.5 1\" />"
         "<ParticleSystem Name=\"smoke\" ID=\"4\" File=\"smoke.ps\" Color=\"0.5 1 1 1\" />"
         "</Entities></ModelData><UserDefinedVariables EntityType=\"" +
         asType + "\" EntitySubType=\"" + asSubType + "\" /></Entity>";
}

// Classes whose set-up links reach two instance variables: "LightsOn" for the lights and
// "Tint" for the attached objects' colour. The shadows link names a colour, the brightness link a
// variable that does not exist: both stay empty.
const char* const kClasses = R"(<EntityClasses><Classes>
  <Class Name="Gadget" DefaultChild="Widget">
    <EditorSetupVars>
      <Var Name="AffectLightsVar" DefaultValue="LightsOn" />
      <Var Name="SubEntityColorMulVar" DefaultValue="Tint" />
      <Var Name="DiffuseColorMulVar" DefaultValue="Tint" />
      <Var Name="AffectShadowsVar" DefaultValue="Tint" />
      <Var Name="IllumBrightnessVar" DefaultValue="Nowhere" />
    </EditorSetupVars>
    <InstanceVars>
      <Var Name="LightsOn" Type="Bool" DefaultValue="true" />
      <Var Name="Tint" Type="Color" DefaultValue="1 1 1 1" />
    </InstanceVars>
  </Class>
  <Class Name="Widget" InheritsFrom="Gadget" />
  <Class Name="Box" InheritsFrom="Gadget" />
  <Class Name="Hatch" InheritsFrom="Gadget">
    <InstanceVars><Var Name="Locked" Type="Bool" DefaultValue="false" /></InstanceVars>
  </Class>
</Classes></EntityClasses>)";

class EdObjEntityTest : public cEngineScnWorldFixture {
 protected:
  // The classes have names of their own: the installed definition file is read beside this one.
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    if (HasFatalFailure()) return;
    mFolder.Write("res/EntityClasses.def", kClasses);
    mFolder.Write("res/ents/box.msh", TriangleMeshBytes({"body"}));
    mFolder.Write("res/ents/smoke.ps", R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" )"
                                       R"(MinLifeSpan="100" MaxLifeSpan="100" /></ParticleSystem>)");
    mFolder.Write("res/ents/crate.ent", EntityFile("Gadget", "Box"));
    mFolder.Write("res/ents/door.ent", EntityFile("Gadget", "Hatch"));
    mFolder.Write("res/ents/prop.ent", EntityFile("Gadget", ""));
    mFolder.Write("res/ents/odd.ent", EntityFile("Vehicle", ""));
    mFolder.Write("outside.ent", EntityFile("Gadget", "Hatch"));
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    mpRoot = new cTypeRootEntity();
    ASSERT_TRUE(mpWorld->AddType(mpRoot));
    Reset();
  }
  void TearDown() override {
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }
  cEdObjEntity* Load(cXmlElement* apElement) {
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), apElement);
    if (pObject == nullptr) return nullptr;
    pObject->FinishCreation(true);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return dynamic_cast<cEdObjEntity*>(pObject);
  }
  cXmlElement* NewElement(const tString& asFile, int alID) {
    cXmlElement* pElement = mRoot.CreateChildElement("Entity");
    pElement->SetAttributeString("Name", "thing");
    pElement->SetAttributeInt("ID", alID);
    pElement->SetAttributeString("Filename", asFile);
    return pElement;
  }
  tString TypeOfFile(const tString& asFile) {
    iUserTypeNode* pType = mpRoot->GetTypeForEntityFile(asFile);
    return pType ? cString::To8Char(pType->GetFullName()) : tString("(none)");
  }

  cTempFolder mFolder;
  cXmlElement mRoot{"Objects", nullptr};
  cTypeRootEntity* mpRoot = nullptr;
};

TEST_F(EdObjEntityTest, EntityFilesAreTypedByTheClassesTheyName) {
  const tString sRoot = cString::To8Char(mpRoot->GetFullName());
  const tString sOutside = cString::To8Char(mFolder.Path("outside.ent"));
  struct {
    tString msFile;
    tString msType;
  } vCases[] = {
      {"crate.ent", sRoot + ".Gadget.Box"},
      {"door.ent", sRoot + ".Gadget.Hatch"},
      // No sub-type: the class's default leaf; an unknown class: the root's default leaf.
      {"prop.ent", sRoot + ".Gadget.Widget"},
      {"odd.ent", cString::To8Char(mpRoot->GetDefaultChild()->GetDefaultLeaf()->GetFullName())},
      {"gone.ent", "(none)"},
      // Files are looked up by name in the resource folders alone.
      {sOutside, "(none)"},
  };
  for (const auto& c : vCases) EXPECT_EQ(TypeOfFile(c.msFile), c.msType) << c.msFile;
  // The root names the registry areas share; the nodes use their parent's.
  EXPECT_EQ(mpRoot->GetXmlElementName(), "Entity");
}

TEST_F(EdObjEntityTest, LoadsTheFileWithItsLightsBillboardsAndParticleSystems) {
  // No "FileIndex": the element is typed and read by its "Filename" alike.
  cEdObjEntity* pEntity = Load(NewElement("crate.ent", 10));
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(pEntity->GetType(), mpWorld->GetTypeByName(u"Entity.Gadget.Box"));
  cEngineLoadedMeshAggregate* pMesh = pEntity->GetAggregate();
  ASSERT_NE(pMesh, nullptr);
  ASSERT_NE(pMesh->GetMeshEntity(), nullptr);
  ASSERT_EQ(pMesh->GetLights().size(), 1u);
  ASSERT_EQ(pMesh->GetBillboards().size(), 1u);
  ASSERT_EQ(pMesh->GetParticleSystems().size(), 1u);
  EXPECT_EQ(pMesh->GetLights()[0].second, cColor(0.8f, 0.6f, 0.4f, 1));
  EXPECT_EQ(pMesh->GetBillboards()[0].second, cColor(1, 0.5f, 0.5f, 1));
  EXPECT_EQ(pMesh->GetParticleSystems()[0].second, cColor(0.5f, 1, 1, 1));
  // The entity is loaded under its object's ID, and what it attaches hangs from that ID.
  EXPECT_EQ(pMesh->GetMeshEntity()->GetID().mlCheck, pEntity->GetID());
  EXPECT_TRUE(pMesh->GetLights()[0].first->GetParentID() == pMesh->GetMeshEntity()->GetID());

  // Saved by its number in the "Entities" index, which names the same file.
  cXmlElement saved("Objects", nullptr);
  cXmlElement* pOut = nullptr;
  ASSERT_TRUE(pEntity->SaveToElement(&saved, &pOut));
  ASSERT_NE(pOut, nullptr);
  const int lNumber = pOut->GetAttributeInt("FileIndex", -1);
  ASSERT_NE(mpRoot->GetFileIndex()->GetFile(lNumber), nullptr);
  EXPECT_EQ(cString::GetFileName(mpRoot->GetFileIndex()->GetFile(lNumber)->GetPath()), "crate.ent");
  EXPECT_EQ(pOut->GetAttribute("Filename"), nullptr);

  // Elements whose file is gone, unknown, or outside the resource folders make no object.
  cLogCapture log;
  EXPECT_EQ(Load(NewElement("gone.ent", 11)), nullptr);
  // A "Filename" from a shared map may not leave the resource folders, even where the name
  // would be found inside them.
  for (const char* pName : {"../outside.ent", "ents/../../res/ents/crate.ent", "/tmp/crate.ent"}) {
    EXPECT_EQ(Load(NewElement(pName, 12)), nullptr) << pName;
  }
  cXmlElement* pUnknown = NewElement("", 13);
  pUnknown->SetAttributeInt("FileIndex", 77);
  EXPECT_EQ(Load(pUnknown), nullptr);
  EXPECT_EQ(log.CountContaining("Entity file 'gone.ent' missing"), 1);
  EXPECT_EQ(log.CountContaining("No .ent file entry found in index for entity"), 1);
  EXPECT_EQ(log.CountContaining("is outside the resource folders"), 3);
}

TEST_F(EdObjEntityTest, ALevelsEntityIsShownWithoutItsAnimations) {
  mFolder.Write("res/ents/strip.dae", SkinnedStripDocument());
  mFolder.Write("res/ents/bending.ent",
                "<Entity><ModelData><Mesh Filename=\"strip.dae\" /><Animations>"
                "<Animation Name=\"bend\" File=\"strip.dae\" /></Animations></ModelData>"
                "<UserDefinedVariables EntityType=\"Gadget\" EntitySubType=\"Box\" /></Entity>");
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res/ents"), false);
  // The file's animation element adds one state to those the mesh brings, when it is asked for.
  auto StatesLoaded = [&](bool abAnimations) {
    auto* pProbe = dynamic_cast<cMeshEntity*>(mpRoot->GetLoader()->LoadEntity(
        "probe", "bending.ent", Engine(), abAnimations, false, false, false, false, false, true, false));
    return pProbe ? pProbe->GetAnimationStateNum() : -1;
  };
  const int lWithout = StatesLoaded(false);
  ASSERT_GE(lWithout, 0);
  EXPECT_EQ(StatesLoaded(true), lWithout + 1);

  cEdObjEntity* pEntity = Load(NewElement("bending.ent", 12));
  ASSERT_NE(pEntity, nullptr);
  ASSERT_NE(pEntity->GetAggregate(), nullptr);
  cMeshEntity* pMesh = pEntity->GetAggregate()->GetMeshEntity();
  ASSERT_NE(pMesh, nullptr);
  EXPECT_GT(pMesh->GetBoneStateNum(), 0);
  EXPECT_EQ(pMesh->GetAnimationStateNum(), lWithout);
}

TEST_F(EdObjEntityTest, LinkedVariablesDriveTheAttachedObjects) {
  cEdObjEntity* pEntity = Load(NewElement("crate.ent", 10));
  ASSERT_NE(pEntity, nullptr);
  cEngineLoadedMeshAggregate* pMesh = pEntity->GetAggregate();
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetLights().size(), 1u);
  auto* pType = dynamic_cast<cTypeEntity*>(pEntity->GetType());
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->GetLinkVar(cTypeEntity::eLink_AffectLights), u"LightsOn");
  EXPECT_EQ(pType->GetLinkVar(cTypeEntity::eLink_SubEntityColorMul), u"Tint");
  EXPECT_TRUE(pType->GetLinkVar(cTypeEntity::eLink_AffectShadows).empty());
  EXPECT_TRUE(pType->GetLinkVar(cTypeEntity::eLink_IllumBrightness).empty());

  iLight* pLight = pMesh->GetLights()[0].first;
  pEntity->SetVar(u"Tint", u"0.5 0.5 0.5 0.5", false);
  EXPECT_EQ(pLight->GetDiffuseColor(), cColor(0.4f, 0.3f, 0.2f, 0.5f));
  EXPECT_EQ(pMesh->GetBillboards()[0].first->GetColor(), cColor(0.5f, 0.25f, 0.25f, 0.5f));
  EXPECT_EQ(pMesh->GetParticleSystems()[0].first->GetColor(), cColor(0.25f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(pMesh->GetMeshEntity()->GetDiffuseColorMul(), cColor(0.5f, 0.5f, 0.5f, 0.5f));
  // A colour text without four numbers applies white: back to the colours the file gave.
  pEntity->SetVar(u"Tint", u"0.5 0.5", false);
  EXPECT_EQ(pLight->GetDiffuseColor(), cColor(0.8f, 0.6f, 0.4f, 1));
  EXPECT_EQ(pMesh->GetMeshEntity()->GetDiffuseColorMul(), cColor(1, 1, 1, 1));

  // The lights follow the link while the entity is active and shown.
  ASSERT_TRUE(pEntity->IsActive());
  pEntity->SetVar(u"LightsOn", u"false", false);
  EXPECT_FALSE(pLight->IsVisible());
  pEntity->SetVar(u"LightsOn", u"TRUE", false);
  EXPECT_TRUE(pLight->IsVisible());

  // A data's user values reach the object through the same links.
  std::unique_ptr<iEdObjectData> pData(pType->CreateData());
  auto* pUserData = static_cast<iUserObjData*>(pData.get());
  pUserData->GetVariables()->GetVarInstanceByName(u"LightsOn")->SetValue(u"false");
  pUserData->GetVariables()->GetVarInstanceByName(u"Tint")->SetValue(u"0.5 0.5 0.5 0.5");
  pEntity->ApplyUserData(pUserData);
  EXPECT_EQ(pEntity->GetVar(u"LightsOn")->GetValue(), u"false");
  EXPECT_FALSE(pLight->IsVisible());
  EXPECT_EQ(pLight->GetDiffuseColor(), cColor(0.4f, 0.3f, 0.2f, 0.5f));
}

TEST_F(EdObjEntityTest, ANewEntityFileKeepsTheObjectsCullingAndItReachesTheNewMesh) {
  cEdObjEntity* pEntity = Load(NewElement("crate.ent", 10));
  ASSERT_NE(pEntity, nullptr);
  ASSERT_TRUE(pEntity->SetPropertyBool(iEdScnObject::kPropCulledByDistance, false));
  ASSERT_TRUE(pEntity->SetPropertyBool(iEdScnObject::kPropCulledByFog, false));
  pEntity->SetEntityFile("door.ent");
  ASSERT_NE(pEntity->GetAggregate(), nullptr);
  bool bValue = true;
  ASSERT_TRUE(pEntity->GetPropertyBool(iEdScnObject::kPropCulledByDistance, bValue));
  EXPECT_FALSE(bValue);
  ASSERT_TRUE(pEntity->GetPropertyBool(iEdScnObject::kPropCulledByFog, bValue));
  EXPECT_FALSE(bValue);
  cMeshEntity* pMesh = pEntity->GetAggregate()->GetMeshEntity();
  ASSERT_NE(pMesh, nullptr);
  ASSERT_GT(pMesh->GetSubMeshEntityNum(), 0);
  EXPECT_FALSE(pMesh->GetSubMeshEntity(0)->GetCulledByDistance());
  EXPECT_FALSE(pMesh->GetSubMeshEntity(0)->GetCulledByFog());
  // And what is saved says so.
  cXmlElement saved("Objects", nullptr);
  cXmlElement* pOut = nullptr;
  ASSERT_TRUE(pEntity->SaveToElement(&saved, &pOut));
  ASSERT_NE(pOut, nullptr);
  EXPECT_FALSE(pOut->GetAttributeBool("CulledByDistance", true));
  EXPECT_FALSE(pOut->GetAttributeBool("CulledByFog", true));
  // Reopened, the object is culled as it was saved.
  pOut->SetAttributeInt("ID", 20);
  pOut->SetAttributeString("Name", "reopened");
  cEdObjEntity* pReopened = Load(pOut);
  ASSERT_NE(pReopened, nullptr);
  ASSERT_TRUE(pReopened->GetPropertyBool(iEdScnObject::kPropCulledByDistance, bValue));
  EXPECT_FALSE(bValue);
  ASSERT_TRUE(pReopened->GetPropertyBool(iEdScnObject::kPropCulledByFog, bValue));
  EXPECT_FALSE(bValue);
  ASSERT_NE(pReopened->GetAggregate()->GetMeshEntity(), nullptr);
  EXPECT_FALSE(pReopened->GetAggregate()->GetMeshEntity()->GetSubMeshEntity(0)->GetCulledByDistance());
}

TEST_F(EdObjEntityTest, AnotherFileRetypesTheObjectAndTheSameFileChangesNothing) {
  cEdObjEntity* pEntity = Load(NewElement("crate.ent", 10));
  ASSERT_NE(pEntity, nullptr);
  pEntity->SetVar(u"Tint", u"0.5 0.5 0.5 1", false);
  iEngineObject* pBefore = pEntity->GetEngineObject();
  pEntity->SetEntityFile("crate.ent");
  EXPECT_EQ(pEntity->GetEngineObject(), pBefore);
  EXPECT_EQ(pEntity->GetType(), mpWorld->GetTypeByName(u"Entity.Gadget.Box"));

  pEntity->SetEntityFile("door.ent");
  EXPECT_EQ(pEntity->GetType(), mpWorld->GetTypeByName(u"Entity.Gadget.Hatch"));
  ASSERT_NE(pEntity->GetEntityFile(), nullptr);
  EXPECT_EQ(cString::GetFileName(pEntity->GetEntityFile()->GetPath()), "door.ent");
  // A variable both classes have keeps its value; the new class's own one is there.
  ASSERT_NE(pEntity->GetVar(u"Tint"), nullptr);
  EXPECT_EQ(pEntity->GetVar(u"Tint")->GetValue(), u"0.5 0.5 0.5 1");
  EXPECT_NE(pEntity->GetVar(u"Locked"), nullptr);
  ASSERT_NE(pEntity->GetAggregate(), nullptr);
  EXPECT_EQ(cString::GetFileName(pEntity->GetAggregate()->GetFile()), "door.ent");
  // The stored name of the same file changes nothing either.
  iEngineObject* pDoor = pEntity->GetEngineObject();
  pEntity->SetEntityFile(pEntity->GetEntityFile()->GetPath());
  pEntity->SetEntityFile("door.ent");
  EXPECT_EQ(pEntity->GetEngineObject(), pDoor);
}

TEST_F(EdObjEntityTest, AMergeTakesThePoseAndTheFileTheOtherCopyChanged) {
  iEdObjectType* pType = mpWorld->GetTypeByName(u"Entity.Gadget.Box");
  ASSERT_NE(pType, nullptr);
  auto Read = [&](const tString& asFile, bool abPosed) {
    cXmlElement* pElement = NewElement(asFile, 10);
    if (abPosed) {
      cXmlElement* pPose = pElement->CreateChildElement("Pose");
      pPose->SetAttributeUInt("Hash", 7);
      pPose->CreateChildText("1 0 0 0 0.5 0 0");
    }
    std::unique_ptr<iEdObjectData> pData(pType->CreateData());
    EXPECT_TRUE(pData->LoadFromElement(pElement));
    return std::unique_ptr<cEdObjDataEntity>(static_cast<cEdObjDataEntity*>(pData.release()));
  };
  // The other copy posed the entity and gave it another file; this one left both alone.
  auto pBase = Read("crate.ent", false), pMine = Read("crate.ent", false), pOther = Read("door.ent", true);
  pMine->Merge(pOther.get(), pBase.get());
  EXPECT_EQ(pMine->GetPoseHash(), 7u);
  ASSERT_EQ(pMine->GetPose().size(), 1u);
  EXPECT_FLOAT_EQ(pMine->GetPose()[0].GetTranslation().x, 0.5f);
  ASSERT_NE(pMine->GetFile(), nullptr);
  EXPECT_EQ(cString::GetFileName(pMine->GetFile()->GetPath()), "door.ent");

  // The file it took names another class: the data follows it, to that class's entry in the
  // container it was bound to, keeping the values of the variables both classes have.
  cEdObjectContainer* pContainer = mpWorld->GetMainObjectContainer();
  iEdObjectType* pHatch = mpWorld->GetTypeByName(u"Entity.Gadget.Hatch");
  pMine->SetEntry(pType->GetContainerEntry(pContainer));
  pMine->GetVariables()->GetVarInstanceByName(u"Tint")->SetValue(u"0.5 0.5 0.5 1");
  pMine->UpdateTypeFromFile();
  EXPECT_EQ(pMine->GetType(), pHatch);
  EXPECT_EQ(pMine->GetEntry(), pHatch->GetContainerEntry(pContainer));
  ASSERT_NE(pMine->GetVariables()->GetVarInstanceByName(u"Locked"), nullptr);
  EXPECT_EQ(pMine->GetVariables()->GetVarInstanceByName(u"Tint")->GetValue(), u"0.5 0.5 0.5 1");
  // Made into an object, it is one of the class its file names.
  iEdObject* pObject = pMine->CreateObject(pContainer);
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pObject->GetType(), pHatch);
  pObject->AdoptData();
  pMine.release();
  // A data already of its file's class stays as it is.
  auto pCrate = Read("crate.ent", false);
  pCrate->UpdateTypeFromFile();
  EXPECT_EQ(pCrate->GetType(), pType);
  // What only this copy changed stays.
  auto pPosed = Read("crate.ent", true);
  pPosed->Merge(pBase.get(), pBase.get());
  EXPECT_EQ(pPosed->GetPoseHash(), 7u);
  EXPECT_EQ(cString::GetFileName(pPosed->GetFile()->GetPath()), "crate.ent");
}

}  // namespace
}  // namespace vyke::test
