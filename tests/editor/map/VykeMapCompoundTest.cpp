// Compounds in a map: made from the selection, kept through a save and load in both formats, and
// picked whole or by their components.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdPickMethod.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdWorldFileFormat.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/CompoundMapFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

class VykeMapCompound : public test::cCompoundMapFixture {
 protected:
  void SetUp() override {
    test::cCompoundMapFixture::SetUp();
    mpMode = std::make_unique<iEdEditMode>(&mEditor, u"Select");
    mpSelection = std::make_unique<cEdSelection>(mpMode.get(), mpMap);
    mpSelection->SetObjectContainer(Main());
    mFolder.MakeFolder("levels");
  }
  void TearDown() override { mpSelection.reset(); }
  // Crates take crates as children.
  void AddTypes() override {
    static_cast<iEdScnObjType*>(mpMap->GetTypeByName(u"Crate"))->AddAttachableTypeName(u"Crate");
  }
  // As the Select mode does on a reset: the selection lets go of the container that goes.
  void Reset() {
    mpSelection->SetObjectContainer(nullptr);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpSelection->SetObjectContainer(Main());
  }

  iEdScnObject* Named(const tWString& asName) const {
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetName() == asName) return dynamic_cast<iEdScnObject*>(pObject);
    }
    return nullptr;
  }
  iEdScnObject* ByID(uint32_t alID) const { return dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(alID)); }
  // Selects through the editor, then asks for the compound; false when none was offered.
  bool CreateCompound(const tEdScnObjList& alstSelected) {
    mpHandler->AddAction(mpSelection->CreateSelectObjectsAction(alstSelected));
    iEdAction* pAction = mpSelection->CreateCompoundAction();
    if (pAction == nullptr) return false;
    mpHandler->AddAction(pAction);
    return true;
  }

  std::unique_ptr<iEdEditMode> mpMode;
  std::unique_ptr<cEdSelection> mpSelection;
};

TEST_F(VykeMapCompound, TheMapMakesTheCompoundTypeAndBothFormatsCarryIt) {
  auto* pType = dynamic_cast<cTypeCompound*>(mpMap->GetTypeByName(u"Compound"));
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->GetParent(), mpMap->GetRootType());
  EXPECT_EQ(pType->GetXmlElementName(), "Compound");
  EXPECT_EQ(pType->GetComponentElementName(), "Component");
  EXPECT_TRUE(pType->DestroyComponentsWithAggregate());
  EXPECT_TRUE(pType->AllowNullEngineObject());
}

// A compound of two static objects at x = 0 and 2 sits at x = 1; saved and opened again it holds
// the same two objects, and moving it still carries them.
TEST_F(VykeMapCompound, ACompoundOfTwoStaticObjectsSurvivesASaveAndLoadInBothFormats) {
  struct tCase {
    const char* mpFormat;
    const char* mpFile;
  };
  for (const tCase& c : {tCase{"Split", "levels/hall.vkm"}, tCase{"Tundra old format", "levels/hall.map"}}) {
    SCOPED_TRACE(c.mpFormat);
    Reset();
    test::cMapObject* pLeft = Place(u"left", cVector3f(0, 0, 0));
    test::cMapObject* pRight = Place(u"right", cVector3f(2, 0, 0));
    const uint32_t lLeft = pLeft->GetID(), lRight = pRight->GetID();
    cEdObjCompound* pCompound = MakeCompound({pLeft, pRight});
    ASSERT_NE(pCompound, nullptr);
    EXPECT_EQ(pCompound->GetTranslation(), cVector3f(1, 0, 0));
    const uint32_t lCompound = pCompound->GetID();

    iEdWorldFileFormat* pFormat = mpMap->GetFileFormat(c.mpFormat);
    ASSERT_NE(pFormat, nullptr);
    const tWString sPath = mFolder.Path(c.mpFile);
    ASSERT_TRUE(pFormat->Save(sPath));
    Reset();
    ASSERT_TRUE(Compounds().empty());
    ASSERT_TRUE(pFormat->Load(sPath));
    mpMap->FinishAllObjects(true);

    ASSERT_EQ(Compounds().size(), 1u);
    cEdObjCompound* pBack = Compounds().front();
    EXPECT_EQ(pBack->GetID(), lCompound);
    iEdScnObject* pLeftBack = ByID(lLeft);
    iEdScnObject* pRightBack = ByID(lRight);
    ASSERT_NE(pLeftBack, nullptr);
    ASSERT_NE(pRightBack, nullptr);
    EXPECT_EQ(pBack->GetComponents(), (tEdScnObjList{pLeftBack, pRightBack}));
    EXPECT_EQ(pLeftBack->GetAggregate(), pBack);
    EXPECT_EQ(pRightBack->GetAggregate(), pBack);

    pBack->SetTranslation(cVector3f(1, 0, 5));
    EXPECT_EQ(pLeftBack->GetTranslation(), cVector3f(0, 0, 5));
    EXPECT_EQ(pRightBack->GetTranslation(), cVector3f(2, 0, 5));
  }
}

