// A level comes back whole from every path it takes over a real engine: saved and opened again in
// either format, converted from one to the other, with the objects whose files are missing kept
// as read and still naming the files they named.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/Editor.h"
#include "editor/map/EdKeptElements.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdVar.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/EdObjStaticObjectBatchArea.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdUserObject.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdTransaction.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsRayCallback.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/EntityLoader.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/sound/SoundEntity.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainDecal.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "engine/world_loading/VykeMapLoader.h"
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
    // The detail meshes' and the batch areas' edit modes bring their types in the application.
    if (mpMap && mpMap->GetTypeByName(u"Detail Mesh Entity") == nullptr) mpMap->AddType(new cTypeDetailMeshEntity());
    if (mpMap && mpMap->GetTypeByName(u"StaticComboArea") == nullptr) mpMap->AddType(new cTypeStaticObjectBatchArea());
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

// A game layer's loader of an entity type, as far as the map's load calls it: it notes each
// entity it is asked for, by name, file and place, and makes none.
class cNotingEntityLoader : public iEntityLoader {
 public:
  cNotingEntityLoader() : iEntityLoader("Noting") {}
  iEntity3D* Load(const tString& asName, int alID, bool abActive, cXmlElement* apRootElem, const cMatrixf& a_mtxTransform,
                  const cVector3f& avScale, cWorld* apWorld, const tString& asFileName, const tWString& asFullPath,
                  cResourceVarsObject* apInstanceVars) override {
    (void)alID, (void)abActive, (void)apRootElem, (void)avScale, (void)apWorld, (void)asFullPath, (void)apInstanceVars;
    mvAsked.push_back({asName, asFileName, a_mtxTransform});
    return nullptr;
  }
  struct sAsked {
    tString msName, msFile;
    cMatrixf mmtxTransform;
  };
  std::vector<sAsked> mvAsked;
};

// A loader of an entity type that notes the values of the named variables the map hands each
// entity it is asked for ("-" for a variable it does not get), and makes none.
class cVarNotingEntityLoader : public iEntityLoader {
 public:
  explicit cVarNotingEntityLoader(std::vector<tString> avNames)
      : iEntityLoader("VarNoting"), mvNames(std::move(avNames)) {}
  iEntity3D* Load(const tString& asName, int, bool, cXmlElement*, const cMatrixf&, const cVector3f&, cWorld*,
                  const tString&, const tWString&, cResourceVarsObject* apInstanceVars) override {
    std::vector<tString> vValues;
    for (const tString& sVar : mvNames)
      vValues.push_back(apInstanceVars ? apInstanceVars->GetVarString(sVar, "-") : "-");
    mmapAsked[asName] = vValues;
    return nullptr;
  }
  std::vector<tString> mvNames;
  std::map<tString, std::vector<tString>> mmapAsked;
};

// The height of the first hit of a ray straight down on a body of that name.
class cDownRay : public iPhysicsRayCallback {
 public:
  explicit cDownRay(const tString& asBody) : msBody(asBody) {}
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    if (apBody->GetName() != msBody || (mbHit && apParams->mvPoint.y <= mfHeight)) return true;
    mbHit = true;
    mfHeight = apParams->mvPoint.y;
    return true;
  }
  tString msBody;
  bool mbHit = false;
  float mfHeight = 0;
};

class VykeMapRoundTrip : public test::cMapDocumentFixture<cMapEditor> {
 protected:
  void SetUp() override {
    cTypeStaticObject::SetDefaultsFile(mFolder.Path("StaticObjectDefaults.lst"));
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cMapEditor()));
    mFolder.Write("res/unit.dae", test::UnitCubeDocument());
    mFolder.Write("res/box.msh", test::TriangleMeshBytes({"body"}));
    mFolder.Write("res/crate.ent", "<Entity><ModelData><Mesh Filename=\"box.msh\" /></ModelData>"
                                   "<UserDefinedVariables EntityType=\"Prop\" /></Entity>");
    for (const char* sSolid : {"res/wood.mat", "res/floor.mat"})
      mFolder.Write(sSolid, R"(<Material><Main Type="soliddiffuse" /><TextureUnits /></Material>)");
    mFolder.Write("res/soot.mat", R"(<Material><Main Type="decal" BlendMode="Mul" /><TextureUnits /></Material>)");
    mFolder.Write("res/puff.ps", R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" )"
                                 R"(ParticlesPerSecond="10" MinLifeSpan="1" MaxLifeSpan="1" /></ParticleSystem>)");
    mFolder.Write("res/door.snt", R"(<SOUNDENTITY><SOUNDS><Main><Sound File="door_open" /></Main></SOUNDS>)"
                                  R"(<PROPERTIES Use3D="true" Loop="true" Stream="false" Volume="0.8" MinDistance="2" )"
                                  R"(MaxDistance="20" /></SOUNDENTITY>)");
    mFolder.Write("res/grass.tum", "<UndergrowthMaterial BaseMesh=\"unit.dae\" MaxDensity=\"2\"/>");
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

