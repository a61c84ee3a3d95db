#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBlendLayer.h"
#include "editor/terrain/EdTerrainDetailTexture.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerImage.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackTerrain.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/scene/HeightMap.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MapTestSupport.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// A 4 x 4 image whose every pixel is the given grey.
cBitmap* Image(unsigned char alGrey) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  pBitmap->Clear(cColor(alGrey / 255.0f, alGrey / 255.0f, alGrey / 255.0f, 1), 0, 0);
  return pBitmap;
}

unsigned char FirstByte(const cBitmap* apBitmap) {
  unsigned char vPixel[4] = {};
  apBitmap->GetPixel(0, 0, cVector3l(1, 1, 0), vPixel);
  return vPixel[0];
}

// The decals of these tests: an element marked "Unreadable" does not read, as one whose data
// this editor cannot take.
class cMarkData : public test::cMapBoxData {
 public:
  using test::cMapBoxData::cMapBoxData;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override {
    return apElement->GetAttribute("Unreadable") == nullptr && test::cMapBoxData::LoadSpecificFromElement(apElement);
  }
};
class cMarkType : public test::cMapBoxType {
 public:
  cMarkType() : test::cMapBoxType(u"TerrainDecal", "TerrainDecal") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cMarkData(this); }
};

// The attributes of an element, in order, as name and value.
std::vector<std::pair<std::string, std::string>> Attributes(const cXmlElement* apElement) {
  std::vector<std::pair<std::string, std::string>> vAttributes;
  for (const tXmlAttribute& attribute : apElement->GetAttributes()) vAttributes.emplace_back(attribute.msName, attribute.msValue);
  return vAttributes;
}

// The path a section's part of an index lists under the number; empty when none.
std::string ListedPath(cXmlElement* apSection, const std::string& asIndex, int alNumber) {
  cXmlElement* pIndex = apSection->GetFirstElement("FileIndex_" + asIndex);
  for (iXmlNode* pNode : pIndex ? pIndex->GetChildren() : std::vector<iXmlNode*>()) {
    cXmlElement* pFile = pNode->ToElement();
    if (pFile && pFile->GetAttributeInt("Id", -1) == alNumber) return pFile->GetAttributeString("Path", "");
  }
  return "";
}

// Into a terrain section: two more files in each index part, numbered 5 and 7 (not the numbers
// a save gives), an unreadable decal and an undergrowth area of a kind without a type, each naming
// the second file; the caller adds what else it wants on the two elements.
void AddUnreadableDecalAndArea(cXmlElement* apSection, cXmlElement*& apDecal, cXmlElement*& apArea) {
  ASSERT_NE(apSection, nullptr);
  for (const char* sIndex : {"FileIndex_TerrainDecals", "FileIndex_UndergrowthMaterials"}) {
    cXmlElement* pIndex = apSection->GetFirstElement(sIndex);
    ASSERT_NE(pIndex, nullptr);
    for (int lID : {5, 7}) {
      cXmlElement* pFile = pIndex->CreateChildElement("File");
      pFile->SetAttributeInt("Id", lID);
      pFile->SetAttributeString("Path", std::string(sIndex) + (lID == 5 ? "_first.mat" : "_second.mat"));
    }
  }
  apDecal = apSection->GetFirstElement("Decals")->CreateChildElement("TerrainDecal");
  apDecal->SetAttributeString("ID", "4000");
  apDecal->SetAttributeString("Unreadable", "yes");
  apDecal->SetAttributeString("FileIndex", "7");
  apArea = apSection->GetFirstElement("Undergrowth")->CreateChildElement("UndergrowthMossBed");
  apArea->SetAttributeString("ID", "4001");
  apArea->SetAttributeString("FileIndex", "7");
  apArea->CreateChildElement("Point")->SetAttributeString("Coords", "1 2");
}

class VykeMapTerrainTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    mHome.Folder().MakeFolder("levels");
    mpMap = new cVykeMap(&mEditor);
    mEditor.AddModule(mpMap);
    mpMap->AddType(new cMarkType());
    mpMap->AddType(new test::cMapBoxType(u"Undergrowth Area", "UndergrowthArea"));
    mpMap->OnPreCreateLayoutInit();
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpFormat = static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split"));
    mpTrack = static_cast<cVykeMapFileFormatSplitTrackTerrain*>(mpFormat->GetTracks()[1].get());
    msMain = mHome.Folder().Path("levels/hall.vkm");
  }
  cEdTerrain* Terrain() const { return mpMap->GetTerrain(); }
  // The height map of 4 x 4 texels whose packed bytes are all the grey.
  void SetHeights(unsigned char alGrey) {
    std::unique_ptr<cBitmap> pImage(Image(alGrey));
    ASSERT_TRUE(cEdTerrainLayerImage::LoadFromImage(Terrain()->GetHeightMapLayer(), pImage.get()));
  }
  // The red byte of the height map's saved image: floor(h × 256).
  unsigned char HeightByte() const {
    std::unique_ptr<cBitmap> pImage(cEdTerrainLayerImage::CreateImage(Terrain()->GetHeightMapLayer()));
    return pImage ? FirstByte(pImage.get()) : 0;
  }
  // A blend layer of that ID whose every weight byte is the grey.
  void AddBlend(int alID, unsigned char alGrey) {
    std::unique_ptr<cEdTerrainBlendLayerData> pData(Terrain()->CreateBlendLayerData());
    pData->SetID(alID);
    const float fGrey = alGrey / 255.0f;
    static_cast<cBitmap*>(pData->GetBitmap())->Clear(cColor(fGrey, fGrey, fGrey, fGrey), 0, 0);
    ASSERT_NE(Terrain()->AddBlendLayerFromData(pData.get()), nullptr);
  }
  // The first weight byte of the blend layer at that place.
  unsigned char BlendByte(int alIndex) const {
    cEdTerrainBlendLayer* pLayer = Terrain()->GetBlendLayer(alIndex);
    std::unique_ptr<cBitmap> pImage(pLayer ? cEdTerrainLayerImage::CreateImage(pLayer) : nullptr);
    return pImage ? FirstByte(pImage.get()) : 0;
  }
  fs::path Side(const std::string& asName) { return mHome.Folder().Root() / "levels" / ("hall.vkm_Terrain_" + asName); }
  iEdObject* Make(const tWString& asType, const tWString& asName) {
    iEdObjectData* pData = mpMap->GetTypeByName(asType)->CreateData();
    pData->SetName(asName);
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, cVector3f(1, 2, 3));
    return test::CreateFinishedObject(pData, mpMap->GetMainObjectContainer());
  }
  std::unique_ptr<cXmlDocumentTiny> TrackFile() {
    auto pDoc = std::make_unique<cXmlDocumentTiny>();
    EXPECT_TRUE(pDoc->ParseFile(msMain + u"_Terrain"));
    return pDoc;
  }

  test::cMapTestHome mHome;
  test::cMapTestEditor mEditor;
  cVykeMap* mpMap = nullptr;
  cVykeMapFileFormatSplit* mpFormat = nullptr;
  cVykeMapFileFormatSplitTrackTerrain* mpTrack = nullptr;
  tWString msMain;
};