// The IDs of pools from 128 up have the top bit set; a parent, its child and a compound of pool
// 200 find each other again after a save and a load in either format.
TEST_F(VykeMapCompound, ObjectsOfPool200KeepTheirParentsChildrenAndCompoundsInBothFormats) {
  struct tCase {
    const char* mpFormat;
    const char* mpFile;
    bool mbKeepsIDs;  // the old format gives every object to the user who opens it
  };
  for (const tCase& c : {tCase{"Split", "levels/hall.vkm", true}, tCase{"Tundra old format", "levels/hall.map", false}}) {
    SCOPED_TRACE(c.mpFormat);
    Reset();
    // The current user holds pool 16; the 184th user after him holds pool 200.
    cEdRegisteredUser* pUser = nullptr;
    for (int i = 0; i < 184; ++i) pUser = mpMap->RegisterUser(u"user" + cString::To16Char(std::to_string(i)), i + 1);
    ASSERT_NE(pUser, nullptr);
    ASSERT_EQ(pUser->GetIDPool()->GetIndex(), 200);
    // New objects as that user makes them.
    Main()->SetCurrentIDPool(pUser->GetIDPool());
    auto MakeIn200 = [&](const tWString& asName, const tWString& asType) {
      iEdObject* pObject = test::MakeNamedObject(mpMap->GetTypeByName(asType), Main(), asName);
      pObject->SetPropertyString(cEdScnObjRoot::eStrProp_Section, cString::To8Char(pUser->GetName()));
      return dynamic_cast<iEdScnObject*>(pObject);
    };
    iEdScnObject* pParent = MakeIn200(u"parent", u"Crate");
    iEdScnObject* pChild = MakeIn200(u"child", u"Crate");
    iEdScnObject* pLeft = MakeIn200(u"left", u"Static Object");
    iEdScnObject* pRight = MakeIn200(u"right", u"Static Object");
    pParent->AttachChild(pChild);
    ASSERT_EQ(pChild->GetParent(), pParent);
    iEdObjectData* pData = mpMap->GetTypeByName(u"Compound")->CreateData();
    pData->SetName(u"Compound");
    pData->SetString(cEdScnObjRoot::eStrProp_Section, cString::To8Char(pUser->GetName()));
    auto* pCompound = dynamic_cast<cEdObjCompound*>(test::CreateFinishedObject(pData, Main()));
    ASSERT_NE(pCompound, nullptr);
    pCompound->AddComponent(pLeft);
    pCompound->AddComponent(pRight);
    for (iEdObject* pObject : std::initializer_list<iEdObject*>{pParent, pChild, pLeft, pCompound}) {
      ASSERT_EQ(pObject->GetID() >> 24, 200u);
    }
    const std::vector<uint32_t> vIDs = {pParent->GetID(), pChild->GetID(), pLeft->GetID(), pRight->GetID(),
                                        pCompound->GetID()};

    iEdWorldFileFormat* pFormat = mpMap->GetFileFormat(c.mpFormat);
    const tWString sPath = mFolder.Path(c.mpFile);
    ASSERT_TRUE(pFormat->Save(sPath));
    Reset();
    ASSERT_TRUE(pFormat->Load(sPath));
    mpMap->FinishAllObjects(true);

    iEdScnObject* pParentBack = Named(u"parent");
    iEdScnObject* pChildBack = Named(u"child");
    iEdScnObject* pLeftBack = Named(u"left");
    iEdScnObject* pRightBack = Named(u"right");
    ASSERT_EQ(Compounds().size(), 1u);
    cEdObjCompound* pCompoundBack = Compounds().front();
    ASSERT_TRUE(pParentBack && pChildBack && pLeftBack && pRightBack);
    EXPECT_EQ(pChildBack->GetParent(), pParentBack);
    EXPECT_EQ(pParentBack->GetChildren(), (tEdScnObjList{pChildBack}));
    EXPECT_EQ(pCompoundBack->GetComponents(), (tEdScnObjList{pLeftBack, pRightBack}));
    EXPECT_EQ(pLeftBack->GetAggregate(), pCompoundBack);
    if (c.mbKeepsIDs) {
      EXPECT_EQ((std::vector<uint32_t>{pParentBack->GetID(), pChildBack->GetID(), pLeftBack->GetID(),
                                       pRightBack->GetID(), pCompoundBack->GetID()}),
                vIDs);
    }
  }
}

