#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackType.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapTestSupport.h"

namespace vyke {
namespace {

std::string Narrow(const tWString& asText) { return cSystem::WideToUtf8(asText); }

std::string ReadText(const tWString& asPath) {
  std::ifstream file(cSystem::WideToUtf8(asPath), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<cXmlElement*> Children(cXmlElement* apParent, const char* asName = nullptr) {
  std::vector<cXmlElement*> vOut;
  if (apParent == nullptr) return vOut;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem && (asName == nullptr || pElem->GetValue() == asName)) vOut.push_back(pElem);
  }
  return vOut;
}

// A map whose root holds "Static Object", "Compound", "Light" (with its child "Point"), and
// "TerrainDecal", which has no type track.
class VykeMapTypeTracks : public ::testing::Test {
 protected:
  void SetUp() override {
    mHome.Folder().Write("editor/default.vks", "void OnStart()\n{\n}\n");
    mHome.Folder().MakeFolder("levels");
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->AddType(new test::cMapBoxType(u"Static Object", "StaticObject"));
    mpMap->AddType(new test::cMapBoxType(u"Compound", "Compound"));
    auto* pLight = new test::cMapBoxType(u"Light", "Light");
    pLight->AddChildType(new test::cMapBoxType(u"Point", "PointLight"));
    mpMap->AddType(pLight);
    mpMap->AddType(new test::cMapBoxType(u"TerrainDecal", "TerrainDecal"));
    AddTypes();
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    msMain = mHome.Folder().Path("levels/hall.vkm");
  }

  // More types of a fixture's own, added before the map builds its formats.
  virtual void AddTypes() {}

  iEdObject* Make(const tWString& asType, const tWString& asName, const tString& asSection = "\x01") {
    iEdObjectData* pData = mpMap->GetTypeByName(asType)->CreateData();
    pData->SetName(asName);
    if (asSection != "\x01") pData->SetString(cEdScnObjRoot::eStrProp_Section, asSection);
    return test::CreateFinishedObject(pData, Main());
  }
  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }
  std::unique_ptr<cXmlDocumentTiny> Parse(const tWString& asPath) {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(asPath)) << Narrow(asPath);
    return pDoc;
  }
  tString Me() const { return mEditor.GetUserId(); }
  // A track file of this map, with the shared ID, holding the given body.
  void WriteTrack(const tString& asSuffix, const tString& asBody, const tString& asFileSuffix = "") {
    mHome.Folder().Write("levels/hall.vkm_" + asSuffix + asFileSuffix,
                         "<VYKEMapTrack_" + asSuffix + " ID=\"" + mpFormat->GetSharedID() + "\" Version=\"1.00\">" +
                             asBody + "</VYKEMapTrack_" + asSuffix + ">");
  }
  bool ParseText(cXmlDocumentTiny& aDoc, const std::string& asText) {
    return aDoc.ParseFile(mHome.Folder().Write("levels/document.xml", asText));
  }
  std::vector<std::string> ObjectNames() {
    std::vector<std::string> vNames;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, true);
    while (it.HasNext()) vNames.push_back(Narrow(it.Next()->GetName()));
    return vNames;
  }

  test::cMapTestHome mHome;
  test::cMapTestEditor mEditor;
  cVykeMap* mpMap = nullptr;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  tWString msMain;
};

TEST_F(VykeMapTypeTracks, OneTrackPerTopLevelTypeWithTheCompoundLast) {
  std::vector<std::string> vNames;
  for (const auto& pTrack : mpFormat->GetTracks()) vNames.push_back(Narrow(pTrack->GetName()));
  // The order they are read in: of two objects with one ID, the later one is redirected. "Area" and the
  // kinds after it are the map's own types, made after the fixture's.
  EXPECT_EQ(vNames, (std::vector<std::string>{"Main/Settings", "Terrain", "StaticObjectBatches", "DetailMeshes",
                                                "StaticObject", "Light", "Area", "Billboard", "ParticleSystem",
                                                "Decal", "Sound", "FogArea", "Primitive", "ExposureArea",
                                                "LensFlare", "Entity", "LightMask", "Compound"}));
  auto* pStatic = dynamic_cast<cVykeMapFileFormatSplitTrackType*>(mpFormat->GetTracks()[4].get());
  ASSERT_NE(pStatic, nullptr);
  EXPECT_EQ(pStatic->GetRootName(), "VYKEMapTrack_StaticObject");
  ASSERT_NE(pStatic->GetFileIndex(), nullptr);
  EXPECT_EQ(pStatic->GetFileIndex()->GetName(), "StaticObjects");
}

TEST_F(VykeMapTypeTracks, TwoUsersGiveTwoSectionsInEveryTrackAndObjectsSortByUnsignedID) {
  mpMap->RegisterUser(u"later@host", 99);
  iEdObject* pHigh = Make(u"Static Object", u"high");
  iEdObject* pLow = Make(u"Static Object", u"low");
  iEdObject* pMid = Make(u"Static Object", u"mid");
  // An ID of a pool from 128 up has the top bit set: signed, it would come first.
  pHigh->SetID(0x80000001u);
  pLow->SetID(0x10000002u);
  pMid->SetID(0x10000005u);
  Make(u"Static Object", u"nobody", "");
  Make(u"Static Object", u"stranger", "visitor@elsewhere");
  Make(u"Light.Point", u"bulb");
  ASSERT_TRUE(mpMap->Save(msMain));

  for (const char* sTrack : {"StaticObject", "Light", "Compound"}) {
    auto pDoc = Parse(msMain + u"_" + cString::To16Char(sTrack));
    std::vector<cXmlElement*> vSections = Children(pDoc.get(), "Section");
    ASSERT_GE(vSections.size(), 2u) << sTrack;
    EXPECT_EQ(vSections[0]->GetAttributeString("Name", ""), Me()) << sTrack;
    EXPECT_EQ(vSections[1]->GetAttributeString("Name", ""), "later@host") << sTrack;
    EXPECT_NE(vSections[1]->GetFirstElement("Objects"), nullptr) << sTrack;
  }

  auto pStatic = Parse(msMain + u"_StaticObject");
  std::vector<cXmlElement*> vSections = Children(pStatic.get(), "Section");
  ASSERT_EQ(vSections.size(), 3u);
  // Each section has its file index part ahead of its objects.
  EXPECT_EQ(Children(vSections[1]).front()->GetValue(), "FileIndex_StaticObjects");
  EXPECT_TRUE(Children(vSections[1]->GetFirstElement("Objects")).empty());
  std::vector<uint32_t> vIDs;
  std::vector<std::string> vMine;
  for (cXmlElement* pElem : Children(vSections[0]->GetFirstElement("Objects"))) {
    vIDs.push_back(pElem->GetAttributeUInt("ID", 0));
    vMine.push_back(pElem->GetAttributeString("Name", ""));
    EXPECT_EQ(pElem->GetAttribute("Section"), nullptr);
  }
  // Unsectioned objects go to the first user.
  ASSERT_EQ(vMine.size(), 4u);
  EXPECT_NE(std::find(vMine.begin(), vMine.end(), "nobody"), vMine.end());
  EXPECT_TRUE(std::is_sorted(vIDs.begin(), vIDs.end()));
  EXPECT_EQ(vMine.back(), "high");
  EXPECT_EQ(vSections[2]->GetAttributeString("Name", ""), "visitor@elsewhere");
  EXPECT_EQ(Children(vSections[2]->GetFirstElement("Objects")).size(), 1u);

  auto pLight = Parse(msMain + u"_Light");
  std::vector<cXmlElement*> vLight = Children(pLight.get());
  ASSERT_FALSE(vLight.empty());
  EXPECT_EQ(vLight.front()->GetValue(), "IrradianceSets");
  EXPECT_EQ(Children(Children(pLight.get(), "Section")[0]->GetFirstElement("Objects"), "PointLight").size(), 1u);
  // Terrain decals have no type track of their own.
  EXPECT_FALSE(cSystem::FileExists(msMain + u"_TerrainDecal"));
}