// The paths of the round trip: a level with one object of every kind the map has, a compound,
// a combo, a static-object batch area, a detail mesh copy and a terrain with a blend layer, a
// decal and an undergrowth area, placed as the editor places them (in
// the user's section, numbered by the map), over a colleague's map whose entity, decal and
// particle system name files this computer lacks, is saved and opened again in each format and
// converted each way. Every object comes back attribute by attribute, with its components, its
// combo and the terrain's heights; the kept objects still name the files they named; and the
// engine's loader of each save, and its second load from the map cache, give the level's
// things in their places (the sound, and the entity handed to its type's loader), its combined
// meshes and bodies and the terrain's heights, drawn and met by a ray on its body.
TEST_F(VykeMapRoundTrip, EveryObjectComesBackFromEachFormatAndEachConversion) {
  // The colleague's objects whose files are missing here: kept as read, or an object that
  // names its file still.
  const tWString sColleague = mFolder.Write("from/colleague.map", R"(<Map><MapData><MapContents>
<FileIndex_Entities NumOfFiles="1"><File Id="0" Path="gone.ent" /></FileIndex_Entities>
<FileIndex_Decals NumOfFiles="1"><File Id="0" Path="gone.mat" /></FileIndex_Decals>
<StaticObjects><Teapot ID="268435470" Name="teapot_StaticObjects" /></StaticObjects>
<Primitives><Teapot ID="268435471" Name="teapot_Primitives" /></Primitives>
<Decals><Decal ID="1" Name="smudge" MaterialIndex="0" WorldPos="8 0 0" /><Teapot ID="268435472" Name="teapot_Decals" /></Decals>
<Entities>
<Entity ID="2" Name="ghost" FileIndex="0" WorldPos="7 0 0" />
<Teapot ID="268435473" Name="teapot_Entities" />
<ParticleSystem ID="3" Name="sparks" File="gone.ps" WorldPos="9 0 0" />
</Entities>
<Misc><Teapot ID="268435474" Name="teapot_Misc" /></Misc>
<StaticComboAreas><Teapot ID="268435475" Name="teapot_StaticComboAreas" /></StaticComboAreas>
</MapContents></MapData></Map>)");
  // The elements of no type, one in each section of the old format.
  // The split format keeps each in the track of its section's kind; "Entities" in the track of
  // its first kind.
  const std::vector<std::pair<std::string, std::string>> vTeapotSections = {
      {"StaticObjects", "StaticObject"}, {"Primitives", "Primitive"}, {"Decals", "Decal"},
      {"Entities", "Light"},             {"Misc", "Compound"},        {"StaticComboAreas", "StaticComboArea"}};
  ASSERT_TRUE(mpMap->Load(sColleague));

  const std::vector<std::string> vPlaced = {
      R"(StaticObject Name="cube" FileIndex="-1" Filename="unit.dae" WorldPos="3 0 0" Scale="2 2 2")",
      R"(StaticObject Name="cube_2" FileIndex="-1" Filename="unit.dae" WorldPos="-60 0 0")",
      R"(Entity Name="crate" FileIndex="-1" Filename="crate.ent" WorldPos="0 1 -4" Rotation="0 1 0")",
      R"(PointLight Name="lamp" WorldPos="1 2 3" Radius="4" DiffuseColor="1 0.5 0 1")",
      R"(SpotLight Name="spot" WorldPos="-2 5 0" Radius="9" FOV="1")",
      R"(BoxLight Name="box" WorldPos="0 1 0" Size="6 2 6")",
      R"(Billboard Name="glow" WorldPos="0 3 0" BillboardSize="2 1")",
      R"(FogArea Name="mist" WorldPos="5 0 5" Scale="4 4 4")",
      R"(Decal Name="soot" MaterialIndex="-1" Material="soot.mat" WorldPos="0 0 -2" Scale="2 1 2" Offset="0.05")",
      R"(ParticleSystem Name="fire" File="puff.ps" WorldPos="2 0 2" Brightness="0.5")",
      R"(Sound Name="hum" SoundEntityFile="door.snt" WorldPos="-3 1 0")",
      R"(Area Name="trigger" AreaType="Script" WorldPos="0 0 6" Scale="2 2 2")",
      R"(Plane Name="floor" Material="floor.mat" WorldPos="-5 0 -5" StartCorner="0 0 0" EndCorner="10 0 10" TileAmount="2 1 2")",
      R"(LensFlare Name="flare" WorldPos="0 4 0" GlareBrightness="0.25")",
      R"(ExposureArea Name="exposure" WorldPos="4 0 -4" Scale="3 3 3")",
      R"(LightMaskBox Name="mask" WorldPos="1 1 1" Scale="2 2 2")",
      R"(StaticComboArea Name="batch" WorldPos="30 0 30" Scale="4 4 4")",
  };
  auto Text = [](const cVector3f& avVector) {
    char sBuffer[96];
    std::snprintf(sBuffer, sizeof(sBuffer), "%g %g %g", std::round(avVector.x * 1000) / 1000,
                  std::round(avVector.y * 1000) / 1000, std::round(avVector.z * 1000) / 1000);
    return std::string(sBuffer);
  };
  cXmlElement root("Objects", nullptr);
  auto Place = [&](const std::string& asPlaced) -> iEdObject* {
    const std::string sXml = "<" + asPlaced + " Section=\"" + User() + "\" />";
    cXmlDocumentTiny doc;
    EXPECT_TRUE(doc.ParseFile(mFolder.Write("placed.xml", sXml))) << sXml;
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    EXPECT_NE(pObject, nullptr) << sXml;
    if (pObject) pObject->FinishCreation(true);
    return pObject;
  };
  for (const std::string& sPlaced : vPlaced) ASSERT_NE(Place(sPlaced), nullptr);
  // The compound binds the lamp and the billboard; the combo batches both cubes.
  const std::string sCompound = "Compound Name=\"group\" WorldPos=\"0 2 0\"><Component ID=\"" +
                                std::to_string(Object(u"lamp")->GetID()) + "\" /><Component ID=\"" +
                                std::to_string(Object(u"glow")->GetID()) + "\" /></Compound";
  {
    const std::string sXml = "<" + sCompound.substr(0, sCompound.find('>')) + " Section=\"" + User() + "\"" +
                             sCompound.substr(sCompound.find('>')) + ">";
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(mFolder.Write("placed.xml", sXml))) << sXml;
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pCompound = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    ASSERT_NE(pCompound, nullptr) << sXml;
    pCompound->FinishCreation(true);
  }
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(mpMap->TakeNextComboID());
  ASSERT_NE(pCombo, nullptr);
  ASSERT_TRUE(mpMap->AddCombo(pCombo));
  for (const char16_t* sName : {u"cube", u"cube_2"}) {
    ASSERT_TRUE(pCombo->AddObject(dynamic_cast<iEdScnObject*>(Object(sName))));
  }
  pCombo->SetColor(cColor(0.25f, 0.5f, 0.75f, 1));

  // A terrain with heights at a few texels (values the saved image holds exactly), a blend
  // layer and a decal on it.
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  pTerrain->SetActive(true);
  struct sSample {
    int x, y;
    float mfValue;
  };
  const std::vector<sSample> vSamples = {{40, 32, 0.5f}, {20, 10, 0.25f}, {50, 60, 0.75f}, {0, 0, 0}, {33, 33, 0}};
  auto* pHeights = static_cast<cHeightMap*>(pTerrain->GetHeightMapLayer()->GetCurrentData());
  ASSERT_NE(pHeights, nullptr);
  ASSERT_GE(pHeights->GetSize().x, 64);
  for (const sSample& sample : vSamples) pHeights->SetValue(sample.x, sample.y, sample.mfValue);
  {
    std::unique_ptr<cEdTerrainBlendLayerData> pData(pTerrain->CreateBlendLayerData());
    pData->SetID(2);
    static_cast<cBitmap*>(pData->GetBitmap())->Clear(cColor(0.4f, 0.4f, 0.4f, 0.4f), 0, 0);
    ASSERT_NE(pTerrain->AddBlendLayerFromData(pData.get()), nullptr);
  }
  ASSERT_NE(Place(R"(TDecal Name="mark" FileIndex="-1" Filename="soot.mat" Position="4 6" Size="2 3" Angle="0.5")"), nullptr);
  // An undergrowth area on the terrain, and a copy of a detail mesh as its creator mode places it.
  ASSERT_NE(Place(R"(Circle Name="grass" FileIndex="-1" Filename="grass.tum" Center="6 -6" Radius="3" )"
                  R"(BlendType="Sub" FadeBorder="0.5" MaxInfluence="0.75")"),
            nullptr);
  {
    iEdObjectType* pDetailType = mpMap->GetTypeByName(u"Detail Mesh Entity");
    ASSERT_NE(pDetailType, nullptr);
    iEdObjectData* pData = pDetailType->CreateData();
    mpMap->AssignCurrentSection(pData);
    pData->SetString(cTypeDetailMeshEntity::kPropMesh, cString::To8Char(mFolder.Path("res/unit.dae")));
    pData->SetColor(cTypeDetailMeshEntity::kPropColor, cColor(0.2f, 0.4f, 0.6f, 1));
    pData->SetVec3f(0, cVector3f(-7, 0.5f, 3));
    pData->SetEntry(pDetailType->GetContainerEntry(mpMap->GetMainObjectContainer()));
    mpEditor->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
  }
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  // A texel's place in the world, and the height the engine gives there.
  const float fSide = static_cast<float>(pTerrain->GetHeightMapSize()) * pTerrain->GetUnitSize();
  const cVector2l vTexels = pHeights->GetSize();
  auto TexelPlace = [=](const sSample& aSample) {
    return cVector3f(aSample.x * fSide / vTexels.x - fSide / 2, 0, aSample.y * fSide / vTexels.y - fSide / 2);
  };
  const float fMaxHeight = pTerrain->GetMaxHeight();
  std::vector<std::string> vEngineHeights = {"blend layers 1, decals 1"};
  for (const sSample& sample : vSamples) {
    vEngineHeights.push_back(Text(TexelPlace(sample)) + " height " + Text(cVector3f(sample.mfValue * fMaxHeight, 0, 0)));
    vEngineHeights.push_back(Text(TexelPlace(sample)) + " body " + Text(cVector3f(sample.mfValue * fMaxHeight, 0, 0)));
  }

  // Each object as it saves itself, by name; the ID and stamps are the map's bookkeeping, and
  // a component or a combo's member is named by its object's name.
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
        // A detail mesh is named as the editor stores paths, from a full path or a stored one.
        const std::string sValue = attribute.msName == "Mesh"
                                       ? cString::To8Char(mpEditor->GetRelativePath(cString::To16Char(attribute.msValue)))
                                       : tString(attribute.msValue);
        sText += " " + tString(attribute.msName) + "=" + sValue;
      }
      for (cXmlElement* pComponent : Elements(pSaved, "Component")) {
        iEdObject* pPart = mpMap->GetMainObjectContainer()->GetObjectByID(pComponent->GetAttributeUInt("ID", 0));
        sText += " component:" + (pPart ? cString::To8Char(pPart->GetName()) : std::string("(none)"));
      }
      // An undergrowth area names its material by number; the file it grows.
      if (auto* pArea = dynamic_cast<iEdTerrainUndergrowthArea*>(pObject))
        sText += " material:" + cString::GetFileName(pArea->GetMaterialFile());
      mapObjects[pObject->GetName()] = sText;
    }
    cEdTerrain* pNow = mpMap->GetTerrain();
    std::string& sTerrain = mapObjects[u"(terrain)"];
    sTerrain = std::string(pNow->IsActive() ? "active" : "inactive") + " max " + Text(cVector3f(pNow->GetMaxHeight(), 0, 0));
    for (int i = 0; i < pNow->GetBlendLayerNum(); ++i) sTerrain += " blend " + std::to_string(pNow->GetBlendLayer(i)->GetID());
    auto* pNowHeights = static_cast<cHeightMap*>(pNow->GetHeightMapLayer()->GetCurrentData());
    for (const sSample& sample : vSamples)
      sTerrain += " " + Text(cVector3f(pNowHeights ? pNowHeights->GetValue(sample.x, sample.y) : -1, 0, 0));
    for (const auto& pEach : mpMap->GetCombos()) {
      std::string sText = "color=" + cString::ToString(pEach->GetColor().r) + "," +
                          cString::ToString(pEach->GetColor().g) + "," + cString::ToString(pEach->GetColor().b);
      for (iEdScnObject* pMember : pEach->GetObjects()) sText += " member:" + cString::To8Char(pMember->GetName());
      mapObjects[u"(combo)"] += sText + ";";
    }
    return mapObjects;
  };
  const std::map<tWString, std::string> mapBuilt = Snapshot();
  for (const char16_t* sName : {u"cube", u"crate", u"mark", u"(terrain)", u"soot", u"fire", u"hum", u"trigger", u"floor", u"flare",
                                u"exposure", u"mask", u"group", u"(combo)", u"grass", u"batch", u"Detail_unit_0000"}) {
    EXPECT_EQ(mapBuilt.count(sName), 1u) << cString::To8Char(sName);
  }
  EXPECT_NE(mapBuilt.at(u"group").find("component:lamp component:glow"), std::string::npos) << mapBuilt.at(u"group");
  EXPECT_NE(mapBuilt.at(u"grass").find("WorldPos=6 0 -6 Rotation=0 0 0 Scale=3 3 3"), std::string::npos) << mapBuilt.at(u"grass");
  EXPECT_NE(mapBuilt.at(u"grass").find("material:grass.tum"), std::string::npos) << mapBuilt.at(u"grass");
  EXPECT_NE(mapBuilt.at(u"(combo)").find("member:cube member:cube_2"), std::string::npos);

  // The kept objects as the file holds them: the element and the path of the file it names,
  // through the file index of its part of the file when it names it by number.
  auto SavedFileOf = [&](const tWString& asPath, const std::string& asName) -> std::string {
    namespace fs = std::filesystem;
    const fs::path path(cString::To8Char(asPath));
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
      const std::string sFile = entry.path().filename().string();
      if (sFile.rfind(path.filename().string(), 0) != 0) continue;
      cXmlDocumentTiny doc;
      if (!doc.ParseFile(cString::To16Char(entry.path().string()))) continue;
      std::string sFound;
      std::function<void(cXmlElement*, cXmlElement*)> Visit = [&](cXmlElement* apElement, cXmlElement* apIndexParent) {
        for (iXmlNode* pNode : apElement->GetChildren()) {
          if (pNode->ToElement() && pNode->ToElement()->GetValue().rfind("FileIndex_", 0) == 0) apIndexParent = apElement;
        }
        for (iXmlNode* pNode : apElement->GetChildren()) {
          cXmlElement* pChild = pNode->ToElement();
          if (pChild == nullptr) continue;
          if (pChild->GetAttributeString("Name", "") == asName) {
            if (pChild->GetValue() == "Entity")
              sFound = "Entity " + ListedPath(apIndexParent, "Entities", pChild->GetAttributeInt("FileIndex", -1));
            else if (pChild->GetValue() == "Decal")
              sFound = "Decal " + ListedPath(apIndexParent, "Decals", pChild->GetAttributeInt("MaterialIndex", -1));
            else
              sFound = pChild->GetValue() + " " + pChild->GetAttributeString("File", "");
          }
          Visit(pChild, apIndexParent);
        }
      };
      Visit(&doc, nullptr);
      if (!sFound.empty()) return sFound;
    }
    return "";
  };

  // Where a save holds the element of that name: the root element of its file and its parent.
  auto SavedPlaceOf = [&](const tWString& asPath, const std::string& asName) -> std::string {
    namespace fs = std::filesystem;
    const fs::path path(cString::To8Char(asPath));
    std::string sFound;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
      if (entry.path().filename().string().rfind(path.filename().string(), 0) != 0) continue;
      cXmlDocumentTiny doc;
      if (!doc.ParseFile(cString::To16Char(entry.path().string()))) continue;
      std::function<void(cXmlElement*)> Visit = [&](cXmlElement* apElement) {
        for (iXmlNode* pNode : apElement->GetChildren()) {
          cXmlElement* pChild = pNode->ToElement();
          if (pChild == nullptr) continue;
          if (pChild->GetAttributeString("Name", "") == asName)
            sFound += (sFound.empty() ? "" : ", ") + doc.GetValue() + " " + apElement->GetValue();
          Visit(pChild);
        }
      };
      Visit(&doc);
    }
    return sFound;
  };

  // The names of the attributes of the saved element of that name, in the file's order, of
  // those in the list.
  auto SavedOrderOf = [&](const tWString& asPath, const std::string& asName, const std::vector<std::string>& avOf) {
    namespace fs = std::filesystem;
    const fs::path path(cString::To8Char(asPath));
    std::vector<std::string> vOrder;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path())) {
      if (entry.path().filename().string().rfind(path.filename().string(), 0) != 0) continue;
      cXmlDocumentTiny doc;
      if (!doc.ParseFile(cString::To16Char(entry.path().string()))) continue;
      std::function<void(cXmlElement*)> Visit = [&](cXmlElement* apElement) {
        for (iXmlNode* pNode : apElement->GetChildren()) {
          cXmlElement* pChild = pNode->ToElement();
          if (pChild == nullptr) continue;
          if (pChild->GetAttributeString("Name", "") == asName) {
            for (const tXmlAttribute& attribute : pChild->GetAttributes())
              if (std::find(avOf.begin(), avOf.end(), attribute.msName) != avOf.end()) vOrder.push_back(attribute.msName);
          }
          Visit(pChild);
        }
      };
      Visit(&doc);
    }
    return vOrder;
  };
  // A decal's own attributes in the order its writer has always given them, which keeps a saved
  // map's lines the same in version control.
  const std::vector<std::string> vDecalOrder = {"MaterialIndex", "CurrentSubDiv", "MaxTriangles", "Offset",   "SubDiv",
                                                "Color",         "OnStatic",      "OnPrimitive",  "OnEntity"};

  mFolder.MakeFolder("out");
  // What the engine's loader makes of a save: each placed thing by kind, name and position,
  // every world mesh by its bounds, every body by its position, kind and physics material;
  // whether the bodies came from the map cache.
  struct sEngineWorld {
    std::vector<std::string> mvThings, mvMeshes, mvBodies, mvHeights;
    bool mbFromCache = false;
  };
  auto pEntities = std::make_shared<cNotingEntityLoader>();
  mpEngine->GetResources()->AddEntityLoader("Prop", pEntities);
  auto EngineLoad = [&](const tWString& asPath) {
    sEngineWorld world;
    auto* pLoader = dynamic_cast<iVykeMapLoader*>(mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(
        cString::To8Char(cString::GetFileNameW(asPath))));
    cWorld* pWorld = pLoader ? pLoader->LoadMap(asPath, 0, nullptr) : nullptr;
    if (pWorld == nullptr) return world;
    world.mbFromCache = pLoader->IsBodiesFromCache();
    auto Add = [&](const char* asKind, const auto& alstEntities) {
      for (iEntity3D* pEntity : alstEntities)
        world.mvThings.push_back(std::string(asKind) + " " + pEntity->GetName() + " at " + Text(pEntity->GetWorldPosition()));
    };
    Add("light", pWorld->GetLights());
    Add("billboard", pWorld->GetBillboards());
    Add("fog", pWorld->GetFogAreas());
    Add("exposure", pWorld->GetExposureAreas());
    Add("flare", pWorld->GetLensFlares());
    Add("mask", pWorld->GetLightMaskBoxes());
    Add("particles", pWorld->GetParticleSystems());
    Add("sound", pWorld->GetSoundEntities());
    // The entity is made by the game layer's loader of its type, here one that notes it.
    for (const cNotingEntityLoader::sAsked& asked : pEntities->mvAsked)
      world.mvThings.push_back("entity " + asked.msName + " of " + cString::GetFileName(asked.msFile) + " at " +
                               Text(asked.mmtxTransform.GetTranslation()) + " turned " +
                               Text(cMath::MatrixToEulerAngles(asked.mmtxTransform.GetRotation(), eEulerRotationOrder_XYZ)));
    pEntities->mvAsked.clear();
    if (cTerrain* pEngineTerrain = pWorld->GetTerrain()) {
      for (const auto& pArea : pEngineTerrain->GetUndergrowthAreas()) {
        auto* pCircle = dynamic_cast<cUndergrowthArea_Circle*>(pArea.get());
        world.mvThings.push_back(
            "undergrowth " +
            (pCircle ? "circle " + Text(cVector3f(pCircle->GetCenter().x, pCircle->GetCenter().y, pCircle->GetRadius()))
                     : std::string("polygon")) +
            " fade " + Text(cVector3f(pArea->GetFadeBorder(), pArea->GetMaxInfluence(), 0)) +
            (pArea->GetBlendType() == eUndergrowthBlendType_Add ? " add" : " sub") +
            (pArea->GetMaterial() ? " with material" : " without material"));
      }
    }
    for (int i = 0; pWorld->GetDetailMeshes() && i < pWorld->GetDetailMeshes()->GetCellNum(); ++i) {
      for (const cDetailMeshInstance& instance : pWorld->GetDetailMeshes()->GetCell(i)->GetInstances())
        world.mvThings.push_back("detail at " + Text(instance.mvPosition) + " colour " +
                                 Text(cVector3f(instance.mvColor[0], instance.mvColor[1], instance.mvColor[2])));
    }
    for (iLight* pLight : pWorld->GetLights()) {
      if (pLight->GetLightType() != eLightType_Box)
        world.mvThings.push_back("radius " + pLight->GetName() + " " + Text(cVector3f(pLight->GetRadius(), 0, 0)));
    }
    for (cMeshEntity* pMesh : pWorld->GetStaticMeshEntities()) {
      std::string sMesh = Text(pMesh->GetBoundingVolume()->GetMin()) + " to " + Text(pMesh->GetBoundingVolume()->GetMax());
      for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
        cMaterial* pMaterial = pMesh->GetSubMeshEntity(static_cast<unsigned>(i))->GetMaterial();
        sMesh += " " + (pMaterial ? cString::GetFileName(pMaterial->GetName()) : std::string("(no material)"));
      }
      world.mvMeshes.push_back(sMesh);
    }
    for (iPhysicsBody* pBody : pWorld->GetPhysicsWorld()->GetBodies())
      world.mvBodies.push_back(Text(pBody->GetWorldPosition()) + (pBody->IsStatic() ? " static " : " dynamic ") +
                               (pBody->GetMaterial() ? pBody->GetMaterial()->GetName() : std::string("(none)")));
    if (cTerrain* pEngineTerrain = pWorld->GetTerrain()) {
      world.mvHeights.push_back("blend layers " + std::to_string(pEngineTerrain->GetBlendLayerNum()) + ", decals " +
                                std::to_string(pEngineTerrain->GetDecalNum()));
    }
    for (const sSample& sample : vSamples) {
      float fHeight = -1;
      cVector3f vNormal;
      if (pWorld->GetTerrain() == nullptr ||
          !pWorld->GetTerrain()->GetWorldPosHeightAndNormal(TexelPlace(sample), fHeight, vNormal))
        fHeight = -1;
      world.mvHeights.push_back(Text(TexelPlace(sample)) + " height " + Text(cVector3f(fHeight, 0, 0)));
      // The terrain's body stands where the terrain is drawn: a ray down meets it at that height.
      cDownRay ray("Terrain");
      pWorld->GetPhysicsWorld()->CastRay(&ray, TexelPlace(sample) + cVector3f(0, 100, 0),
                                         TexelPlace(sample) - cVector3f(0, 100, 0), true, false, true, false, 0);
      world.mvHeights.push_back(Text(TexelPlace(sample)) + " body " +
                                (ray.mbHit ? Text(cVector3f(ray.mfHeight, 0, 0)) : std::string("missed")));
    }
    for (auto* pList : {&world.mvThings, &world.mvMeshes, &world.mvBodies}) std::sort(pList->begin(), pList->end());
    mpEngine->GetScene()->DestroyWorld(pWorld);
    return world;
  };
  const std::vector<std::string> vEngineThings = {
      "billboard glow at 0 3 0",
      "detail at -7 0.5 3 colour 51 102 153",
      "entity crate of crate.ent at 0 1 -4 turned 0 1 0", "exposure exposure at 4 0 -4", "flare flare at 0 4 0", "fog mist at 5 0 5",
      "light box at 0 1 0",      "light lamp at 1 2 3",         "light spot at -2 5 0", "mask mask at 1 1 1",
      "particles fire at 2 0 2", "radius lamp 4 0 0",           "radius spot 9 0 0",
      "sound hum at -3 1 0",
      "undergrowth circle 6 -6 3 fade 0.5 0.75 0 sub with material"};
  const tWString sStart = mFolder.Path("out/start.vkm");
  ASSERT_TRUE(mpMap->SaveAs(sStart));
  // Each save has a name of its own: a split map and an old-format map of one name share the
  // engine's map cache.
  for (const char* sPath : {"out/same_split.vkm", "out/same_old.map", "out/converted_old.map", "out/converted_split.vkm"}) {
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
    for (auto [sName, sNamed] : {std::pair<const char*, const char*>{"ghost", "Entity gone.ent"},
                                 {"smudge", "Decal gone.mat"},
                                 {"sparks", "ParticleSystem gone.ps"}}) {
      EXPECT_EQ(SavedFileOf(sTarget, sName), sNamed) << sName;
    }
    EXPECT_EQ(SavedOrderOf(sTarget, "soot", vDecalOrder), vDecalOrder);
    // Each element of no type once, in the section it was read in, or in the split format in the
    // track of that section's kind.
    for (const auto& [sSection, sTrack] : vTeapotSections) {
      EXPECT_EQ(SavedPlaceOf(sTarget, "teapot_" + sSection), bTargetOld ? "Map " + sSection : "VYKEMapTrack_" + sTrack + " Objects")
          << sSection;
    }
    ASSERT_TRUE(mpMap->Load(sTarget));
    const std::map<tWString, std::string> mapBack = Snapshot();
    for (const auto& [sName, sText] : mapBuilt) {
      auto it = mapBack.find(sName);
      ASSERT_NE(it, mapBack.end()) << cString::To8Char(sName);
      EXPECT_EQ(it->second, sText);
    }
    EXPECT_EQ(mapBack.size(), mapBuilt.size());
    // The engine places each thing where the level has it, combines the combo's cubes into one
    // mesh and the plane into another, each with its static body, and gives the terrain the
    // heights the level has at each sample; a second load takes the bodies from the map cache
    // the first wrote and gives the same world.
    const sEngineWorld world = EngineLoad(sTarget);
    EXPECT_EQ(world.mvThings, vEngineThings);
    // The cube scaled by 2 at (3, 0, 0) and the one far off at (-60, 0, 0), which only their
    // combo brings into one mesh; the plane from (-5, 0, -5), 10 by 10.
    EXPECT_EQ(world.mvMeshes, (std::vector<std::string>{"-5 -0.001 -5 to 5 0 5 floor.mat", "-60 0 0 to 5 2 2 wood.mat"}));
    // Each combined mesh's static body with its materials' physics material; the terrain's
    // body, from the terrain's corner, has its physics materials per texel and the world's
    // default as its own.
    EXPECT_EQ(world.mvBodies, (std::vector<std::string>{Text(cVector3f(-fSide / 2, 0, -fSide / 2)) + " static Default",
                                                        "0 0 0 static Default", "0 0 0 static Default"}));
    EXPECT_EQ(world.mvHeights, vEngineHeights);
    EXPECT_FALSE(world.mbFromCache);
    const sEngineWorld again = EngineLoad(sTarget);
    EXPECT_TRUE(again.mbFromCache);
    EXPECT_EQ(again.mvThings, world.mvThings);
    EXPECT_EQ(again.mvMeshes, world.mvMeshes);
    EXPECT_EQ(again.mvBodies, world.mvBodies);
    EXPECT_EQ(again.mvHeights, world.mvHeights);
  }
}

