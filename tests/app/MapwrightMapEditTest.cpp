// A map edited in the built program as the user does it, on the X display: the program opens
// a generated map through File > Open and its file picker, an object is changed, the map is
// saved, and the files read back hold the change. Once with a split map (main and track
// files), once with an old single-file map.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <thread>

#include "app/Mapwright.h"
#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdEditPane.h"
#include "editor/world/EdSelection.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kObjectName = "Crate";

// The level as the test generates it: one static object, a cube, at the origin.
struct cLevelFiles {
  fs::path mSplit;
  fs::path mOld;
};

// Where the program lays out what the test clicks, taken from the same program built into this
// process: the front view's camera and image, and the Name box of the pane an object selected
// alone gets. Set coordinates; the window's size scales them.
struct cLayout {
  cVector2l mvWindow = cVector2l(0, 0);
  cVector2f mvVirtual = cVector2f(0, 0);
  cMatrixf m_mtxView;
  cVector2f mvOrtho = cVector2f(0, 0);
  cVector2f mvViewSize = cVector2f(0, 0);
  cVector3f mvViewOrigin = cVector3f(0, 0, 0);
  cVector2f mvNameBox = cVector2f(0, 0);
  // The grid's snap, on in a new editor.
  bool mbSnap = false;
  float mfSnap = 0;

  // The set position of a world point in the front (orthographic) view.
  cVector2f FrontToSet(const cVector3f& avWorld) const {
    const cVector3f vView = cMath::MatrixMul(m_mtxView, avWorld);
    return cVector2f(mvViewOrigin.x + (vView.x / mvOrtho.x + 0.5f) * mvViewSize.x,
                     mvViewOrigin.y + (0.5f - vView.y / mvOrtho.y) * mvViewSize.y);
  }
  // World units per set pixel along the view's x.
  float UnitsPerSetPixel() const { return mvOrtho.x / mvViewSize.x; }
};

// The layout with the level's object selected, as a click in the program selects it.
cLayout ReadLayout(cMapwright* apEditor, cEngine* apEngine, iEdScnObject* apObject) {
  cLayout layout;
  auto Frames = [&](int alNum) {
    for (int i = 0; i < alNum; ++i) {
      float fStep = 1.0f / 60;
      apEngine->GetGui()->Update(fStep);
      apEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    }
  };
  Frames(3);
  layout.mvWindow = apEngine->GetGraphics()->GetLowLevel()->GetScreenSizeInt();
  layout.mvVirtual = apEditor->GetSet()->GetVirtualSize();
  cEdMainEditionViewport* pFront = apEditor->GetMainViewports().front();
  cCamera* pCamera = pFront->GetEngineCamera();
  layout.m_mtxView = pCamera->GetViewMatrix();
  layout.mvOrtho = pCamera->GetOrthoViewSize();
  layout.mvViewSize = pFront->GetGuiSize();
  layout.mvViewOrigin = pFront->GetImage()->GetGlobalPosition();
  layout.mbSnap = cEdGrid::GetSnapEnabled();
  layout.mfSnap = cEdGrid::GetSnapSeparation();
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(apEditor->GetEditModeHandler()->GetEditModes().front());
  if (pSelect == nullptr) return layout;
  apEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction({apObject}));
  Frames(3);
  auto* pPane = dynamic_cast<iEdScnObjEditPane*>(pSelect->GetEditPane());
  if (pPane && pPane->GetNameInput()) {
    iWidget* pBox = pPane->GetNameInput()->GetInputWidget();
    const cVector3f vPos = pBox->GetGlobalPosition();
    layout.mvNameBox = cVector2f(vPos.x + pBox->GetSize().x / 2, vPos.y + pBox->GetSize().y / 2);
  }
  return layout;
}