TEST_F(VykeMapTypeTracks, ObjectsComeBackInTheirSectionsAndUnknownElementsAreKept) {
  mpMap->RegisterUser(u"later@host", 99);
  Make(u"Static Object", u"mine");
  ASSERT_TRUE(mpMap->Save(msMain));
  const tString sLater = Narrow(u"later@host");
  WriteTrack("StaticObject",
             "<Section Name=\"" + Me() + "\"><Objects><StaticObject ID=\"268435457\" Name=\"mine\"/>"
             "<Tree ID=\"7\" Name=\"oak\"/></Objects></Section>"
             "<Section Name=\"" + sLater + "\"><Objects><StaticObject ID=\"285212673\" Name=\"theirs\"/>"
             "</Objects></Section>"
             "<Section><Objects><StaticObject ID=\"285212673\" Name=\"nameless\"/></Objects></Section>");
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(log.CountContaining("Elements <Tree> are not objects this editor knows: kept as read"), 1);
  auto* pStaticTrack = dynamic_cast<cVykeMapFileFormatSplitTrackType*>(mpFormat->GetTracks()[4].get());
  ASSERT_NE(pStaticTrack, nullptr);
  ASSERT_EQ(pStaticTrack->GetKeptElements().GetNum(), 1u);
  EXPECT_EQ(pStaticTrack->GetKeptElements().GetAll()[0].msSection, Me());

  iEdObject* pMine = Main()->GetObjectByID(268435457u);
  iEdObject* pTheirs = Main()->GetObjectByID(285212673u);
  ASSERT_NE(pMine, nullptr);
  ASSERT_NE(pTheirs, nullptr);
  EXPECT_EQ(pMine->GetName(), u"mine");
  EXPECT_EQ(pTheirs->GetName(), u"theirs");
  tString sSection;
  pTheirs->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
  EXPECT_EQ(sSection, sLater);
  // A section without a name belongs to the first user, with a new ID from his pool.
  iEdObject* pNameless = nullptr;
  cEdObjectIterator it;
  Main()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    if (pObject->GetName() == u"nameless") pNameless = pObject;
  }
  ASSERT_NE(pNameless, nullptr);
  pNameless->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
  EXPECT_EQ(sSection, Me());
  EXPECT_EQ(pNameless->GetID() >> 24, 16u);
  EXPECT_NE(pNameless->GetID(), 285212673u);

  // The older layout without sections puts everything into the current user's section.
  WriteTrack("StaticObject", "<Objects><StaticObject ID=\"268435460\" Name=\"old\"/></Objects>");
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"old"}));
  Main()->GetObjectByID(268435460u)->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
  EXPECT_EQ(sSection, Me());
}