// A level made through the editor's own undoable actions, as its creator modes and panes make
// it: objects created from their type's data, a combo added and filled, a lamp bound into a
// compound. Undone to nothing and redone, it is what it was; saved in each format and opened
// again, it comes back with the combo's members and the compound's component.
TEST_F(VykeMapRoundTrip, ALevelMadeThroughTheEditorsActionsComesBackAfterUndoRedoAndEachFormat) {
  cEdObjectContainer* pContainer = mpMap->GetMainObjectContainer();
  int lActions = 0;
  auto Do = [&](iEdAction* apAction) {
    ASSERT_NE(apAction, nullptr);
    mpEditor->AddAction(apAction);
    ++lActions;
  };
  cXmlElement root("Objects", nullptr);
  auto Create = [&](const std::string& asElement, const tString& asName, const cVector3f& avPos,
                    const std::string& asFile = "") {
    cXmlElement* pElement = root.CreateChildElement(asElement);
    pElement->SetAttributeString("Name", asName);
    pElement->SetAttributeString("Section", User());
    pElement->SetAttributeVector3f("WorldPos", avPos);
    if (!asFile.empty()) {
      pElement->SetAttributeInt("FileIndex", -1);
      pElement->SetAttributeString("Filename", asFile);
    }
    iEdObjectType* pType = mpMap->GetRootType()->FindTypeForElement(pElement);
    ASSERT_NE(pType, nullptr) << asElement;
    iEdObjectData* pData = pType->CreateData();
    ASSERT_TRUE(pData->LoadFromElement(pElement)) << asElement;
    pData->SetID(iEdObject::kNoID);
    pData->SetEntry(pType->GetContainerEntry(pContainer));
    Do(new cEdActionCreateObject(pData, true, false, nullptr));
  };
  Create("StaticObject", "rock", cVector3f(1, 0, 0), "unit.dae");
  Create("StaticObject", "rock_2", cVector3f(-40, 0, 0), "unit.dae");
  Create("Entity", "crate", cVector3f(0, 0, 4), "crate.ent");
  Create("PointLight", "lamp", cVector3f(0, 3, 0));
  Create("Compound", "group", cVector3f(0, 3, 0));
  for (const char16_t* sName : {u"rock", u"rock_2", u"crate", u"lamp", u"group"})
    ASSERT_NE(Object(sName), nullptr) << cString::To8Char(sName);
  Do(mpMap->CreateActionAddStaticObjectCombo());
  ASSERT_EQ(mpMap->GetCombos().size(), 1u);
  cEdStaticObjectCombo* pCombo = mpMap->GetCombos().front().get();
  for (const char16_t* sName : {u"rock", u"rock_2"})
    Do(pCombo->CreateActionAddObject(dynamic_cast<iEdScnObject*>(Object(sName))));
  auto* pCompound = dynamic_cast<iBaseAggregateObject*>(Object(u"group"));
  ASSERT_NE(pCompound, nullptr);
  Do(pCompound->CreateAddComponentsAction(tEdScnObjList{dynamic_cast<iEdScnObject*>(Object(u"lamp"))}));
  pContainer->UpdateModifiedObjects();

  // Each object by name: its kind, place, components; then each combo's members.
  auto Level = [&] {
    std::vector<std::string> vLevel;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      cXmlElement parent("P", nullptr);
      cXmlElement* pSaved = nullptr;
      if (!pObject->SaveToElement(&parent, &pSaved) || pSaved == nullptr) continue;
      std::string sText = cString::To8Char(pObject->GetName()) + " " + pSaved->GetValue() + " at " +
                          pSaved->GetAttributeString("WorldPos", "");
      if (auto* pAggregate = dynamic_cast<iBaseAggregateObject*>(pObject)) {
        for (iEdScnObject* pPart : pAggregate->GetComponents()) sText += " component " + cString::To8Char(pPart->GetName());
      }
      vLevel.push_back(sText);
    }
    std::sort(vLevel.begin(), vLevel.end());
    for (const auto& pEach : mpMap->GetCombos()) {
      std::string sText = "combo";
      for (iEdScnObject* pMember : pEach->GetObjects()) sText += " " + cString::To8Char(pMember->GetName());
      vLevel.push_back(sText);
    }
    return vLevel;
  };
  const std::vector<std::string> vBuilt = Level();
  EXPECT_EQ(vBuilt, (std::vector<std::string>{"crate Entity at 0 0 4", "group Compound at 0 3 0 component lamp",
                                              "lamp PointLight at 0 3 0", "rock StaticObject at 1 0 0",
                                              "rock_2 StaticObject at -40 0 0", "combo rock rock_2"}));

  cEdActionHandler* pHistory = mpEditor->GetActionHandler();
  // A destroyed object is parked until the next update.
  auto Step = [&] {
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
  };
  for (int i = 0; i < lActions; ++i) pHistory->Undo();
  Step();
  EXPECT_TRUE(Level().empty());
  EXPECT_FALSE(pHistory->CanUndo());
  for (int i = 0; i < lActions; ++i) pHistory->Redo();
  Step();
  EXPECT_EQ(Level(), vBuilt);

  mFolder.MakeFolder("out");
  for (const char* sPath : {"out/made.map", "out/made.vkm"}) {
    SCOPED_TRACE(sPath);
    ASSERT_TRUE(mpMap->SaveAs(mFolder.Path(sPath)));
    ASSERT_TRUE(mpMap->Load(mFolder.Path(sPath)));
    EXPECT_EQ(Level(), vBuilt);
  }
}

