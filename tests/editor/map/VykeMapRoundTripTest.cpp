// A level comes back whole from every path it takes over a real engine: saved and opened again in
// either format, converted from one to the other, with the objects whose files are missing kept
// as read and still naming the files they named.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/world_loading/VykeMapLoader.h"
#include "editor/map/EdKeptElements.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"

namespace vyke {
namespace {

class cMapEditor : public test::cMapDocumentEditor {
 public:
  cMapEditor() : cMapDocumentEditor("Round Trip Test") {}

 protected:
  void CreateEditModes() override {
    if (mpMap && mpMap->GetTypeByName(u"Static Object") == nullptr) mpMap->AddType(new cTypeStaticObject());
  }
};

// The elements of a document path ("MapData/MapContents/StaticObjects") with that name.
std::vector<cXmlElement*> Elements(cXmlElement* apParent, const std::string& asName) {
  std::vector<cXmlElement*> vFound;
  if (apParent == nullptr) return vFound;
  for (iXmlNode* pNode : apParent->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem && pElem->GetValue() == asName) vFound.push_back(pElem);
  }
  return vFound;
}

// The path a saved file index lists under the number, in any of its parts below the element.
std::string ListedPath(cXmlElement* apParent, const std::string& asIndex, int alNumber) {
  for (cXmlElement* pIndex : Elements(apParent, "FileIndex_" + asIndex)) {
    for (cXmlElement* pFile : Elements(pIndex, "File")) {
      if (pFile->GetAttributeInt("Id", -1) == alNumber) return pFile->GetAttributeString("Path", "");
    }
  }
  return "";
}

class VykeMapRoundTrip : public test::cMapDocumentFixture<cMapEditor> {
 protected:
  void SetUp() override {
    cTypeStaticObject::SetDefaultsFile(mFolder.Path("StaticObjectDefaults.lst"));
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    mFolder.Write("res/unit.dae", test::UnitCubeDocument());
    mFolder.Write("res/box.msh", test::TriangleMeshBytes({"body"}));
    mFolder.Write("res/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                   "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), false);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  }

  tString User() const { return mpEditor->GetUserId(); }

  // A colleague's old map: in both indices the first file is one this computer lacks.
  tWString WriteMapWithAMissingFirstFile() {
    const std::string sMap = R"(<Map><MapData><MapContents>
<FileIndex_Entities NumOfFiles="2"><File Id="0" Path="gone.ent" /><File Id="1" Path="crate.ent" /></FileIndex_Entities>
<FileIndex_StaticObjects NumOfFiles="2"><File Id="0" Path="gone.dae" /><File Id="1" Path="unit.dae" /></FileIndex_StaticObjects>
<StaticObjects>
<StaticObject ID="1" Name="lost" FileIndex="0" WorldPos="1 0 0" />
<StaticObject ID="2" Name="found" FileIndex="1" WorldPos="2 0 0" />
</StaticObjects>
<Entities>
<Entity ID="3" Name="lost_ent" FileIndex="0" WorldPos="3 0 0" />
<Entity ID="4" Name="found_ent" FileIndex="1" WorldPos="4 0 0" />
</Entities>
</MapContents></MapData></Map>)";
    return mFolder.Write("from/colleague.map", sMap);
  }

  // Loaded IDs outside the user's pool are given new ones: objects are found by name.
  iEdObject* Object(const tWString& asName) const {
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetName() == asName) return pObject;
    }
    return nullptr;
  }

  // The saved file's element of that element name and object name, with the file index its number counts in,
  // wherever the format wrote it; the index part is the one of the same section.
  struct sSaved {
    std::unique_ptr<cXmlDocumentTiny> mpDoc;
    cXmlElement* mpElement = nullptr;
    cXmlElement* mpIndexParent = nullptr;
  };
  sSaved FindSaved(const tWString& asPath, const std::string& asElement, const std::string& asName) {
    sSaved saved;
    saved.mpDoc = std::make_unique<cXmlDocumentTiny>();
    tWString sFile = asPath;
    const bool bOld = cString::GetFileExtW(asPath) == u"map";
    if (!bOld) sFile += asElement == "Entity" ? u"_Entity" : u"_StaticObject";
    if (!saved.mpDoc->ParseFile(sFile)) return saved;
    std::vector<std::pair<cXmlElement*, cXmlElement*>> vLists;  // (index parent, objects)
    if (bOld) {
      cXmlElement* pContents = saved.mpDoc->GetFirstElement("MapData")->GetFirstElement("MapContents");
      for (const char* sSection : {"StaticObjects", "Entities"})
        vLists.emplace_back(pContents, pContents->GetFirstElement(sSection));
    } else {
      for (cXmlElement* pSection : Elements(saved.mpDoc.get(), "Section"))
        vLists.emplace_back(pSection, pSection->GetFirstElement("Objects"));
    }
    for (auto [pIndexParent, pObjects] : vLists) {
      for (cXmlElement* pElem : Elements(pObjects, asElement)) {
        if (pElem->GetAttributeString("Name", "") != asName) continue;
        saved.mpElement = pElem;
        saved.mpIndexParent = pIndexParent;
      }
    }
    return saved;
  }
};