// The eight cases of one ID, with the local copy L (".mine"), the base B (lower revision) and the
// incoming revision I (higher revision); "newer" is a higher ModStamp. B has every object
// active at the origin; L switches "Active" off, I moves it to (1, 2, 3).
TEST_F(VykeMapTypeTracks, UnknownElementsAndTracksOfKindsWithoutATypeAreKeptAndTheirIDsReserved) {
  mpMap->RegisterUser(u"later@host", 99);
  ASSERT_TRUE(mpMap->Save(msMain));
  const tString sLater = Narrow(u"later@host");
  // IDs of the current user's pool 16: 0x10000001, 3, 5, and 0x1000000E in the kept track.
  WriteTrack("StaticObject",
             "<Section Name=\"" + Me() + "\"><Objects><StaticObject ID=\"268435461\" Name=\"five\"/>"
             "<StaticObject ID=\"268435457\" Name=\"one\"/>"
             "<Tree ID=\"268435459\" Name=\"oak\" Leaves=\"red\"><Branch Count=\"3\"/>bark</Tree></Objects></Section>"
             "<Section Name=\"" + sLater + "\"><Objects><Bush ID=\"285212674\" Name=\"box\"/></Objects></Section>");
  // Read after the static objects: the lamps with the IDs of the tree and of the kept track give way.
  WriteTrack("Light",
             "<Section Name=\"" + Me() + "\"><Objects><PointLight ID=\"268435459\" Name=\"lamp\"/>"
             "<PointLight ID=\"268435470\" Name=\"lamp2\"/></Objects></Section>");
  WriteTrack("Chime", "<Section Name=\"" + Me() + "\"><Objects><Chime ID=\"268435470\" Name=\"hum\"/>"
                      "</Objects></Section>");
  const std::string sSound = ReadText(msMain + u"_Chime");
  // A track of a kind without type left by another map is none of this map's.
  mHome.Folder().Write("levels/hall.vkm_Ghost", "<VYKEMapTrack_Ghost ID=\"other\" Version=\"1.00\"/>");
  // Not a track: left alone.
  mHome.Folder().Write("levels/hall.vkm_Notes", "<Notes/>");

  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(log.CountContaining("Elements <Tree> are not objects this editor knows: kept as read"), 1);
  EXPECT_EQ(log.CountContaining("Elements <Bush> are not objects this editor knows: kept as read"), 1);
  EXPECT_EQ(log.CountContaining("Track Chime is of objects this editor knows no type of: kept as read"), 1);
  std::vector<std::string> vTracks;
  for (const auto& pTrack : mpFormat->GetTracks()) vTracks.push_back(Narrow(pTrack->GetName()));
  EXPECT_EQ(std::count(vTracks.begin(), vTracks.end(), "Chime"), 1);
  EXPECT_EQ(std::count(vTracks.begin(), vTracks.end(), "Ghost"), 0);
  EXPECT_EQ(std::count(vTracks.begin(), vTracks.end(), "Notes"), 0);
  for (const char* sLamp : {"lamp", "lamp2"}) {
    iEdObject* pLamp = nullptr;
    cEdObjectIterator it;
    Main()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (Narrow(pObject->GetName()) == sLamp) pLamp = pObject;
    }
    ASSERT_NE(pLamp, nullptr) << sLamp;
    EXPECT_NE(pLamp->GetID(), 268435459u) << sLamp;
    EXPECT_NE(pLamp->GetID(), 268435470u) << sLamp;
  }

  // A new static object, made as an edit is, makes the track be written: the kept elements go
  // back in ID order in their sections, as read.
  Main()->DoModify(nullptr);
  iEdObject* pNew = Make(u"Static Object", u"new");
  ASSERT_NE(pNew, nullptr);
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pStatic = Parse(msMain + u"_StaticObject");
  std::vector<cXmlElement*> vSections = Children(pStatic.get(), "Section");
  ASSERT_EQ(vSections.size(), 2u);
  std::vector<std::string> vMine;
  for (cXmlElement* pElem : Children(vSections[0]->GetFirstElement("Objects"))) {
    vMine.push_back(pElem->GetAttributeString("Name"));
  }
  EXPECT_EQ(vMine, (std::vector<std::string>{"one", "oak", "five", "new"}));
  cXmlElement* pTree = Children(vSections[0]->GetFirstElement("Objects"), "Tree")[0];
  EXPECT_EQ(pTree->GetAttributeOrder(), (tStringList{"ID", "Name", "Leaves"}));
  EXPECT_EQ(pTree->GetAttributeString("Leaves"), "red");
  ASSERT_NE(pTree->GetFirstElement("Branch"), nullptr);
  EXPECT_EQ(pTree->GetFirstElement("Branch")->GetAttributeString("Count"), "3");
  ASSERT_NE(pTree->GetFirstText(), nullptr);
  EXPECT_EQ(pTree->GetFirstText()->GetValue(), "bark");
  EXPECT_EQ(vSections[1]->GetAttributeString("Name"), sLater);
  ASSERT_EQ(Children(vSections[1]->GetFirstElement("Objects"), "Bush").size(), 1u);
  // The kept track is not touched by a save of the same map.
  EXPECT_EQ(ReadText(msMain + u"_Chime"), sSound);
  if (cSystem::FileExists(msMain + u"_Ghost")) {
    EXPECT_EQ(Parse(msMain + u"_Ghost")->GetAttributeString("ID"), "other");
  }

  // Saved under a new name, the map has a new shared ID, which the kept track follows.
  const tWString sCopy = mHome.Folder().Path("levels/copy.vkm");
  mpFormat->ClearSharedState();
  ASSERT_TRUE(mpMap->Save(sCopy));
  auto pCopied = Parse(sCopy + u"_Chime");
  EXPECT_EQ(pCopied->GetAttributeString("ID"), mpFormat->GetSharedID());
  std::vector<cXmlElement*> vSound = Children(Children(pCopied.get(), "Section")[0]->GetFirstElement("Objects"));
  ASSERT_EQ(vSound.size(), 1u);
  EXPECT_EQ(vSound[0]->GetAttributeString("Name"), "hum");
  EXPECT_EQ(ReadText(msMain + u"_Chime"), sSound);
}

// No pool reserves the IDs of pools the map has no user for, here pool 5 (0x05000001 and
// 0x05000002): kept elements and kept track files of every track still never share one, and a
// link to one kept in another track stays in the file.
TEST_F(VykeMapTypeTracks, KeptIDsOutsideEveryPoolAreOneMapsAcrossAllTracks) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const auto Objects = [&](const std::string& asObjects) {
    return "<Section Name=\"" + Me() + "\"><Objects>" + asObjects + "</Objects></Section>";
  };
  WriteTrack("StaticObject", Objects("<StaticObject ID=\"268435457\" Name=\"holder\"><Children>"
                                     "<Child ID=\"83886082\"/></Children></StaticObject>"
                                     "<Tree ID=\"83886081\" Name=\"oak\"/>"));
  WriteTrack("Light", Objects("<Bush ID=\"83886081\" Name=\"bush\"/>"));
  WriteTrack("Compound", Objects("<Rock ID=\"83886082\" Name=\"rock\"/>"));
  WriteTrack("Chime", Objects("<Chime ID=\"83886082\" Name=\"hum\"/>"));

  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  mpMap->FinishAllObjects(true);
  // The static objects are read before the lights, and the kept track files before both.
  EXPECT_EQ(log.CountContaining("Kept element <Bush> with ID 83886081 clashes with another"), 1);
  EXPECT_EQ(log.CountContaining("Kept element <Rock> with ID 83886082 clashes with another"), 1);
  EXPECT_EQ(log.CountContaining("Kept element <Tree>"), 0);
  // Every track is written again, as for a user new to the map.
  mpMap->RegisterUser(u"visitor@far", 1);
  ASSERT_TRUE(mpMap->Save(msMain));

  std::map<std::string, uint32_t> mapIDs;
  std::multiset<uint32_t> setIDs;
  for (const char16_t* sTrack : {u"_StaticObject", u"_Light", u"_Compound", u"_Chime"}) {
    auto pDoc = Parse(msMain + sTrack);
    for (cXmlElement* pSection : Children(pDoc.get(), "Section")) {
      for (cXmlElement* pElem : Children(pSection->GetFirstElement("Objects"))) {
        mapIDs[pElem->GetAttributeString("Name")] = pElem->GetAttributeUInt("ID");
        setIDs.insert(pElem->GetAttributeUInt("ID"));
        if (pElem->GetAttributeString("Name") != "holder") continue;
        std::vector<uint32_t> vChildren;
        for (cXmlElement* pChild : Children(pElem->GetFirstElement("Children"), "Child")) {
          vChildren.push_back(pChild->GetAttributeUInt("ID"));
        }
        EXPECT_EQ(vChildren, (std::vector<uint32_t>{83886082u}));
      }
    }
  }
  EXPECT_EQ(mapIDs.size(), 5u);
  for (const auto& [sName, lID] : mapIDs) EXPECT_EQ(setIDs.count(lID), 1u) << sName;
  EXPECT_EQ(mapIDs["oak"], 83886081u);
  EXPECT_EQ(mapIDs["hum"], 83886082u);
  // Those that gave way took IDs of the current user's pool 16.
  EXPECT_EQ(mapIDs["bush"] >> 24, 16u);
  EXPECT_EQ(mapIDs["rock"] >> 24, 16u);
}