TEST_F(VykeMapTerrainTrack, AnInactiveTerrainKeepsItsImagesAndObjectsAndDecalsLoseTheirPlace) {
  Terrain()->SetMaxHeight(25);
  SetHeights(200);
  AddBlend(3, 60);
  Make(u"TerrainDecal", u"mark");
  Make(u"Undergrowth Area", u"grass");
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_TRUE(fs::exists(Side("heightmap.dds")));
  EXPECT_TRUE(fs::exists(Side("blendlayer_3.dds")));
  EXPECT_FALSE(fs::exists(Side("heightmap.dds.saving")));

  auto pDoc = TrackFile();
  cXmlElement* pTerrain = pDoc->GetFirstElement("Terrain");
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetAttributeString("Active", ""), "false");
  EXPECT_EQ(pTerrain->GetAttributeString("MaxHeight", ""), "25");
  cXmlElement* pSection = pTerrain->GetFirstElement("Sections")->GetFirstElement("Section");
  ASSERT_NE(pSection, nullptr);
  EXPECT_NE(pSection->GetFirstElement("FileIndex_TerrainDecals"), nullptr);
  EXPECT_NE(pSection->GetFirstElement("FileIndex_UndergrowthMaterials"), nullptr);
  cXmlElement* pDecal = pSection->GetFirstElement("Decals")->GetFirstElement("TerrainDecal");
  ASSERT_NE(pDecal, nullptr);
  EXPECT_EQ(pDecal->GetAttribute("WorldPos"), nullptr);
  cXmlElement* pArea = pSection->GetFirstElement("Undergrowth")->GetFirstElement("UndergrowthArea");
  ASSERT_NE(pArea, nullptr);
  EXPECT_EQ(pArea->GetAttributeString("WorldPos", ""), "1 2 3");

  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_FALSE(Terrain()->IsActive());
  EXPECT_FLOAT_EQ(Terrain()->GetMaxHeight(), 25);
  EXPECT_EQ(HeightByte(), 200);
  ASSERT_EQ(Terrain()->GetBlendLayerNum(), 1);
  EXPECT_EQ(Terrain()->GetBlendLayer(0)->GetID(), 3);
  EXPECT_EQ(BlendByte(0), 60);
  EXPECT_EQ(mpMap->GetMainObjectContainer()->GetObjectNum(), 2u);
  // No undergrowth attributes in the file: the defaults come with the first "Undergrowth".
  EXPECT_FLOAT_EQ(Terrain()->GetUndergrowthFadeStart(), 18);
  EXPECT_FLOAT_EQ(Terrain()->GetUndergrowthGridSize(), 10);
}

TEST_F(VykeMapTerrainTrack, PngLayersLoadAndTheNextSaveWritesDdsAndRemovesWhatIsNoLongerUsed) {
  SetHeights(10);
  AddBlend(1, 20);
  AddBlend(2, 30);
  ASSERT_TRUE(mpMap->Save(msMain));
  // The height map as an older save left it, and files the format does not make.
  fs::remove(Side("heightmap.dds"));
  std::unique_ptr<cBitmap> pPng(Image(90));
  cBitmapLoaderDevilMisc png;
  ASSERT_TRUE(png.SaveBitmap(pPng.get(), cSystem::Utf8ToWide(Side("heightmap.png").string()), 0));
  mHome.Folder().Write("levels/hall.vkm_Terrain_notes.txt", "keep");
  mHome.Folder().Write("levels/hall.vkm_Terrain_blendlayer_x.dds", "keep");
  mHome.Folder().Write("elsewhere.dds", "keep");
  fs::create_symlink(mHome.Folder().Root() / "elsewhere.dds", Side("blendlayer_9.dds"));

  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(HeightByte(), 90);

  ASSERT_NE(Terrain()->GetLayerByID(1), nullptr);
  Terrain()->DestroyBlendLayerByID(1);
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_TRUE(fs::exists(Side("heightmap.dds")));
  EXPECT_FALSE(fs::exists(Side("heightmap.png")));
  EXPECT_FALSE(fs::exists(Side("blendlayer_1.dds")));
  EXPECT_TRUE(fs::exists(Side("blendlayer_2.dds")));
  EXPECT_TRUE(fs::exists(Side("notes.txt")));
  EXPECT_TRUE(fs::exists(Side("blendlayer_x.dds")));
  EXPECT_TRUE(fs::is_symlink(Side("blendlayer_9.dds")));
  EXPECT_TRUE(fs::exists(mHome.Folder().Root() / "elsewhere.dds"));
}

TEST_F(VykeMapTerrainTrack, ATouchedSideFileCountsAsAChangeOnDisk) {
  SetHeights(1);
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_FALSE(mpTrack->IsChangedOnDisk());
  fs::last_write_time(Side("heightmap.dds"), fs::last_write_time(Side("heightmap.dds")) + std::chrono::seconds(5));
  EXPECT_TRUE(mpTrack->IsChangedOnDisk());
  mpTrack->StoreFileDate();
  EXPECT_FALSE(mpTrack->IsChangedOnDisk());
  mHome.Folder().Write("levels/hall.vkm_Terrain_blendlayer_4.png", "new");
  EXPECT_TRUE(mpTrack->IsChangedOnDisk());
}