// The element named so anywhere under the root, by its "Name".
cXmlElement* FindNamed(cXmlElement* apRoot, const std::string& asName) {
  for (iXmlNode* pNode : apRoot->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    if (pElem->GetAttributeString("Name") == asName) return pElem;
    if (cXmlElement* pFound = FindNamed(pElem, asName)) return pFound;
  }
  return nullptr;
}

// A parent's child and a compound's component that are of a kind without a type are still theirs
// in the file after a load and a save, in either format.
TEST_F(VykeMapCompound, LinksToElementsWithoutATypeStayInTheFileInBothFormats) {
  struct tCase {
    const char* mpFormat;
    const char* mpFile;
    const char* mpParentFile;    // where the parent crate is written
    const char* mpCompoundFile;  // where the compound is written
  };
  const tCase vCases[] = {
      {"Split", "levels/hall.vkm", "levels/hall.vkm_Crate", "levels/hall.vkm_Compound"},
      {"Tundra old format", "levels/hall.map", "levels/hall.map", "levels/hall.map"},
  };
  const std::string sLamp = std::to_string((16u << 24) + 500);
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mpFormat);
    Reset();
    test::cMapObject* pParent = Place(u"parent", cVector3f(0, 0, 0), u"Crate");
    test::cMapObject* pChild = Place(u"child", cVector3f(1, 0, 0), u"Crate");
    pParent->AttachChild(pChild);
    ASSERT_NE(MakeCompound({Place(u"left", cVector3f(0, 0, 0)), Place(u"right", cVector3f(2, 0, 0))}), nullptr);
    iEdWorldFileFormat* pFormat = mpMap->GetFileFormat(c.mpFormat);
    const tWString sPath = mFolder.Path(c.mpFile);
    ASSERT_TRUE(pFormat->Save(sPath));

    // A lamp beside the parent, its child, and a part of the compound.
    auto Edit = [&](const char* asFile, const std::function<void(cXmlElement*)>& aEdit) {
      cXmlDocumentTiny doc;
      ASSERT_TRUE(doc.ParseFile(mFolder.Path(asFile)));
      aEdit(&doc);
      ASSERT_TRUE(doc.SaveToFile(mFolder.Path(asFile)));
    };
    Edit(c.mpParentFile, [&](cXmlElement* apRoot) {
      cXmlElement* pParentElem = FindNamed(apRoot, "parent");
      ASSERT_NE(pParentElem, nullptr);
      cXmlElement* pLamp = pParentElem->GetParent()->CreateChildElement("PointLight");
      pLamp->SetAttributeString("ID", sLamp);
      pLamp->SetAttributeString("Name", "lamp");
      pParentElem->GetFirstElement("Children")->CreateChildElement("Child")->SetAttributeString("ID", sLamp);
    });
    Edit(c.mpCompoundFile, [&](cXmlElement* apRoot) {
      cXmlElement* pCompoundElem = FindNamed(apRoot, "Compound");
      ASSERT_NE(pCompoundElem, nullptr);
      pCompoundElem->CreateChildElement("Component")->SetAttributeString("ID", sLamp);
    });

    Reset();
    ASSERT_TRUE(pFormat->Load(sPath));
    mpMap->FinishAllObjects(true);
    ASSERT_NE(Named(u"child"), nullptr);
    EXPECT_EQ(Named(u"child")->GetParent(), Named(u"parent"));
    ASSERT_EQ(Compounds().size(), 1u);
    EXPECT_EQ(Compounds().front()->GetComponentNum(), 2);
    // Written again, as every track is for a user new to the map.
    mpMap->RegisterUser(u"visitor@far", 1);
    ASSERT_TRUE(pFormat->Save(sPath));

    auto IDsOf = [](cXmlElement* apParent, const char* asName) {
      std::vector<std::string> vIDs;
      for (iXmlNode* pNode : apParent->GetChildren()) {
        if (pNode->GetValue() == asName) vIDs.push_back(pNode->ToElement()->GetAttributeString("ID"));
      }
      return vIDs;
    };
    cXmlDocumentTiny parentDoc, compoundDoc;
    ASSERT_TRUE(parentDoc.ParseFile(mFolder.Path(c.mpParentFile)));
    ASSERT_TRUE(compoundDoc.ParseFile(mFolder.Path(c.mpCompoundFile)));
    ASSERT_NE(FindNamed(&parentDoc, "lamp"), nullptr);
    cXmlElement* pParentElem = FindNamed(&parentDoc, "parent");
    ASSERT_NE(pParentElem, nullptr);
    const std::vector<std::string> vChildren = IDsOf(pParentElem->GetFirstElement("Children"), "Child");
    EXPECT_EQ(vChildren.size(), 2u);
    EXPECT_EQ(std::count(vChildren.begin(), vChildren.end(), sLamp), 1);
    cXmlElement* pCompoundElem = FindNamed(&compoundDoc, "Compound");
    ASSERT_NE(pCompoundElem, nullptr);
    const std::vector<std::string> vComponents = IDsOf(pCompoundElem, "Component");
    EXPECT_EQ(vComponents.size(), 3u);
    EXPECT_EQ(std::count(vComponents.begin(), vComponents.end(), sLamp), 1);
  }
}