// A compound of a decal on a cube, the cube, a lamp and an entity, the decal listed first, made
// a combo and placed at x = 10: the placed decal lies on the placed cube, every placed object
// has a name of its own and the map's objects keep theirs. Saved in each format and opened
// again, both decals come back with their meshes, and the engine loads each save without a
// decal short of geometry.
TEST_F(VykeMapRoundTrip, APlacedComboKeepsItsDecalAndNamesThroughEachFormat) {
  cEdObjectContainer* pContainer = mpMap->GetMainObjectContainer();
  auto Text = [](const cVector3f& avVector) {
    char sBuffer[96];
    std::snprintf(sBuffer, sizeof(sBuffer), "%g %g %g", avVector.x, avVector.y, avVector.z);
    return std::string(sBuffer);
  };
  cXmlElement root("Objects", nullptr);
  auto Make = [&](const std::string& asXml) -> iEdObject* {
    cXmlDocumentTiny doc;
    if (!doc.ParseFile(mFolder.Write("made.xml", "<" + asXml + " Section=\"" + User() + "\" />"))) return nullptr;
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(pContainer, pElement);
    if (pObject) pObject->FinishCreation(true);
    pContainer->UpdateModifiedObjects();
    return pObject;
  };
  ASSERT_NE(Make(R"(StaticObject Name="cube" FileIndex="-1" Filename="unit.dae" WorldPos="0 0 0")"), nullptr);
  auto* pDecal = dynamic_cast<cEdObjDecal*>(Make(
      R"(Decal Name="soot" MaterialIndex="-1" Material="soot.mat" WorldPos="0.5 1 0.5" Scale="0.5 1 0.5" Offset="0.05")"));
  ASSERT_NE(pDecal, nullptr);
  ASSERT_NE(pDecal->GetMesh(), nullptr) << "the decal is not on the cube";
  ASSERT_NE(Make(R"(PointLight Name="lamp" WorldPos="0.5 3 0.5")"), nullptr);
  ASSERT_NE(Make(R"(Entity Name="crate" FileIndex="-1" Filename="crate.ent" WorldPos="0 0 3")"), nullptr);
  auto* pCompound = dynamic_cast<cEdObjCompound*>(Make(R"(Compound Name="group")"));
  ASSERT_NE(pCompound, nullptr);
  for (const char16_t* sName : {u"soot", u"cube", u"lamp", u"crate"})
    pCompound->AddComponent(dynamic_cast<iEdScnObject*>(Object(sName)));
  pCompound->RebuildRelativeMatricesIfDirty();
  pContainer->UpdateModifiedObjects();

  cXmlElement combo("Combo", nullptr);
  cEdComboFile::Build(pCompound, &combo);
  ASSERT_EQ(Elements(combo.GetFirstElement("Components"), "Decal").size(), 1u);
  EXPECT_GT(combo.GetFirstElement("Components")->GetFirstElement("Decal")->GetFirstElement("DecalMesh")->GetAttributeInt(
                "NumVerts", 0),
            0);
  cEdTransaction* pPlace =
      cEdComboFile::CreatePlaceAction(mpMap, pContainer, &combo, cVector3f(10, 0, 0), cVector3f(0, 0, 0));
  ASSERT_NE(pPlace, nullptr);
  mpEditor->AddAction(pPlace);
  pContainer->UpdateModifiedObjects();

  // Each decal: its name, and the x span of its mesh, which lies on its cube's top.
  auto Decals = [&] {
    std::vector<std::string> vDecals;
    std::vector<std::string> vNames;
    cEdObjectIterator it;
    pContainer->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetID() == iEdObject::kNoID) continue;
      vNames.push_back(cString::To8Char(pObject->GetName()));
      auto* pEach = dynamic_cast<cEdObjDecal*>(pObject);
      if (pEach == nullptr) continue;
      std::string sText = vNames.back();
      if (cMesh* pMesh = pEach->GetMesh()) {
        iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
        const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
        const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
        float fMin = 1e9f, fMax = -1e9f;
        for (int i = 0; i < pBuffer->GetVertexNum(); ++i) {
          fMin = std::min(fMin, pPos[i * lStride]);
          fMax = std::max(fMax, pPos[i * lStride]);
        }
        sText += " x " + Text(cVector3f(std::round(fMin * 100) / 100, std::round(fMax * 100) / 100, 0));
      } else {
        sText += " without mesh";
      }
      vDecals.push_back(sText);
    }
    std::sort(vNames.begin(), vNames.end());
    EXPECT_EQ(std::adjacent_find(vNames.begin(), vNames.end()), vNames.end()) << "two objects share a name";
    for (const std::string& sName : vNames) EXPECT_EQ(sName.find("Conflict"), std::string::npos) << sName;
    std::sort(vDecals.begin(), vDecals.end());
    return vDecals;
  };
  const std::vector<std::string> vPlaced = Decals();
  ASSERT_EQ(vPlaced.size(), 2u);
  EXPECT_EQ(vPlaced[0], "soot x " + Text(cVector3f(0.25f, 0.75f, 0)));
  EXPECT_EQ(vPlaced[1].find("soot_"), 0u) << vPlaced[1];
  // The compound sits at the middle of its components' positions, x 0.25: placed at 10, all moves
  // by 9.75.
  EXPECT_NE(vPlaced[1].find(" x " + Text(cVector3f(10, 10.5f, 0))), std::string::npos) << vPlaced[1];
  for (const char16_t* sName : {u"cube", u"lamp", u"crate", u"group"}) EXPECT_NE(Object(sName), nullptr);

  mFolder.MakeFolder("out");
  for (const char* sPath : {"out/combo.map", "out/combo.vkm"}) {
    SCOPED_TRACE(sPath);
    ASSERT_TRUE(mpMap->SaveAs(mFolder.Path(sPath)));
    ASSERT_TRUE(mpMap->Load(mFolder.Path(sPath)));
    pContainer = mpMap->GetMainObjectContainer();
    EXPECT_EQ(Decals(), vPlaced);
    test::cLogCapture log;
    auto* pLoader = dynamic_cast<iVykeMapLoader*>(mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(
        cString::To8Char(cString::GetFileNameW(mFolder.Path(sPath)))));
    ASSERT_NE(pLoader, nullptr);
    cWorld* pWorld = pLoader->LoadMap(mFolder.Path(sPath), 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(log.CountContaining("is missing geometry"), 0);
    mpEngine->GetScene()->DestroyWorld(pWorld);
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

// Deleting decals together with what they lie on and undoing gives every decal back as it was,
// whatever order the objects were picked in: a decal with the cube under it, a compound of a
// cube and its decal, and a terrain decal with a decal after the terrain's height map was
// resized. Each undone level is saved, opened again and read by the engine with the same decal
// meshes.
TEST_F(VykeMapRoundTrip, UndoingADeleteGivesEveryDecalBackAsItWasInEitherOrder) {
  cXmlElement root("Objects", nullptr);
  auto Make = [&](const std::string& asXml) -> iEdObject* {
    cXmlDocumentTiny doc;
    if (!doc.ParseFile(mFolder.Write("made.xml", "<" + asXml + " Section=\"" + User() + "\" />"))) return nullptr;
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    if (pObject) pObject->FinishCreation(true);
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
    return pObject;
  };
  auto Step = [&] {
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  };
  // Two cubes, each with a decal on its top; the second pair in a compound; a terrain decal.
  ASSERT_NE(Make(R"(StaticObject Name="slab" FileIndex="-1" Filename="unit.dae" WorldPos="-3 0 2")"), nullptr);
  ASSERT_NE(Make(R"(StaticObject Name="block" FileIndex="-1" Filename="unit.dae" WorldPos="5 0 0")"), nullptr);
  for (const char* sDecal : {R"(Decal Name="soot" MaterialIndex="-1" Material="soot.mat" WorldPos="-2.5 1 2.5" )"
                             R"(Scale="0.5 1 0.5" Offset="0.05")",
                             R"(Decal Name="ink" MaterialIndex="-1" Material="soot.mat" WorldPos="5.5 1 0.5" )"
                             R"(Scale="0.6 1 0.4" Offset="0.02")"}) {
    auto* pDecal = dynamic_cast<cEdObjDecal*>(Make(sDecal));
    ASSERT_NE(pDecal, nullptr);
    ASSERT_NE(pDecal->GetMesh(), nullptr) << "the decal is not on its cube";
  }
  mpMap->GetTerrain()->SetActive(true);
  ASSERT_NE(Make(R"(TDecal Name="mark" FileIndex="-1" Filename="soot.mat" Position="4 6" Size="2 3" Angle="0.5")"), nullptr);

  // Each decal by name: its vertex positions, or none; the terrain decal's place, size and angle
  // in the engine terrain the editor shows.
  using tDecals = std::map<std::string, std::vector<float>>;
  auto Decals = [&] {
    tDecals mapDecals;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      iEdObject* pObject = it.Next();
      if (pObject->GetID() == iEdObject::kNoID) continue;
      std::vector<float>& vValues = mapDecals[cString::To8Char(pObject->GetName())];
      if (auto* pDecal = dynamic_cast<cEdObjDecal*>(pObject)) {
        if (cMesh* pMesh = pDecal->GetMesh()) {
          iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
          const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
          const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
          for (int i = 0; i < pBuffer->GetVertexNum(); ++i) vValues.insert(vValues.end(), pPos + i * lStride, pPos + i * lStride + 3);
        }
      } else if (auto* pMark = dynamic_cast<cEdTerrainDecal*>(pObject)) {
        cTerrainDecal* pEngine = pMark->GetEngineDecal();
        cTerrain* pTerrain = mpMap->GetTerrain()->GetEngineTerrain();
        if (pEngine && pTerrain && pTerrain->GetDecalNum() == 1)
          vValues = {pEngine->GetPosition().x, pEngine->GetPosition().y, pEngine->GetSize().x, pEngine->GetSize().y,
                     pEngine->GetAngle()};
      } else {
        mapDecals.erase(cString::To8Char(pObject->GetName()));
      }
    }
    return mapDecals;
  };
  // A saved mesh keeps three decimals of each number.
  auto ExpectSame = [](const tDecals& aNow, const tDecals& aBefore) {
    ASSERT_EQ(aNow.size(), aBefore.size());
    for (const auto& [sName, vBefore] : aBefore) {
      SCOPED_TRACE(sName);
      ASSERT_EQ(aNow.count(sName), 1u);
      const std::vector<float>& vNow = aNow.at(sName);
      ASSERT_EQ(vNow.size(), vBefore.size());
      for (size_t i = 0; i < vNow.size(); ++i) ASSERT_NEAR(vNow[i], vBefore[i], 0.002f) << i;
    }
  };

  struct sCase {
    const char* mpWhat;
    std::vector<const char16_t*> mvDeleted;
    std::vector<const char16_t*> mvCompound;  // made of these, in this order, before the delete
    bool mbResizeTerrain;
  };
  const std::vector<sCase> vCases = {
      {"decal, then its cube", {u"soot", u"slab"}, {}, false},
      {"cube, then its decal", {u"slab", u"soot"}, {}, false},
      {"compound of a decal, then its cube", {u"group"}, {u"ink", u"block"}, false},
      {"compound of a cube, then its decal", {u"group"}, {u"block", u"ink"}, false},
      {"terrain decal, then decal and cube, the terrain resized", {u"mark", u"soot", u"slab"}, {}, true},
      {"cube and decal, then terrain decal, the terrain resized", {u"slab", u"soot", u"mark"}, {}, true},
  };
  mFolder.MakeFolder("out");
  cEdActionHandler* pHistory = mpEditor->GetActionHandler();
  int lCase = 0;
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    if (!c.mvCompound.empty()) {
      // The compound of the case before lets its components go first.
      if (auto* pOld = dynamic_cast<cEdObjCompound*>(Object(u"group"))) {
        for (const char16_t* sName : c.mvCompound) pOld->RemoveComponent(dynamic_cast<iEdScnObject*>(Object(sName)));
        mpMap->GetMainObjectContainer()->DestroyObject(pOld, false, true);
      }
      Step();
      auto* pCompound = dynamic_cast<cEdObjCompound*>(Make(R"(Compound Name="group")"));
      ASSERT_NE(pCompound, nullptr);
      for (const char16_t* sName : c.mvCompound) pCompound->AddComponent(dynamic_cast<iEdScnObject*>(Object(sName)));
      pCompound->RebuildRelativeMatricesIfDirty();
      Step();
    }
    if (c.mbResizeTerrain) {
      cEdTerrain* pTerrain = mpMap->GetTerrain();
      mpEditor->AddAction(new cEdActionTerrainLayerSetSize(pTerrain->GetHeightMapLayer(), pTerrain->GetHeightMapSize() * 2));
      Step();
    }
    const tDecals mapBefore = Decals();
    ASSERT_EQ(mapBefore.size(), 3u);
    for (const auto& [sName, vValues] : mapBefore) ASSERT_FALSE(vValues.empty()) << sName;

    std::vector<iEdObject*> vDeleted;
    for (const char16_t* sName : c.mvDeleted) vDeleted.push_back(Object(sName));
    ASSERT_EQ(std::count(vDeleted.begin(), vDeleted.end(), nullptr), 0);
    mpEditor->AddAction(new cEdActionDeleteObjects(vDeleted));
    Step();
    for (const char16_t* sName : c.mvDeleted) ASSERT_EQ(Object(sName), nullptr);
    pHistory->Undo();
    Step();
    ExpectSame(Decals(), mapBefore);
    // The action keeps what it gives back: redone and undone again, the same.
    pHistory->Redo();
    Step();
    for (const char16_t* sName : c.mvDeleted) ASSERT_EQ(Object(sName), nullptr);
    pHistory->Undo();
    Step();
    ExpectSame(Decals(), mapBefore);

    const tWString sPath = mFolder.Path("out/undone_" + std::to_string(lCase++) + ".map");
    ASSERT_TRUE(mpMap->SaveAs(sPath));
    cXmlDocumentTiny saved;
    ASSERT_TRUE(saved.ParseFile(sPath));
    int lEmpty = 0;
    for (cXmlElement* pDecal : Elements(saved.GetFirstElement("MapData")->GetFirstElement("MapContents")->GetFirstElement("Decals"),
                                        "Decal")) {
      cXmlElement* pMesh = pDecal->GetFirstElement("DecalMesh");
      if (pMesh == nullptr || pMesh->GetAttributeInt("NumVerts", 0) == 0) ++lEmpty;
    }
    EXPECT_EQ(lEmpty, 0);
    ASSERT_TRUE(mpMap->Load(sPath));
    ExpectSame(Decals(), mapBefore);

    test::cLogCapture log;
    auto* pLoader = dynamic_cast<iVykeMapLoader*>(
        mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(cString::To8Char(cString::GetFileNameW(sPath))));
    ASSERT_NE(pLoader, nullptr);
    cWorld* pWorld = pLoader->LoadMap(sPath, 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    EXPECT_EQ(log.CountContaining("is missing geometry"), 0);
    EXPECT_EQ(pWorld->GetTerrain() ? pWorld->GetTerrain()->GetDecalNum() : 0, 1);
    mpEngine->GetScene()->DestroyWorld(pWorld);
  }
}

// An entity's instance variables as the designer set them come back with the map from each
// format, and the engine's loader hands them to the entity's loader (its file's type variables
// are not the map's to write). A value with letters past the first 256
// (a script function named in another alphabet) keeps every letter, in the map and in the engine.
TEST_F(VykeMapRoundTrip, AnEntitysVariablesComeBackFromEachFormatAndReachItsLoader) {
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("Entity");
  pElement->SetAttributeString("Name", "crate");
  pElement->SetAttributeString("Section", User());
  pElement->SetAttributeInt("FileIndex", -1);
  pElement->SetAttributeString("Filename", "crate.ent");
  iEdObject* pPlaced = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
  ASSERT_NE(pPlaced, nullptr);
  pPlaced->FinishCreation(true);
  auto* pCrate = dynamic_cast<iUserObject*>(pPlaced);
  ASSERT_NE(pCrate, nullptr);
  ASSERT_NE(pCrate->GetVariables(), nullptr);
  const tWString sCallback = u"Interact_b\u00e4r_\u4e00\u4e8c";
  const std::vector<std::pair<tWString, tWString>> vSet = {
      {u"CastShadows", u"false"}, {u"StaticPhysics", u"true"}, {u"PlayerInteractCallback", sCallback}};
  for (const auto& [sName, sValue] : vSet) {
    ASSERT_NE(pCrate->GetVar(sName), nullptr) << cString::To8Char(sName);
    mpEditor->AddAction(pCrate->CreateSetVarAction(sName, sValue));
  }
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  // Every variable of the instance, with its value, as the editor holds it.
  auto Values = [&]() {
    std::vector<std::pair<tWString, tWString>> vValues;
    auto* pObject = dynamic_cast<iUserObject*>(Object(u"crate"));
    cEdClassInstance* pVars = pObject ? pObject->GetVariables() : nullptr;
    for (int i = 0; pVars && i < pVars->GetVarInstanceNum(); ++i)
      vValues.emplace_back(pVars->GetVarInstance(i)->GetName(), pVars->GetVarInstance(i)->GetValue());
    return vValues;
  };
  const auto vBefore = Values();
  for (const auto& [sName, sValue] : vSet) {
    EXPECT_NE(std::find(vBefore.begin(), vBefore.end(), std::make_pair(sName, sValue)), vBefore.end())
        << cString::To8Char(sName);
  }

  auto pLoader = std::make_shared<cVarNotingEntityLoader>(
      std::vector<tString>{"CastShadows", "StaticPhysics", "PlayerInteractCallback", "IsOccluder", "Mass"});
  mpEngine->GetResources()->AddEntityLoader("Prop", pLoader);
  mFolder.MakeFolder("out");
  for (const char* sPath : {"out/vars.map", "out/vars.vkm", "out/vars_again.map"}) {
    SCOPED_TRACE(sPath);
    ASSERT_TRUE(mpMap->SaveAs(mFolder.Path(sPath)));
    ASSERT_TRUE(mpMap->Load(mFolder.Path(sPath)));
    EXPECT_EQ(Values(), vBefore);

    pLoader->mmapAsked.clear();
    auto* pWorldLoader = dynamic_cast<iVykeMapLoader*>(
        mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(cString::GetFileName(sPath)));
    ASSERT_NE(pWorldLoader, nullptr);
    cWorld* pWorld = pWorldLoader->LoadMap(mFolder.Path(sPath), 0, nullptr);
    ASSERT_NE(pWorld, nullptr);
    mpEngine->GetScene()->DestroyWorld(pWorld);
    ASSERT_EQ(pLoader->mmapAsked.count("crate"), 1u);
    EXPECT_EQ(pLoader->mmapAsked["crate"],
              (std::vector<tString>{"false", "true", cSystem::WideToUtf8(sCallback), "false", "-"}))
        << "the instance's values, every one of them, and none of the type's";
  }
}

// The old single-file map keeps the terrain's decals and undergrowth areas without sections:
// one material index of each kind beside one list of each kind, the undergrowth settings on the
// list. Objects of every section are written, each naming its own file in the merged index;
// opened again and loaded by the engine, every decal and area has its file and the settings.
TEST_F(VykeMapRoundTrip, AnOldFormatTerrainListsDecalsAndUndergrowthWithoutSections) {
  mFolder.Write("res/ash.mat", R"(<Material><Main Type="decal" BlendMode="Mul" /><TextureUnits /></Material>)");
  mFolder.Write("res/moss.tum", "<UndergrowthMaterial BaseMesh=\"unit.dae\" MaxDensity=\"2\"/>");
  mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), false);
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  pTerrain->SetActive(true);
  pTerrain->SetUndergrowthGridSize(8);
  pTerrain->SetUndergrowthFadeStart(12);
  pTerrain->SetUndergrowthFadeEnd(16);
  cXmlElement root("Objects", nullptr);
  struct sPlaced {
    const char* mpName;
    const char* mpXml;
    bool mbMine;
    const char* mpFile;
  };
  const std::vector<sPlaced> vPlaced = {
      {"mark", R"(TDecal Name="mark" FileIndex="-1" Filename="soot.mat" Position="4 6" Size="2 3" Angle="0.5")", true, "soot.mat"},
      {"smear", R"(TDecal Name="smear" FileIndex="-1" Filename="ash.mat" Position="-4 2" Size="1 1" Angle="0")", false, "ash.mat"},
      {"grass", R"(Circle Name="grass" FileIndex="-1" Filename="grass.tum" Center="6 -6" Radius="3")", true, "grass.tum"},
      {"moss", R"(Circle Name="moss" FileIndex="-1" Filename="moss.tum" Center="-6 6" Radius="2")", false, "moss.tum"},
  };
  for (const sPlaced& placed : vPlaced) {
    const std::string sXml = "<" + std::string(placed.mpXml) + " Section=\"" + (placed.mbMine ? User() : "colleague") + "\" />";
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(mFolder.Write("placed.xml", sXml))) << sXml;
    cXmlElement* pElement = root.CreateChildElement(doc.GetValue());
    cEdKeptElements::CopyElement(&doc, pElement);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpMap->GetMainObjectContainer(), pElement);
    ASSERT_NE(pObject, nullptr) << sXml;
    pObject->FinishCreation(true);
  }
  mpMap->GetMainObjectContainer()->UpdateModifiedObjects();
  mFolder.MakeFolder("out");
  const tWString sPath = mFolder.Path("out/ground.map");
  ASSERT_TRUE(mpMap->SaveAs(sPath));

  {
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sPath));
    cXmlElement* pElem = doc.GetFirstElement("MapData")->GetFirstElement("MapContents")->GetFirstElement("Terrain");
    ASSERT_NE(pElem, nullptr);
    auto Children = [](cXmlElement* apParent) {
      std::vector<cXmlElement*> vChildren;
      for (iXmlNode* pNode : apParent->GetChildren())
        if (cXmlElement* pChild = pNode->ToElement()) vChildren.push_back(pChild);
      return vChildren;
    };
    std::vector<std::string> vNames;
    for (cXmlElement* pChild : Children(pElem)) vNames.push_back(pChild->GetValue());
    EXPECT_EQ(vNames, (std::vector<std::string>{"DetailTextures", "BlendLayers", "FileIndex_TerrainDecals", "Decals",
                                                "FileIndex_UndergrowthMaterials", "Undergrowth"}));
    for (const char* sAttribute : {"UndergrowthGridSize", "UndergrowthFadeStart", "UndergrowthFadeEnd"})
      EXPECT_EQ(pElem->GetAttributeFloat(sAttribute, -1), -1) << sAttribute;
    cXmlElement* pUndergrowth = pElem->GetFirstElement("Undergrowth");
    ASSERT_NE(pUndergrowth, nullptr);
    EXPECT_EQ(pUndergrowth->GetAttributeFloat("GridSize", 0), 8);
    EXPECT_EQ(pUndergrowth->GetAttributeFloat("FadeStart", 0), 12);
    EXPECT_EQ(pUndergrowth->GetAttributeFloat("FadeEnd", 0), 16);
    EXPECT_EQ(pElem->GetFirstElement("FileIndex_TerrainDecals")->GetAttributeInt("NumOfFiles", 0), 2);
    EXPECT_EQ(pElem->GetFirstElement("FileIndex_UndergrowthMaterials")->GetAttributeInt("NumOfFiles", 0), 2);
    std::map<std::string, std::string> mapFiles;
    for (const auto& [sList, sIndex] : {std::pair<const char*, const char*>{"Decals", "TerrainDecals"},
                                        {"Undergrowth", "UndergrowthMaterials"}}) {
      for (cXmlElement* pObject : Children(pElem->GetFirstElement(sList)))
        mapFiles[pObject->GetAttributeString("Name", "")] =
            cString::GetFileName(ListedPath(pElem, sIndex, pObject->GetAttributeInt("FileIndex", -1)));
    }
    for (const sPlaced& placed : vPlaced) EXPECT_EQ(mapFiles[placed.mpName], placed.mpFile) << placed.mpName;
  }

  // Opened again in the editor.
  ASSERT_TRUE(mpMap->Load(sPath));
  pTerrain = mpMap->GetTerrain();
  EXPECT_EQ(pTerrain->GetUndergrowthGridSize(), 8);
  EXPECT_EQ(pTerrain->GetUndergrowthFadeStart(), 12);
  EXPECT_EQ(pTerrain->GetUndergrowthFadeEnd(), 16);
  for (const sPlaced& placed : vPlaced) {
    SCOPED_TRACE(placed.mpName);
    iEdObject* pObject = Object(cString::To16Char(placed.mpName));
    ASSERT_NE(pObject, nullptr);
    std::string sFile;
    if (auto* pDecal = dynamic_cast<cEdTerrainDecal*>(pObject)) {
      if (pDecal->GetMaterialFile()) sFile = pDecal->GetMaterialFile()->GetPath();
    } else if (auto* pArea = dynamic_cast<iEdTerrainUndergrowthArea*>(pObject)) {
      sFile = pArea->GetMaterialFile();
    }
    EXPECT_EQ(cString::GetFileName(sFile), placed.mpFile);
  }

  // Loaded by the engine.
  auto* pLoader = dynamic_cast<iVykeMapLoader*>(
      mpEngine->GetResources()->GetWorldLoaderHandler()->GetLoaderForFile(cString::To8Char(cString::GetFileNameW(sPath))));
  ASSERT_NE(pLoader, nullptr);
  cWorld* pWorld = pLoader->LoadMap(sPath, 0, nullptr);
  ASSERT_NE(pWorld, nullptr);
  cTerrain* pEngineTerrain = pWorld->GetTerrain();
  ASSERT_NE(pEngineTerrain, nullptr);
  EXPECT_EQ(pEngineTerrain->GetUndergrowthGridSize(), 8);
  EXPECT_EQ(pEngineTerrain->GetUndergrowthFadeStart(), 12);
  EXPECT_EQ(pEngineTerrain->GetUndergrowthFadeEnd(), 16);
  ASSERT_EQ(pEngineTerrain->GetDecalNum(), 2);
  for (const auto& pDecal : pEngineTerrain->GetDecals()) EXPECT_NE(pDecal->GetMaterial(), nullptr);
  ASSERT_EQ(pEngineTerrain->GetUndergrowthAreas().size(), 2u);
  for (const auto& pArea : pEngineTerrain->GetUndergrowthAreas()) EXPECT_NE(pArea->GetMaterial(), nullptr);
  mpEngine->GetScene()->DestroyWorld(pWorld);
}

}  // namespace
}  // namespace vyke