// A terrain changed outside the editor is left as it is; the map's own terrain goes beside it as
// a copy of the track whose images are named after the copy, so neither is lost.
TEST_F(VykeMapTerrainTrack, ATerrainChangedOutsideIsKeptAndTheMapsTerrainGoesBesideItWithItsImages) {
  SetHeights(40);
  ASSERT_TRUE(mpMap->Save(msMain));
  ASSERT_TRUE(mpMap->Load(msMain));
  // Someone else's update brought another height map.
  std::unique_ptr<cBitmap> pTheirs(Image(90));
  ASSERT_TRUE(cEdTerrainLayerImage::LoadFromImage(Terrain()->GetHeightMapLayer(), pTheirs.get()));
  const fs::path theirs = Side("heightmap.dds");
  ASSERT_TRUE(cEdTerrainLayerImage::Save(Terrain()->GetHeightMapLayer(), cSystem::Utf8ToWide(theirs.string())));
  fs::last_write_time(theirs, fs::last_write_time(theirs) + std::chrono::seconds(5));
  ASSERT_TRUE(mpTrack->IsChangedOnDisk());
  mpTrack->SetChangedOutside(true);
  // The editor's own edits of the terrain.
  SetHeights(120);
  Terrain()->SetMaxHeight(30);
  const std::string sTrackBefore = [&] {
    std::ifstream file(cSystem::ToSystemPath(msMain + u"_Terrain"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();

  ASSERT_TRUE(mpMap->Save(msMain));
  const fs::path levels = mHome.Folder().Root() / "levels";
  const fs::path copy = levels / "hall.vkm_Terrain.mine-1";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(levels / "hall.vkm_Terrain.mine-1_heightmap.dds"));
  cXmlDocumentTiny mine;
  ASSERT_TRUE(mine.ParseFile(cSystem::Utf8ToWide(copy.string())));
  EXPECT_EQ(mine.GetValue(), "VYKEMapTrack_Terrain");
  ASSERT_NE(mine.GetFirstElement("Terrain"), nullptr);
  EXPECT_EQ(mine.GetFirstElement("Terrain")->GetAttributeString("MaxHeight", ""), "30");
  cBitmapLoaderDDS dds;
  std::unique_ptr<cBitmap> pMine(
      dds.LoadBitmap(cSystem::Utf8ToWide((levels / "hall.vkm_Terrain.mine-1_heightmap.dds").string()), 0, 0));
  ASSERT_NE(pMine, nullptr);
  std::unique_ptr<cBitmap> pOurs(Image(120));
  ASSERT_TRUE(cEdTerrainLayerImage::LoadFromImage(Terrain()->GetHeightMapLayer(), pOurs.get()));
  std::unique_ptr<cBitmap> pOursSaved(cEdTerrainLayerImage::CreateImage(Terrain()->GetHeightMapLayer()));
  EXPECT_EQ(FirstByte(pMine.get()), FirstByte(pOursSaved.get())) << "the copy's height map is the editor's";
  const std::string sTrackAfter = [&] {
    std::ifstream file(cSystem::ToSystemPath(msMain + u"_Terrain"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  EXPECT_EQ(sTrackAfter, sTrackBefore) << "the track file itself is not written";

  // Reopened, the map has the outside terrain; the copy's images are none of the track's.
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(HeightByte(), 90);
  EXPECT_FALSE(mpTrack->IsChangedOnDisk());
  SetHeights(7);
  ASSERT_TRUE(mpMap->Save(msMain));
  EXPECT_TRUE(fs::exists(levels / "hall.vkm_Terrain.mine-1_heightmap.dds")) << "a later save leaves the copy alone";
}

TEST_F(VykeMapTerrainTrack, ALayerThatCannotBeWrittenFailsTheSaveAndChangesNoFile) {
  SetHeights(7);
  ASSERT_TRUE(mpMap->Save(msMain));
  const auto stamp = fs::last_write_time(fs::path(cSystem::ToSystemPath(msMain)));
  Terrain()->SetMaxHeight(99);
  // The staged image's place is taken by a folder.
  fs::create_directories(Side("heightmap.dds.saving") / "x");
  EXPECT_FALSE(mpMap->Save(msMain));
  EXPECT_EQ(fs::last_write_time(fs::path(cSystem::ToSystemPath(msMain))), stamp);
  auto pDoc = TrackFile();
  EXPECT_EQ(pDoc->GetFirstElement("Terrain")->GetAttributeString("MaxHeight", ""), "10");
  EXPECT_TRUE(fs::exists(Side("heightmap.dds")));
}

// "Terrain/BlendLayers/BlendLayer#1/Material#0": the path of child elements, "#n" the n-th of
// that name, made when missing.
cXmlElement* ElementAt(cXmlElement* apRoot, const std::string& asPath, bool abMake) {
  cXmlElement* pElem = apRoot;
  size_t lStart = 0;
  while (pElem && lStart <= asPath.size()) {
    size_t lEnd = asPath.find('/', lStart);
    if (lEnd == std::string::npos) lEnd = asPath.size();
    std::string sName = asPath.substr(lStart, lEnd - lStart);
    size_t lIndex = 0;
    if (size_t lHash = sName.find('#'); lHash != std::string::npos) {
      lIndex = std::stoul(sName.substr(lHash + 1));
      sName.resize(lHash);
    }
    std::vector<cXmlElement*> vNamed;
    for (iXmlNode* pNode : pElem->GetChildren()) {
      if (cXmlElement* pChild = pNode->ToElement(); pChild && pChild->GetValue() == sName) vNamed.push_back(pChild);
    }
    while (abMake && vNamed.size() <= lIndex) vNamed.push_back(pElem->CreateChildElement(sName));
    pElem = lIndex < vNamed.size() ? vNamed[lIndex] : nullptr;
    lStart = lEnd + 1;
  }
  return pElem;
}

TEST_F(VykeMapTerrainTrack, MaterialsDetailAndCliffTexturesRoundTripThroughLoadAndSave) {
  struct tRow {
    const char* msPath;
    const char* msAttribute;
    const char* msValue;
  };
  const std::vector<tRow> vRows = {
      {"Terrain", "Active", "true"},
      {"Terrain", "BaseMaterialFile", "textures/terrain/rock.mat"},
      {"Terrain", "BaseMaterialTileAmount", "0.5"},
      {"Terrain", "BaseMaterialStartFadeValue", "0.125"},
      {"Terrain", "BaseMaterialDetailTextureAmount", "0.25 0.5 0.75"},
      {"Terrain", "BaseMaterialHeightMapScale", "0.05"},
      {"Terrain", "MaterialSpecularPower", "0.7"},
      {"Terrain", "CliffTextureDiffuse", "textures/terrain/cliff.dds"},
      {"Terrain", "CliffTextureNMap", "textures/terrain/cliff_nrm.dds"},
      {"Terrain", "CliffTextureSize", "4"},
      {"Terrain", "CliffTextureFadeAngleMul", "2.5"},
      {"Terrain/DetailTextures", "DetailFadeStart", "12"},
      {"Terrain/DetailTextures", "DetailFadeEnd", "30"},
      {"Terrain/DetailTextures/DetailTexture#0", "ID", "0"},
      {"Terrain/DetailTextures/DetailTexture#0", "File", "textures/detail/sand.dds"},
      {"Terrain/DetailTextures/DetailTexture#0", "Scale", "3"},
      {"Terrain/DetailTextures/DetailTexture#1", "ID", "1"},
      {"Terrain/DetailTextures/DetailTexture#1", "File", "textures/detail/moss.dds"},
      {"Terrain/DetailTextures/DetailTexture#1", "Scale", "0.5"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#0", "File", "textures/terrain/grass.mat"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#0", "TileAmount", "0.3"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#0", "StartFadeValue", "0.2"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#0", "DetailTextureAmount", "0 1 0"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#0", "HeightMapScale", "0.1"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#1", "File", "textures/terrain/dirt.mat"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#1", "TileAmount", "0.6"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#1", "StartFadeValue", "0"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#1", "DetailTextureAmount", "0 0 1"},
      {"Terrain/BlendLayers/BlendLayer#0/Material#1", "HeightMapScale", "0"},
      {"Terrain/BlendLayers/BlendLayer#1/Material#0", "File", "textures/terrain/snow.mat"},
      {"Terrain/BlendLayers/BlendLayer#1/Material#0", "TileAmount", "1.5"},
      {"Terrain/BlendLayers/BlendLayer#1/Material#0", "StartFadeValue", "0.9"},
      {"Terrain/BlendLayers/BlendLayer#1/Material#0", "DetailTextureAmount", "1 1 0"},
      {"Terrain/BlendLayers/BlendLayer#1/Material#0", "HeightMapScale", "0.02"},
  };
  SetHeights(5);
  AddBlend(2, 6);
  AddBlend(5, 7);
  ASSERT_TRUE(mpMap->Save(msMain));
  // The values as a real terrain writes them, put into the saved track by hand, and a third
  // layer whose image is gone.
  auto pDoc = TrackFile();
  for (const tRow& row : vRows) ElementAt(pDoc.get(), row.msPath, true)->SetAttributeString(row.msAttribute, row.msValue);
  ElementAt(pDoc.get(), "Terrain/BlendLayers/BlendLayer#2", true)->SetAttributeInt("ID", 7);
  ASSERT_TRUE(pDoc->SaveToFile(msMain + u"_Terrain"));

  {
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(msMain));
    EXPECT_EQ(log.Count("ERROR: Could not load blend layer data for layer with ID 7 - " +
                        Side("blendlayer_7.png").string() + "\n"),
              1);
  }
  ASSERT_EQ(Terrain()->GetBlendLayerNum(), 2);
  EXPECT_EQ(Terrain()->GetBaseMaterial()->GetTileAmount(), 0.5f);
  Terrain()->MarkChanged();
  ASSERT_TRUE(mpMap->Save(msMain));

  auto pSaved = TrackFile();
  for (const tRow& row : vRows) {
    SCOPED_TRACE(std::string(row.msPath) + " " + row.msAttribute);
    cXmlElement* pElem = ElementAt(pSaved.get(), row.msPath, false);
    ASSERT_NE(pElem, nullptr);
    EXPECT_EQ(pElem->GetAttributeString(row.msAttribute, "(none)"), row.msValue);
  }
  EXPECT_EQ(ElementAt(pSaved.get(), "Terrain/BlendLayers/BlendLayer#2", false), nullptr);
  // Every one of the terrain's three detail textures is written, the one never set too.
  cXmlElement* pThird = ElementAt(pSaved.get(), "Terrain/DetailTextures/DetailTexture#2", false);
  ASSERT_NE(pThird, nullptr);
  EXPECT_EQ(pThird->GetAttributeInt("ID", -1), 2);
  EXPECT_EQ(pThird->GetAttributeString("File", "(none)"), "");
  EXPECT_EQ(ElementAt(pSaved.get(), "Terrain/DetailTextures/DetailTexture#3", false), nullptr);
  // A blend layer writes one "Material" per channel of its four.
  EXPECT_NE(ElementAt(pSaved.get(), "Terrain/BlendLayers/BlendLayer#0/Material#3", false), nullptr);
  EXPECT_EQ(ElementAt(pSaved.get(), "Terrain/BlendLayers/BlendLayer#0/Material#4", false), nullptr);
}

// h in whole steps of 2^-24, as the three bytes of a texel hold it.
float Packed(float afH) { return static_cast<float>(std::floor(static_cast<double>(afH) * 16777216.0) / 16777216.0); }

// The (r, g, b) bytes of a texel of an 8-bit image, whatever its channel order.
std::vector<int> Rgb(const cBitmap* apImage, int alX, int alY) {
  unsigned char vPixel[4] = {};
  apImage->GetPixel(0, 0, cVector3l(alX, alY, 0), vPixel);
  const bool bBGR = apImage->GetPixelFormat() == ePixelFormat_BGR || apImage->GetPixelFormat() == ePixelFormat_BGRA;
  return {bBGR ? vPixel[2] : vPixel[0], vPixel[1], bBGR ? vPixel[0] : vPixel[2]};
}

// An old map "cave.map" with a sculpted height map, a painted colour layer and blend layer 2:
// its images are real DDS files beside it, read back texel for texel, and a save under another
// name writes them all again beside the new file.
TEST_F(VykeMapTerrainTrack, PaintedLayersAreSavedAsImagesBesideTheMapAndReadBackTexelExact) {
  const fs::path levels = mHome.Folder().Root() / "levels";
  Terrain()->SetActive(true);
  Terrain()->SetDiffuseColorActive(true);
  Terrain()->SetDiffuseColorBlendMode("Mul");
  auto* pHeights = static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
  ASSERT_EQ(pHeights->GetSize(), cVector2l(64, 64));
  const struct {
    int x, y;
    float fH;
  } vHeights[] = {{0, 0, 0.5f}, {1, 0, 0.25f + 1.0f / 65536}, {2, 0, 0.7f}, {5, 9, 0.123456f}, {63, 63, 1.0f}};
  for (const auto& h : vHeights) pHeights->SetValue(h.x, h.y, h.fH);
  auto* pColours = static_cast<cBitmap*>(Terrain()->GetDiffuseColorBlendLayer()->GetCurrentData());
  const unsigned char vPaint[4] = {10, 20, 30, 40};
  pColours->SetPixel(0, 0, cVector3l(3, 4, 0), vPaint);
  AddBlend(2, 60);
  const tWString sCave = mHome.Folder().Path("levels/cave.map");
  ASSERT_TRUE(mpMap->Save(sCave));
  for (const char* sName : {"cave_heightmap.dds", "cave_blendlayer_2.dds", "cave_diffusecolorblend.dds"})
    EXPECT_TRUE(fs::exists(levels / sName)) << sName;

  cBitmapLoaderDDS dds;
  std::unique_ptr<cBitmap> pFile(dds.LoadBitmap(cSystem::Utf8ToWide((levels / "cave_heightmap.dds").string()), 0, 0));
  ASSERT_NE(pFile, nullptr);
  EXPECT_EQ(pFile->GetBytesPerPixel(), 3);
  EXPECT_EQ(Rgb(pFile.get(), 0, 0), (std::vector<int>{0x80, 0x00, 0x00}));
  EXPECT_EQ(Rgb(pFile.get(), 1, 0), (std::vector<int>{0x40, 0x01, 0x00}));
  EXPECT_EQ(Rgb(pFile.get(), 63, 63), (std::vector<int>{0xFF, 0xFF, 0xFF}));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->Load(sCave));
  pHeights = static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetCurrentData());
  auto* pBase = static_cast<cHeightMap*>(Terrain()->GetHeightMapLayer()->GetBaseData());
  for (const auto& h : vHeights) {
    const float fWant = h.fH >= 1 ? Packed(1.0f - 1.0f / 16777216) : Packed(h.fH);
    EXPECT_EQ(pHeights->GetValue(h.x, h.y), fWant) << h.x << "," << h.y;
    EXPECT_EQ(pBase->GetValue(h.x, h.y), fWant) << h.x << "," << h.y;
  }
  EXPECT_EQ(pHeights->GetValue(30, 30), 0);
  pColours = static_cast<cBitmap*>(Terrain()->GetDiffuseColorBlendLayer()->GetCurrentData());
  unsigned char vRead[4] = {};
  pColours->GetPixel(0, 0, cVector3l(3, 4, 0), vRead);
  EXPECT_EQ(std::vector<int>(vRead, vRead + 4), (std::vector<int>{10, 20, 30, 40}));
  pColours->GetPixel(0, 0, cVector3l(0, 0, 0), vRead);
  EXPECT_EQ(std::vector<int>(vRead, vRead + 4), (std::vector<int>{255, 255, 255, 255}));
  ASSERT_EQ(Terrain()->GetBlendLayerNum(), 1);

  // Unchanged since the load, saved under another name: every image is written beside it.
  ASSERT_TRUE(mpMap->Save(mHome.Folder().Path("levels/copy.map")));
  for (const char* sName : {"copy_heightmap.dds", "copy_blendlayer_2.dds", "copy_diffusecolorblend.dds",
                            "cave_heightmap.dds", "cave_blendlayer_2.dds", "cave_diffusecolorblend.dds"})
    EXPECT_TRUE(fs::exists(levels / sName)) << sName;
}

TEST_F(VykeMapTerrainTrack, TheHeightMapSizeIsTheLayersAndDetailTexturesTakeOnlyTheirOwnID) {
  Terrain()->SetActive(true);
  Terrain()->GetHeightMapLayer()->SetSize(128);
  ASSERT_TRUE(mpMap->Save(msMain));
  auto pDoc = TrackFile();
  cXmlElement* pTerrain = pDoc->GetFirstElement("Terrain");
  EXPECT_EQ(pTerrain->GetAttributeInt("HeightMapSize", 0), 128);
  cXmlElement* pDetails = pTerrain->GetFirstElement("DetailTextures");
  ASSERT_NE(pDetails, nullptr);
  // The save writes the three slots in order; rewritten as children of IDs 0, 2, 1, each is
  // offered to the detail texture of its place.
  std::vector<cXmlElement*> vDetails;
  for (iXmlNode* pNode : pDetails->GetChildren())
    if (cXmlElement* pElem = pNode->ToElement()) vDetails.push_back(pElem);
  ASSERT_EQ(vDetails.size(), 3u);
  const int vIDs[] = {0, 2, 1};
  for (size_t i = 0; i < 3; ++i) {
    vDetails[i]->SetAttributeInt("ID", vIDs[i]);
    vDetails[i]->SetAttributeString("File", "detail_" + std::to_string(vIDs[i]) + ".dds");
  }
  ASSERT_TRUE(pDoc->SaveToFile(msMain + u"_Terrain"));

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(Terrain()->GetHeightMapLayer()->GetSize(), 128);
  EXPECT_EQ(Terrain()->GetDetailTexture(0)->GetFile(), "detail_0.dds");
  EXPECT_EQ(Terrain()->GetDetailTexture(1)->GetFile(), "");
  EXPECT_EQ(Terrain()->GetDetailTexture(2)->GetFile(), "");
}

TEST_F(VykeMapTerrainTrack, ATrackWithoutTerrainFailsTheLoad) {
  ASSERT_TRUE(mpMap->Save(msMain));
  mHome.Folder().Write("levels/hall.vkm_Terrain", "<VYKEMapTrack_Terrain ID=\"" + mpFormat->GetSharedID() +
                                                      "\" Version=\"1.00\"/>");
  EXPECT_FALSE(mpMap->Load(msMain));
}

// The old single-file map keeps the same terrain inside "MapContents", its images beside the map
// named from the map's name, and gives every decal and undergrowth area to whoever opens it.
TEST_F(VykeMapTerrainTrack, TheOldFormatKeepsTheTerrainInItsFileAndItsImagesBesideIt) {
  const tWString sOld = mHome.Folder().Path("levels/old.map");
  const fs::path levels = mHome.Folder().Root() / "levels";
  mHome.Folder().Write("levels/old_blendlayer_9.dds", "a layer an earlier save left");
  mHome.Folder().Write("levels/old_notes.dds", "not the terrain's");
  Terrain()->SetActive(true);
  Terrain()->SetMaxHeight(33);
  SetHeights(200);
  AddBlend(3, 60);
  Make(u"TerrainDecal", u"mark");
  Make(u"Undergrowth Area", u"grass");
  ASSERT_TRUE(mpMap->Save(sOld));
  EXPECT_TRUE(fs::exists(levels / "old_heightmap.dds"));
  EXPECT_TRUE(fs::exists(levels / "old_blendlayer_3.dds"));
  EXPECT_FALSE(fs::exists(levels / "old_heightmap.dds.saving"));
  EXPECT_FALSE(fs::exists(levels / "old_blendlayer_9.dds"));
  EXPECT_TRUE(fs::exists(levels / "old_notes.dds"));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sOld));
  cXmlElement* pTerrain = doc.GetFirstElement("MapData")->GetFirstElement("MapContents")->GetFirstElement("Terrain");
  ASSERT_NE(pTerrain, nullptr);
  EXPECT_EQ(pTerrain->GetAttributeString("MaxHeight", ""), "33");

  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_EQ(Terrain()->GetBlendLayerNum(), 0);
  ASSERT_TRUE(mpMap->Load(sOld));
  EXPECT_TRUE(Terrain()->IsActive());
  EXPECT_FLOAT_EQ(Terrain()->GetMaxHeight(), 33);
  EXPECT_EQ(HeightByte(), 200);
  ASSERT_EQ(Terrain()->GetBlendLayerNum(), 1);
  EXPECT_EQ(BlendByte(0), 60);
  cEdObjectIterator it;
  mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
  int lObjects = 0;
  while (it.HasNext()) {
    tString sSection;
    it.Next()->GetPropertyString(cEdScnObjRoot::eStrProp_Section, sSection);
    EXPECT_EQ(sSection, mEditor.GetUserId());
    ++lObjects;
  }
  EXPECT_EQ(lObjects, 2);
}

// An old map's save moves its layer images and the map file in under one commit record. A save
// cut short after its commit (here the heightmap's place is taken by a folder) is finished by the
// next open, images and file alike; when a file it was to replace has changed since, the record
// is moved aside, the user is told, and the map opens as its files are.
TEST_F(VykeMapTerrainTrack, AnOldMapSaveCutShortAfterItsCommitIsFinishedByTheNextOpenUnlessItsFilesChanged) {
  const tWString sOld = mHome.Folder().Path("levels/old.map");
  const fs::path levels = mHome.Folder().Root() / "levels";
  struct sCase {
    const char* mpName;
    bool mbUpdateBringsHeightmap;
    float mfMaxHeight;
    unsigned char mlGrey;
  };
  const sCase vCases[] = {
      {"nothing changed since", false, 44, 90},
      {"an update brought the heightmap", true, 33, 150},
  };
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.mpName);
    fs::remove_all(levels);
    fs::create_directories(levels);
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    Terrain()->SetActive(true);
    Terrain()->SetMaxHeight(33);
    SetHeights(200);
    ASSERT_TRUE(mpMap->Save(sOld));
    Terrain()->SetMaxHeight(44);
    SetHeights(90);
    fs::remove(levels / "old_heightmap.dds");
    fs::create_directories(levels / "old_heightmap.dds" / "x");
    {
      test::cLogCapture log;
      EXPECT_FALSE(mpMap->Save(sOld));
      EXPECT_EQ(log.CountContaining("Could not replace " + (levels / "old_heightmap.dds").string()), 1);
    }
    ASSERT_TRUE(fs::exists(levels / "old.map.commit"));
    fs::remove_all(levels / "old_heightmap.dds");
    if (c.mbUpdateBringsHeightmap) {
      SetHeights(150);
      ASSERT_TRUE(cEdTerrainLayerImage::Save(Terrain()->GetHeightMapLayer(), cSystem::Utf8ToWide((levels / "old_heightmap.dds").string())));
    }

    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(sOld));
    EXPECT_FLOAT_EQ(Terrain()->GetMaxHeight(), c.mfMaxHeight);
      EXPECT_EQ(HeightByte(), c.mlGrey);
    EXPECT_FALSE(fs::exists(levels / "old.map.commit"));
    EXPECT_FALSE(fs::exists(levels / "old.map.saving"));
    EXPECT_FALSE(fs::exists(levels / "old_heightmap.dds.saving"));
    EXPECT_EQ(fs::exists(levels / "old.map.commit.leftover-1"), c.mbUpdateBringsHeightmap);
    EXPECT_EQ(fs::exists(levels / "old.map.saving.leftover-1"), c.mbUpdateBringsHeightmap);
    EXPECT_EQ(log.CountContaining("Warning: The files of " + (levels / "old.map").string()), c.mbUpdateBringsHeightmap ? 1 : 0);
  }
}

}  // namespace
}  // namespace vyke