// Writes the level in both formats through the editor's own save, in an editor of this process.
cLevelFiles GenerateLevels(const fs::path& aFolder, cLayout* apLayout) {
  cLevelFiles files{aFolder / "level.vkm", aFolder / "level_old.map"};
  // Beside the level: the program's file picker makes the folder it opens from a resource folder.
  WriteText(aFolder / "cube.dae", CubeDocument());
  // The cube's material, without textures: a mesh whose material is missing is not drawn.
  WriteText(aFolder / "wood.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>");
  cHomeEnvironment home;
  cWorkingFolder install{fs::path(VYKE_PROGRAM_PATH).parent_path()};
  setenv("VYKE_HEADLESS", "1", 1);
  cMapwright* pEditor = cMapwright::GetInstance(u"");
  cEngine* pEngine = pEditor->Init(nullptr);
  if (pEngine == nullptr) {
    delete pEditor;
    ADD_FAILURE() << "the generating editor did not start";
    return files;
  }
  pEngine->GetResources()->AddResourceDir(cString::To16Char(aFolder.string()), false);
  auto* pMap = dynamic_cast<cVykeMap*>(pEditor->GetWorld());
  // The map's file index keeps the mesh's path relative to the program's folder, which the
  // program started by the test shares.
  iEdScnObject* pObject = MakeStaticObject(pMap, kObjectName, 1, (aFolder / "cube.dae").string(), cVector3f(0, 0, 0));
  EXPECT_NE(pObject, nullptr) << "the cube did not load";
  if (pObject) {
    EXPECT_TRUE(pMap->SaveAs(cString::To16Char(files.mSplit.string())));
    EXPECT_TRUE(pMap->SaveAs(cString::To16Char(files.mOld.string())));
    *apLayout = ReadLayout(pEditor, pEngine, pObject);
  }
  delete pEditor;
  delete pEngine;
  SetLogFile(u"/dev/null");
  return files;
}

// The attributes of the first element of that name in the XML text; empty when there is none.
std::map<std::string, std::string> FindElementAttributes(const std::string& asText, const std::string& asName) {
  std::map<std::string, std::string> mapAttributes;
  const size_t lStart = asText.find("<" + asName + " ");
  if (lStart == std::string::npos) return mapAttributes;
  const std::string sTag = asText.substr(lStart, asText.find('>', lStart) - lStart);
  // name="value" pairs, separated by blanks.
  for (size_t lPos = sTag.find(' '); lPos != std::string::npos;) {
    const size_t lNameStart = sTag.find_first_not_of(' ', lPos);
    const size_t lEq = lNameStart == std::string::npos ? std::string::npos : sTag.find("=\"", lNameStart);
    if (lEq == std::string::npos) break;
    const size_t lEnd = sTag.find('"', lEq + 2);
    if (lEnd == std::string::npos) break;
    mapAttributes[sTag.substr(lNameStart, lEq - lNameStart)] = sTag.substr(lEq + 2, lEnd - lEq - 2);
    lPos = lEnd + 1;
  }
  return mapAttributes;
}

// What the level holds of kinds this editor has no type for: two unknown elements in the old map
// and a compound of both, a tree among the static objects of the split map and a whole track of
// an unknown kind beside it, and in both a static object whose mesh is gone. The editor keeps
// them as it read them.
struct cKindsWithoutType {
  std::string msLightTrack;  // the split map's light track as written
};

std::string Replaced(std::string asText, const std::string& asWhat, const std::string& asWith) {
  const size_t lAt = asText.find(asWhat);
  if (lAt != std::string::npos) asText.replace(lAt, asWhat.size(), asWith);
  return asText;
}

