/*
 * Checks one map file format by what it writes to disk and what comes back. Most tests make
 * objects in the fixture's map, save them to levels/hall.map, change the XML of that file where a
 * case needs it, then reset the editor and load the file into the same map. The checks then look
 * at the map's objects, combos and settings, at the captured log, or at the file saved a second
 * time. Since a reload replaces the objects, anything to be compared across it has to be noted as
 * a plain value or read from the XML before.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/map/EdObjectGroup.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdEnvParticlesSettings.h"
#include "editor/world/EdIrradianceSet.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cMapObject;

// Reads in binary so that line ends are compared as they are on disk. A file that cannot be opened
// gives an empty text, not an error, so the tests ask separately whether a file exists.
std::string ReadText(const tWString& asPath) {
  std::ifstream file(cSystem::WideToUtf8(asPath), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// An element as text: name, attributes in order, then its children, texts included.
std::string ElementText(const cXmlElement* apElement) {
  // Attribute order counts in the result, and values go in unescaped, because the text is only
  // compared with other texts made here. An element without children still gets both tags, so a
  // file's <A/> and <A></A> compare as equal.
  std::string sText = "<" + apElement->GetValue();
  for (const tXmlAttribute& attribute : apElement->GetAttributes()) {
    sText += " " + tString(attribute.msName) + "=\"" + tString(attribute.msValue) + "\"";
  }
  sText += ">";
  for (iXmlNode* pNode : apElement->GetChildren()) {
    // Text nodes give null here and add their bare text; child elements recurse. This keeps mixed
    // content such as the "Falloff" element followed by "glow" in its order.
    if (const cXmlElement* pChild = pNode->ToElement()) {
      sText += ElementText(pChild);
    } else {
      sText += pNode->GetValue();
    }
  }
  return sText + "</" + apElement->GetValue() + ">";
}

// Lists the direct children only. A text node would appear with its text as its name, so comparing
// with an exact list also shows stray text between elements.
std::vector<std::string> ChildNames(cXmlElement* apElement) {
  std::vector<std::string> vNames;
  for (iXmlNode* pNode : apElement->GetChildren()) vNames.push_back(pNode->GetValue());
  return vNames;
}

class VykeMapFileFormatTundraOld : public test::cMapFixture {
 protected:
  // The base has to run first, as the map and the temporary folder used below come from it. A
  // format that is not registered leaves mpFormat null, which the first test checks; the others
  // use it unchecked.
  void SetUp() override {
    test::cMapFixture::SetUp();
    mpFormat = static_cast<cVykeMapFileFormatTundraOld*>(mpMap->GetFileFormat("Tundra old format"));
    mFolder.MakeFolder("levels");
    msPath = mFolder.Path("levels/hall.map");
  }
  // The saved file with a change made to its "MapContents", written back.
  template <class F>
  void EditContents(F&& aEdit) {
    // An ASSERT here leaves this helper only, and one inside aEdit leaves only the callback. The
    // lookups below are not checked for null, so the file must already hold MapData with
    // MapContents, as a saved one does.
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(msPath));
    aEdit(doc.GetFirstElement("MapData")->GetFirstElement("MapContents"));
    ASSERT_TRUE(doc.SaveToFile(msPath));
  }
  // The reset comes before the load so that nothing of the earlier map is counted or mixed with
  // what is read. Object pointers taken before this call must not be used after it; get the
  // objects again with Find.
  void Reload() {
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    ASSERT_TRUE(mpFormat->Load(msPath));
    // As the world's open does: the objects read give up their data.
    mpMap->FinishAllObjects(true);
  }
  // Returns the first object of that name in the main container, or null. The cast is unchecked
  // and relies on the fixture's types making cMapObject, so names should be unique within a test.
  cMapObject* Find(const tWString& asName) const {
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetName() == asName) return static_cast<cMapObject*>(pObject);
    }
    return nullptr;
  }

  cVykeMapFileFormatTundraOld* mpFormat = nullptr;
  tWString msPath;
};

// The shallow test looks at the file name alone: the last extension must be "map" in either case,
// and the file need not exist. The deep test also wants a readable document with MapContents
// inside MapData below the root, whose own name does not matter, as "Anything" shows.
TEST_F(VykeMapFileFormatTundraOld, TheMapRegistersItAfterTheSplitFormatAndItTakesMapFilesOnly) {
  EXPECT_EQ(mpMap->GetFirstFileFormat(), mpMap->GetFileFormat("Split"));
  ASSERT_NE(mpFormat, nullptr);

  const std::string sGood = "<Anything><MapData><MapContents/></MapData></Anything>";
  struct sCase {
    const char* msName;
    const char* msContent;  // null: no file
    bool mbShallow;
    bool mbDeep;
  };
  const sCase vCases[] = {
      {"a.map", sGood.c_str(), true, true},
      {"b.MAP", sGood.c_str(), true, true},
      {"x.map.bak", sGood.c_str(), false, false},
      {"c.vkm", sGood.c_str(), false, false},
      {"missing.map", nullptr, true, false},
      {"text.map", "not xml <", true, false},
      {"nocontents.map", "<Map><MapData/></Map>", true, false},
      {"flat.map", "<Map><MapContents/></Map>", true, false},
  };
  for (const sCase& c : vCases) {
    const tWString sPath = c.msContent ? mFolder.Write(c.msName, c.msContent) : mFolder.Path(c.msName);
    EXPECT_EQ(mpFormat->CanLoad(sPath, false), c.mbShallow) << c.msName;
    EXPECT_EQ(mpFormat->CanLoad(sPath, true), c.mbDeep) << c.msName;
  }
  // Relies on a.map as the loop left it on disk. The split format stands first in the list, yet
  // this file must still go to the later one.
  EXPECT_EQ(mpMap->FindFileFormat(mFolder.Path("a.map"), true), mpFormat);
}

TEST_F(VykeMapFileFormatTundraOld, SavingWritesTheSectionsInOrderAndTheLevelScriptOnlyWhenMissing) {
  Make(u"rock", u"Static Object");
  Make(u"crate");
  ASSERT_TRUE(mpFormat->Save(msPath));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(msPath));
  EXPECT_EQ(doc.GetValue(), "Map");
  cXmlElement* pData = doc.GetFirstElement("MapData");
  ASSERT_NE(pData, nullptr);
  cXmlElement* pContents = pData->GetFirstElement("MapContents");
  ASSERT_NE(pContents, nullptr);
  // The whole list is compared, so sections with nothing in them, such as Primitives and Decals
  // here, must be written too. A new or moved section has to be entered here at its place.
  std::vector<std::string> vNames = ChildNames(pContents);
  // The file indices come first: the scene world indexes static-object meshes, the decals their
  // materials, the map entity files.
  EXPECT_EQ(vNames, (std::vector<std::string>{"FileIndex_Decals", "FileIndex_Entities", "FileIndex_StaticObjects",
                                              "StaticObjects", "Primitives", "Decals",
                                              "Entities", "Misc", "StaticComboAreas", "StaticObjectCombos", "DetailMeshes",
                                              "Terrain", "EnvParticles"}));
  EXPECT_EQ(ChildNames(pContents->GetFirstElement("StaticObjects")), (std::vector<std::string>{"StaticObject"}));
  EXPECT_EQ(ChildNames(pContents->GetFirstElement("Entities")), (std::vector<std::string>{"Crate"}));

  // The script lies beside the map under the same base name, so hall.map gives hall.vks. The first
  // save makes it with an empty OnStart; the second finds the text "mine" and must leave it alone.
  const tWString sScript = mFolder.Path("levels/hall.vks");
  EXPECT_EQ(ReadText(sScript), "void OnStart()\n{\n}\n");
  mFolder.Write("levels/hall.vks", "mine");
  ASSERT_TRUE(mpFormat->Save(msPath));
  EXPECT_EQ(ReadText(sScript), "mine");
}

TEST_F(VykeMapFileFormatTundraOld, AnObjectThatCannotBeSavedFailsTheSaveAndLeavesTheFileAsItWas) {
  cMapObject* pCrate = Make(u"crate");
  Make(u"rock", u"Static Object");
  ASSERT_TRUE(mpFormat->Save(msPath));
  const std::string sBefore = ReadText(msPath);
  // Without this third object a file written anew could equal the old one, and the comparison
  // below would not notice the write.
  Make(u"second");
  pCrate->mbFailSave = true;
  EXPECT_FALSE(mpFormat->Save(msPath));
  EXPECT_EQ(ReadText(msPath), sBefore);

  // Nor is a map that was never saved written, nor its level script made.
  const tWString sOther = mFolder.Path("levels/other.map");
  EXPECT_FALSE(mpFormat->Save(sOther));
  EXPECT_FALSE(cSystem::FileExists(sOther));
  EXPECT_FALSE(cSystem::FileExists(mFolder.Path("levels/other.vks")));
}

TEST_F(VykeMapFileFormatTundraOld, SaveAndLoadKeepObjectsAndCombosAndLoseGroupsAndOtherUsers) {
  cMapObject* pRock = Make(u"rock", u"Static Object");
  cMapObject* pStone = Make(u"stone", u"Static Object");
  cMapObject* pCrate = Make(u"crate");
  // The IDs are copied as numbers because both objects are gone after the reload.
  const uint32_t lRock = pRock->GetID();
  const uint32_t lStone = pStone->GetID();
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(5);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  pCombo->SetColor(cColor(0.5f, 0.25f, 0.125f, 1));
  // Stone is added before rock, against the order they were made in, so the check after the reload
  // shows that the member order comes from the combo's own list and not from the order of the
  // objects.
  pCombo->AddObject(pStone);
  pCombo->AddObject(pRock);
  // The lower ID is added last. With 5 and 2 in the file the counter must become 5 + 1 = 6; taking
  // the last combo read instead would give 3.
  ASSERT_TRUE(mpMap->AddCombo(mpMap->CreateCombo(2)));
  mpMap->AddGroup(1)->AddObject(pCrate);
  mpMap->RegisterUser(u"amy@box", 1600000000);
  // Two users: the editor's own and amy. Only the first may be there after the reload.
  ASSERT_EQ(mpMap->GetRegisteredUsers().size(), 2u);
  ASSERT_NE(mpMap->AddIrradianceSet("Cave"), nullptr);
  mpMap->GetIrradianceSet(0)->SetPriority(3);
  ASSERT_TRUE(mpFormat->Save(msPath));

  test::cLogCapture log;
  Reload();
  EXPECT_EQ(log.CountContaining("Old load done, total number of objects: 3"), 1);
  ASSERT_NE(Find(u"crate"), nullptr);
  cMapObject* pRockBack = Find(u"rock");
  cMapObject* pStoneBack = Find(u"stone");
  ASSERT_NE(pRockBack, nullptr);
  ASSERT_NE(pStoneBack, nullptr);
  EXPECT_EQ(pRockBack->GetID(), lRock);
  EXPECT_EQ(pStoneBack->GetID(), lStone);
  ASSERT_EQ(mpMap->GetCombos().size(), 2u);
  cEdStaticObjectCombo* pBack = mpMap->GetCombo(5);
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetColor(), cColor(0.5f, 0.25f, 0.125f, 1));
  EXPECT_EQ(pBack->GetObjects(), (std::vector<iEdScnObject*>{pStoneBack, pRockBack}));
  EXPECT_TRUE(mpMap->GetCombo(2)->GetObjects().empty());
  // The counter after the combos read is the split format's: one above the highest ID, and the
  // next combo takes the one after that.
  EXPECT_EQ(mpMap->GetComboCounter(), 6);
  mpHandler->AddAction(mpMap->CreateActionAddStaticObjectCombo());
  EXPECT_EQ(mpMap->GetCombos().back()->GetID(), 7);

  EXPECT_TRUE(mpMap->GetGroups().empty());
  EXPECT_EQ(Find(u"crate")->GetGroup(), nullptr);
  ASSERT_EQ(mpMap->GetRegisteredUsers().size(), 1u);
  EXPECT_EQ(mpMap->GetRegisteredUsers()[0]->GetName(), cString::To16Char(mEditor.GetUserId()));
  // The irradiance sets stay behind too: the map has the reset's "Default" alone.
  ASSERT_EQ(mpMap->GetIrradianceSetNum(), 1);
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetName(), "Default");
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetPriority(), 0);
}

TEST_F(VykeMapFileFormatTundraOld, ObjectsOfAnotherUsersSectionBelongToWhoeverOpensTheMap) {
  Make(u"crate");
  ASSERT_TRUE(mpFormat->Save(msPath));
  EditContents([](cXmlElement* apContents) {
    // Puts a foreign user into the saved element. The load must not take this value over: the
    // crate ends up in the section of the user running the editor.
    apContents->GetFirstElement("Entities")->GetFirstElement("Crate")->SetAttributeString("Section", "bob@far");
  });
  Reload();
  ASSERT_NE(Find(u"crate"), nullptr);
  EXPECT_EQ(Find(u"crate")->GetSection(), mEditor.GetUserId());
}

TEST_F(VykeMapFileFormatTundraOld, ElementsWithoutATypeAreKeptInTheirPlaceWithTheirIDsAndWrittenBackAsRead) {
  Make(u"rock", u"Static Object");
  // Names without blanks: the reader turns them into underscores.
  Make(u"crate");
  Make(u"crate2");
  Make(u"crate3");
  ASSERT_TRUE(mpFormat->Save(msPath));
  // Which of the three crates is written last is not assumed. Its name is taken from the file, and
  // that name finds the one crate left after the reload.
  std::string sSurvivor;
  EditContents([&](cXmlElement* apContents) {
    cXmlElement* pEntities = apContents->GetFirstElement("Entities");
    std::vector<cXmlElement*> vCrates;
    // The crates are collected before any element is added, so the indices below keep meaning the
    // three saved ones.
    for (iXmlNode* pNode : pEntities->GetChildren()) vCrates.push_back(pNode->ToElement());
    ASSERT_EQ(vCrates.size(), 3u);
    // Kinds this editor has no type for, first, between and last in their section, one with
    // children and text, one holding the ID of the crate that follows it.
    vCrates[0]->SetValue("PointLight");
    vCrates[0]->CreateChildElement("Falloff")->SetAttributeString("Map", "soft.dds");
    vCrates[0]->CreateChildText("glow");
    sSurvivor = vCrates[2]->GetAttributeString("Name");
    vCrates[1]->SetValue("Chime");
    // The file now holds one ID twice: on the chime, which is kept as read, and on the crate after
    // it. The crate must get a new ID on loading, as the kept element is to be written back
    // unchanged.
    vCrates[1]->SetAttributeString("ID", vCrates[2]->GetAttributeString("ID"));
    pEntities->CreateChildElement("PointLight")->SetAttributeString("ID", "7");
    apContents->GetFirstElement("Misc")->CreateChildElement("Mist")->SetAttributeString("ID", "9");
    // An entity whose file is gone: the map keeps it as well.
    cXmlElement* pGhost = pEntities->CreateChildElement("Entity");
    pGhost->SetAttributeString("ID", "8");
    pGhost->SetAttributeString("Name", "ghost");
    pGhost->SetAttributeString("FileIndex", "-1");
    pGhost->SetAttributeString("Filename", "gone.ent");
  });
  // Parsed now, because the save further down overwrites the file and these elements are what its
  // result is compared with.
  cXmlDocumentTiny edited;
  ASSERT_TRUE(edited.ParseFile(msPath));
  cXmlElement* pEditedContents = edited.GetFirstElement("MapData")->GetFirstElement("MapContents");

  test::cLogCapture log;
  Reload();
  // The section goes on past them, and each kind is named once.
  EXPECT_NE(Find(u"rock"), nullptr);
  cMapObject* pSurvivor = Find(cString::To16Char(sSurvivor));
  ASSERT_NE(pSurvivor, nullptr);
  // Two objects remain, the rock and the third crate. The five kept elements are the two point
  // lights, the chime, the mist and the entity whose file is missing; none of them counts as an
  // object. Two point lights still give a single log line.
  EXPECT_EQ(Main()->GetObjectNum(), 2u);
  EXPECT_EQ(log.CountContaining("Elements <PointLight> are not objects this editor knows: kept as read"), 1);
  EXPECT_EQ(log.CountContaining("Elements <Chime> are not objects this editor knows: kept as read"), 1);
  EXPECT_EQ(log.CountContaining("Elements <Mist> are not objects this editor knows: kept as read"), 1);
  EXPECT_EQ(log.CountContaining("Entity file 'gone.ent' missing"), 1);
  EXPECT_EQ(mpFormat->GetKeptElements().GetNum(), 5u);
  // The crate read after the chime with its ID gave way.
  const uint32_t lSound = static_cast<uint32_t>(std::stoul(
      pEditedContents->GetFirstElement("Entities")->GetFirstElement("Chime")->GetAttributeString("ID")));
  EXPECT_NE(pSurvivor->GetID(), lSound);

  ASSERT_TRUE(mpFormat->Save(msPath));
  cXmlDocumentTiny saved;
  ASSERT_TRUE(saved.ParseFile(msPath));
  cXmlElement* pContents = saved.GetFirstElement("MapData")->GetFirstElement("MapContents");
  cXmlElement* pEntities = pContents->GetFirstElement("Entities");
  EXPECT_EQ(ChildNames(pEntities),
            (std::vector<std::string>{"PointLight", "Chime", "Crate", "PointLight", "Entity"}));
  // The kept ones exactly as the file had them.
  std::vector<cXmlElement*> vKept;
  // The crate is left out on both sides, since its ID changed on loading and it would not match.
  // The rest is paired by position, which is why the counts are compared before the loop.
  for (iXmlNode* pNode : pEntities->GetChildren()) {
    if (pNode->GetValue() != "Crate") vKept.push_back(pNode->ToElement());
  }
  std::vector<cXmlElement*> vRead;
  for (iXmlNode* pNode : pEditedContents->GetFirstElement("Entities")->GetChildren()) {
    if (pNode->GetValue() != "Crate") vRead.push_back(pNode->ToElement());
  }
  vRead.push_back(pEditedContents->GetFirstElement("Misc")->GetFirstElement("Mist"));
  vKept.push_back(pContents->GetFirstElement("Misc")->GetFirstElement("Mist"));
  ASSERT_EQ(vKept.size(), vRead.size());
  for (size_t i = 0; i < vKept.size(); ++i) {
    ASSERT_NE(vKept[i], nullptr);
    EXPECT_EQ(ElementText(vKept[i]), ElementText(vRead[i])) << i;
  }
  // No two elements of the file carry one ID.
  std::set<std::string> setIDs;
  // A set drops repeats, so its size equals the number of elements only when no ID occurs twice.
  // The edited file would fail this, because the chime and the crate shared one.
  size_t lElements = 0;
  for (const char* sSection : {"StaticObjects", "Entities", "Misc"}) {
    for (iXmlNode* pNode : pContents->GetFirstElement(sSection)->GetChildren()) {
      setIDs.insert(pNode->ToElement()->GetAttributeString("ID"));
      ++lElements;
    }
  }
  EXPECT_EQ(setIDs.size(), lElements);
}

TEST_F(VykeMapFileFormatTundraOld, CombosWithoutOrWithATakenIDAreRefusedAloneAndTakeNoMembers) {
  cMapObject* pRock = Make(u"rock", u"Static Object");
  cMapObject* pStone = Make(u"stone", u"Static Object");
  const std::string sRock = std::to_string(pRock->GetID());
  const std::string sStone = std::to_string(pStone->GetID());
  ASSERT_TRUE(mpFormat->Save(msPath));
  EditContents([&](cXmlElement* apContents) {
    cXmlElement* pCombos = apContents->GetFirstElement("StaticObjectCombos");
    // Four entries go in and two may come out: the first with ID 1, and 3. The repeated 1 and the
    // one without an ID are dropped, and their ObjIds must not reach the combo that holds the ID.
    // Combo 3 shows that a missing member list is no reason to refuse.
    cXmlElement* p = pCombos->CreateChildElement("Combo");
    p->SetAttributeInt("ID", 1);
    p->SetAttributeString("ObjIds", sRock + ", " + sStone);
    p = pCombos->CreateChildElement("Combo");  // the same ID again
    p->SetAttributeInt("ID", 1);
    p->SetAttributeString("ObjIds", sRock);
    p = pCombos->CreateChildElement("Combo");  // no ID
    p->SetAttributeString("ObjIds", sStone);
    p = pCombos->CreateChildElement("Combo");
    p->SetAttributeInt("ID", 3);
  });
  Reload();
  ASSERT_EQ(mpMap->GetCombos().size(), 2u);
  cMapObject* pRockBack = Find(u"rock");
  cMapObject* pStoneBack = Find(u"stone");
  EXPECT_EQ(mpMap->GetCombo(1)->GetObjects(), (std::vector<iEdScnObject*>{pRockBack, pStoneBack}));
  EXPECT_NE(mpMap->GetCombo(3), nullptr);
}

TEST_F(VykeMapFileFormatTundraOld, AnEmptyComboListStartsNewCombosAtZero) {
  // Leaves an empty list after a high ID was in use. The reload must not carry anything of that
  // over: the next combo gets 0, not 9 or the 1 that "highest plus one" might suggest.
  ASSERT_TRUE(mpMap->AddCombo(mpMap->CreateCombo(8)));
  mpMap->RemoveCombo(8);
  ASSERT_TRUE(mpFormat->Save(msPath));
  Reload();
  mpHandler->AddAction(mpMap->CreateActionAddStaticObjectCombo());
  ASSERT_EQ(mpMap->GetCombos().size(), 1u);
  EXPECT_EQ(mpMap->GetCombos()[0]->GetID(), 0);
}

TEST_F(VykeMapFileFormatTundraOld, AFileThatIsNotAMapIsRefusedAfterTheSummary) {
  // The first file does not parse, so the missing MapContents is reported for the second alone,
  // while the summary line appears for both. That is why the counts are 1 and 2.
  test::cLogCapture log;
  mFolder.Write("levels/broken.map", "<Map><MapData>");
  EXPECT_FALSE(mpFormat->Load(mFolder.Path("levels/broken.map")));
  mFolder.Write("levels/flat.map", "<Map><MapData FogActive=\"true\"/></Map>");
  EXPECT_FALSE(mpFormat->Load(mFolder.Path("levels/flat.map")));
  EXPECT_EQ(log.CountContaining("MapContents element not found"), 1);
  EXPECT_EQ(log.CountContaining("Old load done, total number of objects: 0"), 2);
}

TEST_F(VykeMapFileFormatTundraOld, TheEnvironmentParticlesComeBackAndAMapWithoutThemHasTheResetOnes) {
  cEdEnvParticlesSettings* pParticles = mpMap->GetEnvParticles();
  ASSERT_NE(pParticles, nullptr);
  // The values are chosen to differ from those after a reset, so that finding them again proves
  // they were read. The settings object itself stays in place through the reloads, unlike map
  // objects, and its pointer remains usable.
  pParticles->SetActive(true);
  pParticles->SetColor(cColor(0.5f, 0.25f, 1, 1));
  pParticles->SetFloat(cEdEnvParticlesSettings::eFloat_BoxDistance, 12);
  pParticles->SetWindVelocity(cVector3f(1, 0, -2));
  pParticles->SetParticleNum(250);
  ASSERT_TRUE(mpFormat->Save(msPath));

  Reload();
  EXPECT_TRUE(pParticles->IsActive());
  EXPECT_EQ(pParticles->GetColor(), cColor(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(pParticles->GetBoxDistance(), 12);
  cVector3f vWind;
  ASSERT_TRUE(pParticles->GetVec3(cEdEnvParticlesSettings::eVec3_Wind, vWind));
  EXPECT_EQ(vWind, cVector3f(1, 0, -2));
  EXPECT_EQ(pParticles->GetParticleNum(), 250);

  // Renaming the element makes a map without particle settings. The box distance must then be the
  // reset's 2 and not the 12 of the load before.
  EditContents([](cXmlElement* apContents) { apContents->GetFirstElement("EnvParticles")->SetValue("Elsewhere"); });
  Reload();
  EXPECT_FALSE(pParticles->IsActive());
  EXPECT_EQ(pParticles->GetBoxDistance(), 2);
}

TEST_F(VykeMapFileFormatTundraOld, TheLoadAfterTheDeepTestReadsTheFileAsItIsThen) {
  Make(u"crate");
  ASSERT_TRUE(mpFormat->Save(msPath));
  // The first text holds the crate alone, the second the crate and the barrel. The object count
  // after a load, 1 or 2, therefore tells which content was read.
  const std::string sOne = ReadText(msPath);
  Make(u"barrel");
  const tWString sOther = mFolder.Path("levels/other.map");
  ASSERT_TRUE(mpFormat->Save(sOther));
  const std::string sTwo = ReadText(sOther);

  struct sCase {
    const char* msName;
    bool mbChangeAfterTest;  // the file is written again between the test and the load
    bool mbTestOther;        // the test was of another map
    size_t mlObjects;
  };
  // Each row rules out reuse of what the deep test read when it no longer fits. If the second row
  // loaded the tested content it would find 1 object instead of 2; if the third loaded the other
  // map it would find 2 instead of 1.
  const sCase vCases[] = {
      {"unchanged", false, false, 1},
      {"changed in between", true, false, 2},
      {"another map tested", false, true, 1},
  };
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mFolder.Write("levels/hall.map", sOne);
    ASSERT_TRUE(mpFormat->CanLoad(c.mbTestOther ? sOther : msPath, true));
    if (c.mbChangeAfterTest) mFolder.Write("levels/hall.map", sTwo);
    Reload();
    EXPECT_EQ(Main()->GetObjectNum(), c.mlObjects);
  }
}

}  // namespace
}  // namespace vyke