// A compound whose components are all of a kind without a type holds no live component, yet the
// save writes it back with its ID, name, place and every component, in either format.
TEST_F(VykeMapCompound, ACompoundOfElementsWithoutATypeIsWrittenBackInBothFormats) {
  struct tCase {
    const char* mpFormat;
    const char* mpFile;
    const char* mpPartsFile;     // where the components are written
    const char* mpCompoundFile;  // where the compound is written
  };
  const tCase vCases[] = {
      {"Split", "levels/hall.vkm", "levels/hall.vkm_StaticObject", "levels/hall.vkm_Compound"},
      {"Tundra old format", "levels/hall.map", "levels/hall.map", "levels/hall.map"},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mpFormat);
    Reset();
    test::cMapObject* pLeft = Place(u"left", cVector3f(0, 0, 0));
    test::cMapObject* pRight = Place(u"right", cVector3f(2, 0, 0));
    const std::vector<std::string> vParts = {std::to_string(pLeft->GetID()), std::to_string(pRight->GetID())};
    cEdObjCompound* pCompound = MakeCompound({pLeft, pRight});
    ASSERT_NE(pCompound, nullptr);
    const uint32_t lCompound = pCompound->GetID();
    iEdWorldFileFormat* pFormat = mpMap->GetFileFormat(c.mpFormat);
    const tWString sPath = mFolder.Path(c.mpFile);
    ASSERT_TRUE(pFormat->Save(sPath));

    // Both parts become lamps, a kind this editor has no type for.
    {
      cXmlDocumentTiny doc;
      ASSERT_TRUE(doc.ParseFile(mFolder.Path(c.mpPartsFile)));
      for (const char* sName : {"left", "right"}) {
        cXmlElement* pPart = FindNamed(&doc, sName);
        ASSERT_NE(pPart, nullptr) << sName;
        pPart->SetValue("PointLight");
      }
      ASSERT_TRUE(doc.SaveToFile(mFolder.Path(c.mpPartsFile)));
    }

    auto ComponentIDs = [](cXmlElement* apCompound) {
      std::vector<std::string> vIDs;
      for (iXmlNode* pNode : apCompound->GetChildren()) {
        if (pNode->GetValue() == "Component") vIDs.push_back(pNode->ToElement()->GetAttributeString("ID"));
      }
      return vIDs;
    };
    // Twice: the compound read back from the first save is kept by the second as well.
    for (int lRound = 0; lRound < 2; ++lRound) {
      SCOPED_TRACE(lRound);
      Reset();
      ASSERT_TRUE(pFormat->Load(sPath));
      mpMap->FinishAllObjects(true);
      ASSERT_EQ(Compounds().size(), 1u);
      cEdObjCompound* pBack = Compounds().front();
      EXPECT_EQ(pBack->GetID(), lCompound);
      EXPECT_EQ(pBack->GetComponentNum(), 0);
      // Moved while open, as the properties window moves it: the file gets where it is now.
      const cVector3f vPlace(1, 0, 7 + lRound);
      pBack->SetTranslation(vPlace);
      // Every track is written again, as for a user new to the map.
      mpMap->RegisterUser(u"visitor" + cString::To16Char(std::to_string(lRound)) + u"@far", 1);
      ASSERT_TRUE(pFormat->Save(sPath));

      cXmlDocumentTiny compoundDoc, partsDoc;
      ASSERT_TRUE(compoundDoc.ParseFile(mFolder.Path(c.mpCompoundFile)));
      ASSERT_TRUE(partsDoc.ParseFile(mFolder.Path(c.mpPartsFile)));
      cXmlElement* pElem = FindNamed(&compoundDoc, "Compound");
      ASSERT_NE(pElem, nullptr);
      EXPECT_EQ(pElem->GetValue(), "Compound");
      EXPECT_EQ(pElem->GetAttributeUInt("ID"), lCompound);
      EXPECT_EQ(pElem->GetAttributeVector3f("WorldPos"), vPlace);
      EXPECT_EQ(ComponentIDs(pElem), vParts);
      for (const char* sName : {"left", "right"}) {
        cXmlElement* pPart = FindNamed(&partsDoc, sName);
        ASSERT_NE(pPart, nullptr) << sName;
        EXPECT_EQ(pPart->GetValue(), "PointLight") << sName;
      }
    }
  }
}