TEST_F(VykeMapTypeTracks, AConflictMergesObjectByObjectOnModStamp) {
  ASSERT_TRUE(mpMap->Save(msMain));
  struct tCase {
    unsigned mlN;
    int mlL, mlB, mlI;  // ModStamps; 0 = missing
    const char* msExpect;  // "I": I's values, "M": merged, "L": L's values, "-": no object
  };
  const std::vector<tCase> vCases = {
      {1, 10, 0, 20, "I"},   // I newer than L, no base: I unchanged
      {2, 10, 5, 20, "M"},   // I newer than L, base present: three-way merge
      {3, 30, 5, 20, "M"},   // L not older, base older than I: three-way merge
      {4, 30, 0, 20, "L"},   // L not older, no base: L stays
      {5, 0, 5, 20, "-"},    // deleted locally: stays deleted
      {6, 0, 0, 20, "I"},    // new in I: added
      {7, 10, 5, 0, "-"},    // deleted in I: removed
      {8, 10, 0, 0, "L"},    // made locally after the base: stays
  };
  auto Element = [](unsigned alN, int alStamp, bool abActive, const char* asPos) {
    return "<StaticObject ID=\"" + std::to_string(0x10000000u + alN) + "\" Name=\"o" + std::to_string(alN) +
           "\" ModStamp=\"" + std::to_string(alStamp) + "\" Active=\"" + (abActive ? "true" : "false") +
           "\" WorldPos=\"" + asPos + "\"/>";
  };
  std::string sMine, sBase, sIncoming;
  for (const tCase& c : vCases) {
    if (c.mlL) sMine += Element(c.mlN, c.mlL, false, "0 0 0");
    if (c.mlB) sBase += Element(c.mlN, c.mlB, true, "0 0 0");
    if (c.mlI) sIncoming += Element(c.mlN, c.mlI, true, "1 2 3");
  }
  auto Section = [&](const std::string& asObjects) {
    return "<Section Name=\"" + Me() + "\"><Objects>" + asObjects + "</Objects></Section>";
  };
  mHome.Folder().Write("levels/hall.vkm_StaticObject", "<<<<<<< .mine\nnot xml");
  WriteTrack("StaticObject", Section(sMine), ".mine");
  WriteTrack("StaticObject", Section(sBase), ".r5");
  WriteTrack("StaticObject", Section(sIncoming), ".r12");

  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_TRUE(mpMap->IsModified());
  for (const tCase& c : vCases) {
    SCOPED_TRACE("object " + std::to_string(c.mlN));
    auto* pObject = dynamic_cast<iEdScnObject*>(Main()->GetObjectByID(0x10000000u + c.mlN));
    if (std::string(c.msExpect) == "-") {
      EXPECT_EQ(pObject, nullptr);
      continue;
    }
    ASSERT_NE(pObject, nullptr);
    const bool bMoved = pObject->GetTranslation() == cVector3f(1, 2, 3);
    const std::string sExpect = c.msExpect;
    EXPECT_EQ(bMoved, sExpect != "L");
    EXPECT_EQ(pObject->IsActive(), sExpect == "I");
  }
  // The merged track is written at the next save, whatever changed.
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = Parse(msMain + u"_StaticObject");
  EXPECT_EQ(Children(Children(pDoc.get(), "Section")[0]->GetFirstElement("Objects")).size(), 6u);
}