namespace vyke {
namespace {

TEST_F(VykeMapTerrainTrack, ADecalThatDoesNotReadAndUndergrowthOfAnUnknownKindAreSavedBackAsRead) {
  Make(u"TerrainDecal", u"mark");
  ASSERT_TRUE(mpMap->Save(msMain));
  // Into the saved track: an unreadable decal and an area of a kind without a type, each naming
  // the second file of its section's index part; the numbers are not the ones a save gives.
  {
    auto pDoc = TrackFile();
    cXmlElement* pSection = pDoc->GetFirstElement("Terrain")->GetFirstElement("Sections")->GetFirstElement("Section");
    cXmlElement* pDecal = nullptr;
    cXmlElement* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddUnreadableDecalAndArea(pSection, pDecal, pArea));
    pDecal->SetAttributeString("Name", "lost_mark");
    pDecal->SetAttributeString("Color", "0.25 0.5 1 1");
    pArea->SetAttributeString("Name", "moss");
    pArea->SetAttributeString("Density", "3.5");
    ASSERT_TRUE(pDoc->SaveToFile(msMain + u"_Terrain"));
  }

  test::cLogCapture log;
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(mpMap->GetMainObjectContainer()->GetObjectNum(), 1u);
  ASSERT_EQ(mpTrack->GetKeptElements().size(), 2u);
  EXPECT_EQ(log.CountContaining("element <TerrainDecal> with ID 4000 in section"), 1);
  EXPECT_EQ(log.CountContaining("element <UndergrowthMossBed> with ID 4001 in section"), 1);
  ASSERT_NE(Make(u"Undergrowth Area", u"grass"), nullptr);
  Terrain()->MarkChanged();
  ASSERT_TRUE(mpMap->Save(msMain));