cKindsWithoutType AddKindsWithoutType(const cLevelFiles& aFiles) {
  cKindsWithoutType kinds;
  const std::string sEntities =
      "<Entities><Torch ID=\"7\" Name=\"lamp\" Radius=\"3\" /><Chime ID=\"9\" Name=\"hum\" "
      "SoundEntityFile=\"hum.snt\" /></Entities>";
  const std::string sGhost = "<StaticObject ID=\"15\" Name=\"ghost\" FileIndex=\"-1\" Filename=\"gone.dae\" "
                             "WorldPos=\"3 0 0\" /></StaticObjects>";
  // A compound of the two: it has no live component, and is kept all the same.
  const std::string sMisc = "<Misc><Compound ID=\"17\" Name=\"lamp_set\" WorldPos=\"1 0 0\"><Component ID=\"7\" />"
                            "<Component ID=\"9\" /></Compound></Misc>";
  std::string sOld = ReadText(aFiles.mOld);
  sOld = Replaced(Replaced(sOld, "<Entities />", sEntities), "<Entities/>", sEntities);
  sOld = Replaced(Replaced(sOld, "<Misc />", sMisc), "<Misc/>", sMisc);
  sOld = Replaced(sOld, "</StaticObjects>", sGhost);
  WriteText(aFiles.mOld, sOld);

  const fs::path staticTrack = aFiles.mSplit.string() + "_StaticObject";
  WriteText(staticTrack,
            Replaced(ReadText(staticTrack), "</Objects>",
                     "<Tree ID=\"11\" Name=\"oak\" Leaves=\"red\" />" + Replaced(sGhost, "</StaticObjects>", "</Objects>")));
  const std::string sID = FindElementAttributes(ReadText(aFiles.mSplit), "VYKEMap")["ID"];
  kinds.msLightTrack = "<VYKEMapTrack_Torch ID=\"" + sID + "\" Version=\"1.00\"><Objects><Torch ID=\"13\" "
                       "Name=\"sun\" Radius=\"40\" /></Objects></VYKEMapTrack_Torch>\n";
  WriteText(aFiles.mSplit.string() + "_Torch", kinds.msLightTrack);
  return kinds;
}

