// How an edit mode passes messages through its sub-modes, switches its current sub-mode and
// names its icon.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdLayoutViewport.h"
#include "engine/system/String.h"
#include "tests/editor/framework/TestEditor.h"

namespace vyke {
namespace {

using test::cTestEditor;

// Notes "Name what" for each hook it hears.
class cNotingMode : public iEdEditMode {
 public:
  cNotingMode(iEditor* apEditor, const tWString& asName, std::vector<std::string>* apLog)
      : iEdEditMode(apEditor, asName), mpLog(apLog) {}

 protected:
  void OnReset() override { Note("Reset"); }
  void OnUpdate(float) override { Note("Update"); }
  void OnViewportMouseDown(const cEdViewportClick*) override { Note("Down"); }
  void OnViewportMouseUp(const cEdViewportClick*) override { Note("Up"); }
  void OnViewportMouseMove(const cEdViewportMouseMove*) override { Note("Move"); }
  void OnTerrainLayerChange(const cEdTerrainLayerChange*) override { Note("Layer"); }
  void OnActivate() override { Note("Activate"); }
  void OnDeactivate() override { Note("Deactivate"); }
  // Called on the parent with its new current sub-mode, after that one has been activated, as the
  // expected logs show.
  void OnSetCurrentSubMode(iEdEditMode* apMode) override { Note("Current " + cString::To8Char(apMode->GetName())); }

 private:
  void Note(const std::string& asWhat) { mpLog->push_back(cString::To8Char(GetName()) + " " + asWhat); }
  std::vector<std::string>* mpLog;
};

class EdEditModeSubModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mEditor.CreateModules();
    mpTerrain = new cNotingMode(&mEditor, u"Terrain", &mvLog);
    mpSculpt = new cNotingMode(&mEditor, u"Sculpt", &mvLog);
    mpPaint = new cNotingMode(&mEditor, u"Paint", &mvLog);
    // The parent takes over the sub-mode, and the order of these calls is the order in which
    // messages reach them. The null added next is skipped, so the count stays at 2.
    mpTerrain->AddSubMode(mpSculpt);
    mpTerrain->AddSubMode(nullptr);
    mpTerrain->AddSubMode(mpPaint);
  }
  // Deleting the parent takes Sculpt and Paint with it, so they are not deleted here. TearDown
  // runs before the fixture's members go, so the editor and the log still exist.
  void TearDown() override { delete mpTerrain; }

  cTestEditor mEditor;
  cNotingMode* mpTerrain = nullptr;
  cNotingMode* mpSculpt = nullptr;
  cNotingMode* mpPaint = nullptr;
  std::vector<std::string> mvLog;
};

TEST_F(EdEditModeSubModesTest, MessagesGoThroughTheSubModesByKind) {
  EXPECT_EQ(mpTerrain->GetSubModeNum(), 2);
  EXPECT_EQ(mpPaint->GetTopParentMode(), mpTerrain);
  mpTerrain->DispatchMessage(eEdModuleMsg_Reset, nullptr);
  // The mode resets itself first, then its sub-modes in the order they were added. After that the
  // first sub-mode becomes current, which activates it and tells the parent.
  EXPECT_EQ(mvLog, (std::vector<std::string>{"Terrain Reset", "Sculpt Reset", "Paint Reset", "Sculpt Activate",
                                             "Terrain Current Sculpt"}));
  EXPECT_EQ(mpTerrain->GetCurrentSubMode(), mpSculpt);

  struct tCase {
    int mlMessage;
    std::vector<std::string> mvExpected;
  };
  float fStep = 0.1f;
  cEdViewportMouseMove move;
  // With Sculpt current there are three routes. Button messages go to the current sub-mode alone,
  // moves and updates to the parent and then the current one, and a terrain layer change to the
  // parent and every sub-mode.
  const tCase vCases[] = {
      {eEdModuleMsg_ViewportMouseDown, {"Sculpt Down"}},
      {eEdModuleMsg_ViewportMouseUp, {"Sculpt Up"}},
      {eEdModuleMsg_ViewportMouseMove, {"Terrain Move", "Sculpt Move"}},
      {eEdModuleMsg_Update, {"Terrain Update", "Sculpt Update"}},
      {eEdModuleMsg_TerrainLayerChange, {"Terrain Layer", "Sculpt Layer", "Paint Layer"}},
  };
  for (const tCase& c : vCases) {
    mvLog.clear();
    // An update reads its data as a float time step, so it needs a pointer to one.
    void* pData = c.mlMessage == eEdModuleMsg_Update ? static_cast<void*>(&fStep) : static_cast<void*>(&move);
    mpTerrain->DispatchMessage(c.mlMessage, pData);
    EXPECT_EQ(mvLog, c.mvExpected) << c.mlMessage;
  }

  // Switching deactivates the old chain and activates the new one; the same mode changes nothing.
  mvLog.clear();
  mpTerrain->SetCurrentSubMode(mpPaint);
  // Terrain stays active throughout, so it notes no activation of its own, just the change of its
  // current sub-mode.
  EXPECT_EQ(mvLog, (std::vector<std::string>{"Sculpt Deactivate", "Paint Activate", "Terrain Current Paint"}));
  mvLog.clear();
  mpTerrain->SetCurrentSubMode(mpPaint);
  EXPECT_TRUE(mvLog.empty());
  // Without sub-modes a reset only resets the mode.
  mvLog.clear();
  // Sculpt has no sub-modes to pass it to, and the message does not climb to its parent.
  mpSculpt->DispatchMessage(eEdModuleMsg_Reset, nullptr);
  EXPECT_EQ(mvLog, (std::vector<std::string>{"Sculpt Reset"}));
}