  // Read again: the kept elements come back attribute by attribute, each under a file number that
  // names, in the part written with it, the file it named when read.
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "first save" : "saved again after a reload");
    auto pDoc = TrackFile();
    cXmlElement* pSection = pDoc->GetFirstElement("Terrain")->GetFirstElement("Sections")->GetFirstElement("Section");
    ASSERT_NE(pSection, nullptr);
    struct tCase {
      const char* msList;
      const char* msElement;
      const char* msIndex;
      std::vector<std::pair<std::string, std::string>> mvOther;
    };
    const tCase vCases[] = {
        {"Decals", "TerrainDecal", "TerrainDecals",
         {{"ID", "4000"}, {"Name", "lost_mark"}, {"Unreadable", "yes"}, {"Color", "0.25 0.5 1 1"}}},
        {"Undergrowth", "UndergrowthMossBed", "UndergrowthMaterials",
         {{"ID", "4001"}, {"Name", "moss"}, {"Density", "3.5"}}},
    };
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.msElement);
      cXmlElement* pKept = nullptr;
      for (iXmlNode* pNode : pSection->GetFirstElement(c.msList)->GetChildren()) {
        cXmlElement* pElem = pNode->ToElement();
        if (pElem && pElem->GetValue() == c.msElement && pElem->GetAttributeString("ID", "") == c.mvOther[0].second) pKept = pElem;
      }
      ASSERT_NE(pKept, nullptr);
      auto vAttributes = Attributes(pKept);
      const int lNumber = pKept->GetAttributeInt("FileIndex", -1);
      EXPECT_EQ(ListedPath(pSection, c.msIndex, lNumber), std::string("FileIndex_") + c.msIndex + "_second.mat");
      vAttributes.erase(std::remove_if(vAttributes.begin(), vAttributes.end(),
                                       [](const auto& a) { return a.first == "FileIndex"; }),
                        vAttributes.end());
      // The order of attributes is the file's, which a read may not keep.
      auto vExpected = c.mvOther;
      std::sort(vAttributes.begin(), vAttributes.end());
      std::sort(vExpected.begin(), vExpected.end());
      EXPECT_EQ(vAttributes, vExpected);
    }
    cXmlElement* pPoint = nullptr;
    for (iXmlNode* pNode : pSection->GetFirstElement("Undergrowth")->GetChildren()) {
      if (cXmlElement* pElem = pNode->ToElement(); pElem && pElem->GetValue() == "UndergrowthMossBed") pPoint = pElem->GetFirstElement("Point");
    }
    ASSERT_NE(pPoint, nullptr);
    EXPECT_EQ(pPoint->GetAttributeString("Coords", ""), "1 2");
    // The area made after the load is written beside the kept one.
    EXPECT_NE(pSection->GetFirstElement("Undergrowth")->GetFirstElement("UndergrowthArea"), nullptr);

    ASSERT_TRUE(mpMap->Load(msMain));
    EXPECT_EQ(mpMap->GetMainObjectContainer()->GetObjectNum(), 2u);
    EXPECT_EQ(mpTrack->GetKeptElements().size(), 2u);
    Terrain()->MarkChanged();
    ASSERT_TRUE(mpMap->Save(msMain));
  }
}