// An object kept because its file is missing names that file again after every save, though
// the save renumbers the index from 0 and the file it was listed after is now listed first:
// the missing file keeps its entry, with its path as read, and the kept element the number
// that entry is written under. Both formats, and each way between them.
TEST_F(VykeMapRoundTrip, AnObjectWhoseFileIsMissingStillNamesItAfterEverySave) {
  const tWString sColleague = WriteMapWithAMissingFirstFile();
  mFolder.MakeFolder("out");
  struct sPath {
    const char* mpFirst;
    const char* mpSecond;
  };
  for (const sPath& path : {sPath{"a.map", "b.map"}, sPath{"a.vkm", "b.vkm"}, sPath{"a.map", "b.vkm"},
                            sPath{"a.vkm", "b.map"}}) {
    SCOPED_TRACE(std::string(path.mpFirst) + " then " + path.mpSecond);
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(sColleague));
    ASSERT_NE(dynamic_cast<cEdObjStaticObject*>(Object(u"found")), nullptr);
    ASSERT_NE(dynamic_cast<cEdObjEntity*>(Object(u"found_ent")), nullptr);
    // Saved once, opened again, saved again: two renumberings.
    const tWString sFirst = mFolder.Path(std::string("out/") + path.mpFirst);
    const tWString sSecond = mFolder.Path(std::string("out/") + path.mpSecond);
    ASSERT_TRUE(mpMap->SaveAs(sFirst));
    ASSERT_TRUE(mpMap->Load(sFirst));
    ASSERT_TRUE(mpMap->SaveAs(sSecond));

    for (const tWString& sFile : {sFirst, sSecond}) {
      SCOPED_TRACE(cString::To8Char(sFile));
      for (auto [sElement, sIndex, sName, sListed] :
           {std::tuple<const char*, const char*, const char*, const char*>{"StaticObject", "StaticObjects", "lost", "gone.dae"},
            {"StaticObject", "StaticObjects", "found", "unit.dae"},
            {"Entity", "Entities", "lost_ent", "gone.ent"},
            {"Entity", "Entities", "found_ent", "crate.ent"}}) {
        SCOPED_TRACE(sName);
        sSaved saved = FindSaved(sFile, sElement, sName);
        ASSERT_NE(saved.mpElement, nullptr);
        // A found file is stored as the editor stores paths; a missing one as read.
        const std::string sPath =
            ListedPath(saved.mpIndexParent, sIndex, saved.mpElement->GetAttributeInt("FileIndex", -1));
        EXPECT_EQ(std::string(sName).rfind("lost", 0) == 0 ? sPath : cString::GetFileName(sPath), sListed);
        // What the reader adds for itself stays out of the file.
        EXPECT_EQ(saved.mpElement->GetAttribute("Filename"), nullptr);
        EXPECT_EQ(saved.mpElement->GetAttribute("Section"), nullptr);
      }
    }
    // Opened once more, the objects found are the same files' and the lost ones are still kept.
    ASSERT_TRUE(mpMap->Load(sSecond));
    auto* pFound = dynamic_cast<cEdObjStaticObject*>(Object(u"found"));
    ASSERT_NE(pFound, nullptr);
    ASSERT_NE(pFound->GetMeshFile(), nullptr);
    EXPECT_EQ(cString::GetFileName(pFound->GetMeshFile()->GetPath()), "unit.dae");
    auto* pEntity = dynamic_cast<cEdObjEntity*>(Object(u"found_ent"));
    ASSERT_NE(pEntity, nullptr);
    EXPECT_EQ(cString::GetFileName(pEntity->GetEntityFile()->GetPath()), "crate.ent");
    EXPECT_EQ(dynamic_cast<cEdObjEntity*>(Object(u"lost_ent")), nullptr);
  }
}