// A layout viewport that counts the redraws asked of it; its message pointer is only compared.
class cRedrawViewport : public iEdLayoutViewport {
 public:
  // The object's own address differs for each instance, which is enough to tell two viewports
  // apart. It must not be used as a real iEdViewport.
  iEdViewport* GetMessageViewport() override { return reinterpret_cast<iEdViewport*>(this); }
  void SetFocused(bool) override {}
  void SetInputFocus(bool) override {}
  void UpdateCameraInput(cEdInputHandler*) override {}
  iEdWindow* GetLayoutWindow() override { return nullptr; }
  void SetEnlarged(bool) override {}
  bool HasEnlargedSize() const override { return false; }
  bool SaveToElement(cXmlElement*, cXmlElement**) override { return false; }
  bool LoadFromElement(cXmlElement*) override { return false; }
  void SetNeedsRedraw() override { ++mlRedraws; }
  int mlRedraws = 0;
};

TEST_F(EdEditModeSubModesTest, AMouseMoveDrawsTheViewportItCameOverAgain) {
  cRedrawViewport over, other;
  // The editor keeps pointers to these local objects and outlives them, so both are removed again
  // at the end of the test.
  mEditor.AddLayoutViewport(&over);
  mEditor.AddLayoutViewport(&other);
  cEdViewportMouseMove move;
  // The redraw is matched by this pointer: it equals what over returns and differs from what other
  // returns.
  move.mpViewport = over.GetMessageViewport();
  mpSculpt->DispatchMessage(eEdModuleMsg_ViewportMouseMove, &move);
  // A lower bound, because more than one redraw for a single move does no harm. The other viewport
  // must get none.
  EXPECT_GE(over.mlRedraws, 1);
  EXPECT_EQ(other.mlRedraws, 0);
  // Other messages ask no redraw.
  over.mlRedraws = 0;
  float fStep = 0.1f;
  mpSculpt->DispatchMessage(eEdModuleMsg_Update, &fStep);
  EXPECT_EQ(over.mlRedraws, 0);
  mEditor.RemoveLayoutViewport(&over);
  mEditor.RemoveLayoutViewport(&other);
}

TEST(EdEditModeIcon, TheIconNameDropsBlanksAndTurnsColonsAndWideCharactersToUnderscores) {
  // Each name gets the prefix EditMode_. In the last case é is U+00E9, which fits in one byte and
  // stays as \xe9, while U+4E00 does not fit and becomes an underscore.
  const std::pair<tWString, tString> vCases[] = {
      {u"Static Objects", "EditMode_StaticObjects"},
      {u"Particle Systems", "EditMode_ParticleSystems"},
      {u"A:B", "EditMode_A_B"},
      {u"Dé\u4e00", "EditMode_D\xe9_"},
  };
  for (const auto& [sName, sIcon] : vCases) {
    // No editor is needed here, since the icon name is made from the mode's name.
    iEdEditMode mode(nullptr, sName);
    EXPECT_EQ(mode.GetIconName(), sIcon);
  }
}

}  // namespace
}  // namespace vyke