// The same in an old map, whose terrain element sits in the map file: the kept elements come back
// at each save and reopen and through a conversion each way, under file numbers that name their
// files in the index part written.
TEST_F(VykeMapTerrainTrack, AnOldMapsUnreadableDecalAndUndergrowthOfAnUnknownKindAreSavedBackAsRead) {
  const tWString sOld = mHome.Folder().Path("levels/old.map");
  Make(u"TerrainDecal", u"mark");
  ASSERT_TRUE(mpMap->Save(sOld));
  // An old map has no sections: the indices and lists are the terrain element's own children.
  auto SectionOf = [](cXmlDocumentTiny& aDoc) {
    cXmlElement* pTerrain = aDoc.GetFirstElement("MapData")->GetFirstElement("MapContents")->GetFirstElement("Terrain");
    EXPECT_EQ(pTerrain->GetFirstElement("Sections"), nullptr);
    return pTerrain;
  };
  {
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sOld));
    cXmlElement* pDecal = nullptr;
    cXmlElement* pArea = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddUnreadableDecalAndArea(SectionOf(doc), pDecal, pArea));
    ASSERT_TRUE(doc.SaveToFile(sOld));
  }

  // The kept elements of a section as saved, each under a number naming its file when read.
  auto CheckKept = [](cXmlElement* apSection) {
    ASSERT_NE(apSection, nullptr);
    const struct {
      const char* msList;
      const char* msElement;
      const char* msIndex;
      const char* msID;
    } vCases[] = {{"Decals", "TerrainDecal", "TerrainDecals", "4000"},
                  {"Undergrowth", "UndergrowthMossBed", "UndergrowthMaterials", "4001"}};
    for (const auto& c : vCases) {
      SCOPED_TRACE(c.msElement);
      cXmlElement* pKept = nullptr;
      for (iXmlNode* pNode : apSection->GetFirstElement(c.msList)->GetChildren()) {
        cXmlElement* pElem = pNode->ToElement();
        if (pElem && pElem->GetValue() == c.msElement && pElem->GetAttributeString("ID", "") == c.msID) pKept = pElem;
      }
      ASSERT_NE(pKept, nullptr);
      EXPECT_EQ(ListedPath(apSection, c.msIndex, pKept->GetAttributeInt("FileIndex", -1)),
                std::string("FileIndex_") + c.msIndex + "_second.mat");
      if (std::string(c.msElement) == "TerrainDecal") {
        EXPECT_EQ(pKept->GetAttributeString("Unreadable", ""), "yes");
      } else {
        ASSERT_NE(pKept->GetFirstElement("Point"), nullptr);
        EXPECT_EQ(pKept->GetFirstElement("Point")->GetAttributeString("Coords", ""), "1 2");
      }
    }
  };
  for (int lPass = 0; lPass < 3; ++lPass) {
    SCOPED_TRACE(lPass == 0 ? "as edited" : lPass == 1 ? "first save" : "saved again after a reopen");
    mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(sOld));
    EXPECT_EQ(mpMap->GetMainObjectContainer()->GetObjectNum(), 1u);
    EXPECT_EQ(log.CountContaining("element <TerrainDecal> with ID 4000 in section"), 1);
    EXPECT_EQ(log.CountContaining("element <UndergrowthMossBed> with ID 4001 in section"), 1);
    Terrain()->MarkChanged();
    ASSERT_TRUE(mpMap->Save(sOld));
    cXmlDocumentTiny doc;
    ASSERT_TRUE(doc.ParseFile(sOld));
    CheckKept(SectionOf(doc));
  }

  // Converted each way: the split map's track has them, and the old map saved from it again.
  ASSERT_TRUE(mpMap->Save(msMain));
  CheckKept(TrackFile()->GetFirstElement("Terrain")->GetFirstElement("Sections")->GetFirstElement("Section"));
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->Load(msMain));
  EXPECT_EQ(mpTrack->GetKeptElements().size(), 2u);
  Terrain()->MarkChanged();
  ASSERT_TRUE(mpMap->Save(sOld));
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(sOld));
  CheckKept(SectionOf(doc));
}