// A component mirrored on x, carried by its compound through a turn and a move, keeps the world
// matrix the compound gives it, mirror included, through a save and a load in either format.
TEST_F(VykeMapCompound, AMirroredComponentMovedByItsCompoundIsSavedMirrored) {
  auto ExpectNear = [](const cMatrixf& aA, const cMatrixf& aB) {
    for (int r = 0; r < 4; ++r) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(aA.m[r][k], aB.m[r][k], 1e-4f) << r << "," << k;
    }
  };
  struct tCase {
    const char* mpFormat;
    const char* mpFile;
  };
  for (const tCase& c : {tCase{"Split", "levels/hall.vkm"}, tCase{"Tundra old format", "levels/hall.map"}}) {
    SCOPED_TRACE(c.mpFormat);
    Reset();
    test::cMapObject* pPlain = Place(u"plain", cVector3f(0, 0, 0));
    test::cMapObject* pMirrored = Place(u"mirrored", cVector3f(2, 0, 0));
    pMirrored->SetScale(cVector3f(-1, 1, 1));
    pMirrored->SetRotation(cVector3f(0.3f, 0, 0));
    const cMatrixf mtxMirrored = pMirrored->GetWorldMatrix(true);
    cEdObjCompound* pCompound = MakeCompound({pPlain, pMirrored});
    ASSERT_NE(pCompound, nullptr);
    const cMatrixf mtxBefore = pCompound->GetWorldMatrix(true);
    pCompound->SetRotation(cVector3f(0, 1.5707964f, 0));
    pCompound->SetTranslation(cVector3f(1, 0, 5));
    // Carried rigidly: the compound's new matrix times the component's place relative to it.
    const cMatrixf mtxExpected =
        cMath::MatrixMul(pCompound->GetWorldMatrix(true), cMath::MatrixMul(cMath::MatrixInverse(mtxBefore), mtxMirrored));
    ExpectNear(pMirrored->GetWorldMatrix(true), mtxExpected);
    const cVector3f vScale = pMirrored->GetScale();
    EXPECT_LT(vScale.x * vScale.y * vScale.z, 0);

    iEdWorldFileFormat* pFormat = mpMap->GetFileFormat(c.mpFormat);
    const tWString sPath = mFolder.Path(c.mpFile);
    ASSERT_TRUE(pFormat->Save(sPath));
    Reset();
    ASSERT_TRUE(pFormat->Load(sPath));
    mpMap->FinishAllObjects(true);
    iEdScnObject* pBack = Named(u"mirrored");
    ASSERT_NE(pBack, nullptr);
    ExpectNear(pBack->GetWorldMatrix(true), mtxExpected);
  }
}