// The same eight cases for elements no type reads, in a conflict at load and in a revision
// arriving while the map is open. A kept element cannot be merged, so where both copies changed
// the one changed last is taken whole.
TEST_F(VykeMapTypeTracks, ElementsWithoutATypeOfAnIncomingRevisionAreMergedOnModStampAndKept) {
  ASSERT_TRUE(mpMap->Save(msMain));
  struct tCase {
    unsigned mlN;
    int mlL, mlB, mlI;     // ModStamps; 0 = missing
    const char* msExpect;  // whose copy the map keeps: "I", "L", or "-" for none
  };
  const std::vector<tCase> vCases = {
      {1, 10, 0, 20, "I"}, {2, 10, 5, 20, "I"}, {3, 30, 5, 20, "L"}, {4, 30, 0, 20, "L"},
      {5, 0, 5, 20, "-"},  {6, 0, 0, 20, "I"},  {7, 10, 5, 0, "-"},  {8, 10, 0, 0, "L"},
  };
  auto Element = [](unsigned alN, int alStamp, const char* asLeaves) {
    return "<Tree ID=\"" + std::to_string(0x10000000u + alN) + "\" Name=\"t" + std::to_string(alN) +
           "\" ModStamp=\"" + std::to_string(alStamp) + "\" Leaves=\"" + asLeaves + "\"/>";
  };
  std::string sMine, sBase, sIncoming;
  for (const tCase& c : vCases) {
    if (c.mlL) sMine += Element(c.mlN, c.mlL, "mine");
    if (c.mlB) sBase += Element(c.mlN, c.mlB, "base");
    if (c.mlI) sIncoming += Element(c.mlN, c.mlI, "incoming");
  }
  // Objects the merge takes keep their links to kept elements: one new in the incoming revision
  // with t8 as child, one the incoming revision changed to have t6 as child.
  auto Parent = [](unsigned alN, const char* asName, int alStamp, unsigned alChild) {
    return "<StaticObject ID=\"" + std::to_string(0x10000000u + alN) + "\" Name=\"" + asName + "\" ModStamp=\"" +
           std::to_string(alStamp) + "\"><Children><Child ID=\"" + std::to_string(0x10000000u + alChild) +
           "\"/></Children></StaticObject>";
  };
  sIncoming += Parent(16, "adopter", 20, 8) + Parent(17, "changer", 20, 6);
  sMine += "<StaticObject ID=\"" + std::to_string(0x10000000u + 17) + "\" Name=\"changer\" ModStamp=\"10\"/>";
  auto Section = [&](const std::string& asObjects) {
    return "<Section Name=\"" + Me() + "\"><Objects>" + asObjects + "</Objects></Section>";
  };

  for (const char* sWay : {"conflict at load", "revision while open"}) {
    SCOPED_TRACE(sWay);
    test::cLogCapture log;
    if (sWay == std::string("conflict at load")) {
      mHome.Folder().Write("levels/hall.vkm_StaticObject", "<<<<<<< .mine\nnot xml");
      WriteTrack("StaticObject", Section(sMine), ".mine");
      WriteTrack("StaticObject", Section(sBase), ".r5");
      WriteTrack("StaticObject", Section(sIncoming), ".r12");
      ASSERT_TRUE(mpMap->Load(msMain));
    } else {
      WriteTrack("StaticObject", Section(sMine));
      ASSERT_TRUE(mpMap->Load(msMain));
      auto* pTrack = dynamic_cast<cVykeMapFileFormatSplitTrackType*>(mpFormat->GetTracks()[4].get());
      ASSERT_NE(pTrack, nullptr);
      ASSERT_EQ(pTrack->GetName(), u"StaticObject");
      cXmlDocumentTiny base, revision;
      ASSERT_TRUE(ParseText(base, "<VYKEMapTrack_StaticObject>" + Section(sBase) + "</VYKEMapTrack_StaticObject>"));
      ASSERT_TRUE(
          ParseText(revision, "<VYKEMapTrack_StaticObject>" + Section(sIncoming) + "</VYKEMapTrack_StaticObject>"));
      cVykeMapMergeResults results;
      pTrack->MergeRevisions(&base, &revision, results);
      // The kept elements are merged by the track itself; the objects are the caller's to apply,
      // as the sync does.
      ASSERT_EQ(results.mvAdded.size(), 1u);
      ASSERT_EQ(results.mvChanged.size(), 1u);
      EXPECT_TRUE(results.msetRemove.empty());
      iEdObject* pOld = Main()->GetObjectByID(results.mvChanged[0]->GetID());
      ASSERT_NE(pOld, nullptr);
      Main()->DestroyObject(pOld, true, false);
      for (auto* pList : {&results.mvAdded, &results.mvChanged}) {
        for (auto& pData : *pList) {
          iEdObject* pObject = pData->CreateObject(Main(), nullptr, false);
          ASSERT_NE(pObject, nullptr);
          pData.release();
          pObject->FinishCreation(true);
        }
      }
      for (const auto& pAny : mpFormat->GetTracks()) pAny->OnMergeApplied();
    }
    EXPECT_EQ(log.CountContaining("unsupported type"), 0);
    // Written at the next save, though no object changed.
    ASSERT_TRUE(mpMap->Save(msMain));
    auto pDoc = Parse(msMain + u"_StaticObject");
    std::vector<cXmlElement*> vSections = Children(pDoc.get(), "Section");
    ASSERT_FALSE(vSections.empty());
    EXPECT_EQ(vSections[0]->GetAttributeString("Name"), Me());
    std::map<std::string, std::string> mapLeaves;
    for (cXmlElement* pTree : Children(vSections[0]->GetFirstElement("Objects"), "Tree")) {
      EXPECT_EQ(pTree->GetAttributeUInt("ID") - 0x10000000u, std::stoul(pTree->GetAttributeString("Name").substr(1)));
      mapLeaves[pTree->GetAttributeString("Name")] = pTree->GetAttributeString("Leaves");
    }
    for (const auto& [sParent, lChild] : {std::pair<std::string, unsigned>{"adopter", 8}, {"changer", 6}}) {
      SCOPED_TRACE(sParent);
      cXmlElement* pParent = nullptr;
      for (cXmlElement* pElem : Children(vSections[0]->GetFirstElement("Objects"), "StaticObject")) {
        if (pElem->GetAttributeString("Name") == sParent) pParent = pElem;
      }
      ASSERT_NE(pParent, nullptr);
      std::vector<uint32_t> vChildren;
      for (cXmlElement* pChild : Children(pParent->GetFirstElement("Children"), "Child")) {
        vChildren.push_back(pChild->GetAttributeUInt("ID"));
      }
      EXPECT_EQ(vChildren, (std::vector<uint32_t>{0x10000000u + lChild}));
    }
    for (const tCase& c : vCases) {
      SCOPED_TRACE("element " + std::to_string(c.mlN));
      const std::string sName = "t" + std::to_string(c.mlN);
      const std::string sExpect = c.msExpect;
      if (sExpect == "-") {
        EXPECT_EQ(mapLeaves.count(sName), 0u);
      } else {
        EXPECT_EQ(mapLeaves[sName], sExpect == "I" ? "incoming" : "mine");
      }
    }
  }
}

TEST_F(VykeMapTypeTracks, AnIncomingRevisionWithoutSectionsReplacesTheTrack) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const std::string sMine = "<Section Name=\"" + Me() + "\"><Objects><StaticObject ID=\"268435457\" Name=\"local\"/>"
                            "<Tree ID=\"268435458\" Name=\"local oak\"/></Objects></Section>";
  mHome.Folder().Write("levels/hall.vkm_StaticObject", "<<<<<<< .mine\nnot xml");
  WriteTrack("StaticObject", sMine, ".mine");
  WriteTrack("StaticObject", sMine, ".r1");
  WriteTrack("StaticObject",
             "<Objects><StaticObject ID=\"268435459\" Name=\"incoming\"/><Tree ID=\"268435460\" Name=\"oak\"/></Objects>",
             ".r2");
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"incoming"}));
  tString sSection;
  Main()->GetObjectByID(268435459u)->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
  EXPECT_EQ(sSection, Me());
  // What the track keeps is the incoming revision's, in the same section as its objects.
  auto* pTrack = dynamic_cast<cVykeMapFileFormatSplitTrackType*>(mpFormat->GetTracks()[4].get());
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeptElements().GetNum(), 1u);
  const cEdKeptElements::sKept& kept = pTrack->GetKeptElements().GetAll()[0];
  EXPECT_EQ(kept.mpElement->GetAttributeString("Name"), "oak");
  EXPECT_EQ(kept.mpElement->GetAttributeUInt("ID"), 268435460u);
  EXPECT_EQ(kept.msSection, Me());
}

// Objects without a Location, or whose Location another object of the same pool holds, take the
// head of their pool's free list at the save. Placing one at slot 3 grows the space to 19 slots,
// so the others get 18 and 17.
TEST_F(VykeMapTypeTracks, TheSaveGivesFreeLocationsToObjectsWithoutOne) {
  iEdObject* pA = Make(u"Static Object", u"a");
  iEdObject* pB = Make(u"Static Object", u"b");
  iEdObject* pC = Make(u"Static Object", u"c");
  pA->SetPropertyInt(cEdScnObjRoot::eIntProp_Location, 3);
  pB->SetPropertyInt(cEdScnObjRoot::eIntProp_Location, 3);
  ASSERT_TRUE(mpMap->Save(msMain));
  int lA = 0, lB = 0, lC = 0;
  pA->GetPropertyInt(cEdScnObjRoot::eIntProp_Location, lA);
  pB->GetPropertyInt(cEdScnObjRoot::eIntProp_Location, lB);
  pC->GetPropertyInt(cEdScnObjRoot::eIntProp_Location, lC);
  // One of a and b keeps 3 (the container's order decides which); the other and c take 18 and 17.
  std::vector<int> vAll = {lA, lB, lC};
  std::sort(vAll.begin(), vAll.end());
  EXPECT_EQ(vAll, (std::vector<int>{3, 17, 18}));
  EXPECT_TRUE(lA == 3 || lB == 3);
  // The Location travels in the object's "UID".
  const uint32_t lCID = pC->GetID();
  ASSERT_TRUE(mpMap->Load(msMain));
  int lLoaded = -1;
  ASSERT_NE(Main()->GetObjectByID(lCID), nullptr);
  Main()->GetObjectByID(lCID)->GetPropertyInt(cEdScnObjRoot::eIntProp_Location, lLoaded);
  EXPECT_EQ(lLoaded, lC);
}