// Two maps, each with its own copy of a mesh beside it, opened one after the other: the second's
// objects take its own copy and its save names its own folder, as the first map's folder left
// the resource search when that map was closed.
TEST_F(VykeMapRoundTrip, AMapsIndexNamesTheCopiesBesideItNotThoseOfTheMapOpenedBefore) {
  const std::string sMap = R"(<Map><MapData><MapContents>
<FileIndex_StaticObjects NumOfFiles="1"><File Id="0" Path="accept_crate.dae" /></FileIndex_StaticObjects>
<StaticObjects><StaticObject ID="1" Name="crate" FileIndex="0" /></StaticObjects>
</MapContents></MapData></Map>)";
  for (const char* sFolder : {"first", "second"}) {
    mFolder.Write(std::string(sFolder) + "/accept_crate.dae", test::UnitCubeDocument());
    mFolder.Write(std::string(sFolder) + "/level.map", sMap);
  }
  ASSERT_TRUE(mpMap->Load(mFolder.Path("first/level.map")));
  ASSERT_TRUE(mpMap->Load(mFolder.Path("second/level.map")));
  cFileSearcher* pSearcher = mpEngine->GetResources()->GetFileSearcher();
  EXPECT_EQ(pSearcher->GetFilePath("accept_crate.dae"), mFolder.Path("second/accept_crate.dae"));
  auto* pCrate = dynamic_cast<cEdObjStaticObject*>(Object(u"crate"));
  ASSERT_NE(pCrate, nullptr);
  ASSERT_NE(pCrate->GetMeshFile(), nullptr);
  EXPECT_EQ(pCrate->GetMeshFile()->GetPath().find("first"), std::string::npos) << pCrate->GetMeshFile()->GetPath();
  ASSERT_TRUE(mpMap->Save(mFolder.Path("second/level.map")));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(mFolder.Path("second/level.map")));
  cXmlElement* pContents = doc.GetFirstElement("MapData")->GetFirstElement("MapContents");
  const std::string sListed = ListedPath(pContents, "StaticObjects", 0);
  EXPECT_EQ(cString::GetFileName(sListed), "accept_crate.dae");
  EXPECT_EQ(sListed.find("first"), std::string::npos) << sListed;
  // Opened alone now, the map still finds its mesh.
  ASSERT_TRUE(mpMap->Load(mFolder.Path("second/level.map")));
  pCrate = dynamic_cast<cEdObjStaticObject*>(Object(u"crate"));
  ASSERT_NE(pCrate, nullptr);
  EXPECT_NE(pCrate->GetMeshFile(), nullptr);
}