// An aggregate never holds itself, nor one that holds it: its data copy would recurse until the
// stack ends. A map can ask for it: a compound read with an ID of a pool no user has gets a new
// one, which its own component list may name.
TEST_F(VykeMapCompound, ACompoundNeverHoldsItselfNorOneThatHoldsIt) {
  test::cMapObject* pLeft = Place(u"left", cVector3f(0, 0, 0));
  test::cMapObject* pRight = Place(u"right", cVector3f(2, 0, 0));
  cEdObjCompound* pCompound = MakeCompound({pLeft, pRight});
  ASSERT_NE(pCompound, nullptr);
  const uint32_t lCompound = pCompound->GetID();

  iEdWorldFileFormat* pFormat = mpMap->GetFileFormat("Tundra old format");
  const tWString sPath = mFolder.Path("levels/self.map");
  ASSERT_TRUE(pFormat->Save(sPath));
  std::ifstream in(cSystem::WideToUtf8(sPath), std::ios::binary);
  std::string sText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string sOwnID = "ID=\"" + std::to_string(lCompound) + "\"";
  const size_t lAt = sText.find(sOwnID);
  ASSERT_NE(lAt, std::string::npos);
  // Pool 32 belongs to no user; the component list names the ID the compound had.
  sText.replace(lAt, sOwnID.size(), "ID=\"536870918\"");
  const size_t lComponent = sText.find("<Component ");
  ASSERT_NE(lComponent, std::string::npos);
  sText.insert(lComponent, "<Component " + sOwnID + " />");
  mFolder.Write("levels/self.map", sText);
  Reset();
  ASSERT_TRUE(pFormat->Load(sPath));
  mpMap->FinishAllObjects(true);
  ASSERT_EQ(Compounds().size(), 1u);
  cEdObjCompound* pBack = Compounds().front();
  EXPECT_EQ(pBack->GetID(), lCompound) << "the new ID is the one the list names";
  ASSERT_EQ(pBack->GetComponentNum(), 2);
  EXPECT_FALSE(pBack->HasComponent(pBack));

  // Nor by hand: itself, or a compound that holds it.
  const tEdScnObjList lstComponents = pBack->GetComponents();
  test::cLogCapture log;
  pBack->AddComponent(pBack);
  cEdObjCompound* pOuter = MakeCompound({pBack});
  ASSERT_NE(pOuter, nullptr);
  pBack->AddComponent(pOuter);
  EXPECT_EQ(pBack->GetComponents(), lstComponents);
  // One error line for each refusal (the two compounds' names are whatever their clash made them).
  int lRefused = 0;
  for (const std::string& sLine : log.Lines())
    lRefused += sLine.rfind("ERROR: '", 0) == 0 && sLine.find("' can not be a component of '") != std::string::npos;
  EXPECT_EQ(lRefused, 2);
}