// A lamp applies "Active" with the values that follow the appearance (list 1).
class cLampType : public iEdScnObjType {
 public:
  cLampType() : iEdScnObjType(u"Lamp", "Lamp") { AddBoolProperty(iEdScnObject::kPropActive, "Active", true, 1); }
  iEdObjectData* CreateTypeSpecificData() override { return new test::cMapBoxData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

class VykeMapTypeTracksWithLamps : public VykeMapTypeTracks {
 protected:
  void AddTypes() override { mpMap->AddType(new cLampType()); }
};

class VykeMapTypeTracksWithSounds : public VykeMapTypeTracks {
 protected:
  void AddTypes() override { mpMap->AddType(new test::cMapBoxType(u"Sound", "Sound")); }
};

// A kind whose data reads but makes no object.
class cPumpData : public test::cMapBoxData {
 public:
  using cMapBoxData::cMapBoxData;
  iEdObject* CreateTypeSpecificObject() override { return nullptr; }
};

class cPumpType : public test::cMapBoxType {
 public:
  cPumpType() : cMapBoxType(u"Pump", "Pump") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cPumpData(this); }
};

class VykeMapTypeTracksWithPumps : public VykeMapTypeTracks {
 protected:
  void AddTypes() override { mpMap->AddType(new cPumpType()); }
};

// The read marks each element with its section; one that makes no object is kept without that
// mark, with its attributes as the file has them and in their order.
TEST_F(VykeMapTypeTracksWithPumps, AnElementThatMakesNoObjectIsKeptAsTheFileHasIt) {
  ASSERT_TRUE(mpMap->Save(msMain));
  WriteTrack("Pump", "<Section Name=\"" + Me() + "\"><Objects><Pump ID=\"268435480\" Name=\"a\" Zed=\"1\"/>"
                     "<Pump ID=\"268435481\" Name=\"b\" Section=\"old\" Zed=\"2\"/></Objects></Section>");
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  const cVykeMapFileFormatSplitTrackType* pTrack = nullptr;
  for (const auto& p : mpFormat->GetTracks()) {
    if (p->GetName() == u"Pump") pTrack = dynamic_cast<const cVykeMapFileFormatSplitTrackType*>(p.get());
  }
  ASSERT_NE(pTrack, nullptr);
  const auto& vKept = pTrack->GetKeptElements().GetAll();
  ASSERT_EQ(vKept.size(), 2u);
  const std::vector<std::vector<std::string>> vExpected = {{"ID", "Name", "Zed"}, {"ID", "Name", "Section", "Zed"}};
  for (size_t i = 0; i < vKept.size(); ++i) {
    std::vector<std::string> vNames;
    for (const tXmlAttribute& attribute : vKept[i].mpElement->GetAttributes()) vNames.push_back(attribute.msName);
    EXPECT_EQ(vNames, vExpected[i]) << i;
    EXPECT_EQ(vKept[i].msSection, Me());
  }
  EXPECT_STREQ(vKept[1].mpElement->GetAttribute("Section"), "old");
  EXPECT_EQ(Main()->GetObjectByID(268435480u), nullptr);
}

// The same file a map without sounds keeps as read is a track of objects once the kind exists.
TEST_F(VykeMapTypeTracksWithSounds, ATrackOfAKindBuiltSinceLoadsAsObjects) {
  ASSERT_TRUE(mpMap->Save(msMain));
  WriteTrack("Sound", "<Section Name=\"" + Me() + "\"><Objects><Sound ID=\"268435470\" Name=\"hum\"/>"
                      "</Objects></Section>");
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(log.CountContaining("kept as read"), 0);
  ASSERT_NE(Main()->GetObjectByID(268435470u), nullptr);
  EXPECT_EQ(Main()->GetObjectByID(268435470u)->GetName(), u"hum");
  size_t lSoundTracks = 0;
  for (const auto& pTrack : mpFormat->GetTracks()) {
    if (pTrack->GetName() == u"Sound") {
      ++lSoundTracks;
      EXPECT_NE(dynamic_cast<cVykeMapFileFormatSplitTrackType*>(pTrack.get()), nullptr);
    }
  }
  EXPECT_EQ(lSoundTracks, 1u);
}

// A kind whose data does not read an element marked "Broken".
class cValveData : public test::cMapBoxData {
 public:
  using cMapBoxData::cMapBoxData;
  bool LoadFromElement(const cXmlElement* apElement) override {
    return apElement && apElement->GetAttribute("Broken") == nullptr && cMapBoxData::LoadFromElement(apElement);
  }
};

class cValveType : public test::cMapBoxType {
 public:
  cValveType() : cMapBoxType(u"Valve", "Valve") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cValveData(this); }
};

class VykeMapTypeTracksWithValves : public VykeMapTypeTracks {
 protected:
  void AddTypes() override { mpMap->AddType(new cValveType()); }
};

