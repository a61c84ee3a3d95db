// The README's smallest examples, read from README.md itself and laid into the installation's
// asset folders as a new user lays them: the static object and the entity over it are picked
// in their browsers (which open with their folder tree and no thumbnail until a folder is
// chosen) and placed by clicks in the front view, input sent through the X server to the
// running editor's window; the perspective view then shows the tile in its texture's colour,
// lit from above, and the sound entity is placed from its file. The decal's material is picked
// in the Texture Browser from its own folder, which no lookup folder holds, and the decal placed
// on the tile draws with it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MapwrCreatorModes.h"
#include "editor/browsers/EdObjectBrowserIndex.h"
#include "editor/browsers/EdPopUpTextureBrowser.h"
#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/map/VykeMap.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdWindowDecals.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetImage.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"
#include "tests/support/SoundFiles.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// The README's files: every fenced block "```xml <path>" up to its closing fence, by path.
std::map<std::string, std::string> ReadmeFiles() {
  std::ifstream file(fs::path(VYKE_SOURCE_DIR) / "README.md");
  std::map<std::string, std::string> mapFiles;
  std::string sLine, sPath, sText;
  bool bInside = false;
  while (std::getline(file, sLine)) {
    if (!bInside && sLine.rfind("```xml ", 0) == 0) {
      bInside = true;
      sPath = sLine.substr(7);
      sText.clear();
    } else if (bInside && sLine == "```") {
      bInside = false;
      mapFiles[sPath] = sText;
    } else if (bInside) {
      sText += sLine + "\n";
    }
  }
  return mapFiles;
}

// A PNG of one colour, written with the format's plainest choices: 8-bit RGB, no filter, the
// image data in stored (uncompressed) deflate blocks.
std::string SolidPng(int alSize, uint8_t r, uint8_t g, uint8_t b) {
  std::array<uint32_t, 256> vCrc{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    vCrc[n] = c;
  }
  auto Be32 = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
  };
  std::string sPng = "\x89PNG\r\n\x1a\n";
  auto Chunk = [&](const char* asType, const std::string& asData) {
    Be32(sPng, static_cast<uint32_t>(asData.size()));
    const std::string sBody = std::string(asType, 4) + asData;
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : sBody) c = vCrc[(c ^ ch) & 0xFF] ^ (c >> 8);
    sPng += sBody;
    Be32(sPng, c ^ 0xFFFFFFFFu);
  };
  std::string sHeader;
  Be32(sHeader, static_cast<uint32_t>(alSize));
  Be32(sHeader, static_cast<uint32_t>(alSize));
  sHeader += std::string("\x08\x02\x00\x00\x00", 5);
  Chunk("IHDR", sHeader);
  std::string sRaw;
  for (int y = 0; y < alSize; ++y) {
    sRaw.push_back(0);
    for (int x = 0; x < alSize; ++x) sRaw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
  }
  std::string sZlib = "\x78\x01";
  sZlib.push_back(1);  // the one and last stored block
  const uint16_t lLen = static_cast<uint16_t>(sRaw.size());
  sZlib += {static_cast<char>(lLen & 0xFF), static_cast<char>(lLen >> 8), static_cast<char>(~lLen & 0xFF),
            static_cast<char>((~lLen >> 8) & 0xFF)};
  sZlib += sRaw;
  uint32_t a = 1, bSum = 0;
  for (unsigned char ch : sRaw) {
    a = (a + ch) % 65521;
    bSum = (bSum + a) % 65521;
  }
  Be32(sZlib, (bSum << 16) | a);
  Chunk("IDAT", sZlib);
  Chunk("IEND", "");
  return sPng;
}

void WriteFile(const fs::path& aPath, const std::string& asBytes) {
  fs::create_directories(aPath.parent_path());
  std::ofstream(aPath, std::ios::binary) << asBytes;
}