TEST_F(VykeMapCompound, AComponentMovedAloneRecentresTheCompoundAndKeepsItsPlace) {
  test::cMapObject* pLeft = Place(u"left", cVector3f(0, 0, 0));
  test::cMapObject* pRight = Place(u"right", cVector3f(2, 0, 0));
  cEdObjCompound* pCompound = MakeCompound({pLeft, pRight});
  pRight->SetTranslation(cVector3f(4, 0, 0));
  EXPECT_EQ(pCompound->GetTranslation(), cVector3f(2, 0, 0));
  pCompound->SetTranslation(cVector3f(2, 3, 0));
  EXPECT_EQ(pLeft->GetTranslation(), cVector3f(0, 3, 0));
  EXPECT_EQ(pRight->GetTranslation(), cVector3f(4, 3, 0));
}

TEST_F(VykeMapCompound, DetachingEveryComponentDeletesTheCompoundAndUndoBringsItBack) {
  test::cMapObject* pA = Place(u"a", cVector3f(0, 0, 0));
  test::cMapObject* pB = Place(u"b", cVector3f(2, 0, 0));
  cEdObjCompound* pCompound = MakeCompound({pA, pB});
  const uint32_t lID = pCompound->GetID();
  mpHandler->AddAction(pCompound->CreateRemoveComponentsAction({pA, pB}));
  EXPECT_TRUE(Compounds().empty());
  EXPECT_EQ(pA->GetAggregate(), nullptr);
  mpHandler->Undo();
  ASSERT_EQ(Compounds().size(), 1u);
  EXPECT_EQ(Compounds().front()->GetID(), lID);
  EXPECT_EQ(Compounds().front()->GetComponents(), (tEdScnObjList{pA, pB}));
}

TEST_F(VykeMapCompound, CreateCompoundMakesOneOnlyWhenTheSelectionIsNotAlreadyOne) {
  test::cMapObject* pA = Place(u"a", cVector3f(0, 0, 0));
  test::cMapObject* pB = Place(u"b", cVector3f(2, 0, 0));
  test::cMapObject* pLoose = Place(u"loose", cVector3f(4, 0, 0), u"Crate");

  // Nothing selected, then objects all in one compound: nothing to make.
  EXPECT_FALSE(CreateCompound({}));
  cEdObjCompound* pOld = MakeCompound({pA, pB});
  const uint32_t lOld = pOld->GetID();
  EXPECT_FALSE(CreateCompound({pA, pB}));
  EXPECT_FALSE(CreateCompound({pA}));

  // A compound and a loose object: one new compound of the old one's components and the loose
  // object, selected alone; the emptied old compound is gone.
  ASSERT_TRUE(CreateCompound({pOld, pLoose}));
  ASSERT_EQ(Compounds().size(), 1u);
  cEdObjCompound* pNew = Compounds().front();
  EXPECT_NE(pNew->GetID(), lOld);
  EXPECT_EQ(pNew->GetName(), u"Compound_1");
  EXPECT_EQ(pNew->GetComponents(), (tEdScnObjList{pA, pB, pLoose}));
  EXPECT_EQ(pLoose->GetAggregate(), pNew);
  EXPECT_EQ(mpSelection->GetComponents(), (tEdScnObjList{pNew}));
  pNew->RebuildRelativeMatricesIfDirty();
  EXPECT_EQ(pNew->GetTranslation(), cVector3f(2, 0, 0));

  // One undo step takes it all back.
  mpHandler->Undo();
  ASSERT_EQ(Compounds().size(), 1u);
  EXPECT_EQ(Compounds().front()->GetID(), lOld);
  EXPECT_EQ(pA->GetAggregate(), Compounds().front());
  EXPECT_EQ(pLoose->GetAggregate(), nullptr);
}