// An incoming element whose data does not read ends the merge there: the conflict merge fails,
// and neither merge lists for removal the objects it never came to, though the base has them.
TEST_F(VykeMapTypeTracksWithValves, AMergeStopsAtAnElementThatDoesNotReadAndRemovesNothing) {
  ASSERT_TRUE(mpMap->Save(msMain));
  auto Valve = [](unsigned alN, int alStamp, const char* asExtra = "") {
    return "<Valve ID=\"" + std::to_string(0x10000000u + alN) + "\" Name=\"v" + std::to_string(alN) +
           "\" ModStamp=\"" + std::to_string(alStamp) + "\"" + asExtra + "/>";
  };
  auto Track = [&](const std::string& asObjects) {
    return "<VYKEMapTrack_Valve><Section Name=\"" + Me() + "\"><Objects>" + asObjects +
           "</Objects></Section></VYKEMapTrack_Valve>";
  };
  WriteTrack("Valve", "<Section Name=\"" + Me() + "\"><Objects>" + Valve(1, 10) + Valve(3, 10) + "</Objects></Section>");
  ASSERT_TRUE(mpMap->Load(msMain));
  iVykeMapFileFormatSplitTrack* pTrack = nullptr;
  for (const auto& p : mpFormat->GetTracks()) {
    if (p->GetName() == u"Valve") pTrack = p.get();
  }
  ASSERT_NE(pTrack, nullptr);
  cXmlDocumentTiny base, incoming;
  ASSERT_TRUE(ParseText(base, Track(Valve(1, 5) + Valve(3, 5))));
  ASSERT_TRUE(ParseText(incoming, Track(Valve(1, 20) + Valve(2, 20, " Broken=\"1\"") + Valve(4, 20))));

  cVykeMapMergeResults merged;
  EXPECT_FALSE(pTrack->Merge(&incoming, &base, merged));
  cVykeMapMergeResults revisions;
  pTrack->MergeRevisions(&base, &incoming, revisions);
  for (cVykeMapMergeResults* pResults : {&merged, &revisions}) {
    // Valve 1 came before the broken one; valve 4 after it is not read.
    ASSERT_EQ(pResults->mvChanged.size(), 1u);
    EXPECT_EQ(pResults->mvChanged[0]->GetID(), 0x10000001u);
    EXPECT_TRUE(pResults->mvAdded.empty());
    EXPECT_TRUE(pResults->msetRemove.empty());
  }
}

TEST_F(VykeMapTypeTracksWithLamps, ApplyingADocumentSetsItsValuesOnLiveObjectsThatKeepPlaceAndName) {
  iEdObject* pLamp = Make(u"Lamp", u"desk");
  const uint32_t lID = pLamp->GetID();
  iVykeMapFileFormatSplitTrack* pTrack = nullptr;
  for (const auto& p : mpFormat->GetTracks()) {
    if (p->GetName() == u"Lamp") pTrack = p.get();
  }
  ASSERT_NE(pTrack, nullptr);
  cXmlDocumentTiny doc;
  ASSERT_TRUE(ParseText(doc, "<VYKEMapTrack_Lamp><Objects><Lamp ID=\"" + std::to_string(lID) +
                              "\" Name=\"other\" Active=\"false\" WorldPos=\"5 6 7\"/>"
                              "<Lamp ID=\"12345\" Name=\"nobody\" Active=\"false\"/><Tree ID=\"7\"/></Objects>"
                              "</VYKEMapTrack_Lamp>"));
  EXPECT_TRUE(pTrack->ApplyToObjects(&doc));
  bool bActive = true;
  ASSERT_TRUE(pLamp->GetPropertyBool(iEdScnObject::kPropActive, bActive));
  EXPECT_FALSE(bActive);
  EXPECT_EQ(pLamp->GetName(), u"desk");
  EXPECT_EQ(static_cast<iEdScnObject*>(pLamp)->GetTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(Main()->GetObjectNum(), 1u);
  // Every other track has nothing of its own to apply.
  EXPECT_TRUE(mpFormat->GetTracks().front()->ApplyToObjects(&doc));
}

// The element with its attributes sorted and its children in order, so two elements compare as text.
std::string Describe(const cXmlElement* apElement) {
  std::vector<std::string> vAttributes;
  for (const tXmlAttribute& attribute : apElement->GetAttributes())
    vAttributes.push_back(tString(attribute.msName) + "=" + tString(attribute.msValue));
  std::sort(vAttributes.begin(), vAttributes.end());
  std::string sOut = "<" + apElement->GetValue();
  for (const std::string& sAttribute : vAttributes) sOut += " " + sAttribute;
  sOut += ">";
  for (iXmlNode* pNode : apElement->GetChildren()) {
    if (const cXmlElement* pChild = pNode->ToElement()) sOut += Describe(pChild);
    else sOut += pNode->GetValue();
  }
  return sOut + "</" + apElement->GetValue() + ">";
}

TEST_F(VykeMapTypeTracks, AResetLeavesTheSetDefaultAndAddingANameGivesItsSetOrTheNextID) {
  Make(u"Light.Point", u"bulb");
  mpMap->AddIrradianceSet("Cave");
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_EQ(mpMap->GetIrradianceSetNum(), 1);
  cEdIrradianceSet* pDefault = mpMap->GetIrradianceSet(0);
  ASSERT_NE(pDefault, nullptr);
  EXPECT_EQ(pDefault->GetName(), "Default");
  EXPECT_EQ(pDefault->GetID(), 0);
  EXPECT_EQ(mpMap->GetIrradianceSet("Cave"), nullptr);

  struct tCase {
    const char* msName;
    int mlID;
    int mlNum;  // sets after the call
  };
  const tCase vCases[] = {{"Default", 0, 1}, {"Cave", 1, 2}, {"Attic", 2, 3}, {"Cave", 1, 3}, {"cave", 3, 4}};
  for (const tCase& c : vCases) {
    cEdIrradianceSet* pSet = mpMap->AddIrradianceSet(c.msName);
    ASSERT_NE(pSet, nullptr) << c.msName;
    EXPECT_EQ(pSet->GetName(), c.msName);
    EXPECT_EQ(pSet->GetID(), c.mlID) << c.msName;
    EXPECT_EQ(mpMap->GetIrradianceSetNum(), c.mlNum) << c.msName;
    EXPECT_EQ(mpMap->GetIrradianceSet(c.msName), pSet);
  }
  EXPECT_EQ(mpMap->AddIrradianceSet("Default"), pDefault);
  EXPECT_EQ(mpMap->GetIrradianceSet(4), nullptr);
  EXPECT_EQ(mpMap->GetIrradianceSet(-1), nullptr);

  // A removed set's ID is not handed out again, so nothing that kept it finds another set.
  mpMap->RemoveIrradianceSet("Attic");
  mpMap->RemoveIrradianceSet("Nowhere");
  EXPECT_EQ(mpMap->GetIrradianceSetNum(), 3);
  EXPECT_EQ(mpMap->GetIrradianceSet("Attic"), nullptr);
  EXPECT_EQ(mpMap->AddIrradianceSet("Attic")->GetID(), 4);
}

TEST_F(VykeMapTypeTracks, TheIrradianceSetsOfTheLightTrackAreSavedAndReloadedWholeAndGoWithAReset) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const std::string sDefault =
      "<Set Name=\"Default\" Priority=\"2\" LightBoost=\"1.5\" MaxDistance=\"120\" BounceNum=\"5\" Quality=\"Test\""
      " UseFog=\"false\" UseDepthOfField=\"true\" UseSkybox=\"false\" Preview=\"true\" Baked=\"yes\">"
      "<Light ID=\"4\"/><Note Text=\"hall\"><Line/></Note></Set>";
  const std::string sCave =
      "<Set Name=\"Cave\" Priority=\"0\" LightBoost=\"1\" MaxDistance=\"200\" BounceNum=\"3\" Quality=\"Production\""
      " UseFog=\"true\" UseDepthOfField=\"false\" UseSkybox=\"true\" Preview=\"false\"/>";
  WriteTrack("Light", "<IrradianceSets>" + sDefault + sCave + "</IrradianceSets><Section Name=\"" + Me() +
                          "\"><Objects/></Section>");
  cXmlDocumentTiny expected;
  ASSERT_TRUE(ParseText(expected, "<IrradianceSets>" + sDefault + sCave + "</IrradianceSets>"));
  const std::vector<cXmlElement*> vExpected = Children(&expected, "Set");
  ASSERT_EQ(vExpected.size(), 2u);

  for (int lRound = 0; lRound < 2; ++lRound) {
    SCOPED_TRACE(lRound);
    ASSERT_TRUE(mpMap->Load(msMain));
    ASSERT_EQ(mpMap->GetIrradianceSetNum(), 2);
    // The read "Default" is the reset's, in place.
    cEdIrradianceSet* pDefault = mpMap->GetIrradianceSet(0);
    EXPECT_EQ(pDefault->GetName(), "Default");
    EXPECT_EQ(pDefault->GetID(), 0);
    EXPECT_EQ(pDefault->GetPriority(), 2);
    EXPECT_FLOAT_EQ(pDefault->GetLightBoost(), 1.5f);
    EXPECT_EQ(pDefault->GetQuality(), 2);
    EXPECT_FALSE(pDefault->GetUseFog());
    cEdIrradianceSet* pCave = mpMap->GetIrradianceSet(1);
    EXPECT_EQ(pCave->GetName(), "Cave");
    EXPECT_EQ(pCave->GetID(), 1);
    EXPECT_EQ(pCave->GetQuality(), 0);
    EXPECT_FALSE(pCave->GetPreview());

    // An edit of the light track has it written again.
    Make(u"Light.Point", u"bulb");
    ASSERT_TRUE(mpMap->Save(msMain));
    auto pLight = Parse(msMain + u"_Light");
    const std::vector<cXmlElement*> vSaved = Children(pLight->GetFirstElement("IrradianceSets"));
    ASSERT_EQ(vSaved.size(), 2u);
    for (size_t i = 0; i < vSaved.size(); ++i) EXPECT_EQ(Describe(vSaved[i]), Describe(vExpected[i]));
  }

  // A new map has "Default" alone, as a new set is.
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_EQ(mpMap->GetIrradianceSetNum(), 1);
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetPriority(), 0);
  ASSERT_TRUE(mpMap->Save(mHome.Folder().Path("levels/new.vkm")));
  auto pNew = Parse(mHome.Folder().Path("levels/new.vkm_Light"));
  const std::vector<cXmlElement*> vNew = Children(pNew->GetFirstElement("IrradianceSets"));
  ASSERT_EQ(vNew.size(), 1u);
  EXPECT_EQ(Describe(vNew[0]),
            "<Set BounceNum=3 LightBoost=1 MaxDistance=200 Name=Default Preview=true Priority=0 Quality=Normal"
            " UseDepthOfField=true UseFog=true UseSkybox=true></Set>");
}