class MapwrightMapEditTest : public cProgramWindowTest {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_map_edit_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home");
    mLevels = GenerateLevels(mDir / "home" / "Documents", &mLayout);
    ASSERT_FALSE(HasFailure());
    mKinds = AddKindsWithoutType(mLevels);
    OpenDisplay();
  }
  void TearDown() override { EndProgramAndCleanUp(SIGTERM); }

  void SavePng(const std::string& asFile) {
    auto pImage = Shot();
    std::string sPixels;
    for (int y = 0; y < mlHeight; ++y) {
      for (int x = 0; x < mlWidth; ++x) {
        cRgb c = pImage->At(x, y);
        sPixels += static_cast<char>(c.r * 255);
        sPixels += static_cast<char>(c.g * 255);
        sPixels += static_cast<char>(c.b * 255);
      }
    }
    WriteText(asFile, "P6 " + std::to_string(mlWidth) + " " + std::to_string(mlHeight) + " 255\n" + sPixels);
  }
  std::string Log() const { return ReadText(EditorLog(mDir / "home")); }
  std::string Title() const { return WindowTitle(mpDisplay, mWindow); }

  // The File menu's rows as the default skin lays them out below the 22 high bar.
  static constexpr int kFileMenuX = 20, kMenuBarY = 11, kItemX = 52, kOpenY = 50, kSaveY = 69;

  // The picker's places as the default skin lays it out (centred in the window): its Up
  // button, and the first row of its list, which at the top of the places is the home folder.
  static constexpr int kPickerUpX = 786, kPickerUpY = 332, kPickerFirstRowX = 418, kPickerFirstRowY = 371;
  static constexpr int kPickerNameX = 569, kPickerNameY = 699, kPickerOkX = 875, kPickerOkY = 696;
  static constexpr int kPickerTitleX = 600, kPickerTitleY = 272, kPickerIconX = 380;
  // The default skin's window title bar and folder icon.
  static constexpr cRgb kPickerTitle{0.278f, 0.31f, 0.42f}, kFolderIcon{0.85f, 0.70f, 0.30f};

  // File > Open; in the picker, up from the working folder to the places, into the home folder
  // (the user's documents, where the levels are), then the level's name typed into the name box
  // and Return.
  void OpenThroughPicker(const fs::path& aLevel) {
    auto Pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    auto Seen = [&](int alX, int alY, const cRgb& aColor) { return Near(Shot()->At(alX, alY), aColor, 0.06f); };
    auto PickerShown = [&] { return Seen(kPickerTitleX, kPickerTitleY, kPickerTitle); };
    // A folder's icon in front of the first row: a folder's listing starts with "..", the places have none.
    auto FolderListed = [&] { return Seen(kPickerIconX, kPickerFirstRowY, kFolderIcon); };
    for (int i = 0; i < 3 && !PickerShown(); ++i) {
      mpInput->Click(kFileMenuX, kMenuBarY);
      Pause();
      mpInput->Click(kItemX, kOpenY);
      WaitFor(PickerShown, std::chrono::seconds(10));
    }
    ASSERT_TRUE(PickerShown()) << "no file picker";
    for (int i = 0; i < 3 && FolderListed(); ++i) {
      mpInput->Click(kPickerUpX, kPickerUpY);
      WaitFor([&] { return !FolderListed(); }, std::chrono::seconds(10));
    }
    ASSERT_FALSE(FolderListed()) << "the picker did not go up";
    // Presses 100 ms apart: a double click however slow the program's frames are; once more
    // when a click was lost.
    for (int i = 0; i < 2 && !FolderListed(); ++i) {
      mpInput->DoubleClick(kPickerFirstRowX, kPickerFirstRowY, 100);
      WaitFor(FolderListed, std::chrono::seconds(5));
    }
    ASSERT_TRUE(FolderListed()) << "the picker did not enter the home folder";
    // The name typed over whatever the box holds, then "Load file"; again while a loaded display
    // loses a click or a key.
    const std::string sName = aLevel.filename().string();
    auto Opened = [&] { return Title().rfind(sName + " - ", 0) == 0; };
    for (int i = 0; i < 4 && !Opened() && PickerShown(); ++i) {
      mpInput->Click(kPickerNameX, kPickerNameY);
      Pause();
      mpInput->Press(XK_a, true);
      mpInput->Type(sName);
      Pause();
      mpInput->Click(kPickerOkX, kPickerOkY);
      WaitFor([&] { return Opened() || !PickerShown(); }, std::chrono::seconds(20));
    }
    WaitFor(Opened, std::chrono::seconds(30));
    const bool bOpened = Opened();
    if (!bOpened) SavePng((mDir / "open.ppm").string());
    ASSERT_TRUE(bOpened) << "title: " << Title() << "\n" << Log();
  }
  // File > Save; done when the main file has been written again. A click a busy display lost is
  // tried again.
  void SaveThroughMenu(const fs::path& aLevel) {
    const auto before = fs::last_write_time(aLevel);
    auto Saved = [&] {
      return fs::last_write_time(aLevel) != before && Title().find("(modified)") == std::string::npos;
    };
    for (int i = 0; i < 3 && !Saved(); ++i) {
      mpInput->Click(kFileMenuX, kMenuBarY);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      mpInput->Click(kItemX, kSaveY);
      WaitFor(Saved, std::chrono::seconds(15));
    }
    ASSERT_TRUE(Saved()) << "title: " << Title() << "\n" << Log();
  }


  // The window pixel of a set position.
  std::pair<int, int> ToWindow(const cVector2f& avSet) const {
    return {static_cast<int>(avSet.x * mlWidth / mLayout.mvVirtual.x),
            static_cast<int>(avSet.y * mlHeight / mLayout.mvVirtual.y)};
  }
  // The front view draws the cube (0..1 in x and y) in light lines (about 0.72 grey, white when
  // selected) over the 0.33 background and its grid: its right edge is looked for a few pixels
  // either side of where it stands, at half its height.
  bool CubeSeenAt(float afX) {
    auto pShot = Shot();
    const auto [lX, lY] = ToWindow(mLayout.FrontToSet(cVector3f(afX + 1, 0.5f, 0)));
    for (int i = -3; i <= 3; ++i) {
      const cRgb c = pShot->At(lX + i, lY);
      if (c.r > 0.55f && c.g > 0.55f && c.b > 0.55f) return true;
    }
    return false;
  }
  void ClickAt(const cVector2f& avSet) {
    const auto [lX, lY] = ToWindow(avSet);
    mpInput->Click(lX, lY);
  }

  cLevelFiles mLevels;
  cKindsWithoutType mKinds;
  cLayout mLayout;
};

// The object as a saved file holds it.
struct cSavedObject {
  std::string msName;
  cVector3f mvPos = cVector3f(0, 0, 0);
};