class MapwrightReadmeExamplesTest : public test::cLiveEditorFixture {
 protected:
  void SetUp() override {
    // The installation's folders, laid out before the start as a user lays them; each example
    // in a folder of this run's own, removed afterwards.
    const fs::path bin = fs::path(VYKE_PROGRAM_PATH).parent_path();
    const std::string sOwn = "readme_" + std::to_string(getpid());
    msOwn = cString::To16Char(sOwn);
    mvFolders = {bin / "static_objects" / sOwn, bin / "entities" / sOwn, bin / "sounds" / sOwn,
                 bin / "decals" / sOwn};
    const std::map<std::string, std::string> mapFiles = ReadmeFiles();
    ASSERT_EQ(mapFiles.size(), 5u) << "the README's example files";
    for (const auto& [sPath, sText] : mapFiles) {
      const fs::path path(sPath);
      const fs::path folder = bin / *path.begin() / sOwn;
      WriteFile(folder / path.filename(), sText);
    }
    // Pure red: lit white from above, the red channel shows the light and the others nothing.
    WriteFile(mvFolders[0] / "wood.png", SolidPng(16, 255, 0, 0));
    const std::vector<uint8_t> vOgg = test::OggBytes(1, 22050, test::SineSamples(1, 22050, 440, 0.5f, 22050));
    WriteFile(mvFolders[2] / "wind.ogg", std::string(vOgg.begin(), vOgg.end()));
    WriteFile(mvFolders[3] / "spot.png", SolidPng(16, 0, 255, 0));
    ASSERT_NO_FATAL_FAILURE(cLiveEditorFixture::SetUp());
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
  }
  void TearDown() override {
    cLiveEditorFixture::TearDown();
    std::error_code error;
    for (const fs::path& folder : mvFolders) fs::remove_all(folder, error);
  }
  static cVector2f Centre(iWidget* apWidget) {
    if (apWidget == nullptr) return cVector2f(-1, -1);
    const cVector3f v = apWidget->GetGlobalPosition();
    return cVector2f(v.x, v.y) + apWidget->GetSize() * 0.5f;
  }
  // Where a world point lands in the perspective view, as fractions of the view's size.
  static cVector2f InPerspective(cEdMainEditionViewport* apView, const cVector3f& avWorld) {
    cCamera* pCamera = apView->GetEngineCamera();
    const cMatrixf mtx = cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix());
    const cVector3f v = cMath::MatrixMulDivideW(mtx, avWorld);
    return cVector2f((v.x + 1) * 0.5f, (1 - v.y) * 0.5f);
  }
  iEdEditMode* Mode(const tWString& asName) const { return mpEditor->GetEditModeHandler()->GetEditMode(asName); }
  cEdWindowObjectBrowser* Browser(const tWString& asMode) const {
    iEdEditMode* pMode = Mode(asMode);
    return pMode ? dynamic_cast<cEdWindowObjectBrowser*>(pMode->GetWindow()) : nullptr;
  }
  // A channel's median over 7 x 7 window pixels around a point of the view, past the grid's
  // one-pixel lines, as Median reads the red one.
  float MedianOf(cEdMainEditionViewport* apView, const cVector2f& avAt, float test::cRgb::*apChannel) const {
    const cVector2l v = WindowPos(ViewportPoint(apView, avAt.x, avAt.y));
    std::vector<float> vValues;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) vValues.push_back(mpShot->At(v.x + dx, v.y + dy).*apChannel);
    std::nth_element(vValues.begin(), vValues.begin() + vValues.size() / 2, vValues.end());
    return vValues[vValues.size() / 2];
  }
  cEdPopUpTextureBrowser* TextureBrowser() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<cEdPopUpTextureBrowser*>(pWindow); pFound && pFound->IsActive()) return pFound;
    return nullptr;
  }
  // The Texture Browser's folder row of that name picked by a click and entered with Return.
  void EnterFolder(const tWString& asName) {
    Until([this, asName] {
      cWidgetListBox* pList = TextureBrowser() ? TextureBrowser()->GetFolderList() : nullptr;
      for (int i = 0; pList && i < pList->GetItemNum(); ++i)
        if (pList->GetItem(i)->GetText() == asName) return true;
      return false;
    });
    Click([this, asName] {
      cWidgetListBox* pList = TextureBrowser() ? TextureBrowser()->GetFolderList() : nullptr;
      for (int i = 0; pList && i < pList->GetItemNum(); ++i) {
        if (pList->GetItem(i)->GetText() != asName) continue;
        const cVector3f v = pList->GetGlobalPosition() + pList->GetItemLocalPosition(pList->GetItem(i));
        return cVector2f(v.x + 20, v.y + pList->RowHeight() * 0.5f + 2);
      }
      return cVector2f(-1, -1);
    });
    Press(XK_Return);
    Frames(4);
  }
  // The live objects of a class in the level.
  template <class T>
  std::vector<T*> ObjectsOf() const {
    std::vector<T*> vOut;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      auto* pObject = dynamic_cast<T*>(it.Next());
      if (pObject && pObject->GetID() != iEdObject::kNoID) vOut.push_back(pObject);
    }
    return vOut;
  }
  // The mode picked in the sidebar; its browser shows no thumbnail until "All" is clicked, then
  // the README's file among them, which a click picks and a click in the front view places.
  void PlaceFromBrowser(const tWString& asMode, const tWString& asThumbnail, const cVector3f& avAt) {
    ClickWidget(SidebarButton(Mode(asMode)));
    Frames(4);
    Do([this, asMode] {
      cEdWindowObjectBrowser* pWindow = Browser(asMode);
      ASSERT_NE(pWindow, nullptr);
      EXPECT_TRUE(pWindow->GetThumbnailList()->GetItems().empty()) << "the browser opens with thumbnails";
    });
    Click([this, asMode] {
      cWidgetTreeView* pTree = Browser(asMode) ? Browser(asMode)->GetCategoryTree() : nullptr;
      if (pTree == nullptr) return cVector2f(-1, -1);
      const cVector3f& vTree = pTree->GetGlobalPosition();
      return cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f);
    });
    Frames(6);
    Click([this, asMode, asThumbnail] {
      cEdWindowObjectBrowser* pWindow = Browser(asMode);
      if (pWindow == nullptr) return cVector2f(-1, -1);
      // The example of this run's own folder: the tests of this file can run side by side, each
      // with its folder in the installation's, and another's goes when that test ends.
      for (const auto& pItem : pWindow->GetThumbnailList()->GetItems()) {
        auto* pEntry = static_cast<iEdObjectBrowserEntry*>(pItem->GetUserData());
        const cEdVirtualFile* pFile = pEntry ? pEntry->GetFile() : nullptr;
        if (pItem->GetName() == asThumbnail && pFile &&
            cString::GetFirstStringPosW(pFile->GetFullPath(), u"/" + msOwn + u"/") >= 0)
          return Centre(pItem->GetImageWidget());
      }
      ADD_FAILURE() << "no thumbnail " << cString::To8Char(asThumbnail) << " in " << cString::To8Char(asMode);
      return cVector2f(-1, -1);
    });
    // The pick counts once the browser's index has checked the file, which a worker thread does:
    // on a busy machine a click in the view before that places nothing.
    Until([this, asMode] { return Browser(asMode) && Browser(asMode)->GetSelectedIndexEntry() != nullptr; });
    PlaceAt(avAt);
  }
  // A click in the front view that places one object; the next step waits until it is there.
  void PlaceAt(const cVector3f& avAt) {
    auto pBefore = std::make_shared<size_t>(0);
    Do([this, pBefore] { *pBefore = ObjectsOf<iEdScnObject>().size(); });
    Click([this, avAt] { return FrontToSet(avAt); });
    Until([this, pBefore] { return ObjectsOf<iEdScnObject>().size() > *pBefore; });
  }

  std::vector<fs::path> mvFolders;
  tWString msOwn;
  cVykeMap* mpMap = nullptr;
};