TEST_F(VykeMapTypeTracks, ASetWithoutANameIsSkippedAndNeverMakesASecondDefault) {
  ASSERT_TRUE(mpMap->Save(msMain));
  WriteTrack("Light", "<IrradianceSets><Set Priority=\"4\"/><Probe Name=\"Cave\"/></IrradianceSets>"
                      "<Section Name=\"" + Me() + "\"><Objects/></Section>");
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  // Every named child is a set, whatever its element is called; the nameless one is left out.
  ASSERT_EQ(mpMap->GetIrradianceSetNum(), 2);
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetName(), "Default");
  EXPECT_EQ(mpMap->GetIrradianceSet(0)->GetPriority(), 0);
  EXPECT_EQ(mpMap->GetIrradianceSet(1)->GetName(), "Cave");
  EXPECT_EQ(log.CountContaining("Irradiance set without a name skipped"), 1);
}

TEST_F(VykeMapTypeTracks, TheLoadLogsTheObjectCountAndOneLinePerTypeWithoutSubTypes) {
  Make(u"Static Object", u"a");
  Make(u"Static Object", u"b");
  Make(u"Light.Point", u"bulb");
  ASSERT_TRUE(mpMap->Save(msMain));
  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(log.Count("\n-----------------------------------------------------------\n"
                      "Split load done, total number of objects: 3\n"), 1);
  for (const char* sLine : {"\t Type Static Object - number of objects created: 2\n",
                            "\t Type Point - number of objects created: 1\n",
                            "\t Type Compound - number of objects created: 0\n"}) {
    EXPECT_EQ(log.Count(sLine), 1) << sLine;
  }
  // "Light" has a sub-type, so only its sub-type has a line.
  EXPECT_EQ(log.CountContaining("Type Light -"), 0);
}

TEST_F(VykeMapTypeTracks, ANewMainRevisionBringsItsSettingsAndAddsItsUsersKeepingTheSharedID) {
  ASSERT_TRUE(mpMap->Save(msMain));
  const tString sID = mpFormat->GetSharedID();
  ASSERT_FALSE(mpMap->GetFogActive());
  cXmlDocumentTiny head;
  ASSERT_TRUE(ParseText(head, "<VYKEMap ID=\"other\" Version=\"1.00\"><GlobalSettings><Fog Active=\"true\"/>"
                               "</GlobalSettings><RegisteredUsers><User ID=\"amy@box\" RegistrationTimestamp=\"5\"/>"
                               "</RegisteredUsers></VYKEMap>"));
  cVykeMapMergeResults results;
  mpFormat->GetTracks().front()->MergeRevisions(nullptr, &head, results);
  EXPECT_TRUE(mpMap->GetFogActive());
  EXPECT_EQ(mpFormat->GetSharedID(), sID);
  std::vector<std::string> vUsers;
  for (const auto& pUser : mpMap->GetRegisteredUsers()) vUsers.push_back(Narrow(pUser->GetName()));
  std::sort(vUsers.begin(), vUsers.end());
  EXPECT_EQ(vUsers, (std::vector<std::string>{"amy@box", Me()}));
  EXPECT_TRUE(results.IsEmpty());
}

}  // namespace
}  // namespace vyke