cSavedObject ReadSavedObject(const fs::path& aFile) {
  // The first static object but the one without its mesh that the test adds.
  const std::string sText = ReadText(aFile);
  std::map<std::string, std::string> mapAttributes;
  for (size_t lAt = sText.find("<StaticObject "); lAt != std::string::npos; lAt = sText.find("<StaticObject ", lAt + 1)) {
    mapAttributes = FindElementAttributes(sText.substr(lAt), "StaticObject");
    if (mapAttributes["Name"] != "ghost") break;
  }
  cSavedObject object;
  auto it = mapAttributes.find("Name");
  if (it != mapAttributes.end()) object.msName = it->second;
  it = mapAttributes.find("WorldPos");
  if (it != mapAttributes.end()) {
    std::sscanf(it->second.c_str(), "%f %f %f", &object.mvPos.x, &object.mvPos.y, &object.mvPos.z);
  }
  return object;
}

// The level file to open and the file whose "StaticObject" holds the object.
struct cFormatCase {
  const char* msName;
  fs::path (*mpLevel)(const cLevelFiles&);
  fs::path (*mpObjectFile)(const cLevelFiles&);
};

// gtest names the case by its format in its messages.
void PrintTo(const cFormatCase& aCase, std::ostream* apStream) { *apStream << aCase.msName; }

class MapwrightMapEditFormatTest : public MapwrightMapEditTest, public ::testing::WithParamInterface<cFormatCase> {};