// The tile is placed at x = -2 and the entity over the same mesh at x = 2; lit white from above
// by c = 0.5, a pure red texel gives the red channel c² (the light's colour in linear light) by
// the view's tone curve, the green and blue channels nothing. An untextured tile would show grey.
// The decal placed on the tile last lies on it with the README's material and picture.
TEST_F(MapwrightReadmeExamplesTest, TheStaticObjectEntityAndSoundEntityArePlacedAndTheTileDrawnInItsTexture) {
  constexpr float kLight = 0.5f;
  cEdMainEditionViewport* pView = PerspectiveViewport();
  ASSERT_NE(pView, nullptr);
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(mpMap, pView, kLight));

  PlaceFromBrowser(u"Static Objects", u"tile", cVector3f(-2, 0, 0));
  PlaceFromBrowser(u"Entities", u"tile", cVector3f(2, 0, 0));
  Frames(8);
  Do([&] {
    ASSERT_EQ(ObjectsOf<cEdObjStaticObject>().size(), 1u);
    ASSERT_EQ(ObjectsOf<cEdObjEntity>().size(), 1u);
    Shot();
    for (iEdScnObject* pObject : {static_cast<iEdScnObject*>(ObjectsOf<cEdObjStaticObject>()[0]),
                                   static_cast<iEdScnObject*>(ObjectsOf<cEdObjEntity>()[0])}) {
      SCOPED_TRACE(cString::To8Char(pObject->GetName()));
      const cVector3f vAt = pObject->GetTranslation();
      const cVector2f vIn = InPerspective(pView, vAt);
      ASSERT_TRUE(vIn.x > 0.05f && vIn.x < 0.95f && vIn.y > 0.05f && vIn.y < 0.95f) << vIn.x << "," << vIn.y;
      EXPECT_NEAR(Median(pView, vIn.x, vIn.y), ToneMapped(pView, kLight * kLight), 0.03f);
      EXPECT_LT(MedianOf(pView, vIn, &test::cRgb::g), 0.03f);
      EXPECT_LT(MedianOf(pView, vIn, &test::cRgb::b), 0.03f);
    }
  });

  // The sound entity: its file named in the Sounds window, placed by a click.
  ClickWidget(SidebarButton(Mode(u"Sounds")));
  Frames(3);
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowSounds*>(Mode(u"Sounds")->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    const fs::path snt = mvFolders[2] / "wind.snt";
    pWindow->GetSoundFileInput()->SetValueString(cString::To16Char(snt.string()), true);
    EXPECT_NE(pWindow->GetSoundFile().find("wind.snt"), tString::npos) << pWindow->GetSoundFile();
  });
  Click([this] { return FrontToSet(cVector3f(0, 3, 0)); });
  Frames(3);
  Do([&] { EXPECT_EQ(ObjectsOf<cEdObjSound>().size(), 1u); });

  // The decal: its material picked in the Texture Browser, which opens at the installation's
  // folder, from "decals" and this run's folder in it, then a click on the tile in the
  // perspective view.
  ClickWidget(SidebarButton(Mode(u"Decals")));
  Frames(3);
  Click([this] {
    auto* pWindow = dynamic_cast<cEdWindowDecals*>(Mode(u"Decals")->GetWindow());
    return pWindow ? Centre(pWindow->GetMaterialInput()->GetBrowseButton()) : cVector2f(-1, -1);
  });
  Frames(4);
  EnterFolder(u"decals");
  EnterFolder(msOwn);
  Until([this] { return TextureBrowser() && !TextureBrowser()->GetThumbnails().empty(); });
  Click([this] { return Centre(TextureBrowser()->GetThumbnails()[0]->GetFrame()); });
  Click([this] { return Centre(TextureBrowser()->GetButtonOK()); });
  Frames(4);
  Do([&] {
    EXPECT_EQ(TextureBrowser(), nullptr);
    auto* pWindow = dynamic_cast<cEdWindowDecals*>(Mode(u"Decals")->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_NE(pWindow->GetMaterial().find("spot.mat"), tString::npos) << pWindow->GetMaterial();
  });
  Click([this, pView] {
    const cVector2f vIn = InPerspective(pView, cVector3f(-2, 0, 0));
    return ViewportPoint(pView, vIn.x, vIn.y);
  });
  Until([this] { return !ObjectsOf<cEdObjDecal>().empty(); });
  Do([&] {
    cEdObjDecal* pDecal = ObjectsOf<cEdObjDecal>()[0];
    cMesh* pMesh = pDecal->GetMesh();
    ASSERT_TRUE(pMesh != nullptr && pMesh->GetSubMeshNum() > 0) << "the decal lies on no surface";
    cMaterial* pMaterial = pMesh->GetSubMesh(0)->GetMaterial();
    ASSERT_NE(pMaterial, nullptr);
    EXPECT_EQ(cString::ToLowerCase(pMaterial->GetType()->GetName()), "decal");
    iTexture* pPicture = pMaterial->GetTexture(eMaterialTexture_Diffuse);
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(fs::path(cString::To8Char(pPicture->GetFullPath())), mvFolders[3] / "spot.png");
  });
  RunScript();
}