TEST_F(VykeMapCompound, ComponentsArePickedAsTheirCompoundWhileItsTypeIsSelectable) {
  test::cMapObject* pA = Place(u"a", cVector3f(0, 0, 0));
  test::cMapObject* pLoose = Place(u"loose", cVector3f(4, 0, 0), u"Crate");
  cEdObjCompound* pCompound = MakeCompound({pA});
  cEdObjectTypeEntry* pEntry = mpMap->GetTypeByName(u"Compound")->GetMainEntry();
  ASSERT_NE(pEntry, nullptr);
  cUIPickFilter filter("Test filter");
  cEdObjectPicker picker(mpMap);
  picker.SetFilter(&filter);

  picker.Update();
  EXPECT_TRUE(mpMap->CompoundsSelectable());
  EXPECT_EQ(pA->GetSelectableObject(), pCompound);
  // An empty filter still lets components through, nothing else.
  EXPECT_TRUE(filter.Passes(pA));
  EXPECT_TRUE(mpMap->PassesPickFilter(pA, &filter));
  EXPECT_FALSE(mpMap->PassesPickFilter(pLoose, &filter));
  filter.SetTypeFilter(pLoose->GetType(), true);
  EXPECT_TRUE(mpMap->PassesPickFilter(pLoose, &filter));

  // With the compound type unselectable a component is picked alone, by its own type.
  pEntry->SetSelectable(false);
  picker.SetStale();
  picker.Update();
  EXPECT_FALSE(mpMap->CompoundsSelectable());
  EXPECT_EQ(pA->GetSelectableObject(), pA);
  EXPECT_FALSE(mpMap->PassesPickFilter(pA, &filter));
  EXPECT_FALSE(filter.Passes(pA));

  // A picker without a filter always picks compounds whole.
  cEdObjectPicker unfiltered(mpMap);
  unfiltered.Update();
  EXPECT_TRUE(mpMap->CompoundsSelectable());
  EXPECT_EQ(pA->GetSelectableObject(), pCompound);
}

// What the world's walk over the view keeps for a pick: with the request's flag set everything,
// otherwise an object whose type may be selected or whose compound passes.
TEST_F(VykeMapCompound, ThePickWalkKeepsSelectableObjectsAndComponentsOfSelectableCompounds) {
  test::cMapObject* pA = Place(u"a", cVector3f(0, 0, 0));
  test::cMapObject* pLoose = Place(u"loose", cVector3f(4, 0, 0));
  MakeCompound({pA});
  cEdObjectTypeEntry* pCompounds = mpMap->GetTypeByName(u"Compound")->GetMainEntry();
  cEdObjectTypeEntry* pCrates = pLoose->GetType()->GetMainEntry();
  ASSERT_NE(pCompounds, nullptr);
  ASSERT_NE(pCrates, nullptr);
  ASSERT_EQ(pA->GetType(), pLoose->GetType());
  const struct {
    bool mbCrates, mbCompounds;
    int mlRequest;
    bool mbLoose, mbComponent;
  } vCases[] = {
      {true, true, 0, true, true},   {false, true, 0, false, true}, {false, false, 0, false, false},
      {true, false, 0, true, true},  {false, false, 1, true, true},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mbCrates << c.mbCompounds << " request " << c.mlRequest);
    pCrates->SetSelectable(c.mbCrates);
    pCompounds->SetSelectable(c.mbCompounds);
    EXPECT_EQ(mpMap->CheckObjectFilter(c.mlRequest, pLoose, nullptr), c.mbLoose);
    EXPECT_EQ(mpMap->CheckObjectFilter(c.mlRequest, pA, nullptr), c.mbComponent);
  }
  EXPECT_FALSE(mpMap->CheckObjectFilter(0, nullptr, nullptr));
}

}  // namespace
}  // namespace vyke