TEST_P(MapwrightMapEditFormatTest, TheMapIsOpenedThroughThePickerEditedSavedAndReadBack) {
  const fs::path level = GetParam().mpLevel(mLevels);
  const fs::path objectFile = GetParam().mpObjectFile(mLevels);
  const cSavedObject generated = ReadSavedObject(objectFile);
  ASSERT_EQ(generated.msName, kObjectName);

  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenThroughPicker(level));
  ASSERT_EQ(cVector2l(mlWidth, mlHeight), mLayout.mvWindow) << "the program's window is not laid out as in this process";
  ASSERT_GT(mLayout.mvNameBox.x, 0) << "no Name box in the selected object's pane";
  if (!WaitFor([&] { return CubeSeenAt(0); }, std::chrono::seconds(20))) {
    SavePng((mDir / "opened.ppm").string());
    const cVector2f vCube = mLayout.FrontToSet(cVector3f(0.5f, 0.5f, 0));
    FAIL() << "the cube is not drawn in the front view at " << vCube.x << ", " << vCube.y << " (set "
           << mLayout.mvVirtual.x << " x " << mLayout.mvVirtual.y << ")";
  }

  // A click on the cube's face selects it: its pane comes up in the right-hand column.
  const auto [lNameX, lNameY] = ToWindow(mLayout.mvNameBox);
  const cRgb nameBefore = Shot()->At(lNameX, lNameY);
  for (int i = 0; i < 3 && Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f); ++i) {
    ClickAt(mLayout.FrontToSet(cVector3f(0.5f, 0.5f, 0)));
    WaitFor([&] { return !Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f); }, std::chrono::seconds(5));
  }
  ASSERT_FALSE(Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f)) << "the click selected nothing";

  // The translate arrow along x, taken at 0.4 of its length, past the XY square that fills
  // its first 0.3 (the handles keep a constant size on screen: a quarter of three quarters of
  // the view's width), dragged by a whole number of units to the left. The drop stays in the
  // front view (the mouse position a viewport takes stops at its edge), and so does the moved
  // cube's right edge, which the screenshot looks for (its left edge lies under the Y arrow).
  const float fArrow = 0.25f * 0.75f * mLayout.mvOrtho.x;
  const float fMove = -4;
  const cVector2f vGrab = mLayout.FrontToSet(cVector3f(0.4f * fArrow, 0, 0));
  const cVector2f vDrop = mLayout.FrontToSet(cVector3f(0.4f * fArrow + fMove, 0, 0));
  ASSERT_GT(vDrop.x, mLayout.mvViewOrigin.x + 2) << "the drop lies outside the front view";
  {
    const auto [lX0, lY0] = ToWindow(vGrab);
    const auto [lX1, lY1] = ToWindow(vDrop);
    // The handle under the mouse is found while no button is down: the mouse rests on the arrow
    // for a few frames first, or the press takes the handle under its last place (the XY square
    // next to the cube's face that was clicked).
    mpInput->MoveTo(lX0, lY0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    mpInput->Button(1, true);
    for (int i = 1; i <= 20; ++i) mpInput->MoveTo(lX0 + (lX1 - lX0) * i / 20, lY0 + (lY1 - lY0) * i / 20);
    // The release may come in the frame of the last moves: the drag takes them first.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    mpInput->Button(1, false);
  }
  ASSERT_TRUE(WaitFor([&] { return !CubeSeenAt(0); }, std::chrono::seconds(10)))
      << "the drag did not move the cube";
  // The title still names the file opened, now with the modified state.
  const std::string sModified = level.filename().string() + " (modified) - ";
  EXPECT_TRUE(WaitFor([&] { return Title().rfind(sModified, 0) == 0; }, std::chrono::seconds(10))) << Title();

  // The new name typed over the old one in the pane's Name box and taken with Return.
  const std::string sNewName = "Barrel";
  mpInput->Click(lNameX, lNameY);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  mpInput->Press(XK_a, true);
  mpInput->Type(sNewName);
  mpInput->Press(XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Undo takes back the rename only; the move stays.
  mpInput->Press(XK_z, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_NO_FATAL_FAILURE(SaveThroughMenu(level));
  // Along x only, by the drag: within a window pixel's worth of world units (the grab and the
  // drop are whole pixels), plus the grid's snap step when snapping is on (it is in a new editor).
  const float fTolerance =
      mLayout.UnitsPerSetPixel() * mLayout.mvVirtual.x / mlWidth + (mLayout.mbSnap ? mLayout.mfSnap : 0);
  auto MovedByTheDrag = [&](const cSavedObject& aObject) {
    EXPECT_NEAR(aObject.mvPos.x, fMove, fTolerance);
    EXPECT_NEAR(aObject.mvPos.y, 0, 1e-4f);
    EXPECT_NEAR(aObject.mvPos.z, 0, 1e-4f);
  };
  const cSavedObject undone = ReadSavedObject(objectFile);
  EXPECT_EQ(undone.msName, kObjectName);
  MovedByTheDrag(undone);

  // Redo brings the new name back.
  mpInput->Press(XK_y, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_NO_FATAL_FAILURE(SaveThroughMenu(level));
  const cSavedObject saved = ReadSavedObject(objectFile);
  EXPECT_EQ(saved.msName, sNewName);
  MovedByTheDrag(saved);

  // The window shows the cube where the file puts it, and the background where it was.
  EXPECT_TRUE(CubeSeenAt(saved.mvPos.x));
  EXPECT_FALSE(CubeSeenAt(0));
  if (HasFailure()) SavePng((mDir / "edited.ppm").string());

  // What the editor has no type for came through the open and the saves as it was read, and so
  // did the static object without its mesh.
  EXPECT_NE(Log().find("kept as read"), std::string::npos);
  EXPECT_NE(Log().find("Mesh file not found for object ghost"), std::string::npos);
  {
    const std::string sSaved = ReadText(objectFile);
    const size_t lGhost = sSaved.find("Name=\"ghost\"");
    ASSERT_NE(lGhost, std::string::npos);
    const size_t lStart = sSaved.rfind("<StaticObject ", lGhost);
    const auto mapGhost = FindElementAttributes(sSaved.substr(lStart), "StaticObject");
    EXPECT_EQ(mapGhost.at("Filename"), "gone.dae");
    EXPECT_EQ(mapGhost.at("FileIndex"), "-1");
    EXPECT_EQ(mapGhost.at("WorldPos"), "3 0 0");
  }
  if (level == mLevels.mOld) {
    const std::string sSaved = ReadText(level);
    const auto mapLamp = FindElementAttributes(sSaved, "Torch");
    const auto mapHum = FindElementAttributes(sSaved, "Chime");
    EXPECT_EQ(mapLamp, (std::map<std::string, std::string>{{"ID", "7"}, {"Name", "lamp"}, {"Radius", "3"}}));
    EXPECT_EQ(mapHum,
              (std::map<std::string, std::string>{{"ID", "9"}, {"Name", "hum"}, {"SoundEntityFile", "hum.snt"}}));
    // The compound of the two, in the current user's pool now (its ID was in none).
    const auto mapCompound = FindElementAttributes(sSaved, "Compound");
    EXPECT_EQ(mapCompound.count("Name") ? mapCompound.at("Name") : "", "lamp_set");
    EXPECT_EQ(mapCompound.count("WorldPos") ? mapCompound.at("WorldPos") : "", "1 0 0");
    const size_t lCompound = sSaved.find("<Compound ");
    ASSERT_NE(lCompound, std::string::npos);
    const std::string sCompound = sSaved.substr(lCompound, sSaved.find("</Compound>", lCompound) - lCompound);
    EXPECT_NE(sCompound.find("<Component ID=\"7\""), std::string::npos) << sCompound;
    EXPECT_NE(sCompound.find("<Component ID=\"9\""), std::string::npos) << sCompound;
  } else {
    const auto mapTree = FindElementAttributes(ReadText(objectFile), "Tree");
    EXPECT_EQ(mapTree, (std::map<std::string, std::string>{{"ID", "11"}, {"Name", "oak"}, {"Leaves", "red"}}));
    // The track of a kind without type is left as it is.
    EXPECT_EQ(ReadText(level.string() + "_Torch"), mKinds.msLightTrack);
  }
}

// Saved after a rename, the rename undone and another made in its place: the saved state went
// with the redo history, so undoing that one too leaves the map modified, and a save writes
// what the window shows.
TEST_F(MapwrightMapEditTest, UndoingBackToTheFirstStepAfterTheSavedStepWasReplacedStaysModified) {
  const fs::path level = mLevels.mSplit;
  const fs::path objectFile = level.string() + "_StaticObject";
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenThroughPicker(level));
  ASSERT_TRUE(WaitFor([&] { return CubeSeenAt(0); }, std::chrono::seconds(20))) << "the cube is not drawn";
  const auto [lNameX, lNameY] = ToWindow(mLayout.mvNameBox);
  const cRgb nameBefore = Shot()->At(lNameX, lNameY);
  for (int i = 0; i < 3 && Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f); ++i) {
    ClickAt(mLayout.FrontToSet(cVector3f(0.5f, 0.5f, 0)));
    WaitFor([&] { return !Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f); }, std::chrono::seconds(5));
  }
  ASSERT_FALSE(Near(Shot()->At(lNameX, lNameY), nameBefore, 0.02f)) << "the click selected nothing";

  const std::string sModified = level.filename().string() + " (modified) - ";
  const std::string sSaved = level.filename().string() + " - ";
  auto Rename = [&](const std::string& asName) {
    mpInput->Click(lNameX, lNameY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    mpInput->Press(XK_a, true);
    mpInput->Type(asName);
    mpInput->Press(XK_Return);
  };
  auto TitleIs = [&](const std::string& asStart) {
    return WaitFor([&] { return Title().rfind(asStart, 0) == 0; }, std::chrono::seconds(10));
  };
  Rename("Barrel");
  ASSERT_TRUE(TitleIs(sModified)) << Title();
  ASSERT_NO_FATAL_FAILURE(SaveThroughMenu(level));
  ASSERT_EQ(ReadSavedObject(objectFile).msName, "Barrel");
  ASSERT_TRUE(TitleIs(sSaved)) << Title();

  mpInput->Press(XK_z, true);
  ASSERT_TRUE(TitleIs(sModified)) << "undoing the saved rename: " << Title();
  Rename("Chest");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(TitleIs(sModified)) << Title();
  mpInput->Press(XK_z, true);
  // Back at the first step, whose state the file does not hold: some frames go by, and the
  // title still says so.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_TRUE(TitleIs(sModified)) << "back at the first step: " << Title();

  ASSERT_NO_FATAL_FAILURE(SaveThroughMenu(level));
  EXPECT_EQ(ReadSavedObject(objectFile).msName, kObjectName);
  EXPECT_TRUE(TitleIs(sSaved)) << Title();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MapwrightMapEditFormatTest,
    ::testing::Values(cFormatCase{"Split", [](const cLevelFiles& f) { return f.mSplit; },
                                  [](const cLevelFiles& f) { return fs::path(f.mSplit.string() + "_StaticObject"); }},
                      cFormatCase{"Old", [](const cLevelFiles& f) { return f.mOld; },
                                  [](const cLevelFiles& f) { return f.mOld; }}),
    [](const ::testing::TestParamInfo<cFormatCase>& aInfo) { return std::string(aInfo.param.msName); });

}  // namespace
}  // namespace vyke::test