// Entities from the Entities mode land where they are clicked, each drawn there: three clicks in
// the front view, the last two at the same point, make three entities, two of them together.
TEST_F(MapwrightReadmeExamplesTest, EntitiesLandAndAreDrawnWhereClicked) {
  constexpr float kLight = 0.5f;
  cEdMainEditionViewport* pView = PerspectiveViewport();
  ASSERT_NE(pView, nullptr);
  ASSERT_NO_FATAL_FAILURE(LightFromAbove(mpMap, pView, kLight));
  const cVector3f vLeft(-2, 0, 0), vRight(2, 0, 0);
  PlaceFromBrowser(u"Entities", u"tile", vLeft);
  PlaceAt(vRight);
  PlaceAt(vRight);
  // The mouse leaves the view, and the placement preview with it.
  MoveTo([this] { return Centre(SidebarButton(Mode(u"Entities"))); });
  Frames(8);
  Do([&] {
    const std::vector<cEdObjEntity*> vEntities = ObjectsOf<cEdObjEntity>();
    ASSERT_EQ(vEntities.size(), 3u);
    int lLeft = 0, lRight = 0;
    for (cEdObjEntity* pEntity : vEntities) {
      const cVector3f v = pEntity->GetTranslation();
      SCOPED_TRACE(cString::To8Char(pEntity->GetName()) + " at " + std::to_string(v.x) + " " + std::to_string(v.y));
      // Placement snaps to the grid: within a quarter of the point.
      EXPECT_NEAR(v.y, 0, 0.25f);
      EXPECT_NEAR(v.z, 0, 0.25f);
      if (std::fabs(v.x - vLeft.x) < 0.25f) ++lLeft;
      if (std::fabs(v.x - vRight.x) < 0.25f) ++lRight;
    }
    EXPECT_EQ(lLeft, 1);
    EXPECT_EQ(lRight, 2);
    Shot();
    for (const cVector3f& vAt : {vLeft, vRight}) {
      const cVector2f vIn = InPerspective(pView, vAt);
      ASSERT_TRUE(vIn.x > 0.05f && vIn.x < 0.95f && vIn.y > 0.05f && vIn.y < 0.95f) << vIn.x << "," << vIn.y;
      EXPECT_NEAR(Median(pView, vIn.x, vIn.y), ToneMapped(pView, kLight * kLight), 0.03f) << vAt.x;
      EXPECT_LT(MedianOf(pView, vIn, &test::cRgb::g), 0.03f) << vAt.x;
    }
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