// Two files listed under one number in a section's index: the second takes the next free number
// for the objects read, and once the track is read every file's number names that file again, so
// an object made afterwards from a saved element gets the file it names.
TEST_F(VykeMapTerrainTrack, AfterTheReadEveryNumberOfAnIndexNamesItsOwnFile) {
  Make(u"TerrainDecal", u"mark");
  ASSERT_TRUE(mpMap->Save(msMain));
  const std::string sFirst = cSystem::WideToUtf8(mHome.Folder().Write("levels/first.mat", "<Material/>"));
  const std::string sSecond = cSystem::WideToUtf8(mHome.Folder().Write("levels/second.mat", "<Material/>"));
  tString sSection;
  {
    std::unique_ptr<cXmlDocumentTiny> pDoc = TrackFile();
    cXmlElement* pSection = pDoc->GetFirstElement("Terrain")->GetFirstElement("Sections")->GetFirstElement("Section");
    ASSERT_NE(pSection, nullptr);
    sSection = pSection->GetAttributeString("Name", "");
    for (const char* sIndex : {"FileIndex_TerrainDecals", "FileIndex_UndergrowthMaterials"}) {
      cXmlElement* pIndex = pSection->GetFirstElement(sIndex);
      ASSERT_NE(pIndex, nullptr);
      for (const std::string& sPath : {sFirst, sSecond}) {
        cXmlElement* pFile = pIndex->CreateChildElement("File");
        pFile->SetAttributeInt("Id", 0);
        pFile->SetAttributeString("Path", sPath);
      }
      pIndex->SetAttributeInt("NumOfFiles", 2);
    }
    ASSERT_TRUE(pDoc->SaveToFile(msMain + u"_Terrain"));
  }
  mEditor.BroadcastModuleMsg(eEdModuleMsg_Reset);
  ASSERT_TRUE(mpMap->Load(msMain));
  for (cEdFileIndex* pIndex : {Terrain()->GetDecalFileIndex(), Terrain()->GetUndergrowthFileIndex()}) {
    SCOPED_TRACE(pIndex->GetName());
    const cEdFileIndex::tFileList* pFiles = pIndex->GetFiles(sSection);
    ASSERT_NE(pFiles, nullptr);
    ASSERT_EQ(pFiles->size(), 2u);
    for (const auto& pFile : *pFiles) EXPECT_EQ(pIndex->GetFile(pFile->GetNumber(), sSection), pFile.get()) << pFile->GetPath();
  }
}

}  // namespace
}  // namespace vyke