// The first paths of the round trip: a level with one object of several kinds, placed as the
// editor places them (in the user's section, numbered by the map), is saved and opened again
// in each format and converted each way; every object comes back attribute by attribute, and
// the engine's loader of each save gives the same lights and world meshes.
TEST_F(VykeMapRoundTrip, EveryObjectComesBackFromEachFormatAndEachConversion) {
  const std::vector<std::string> vPlaced = {
      R"(StaticObject Name="cube" FileIndex="-1" Filename="unit.dae" WorldPos="3 0 0" Scale="2 2 2")",
      R"(Entity Name="crate" Filename="crate.ent" WorldPos="0 1 -4" Rotation="0 1 0")",
      R"(PointLight Name="lamp" WorldPos="1 2 3" Radius="4" DiffuseColor="1 0.5 0 1")",
      R"(SpotLight Name="spot" WorldPos="-2 5 0" Radius="9" FOV="1")",
      R"(BoxLight Name="box" WorldPos="0 1 0" Size="6 2 6")",
      R"(Billboard Name="glow" WorldPos="0 3 0" BillboardSize="2 1")",
      R"(FogArea Name="mist" WorldPos="5 0 5" Scale="4 4 4")",
  };
  for (const std::string& sPlaced : vPlaced) {
    const std::string sXml = "<" + sPlaced + " Section=\"" + User() + "\" />";
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(mFolder.Write("placed.xml", sXml))) << sXml;
    cXmlElement root("Objects", nullptr);
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    ASSERT_NE(pObject, nullptr) << sXml;
    pObject->FinishCreation(true);
  }
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();

  // Each object as it saves itself, by name; the ID and stamps are the map's bookkeeping.
  auto Snapshot = [&] {
    std::map<tWString, std::string> mapObjects;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      cXmlElement parent("P", nullptr);
      cXmlElement* pSaved = nullptr;
      if (!pObject->SaveToElement(&parent, &pSaved) || pSaved == nullptr) continue;
      std::string sText = pSaved->GetValue();
      for (const tXmlAttribute& attribute : pSaved->GetAttributes()) {
        if (attribute.msName == "ID" || attribute.msName == "UID" || attribute.msName == "CreStamp" ||
            attribute.msName == "ModStamp" || attribute.msName == "FileIndex" || attribute.msName == "MaterialIndex")
          continue;
        sText += " " + attribute.msName + "=" + attribute.msValue;
      }
      mapObjects[pObject->GetName()] = sText;
    }
    return mapObjects;
  };
  const std::map<tWString, std::string> mapBuilt = Snapshot();
  ASSERT_EQ(mapBuilt.size(), vPlaced.size());

  mFolder.MakeFolder("out");
  struct sEngineWorld {
    size_t mlLights = 0, mlMeshes = 0;
  };
  auto EngineLoad = [&](const tWString& asPath) {
    sEngineWorld world;
    auto* pLoader = dynamic_cast<iVykeMapLoader*>(mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(
        cString::To8Char(cString::GetFileNameW(asPath))));
    cWorld* pWorld = pLoader ? pLoader->LoadMap(asPath, 0, nullptr) : nullptr;
    if (pWorld == nullptr) return world;
    world.mlLights = pWorld->GetLights().size();
    world.mlMeshes = pWorld->GetStaticMeshEntities().size();
    mpEngine->GetScene()->DestroyWorld(pWorld);
    return world;
  };
  const tWString sStart = mFolder.Path("out/start.vkm");
  ASSERT_TRUE(mpMap->SaveAs(sStart));
  for (const char* sPath : {"out/same.vkm", "out/same.map", "out/converted.map", "out/converted.vkm"}) {
    SCOPED_TRACE(sPath);
    const tWString sTarget = mFolder.Path(sPath);
    // "same" opens the start in the target's format; "converted" opens it in the other one.
    const bool bConverted = std::string(sPath).find("converted") != std::string::npos;
    const bool bTargetOld = cString::GetFileExtW(sTarget) == u"map";
    const tWString sFrom = mFolder.Path(bTargetOld != bConverted ? "out/from.map" : "out/from.vkm");
    ASSERT_TRUE(mpMap->Load(sStart));
    ASSERT_TRUE(mpMap->SaveAs(sFrom));
    ASSERT_TRUE(mpMap->Load(sFrom));
    ASSERT_TRUE(mpMap->SaveAs(sTarget));
    ASSERT_TRUE(mpMap->Load(sTarget));
    const std::map<tWString, std::string> mapBack = Snapshot();
    for (const auto& [sName, sText] : mapBuilt) {
      auto it = mapBack.find(sName);
      ASSERT_NE(it, mapBack.end()) << cString::To8Char(sName);
      EXPECT_EQ(it->second, sText);
    }
    EXPECT_EQ(mapBack.size(), mapBuilt.size());
    const sEngineWorld world = EngineLoad(sTarget);
    EXPECT_EQ(world.mlLights, 3u);
    EXPECT_EQ(world.mlMeshes, 1u);
  }
}

// Objects in another user's section (a map opened from the split format, where each user has
// a section with its own file list) are written by an old-format save with a file list that
// names their files: the old format has one list for all.
TEST_F(VykeMapRoundTrip, AnOldFormatSaveListsTheFilesOfEverySection) {
  for (const char* sName : {"a.dae", "b.dae", "c.dae"}) mFolder.Write(std::string("res/") + sName, test::UnitCubeDocument());
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), false);
  cXmlElement root("Objects", nullptr);
  struct sPlaced {
    const char* mpName;
    const char* mpSection;
    const char* mpFile;
  };
  const std::vector<sPlaced> vPlaced = {{"mine", "", "a.dae"}, {"theirs_1", "colleague", "b.dae"},
                                        {"theirs_2", "colleague", "c.dae"}, {"theirs_3", "colleague", "a.dae"}};
  for (const sPlaced& placed : vPlaced) {
    cXmlElement* pElement = root.CreateChildElement("StaticObject");
    pElement->SetAttributeString("Name", placed.mpName);
    pElement->SetAttributeInt("FileIndex", -1);
    pElement->SetAttributeString("Filename", placed.mpFile);
    pElement->SetAttributeString("Section", *placed.mpSection ? tString(placed.mpSection) : User());
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    ASSERT_NE(pObject, nullptr);
    pObject->FinishCreation(true);
  }
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  mFolder.MakeFolder("out");
  const tWString sPath = mFolder.Path("out/level.map");
  ASSERT_TRUE(mpMap->SaveAs(sPath));

  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sPath));
  cXmlElement* pContents = doc.GetFirstElement("MapData")->GetFirstElement("MapContents");
  cXmlElement* pIndex = pContents->GetFirstElement("FileIndex_StaticObjects");
  ASSERT_NE(pIndex, nullptr);
  // Three files, a.dae once though both sections use it.
  EXPECT_EQ(pIndex->GetAttributeInt("NumOfFiles", 0), 3);
  for (const sPlaced& placed : vPlaced) {
    SCOPED_TRACE(placed.mpName);
    sSaved saved = FindSaved(sPath, "StaticObject", placed.mpName);
    ASSERT_NE(saved.mpElement, nullptr);
    EXPECT_EQ(cString::GetFileName(ListedPath(pContents, "StaticObjects", saved.mpElement->GetAttributeInt("FileIndex", -1))),
              placed.mpFile);
  }
  // Opened again, every object has its own file.
  ASSERT_TRUE(mpMap->Load(sPath));
  for (const sPlaced& placed : vPlaced) {
    SCOPED_TRACE(placed.mpName);
    auto* pObject = dynamic_cast<cEdObjStaticObject*>(Object(cString::To16Char(placed.mpName)));
    ASSERT_NE(pObject, nullptr);
    ASSERT_NE(pObject->GetMeshFile(), nullptr);
    EXPECT_EQ(cString::GetFileName(pObject->GetMeshFile()->GetPath()), placed.mpFile);
  }
}

}  // namespace
}  // namespace vyke
