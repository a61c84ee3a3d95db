// What the running editor's log says while its user starts it, places one object of each kind
// that shows an icon through its mode (input sent through the X server to the window) and opens
// the sound browser: no image of a mode, kind or window fails to load, and no module says it exits
// before the editor closes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "editor/framework/EdAction.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdCreatorWindows.h"
#include "editor/panes/EdScnObjCreatorPane.h"
#include "engine/gui/WidgetButton.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightStartLogTest : public test::cLiveEditorFixture {
 protected:
  // The engine's generator module says it exits once, when the editor closes.
  void TearDown() override {
    cLiveEditorFixture::TearDown();
    EXPECT_EQ(Count(Log(), "Exiting Generate Module"), 1u);
  }
  std::string Log() const {
    std::ifstream file(mHome.Documents() / "VYKE3" / "Mapwright.log");
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
  }
  static size_t Count(const std::string& asText, const std::string& asNeedle) {
    size_t lNum = 0;
    for (size_t l = asText.find(asNeedle); l != std::string::npos; l = asText.find(asNeedle, l + 1)) ++lNum;
    return lNum;
  }
  // The lines that hold the needle.
  static std::string LinesWith(const std::string& asText, const std::string& asNeedle) {
    std::istringstream in(asText);
    std::string sLine, sFound;
    while (std::getline(in, sLine))
      if (sLine.find(asNeedle) != std::string::npos) sFound += sLine + "\n";
    return sFound;
  }
  void ClickWorld(const cVector3f& avWorld) {
    Click([this, avWorld] { return FrontToSet(avWorld); });
  }
  void DragWorld(const cVector3f& avFrom, const cVector3f& avTo) {
    MoveTo([this, avFrom] { return FrontToSet(avFrom); });
    Button(1, true);
    MoveTo([this, avTo] { return FrontToSet(avTo); });
    Button(1, false);
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
};

TEST_F(MapwrightStartLogTest, EveryImageLoadsAndTheGeneratorSaysItExitsOnlyAtTheEnd) {
  Frames(3);
  Do([&] {
    const std::string sLog = Log();
    ASSERT_NE(sLog.find("Game Running"), std::string::npos) << sLog;
    EXPECT_EQ(LinesWith(sLog, "Couldn't load"), "");
    // Nothing the start-up loads or builds fails, the new terrain's default ground included.
    EXPECT_EQ(LinesWith(sLog, "ERROR"), "");
    EXPECT_EQ(Count(sLog, "Exiting Generate Module"), 0u) << "while nothing exits";
  });
  // Each kind placed as its user places it: the mode from the sidebar, a sub-type picked in its
  // window, a click, or a drag and a click for the height of a box.
  struct cCase {
    const char16_t* msMode;
    int mlKind;  // the row of the window's sub-type list, -1 to keep the first
    bool mbDrag, mbThirdClick;
  };
  const cCase vCases[] = {
      {u"Lights", 0, true, true},  {u"Lights", 1, true, false},     {u"Lights", 2, true, true},
      {u"Billboards", -1, false, false}, {u"LensFlares", -1, false, false}, {u"ExposureAreas", -1, false, false},
      {u"FogAreas", -1, true, true},     {u"Areas", -1, true, true},
  };
  size_t lSteps = 0;
  for (const cCase& aCase : vCases) {
    iEdEditMode* pMode = mpEditor->GetEditModeHandler()->GetEditMode(aCase.msMode);
    ASSERT_NE(pMode, nullptr) << cString::To8Char(aCase.msMode);
    ClickWidget(SidebarButton(pMode));
    Frames(2);
    if (aCase.mlKind >= 0) {
      auto* pWindow = dynamic_cast<iEdScnObjCreatorPane*>(pMode->GetWindow());
      ASSERT_NE(pWindow, nullptr);
      ChooseRow(pWindow->GetSubTypeInput(), aCase.mlKind);
    }
    Do([&] { lSteps = Steps(); });
    if (aCase.mbDrag) {
      DragWorld(cVector3f(1, 1, 0), cVector3f(2, 2, 0));
    } else {
      ClickWorld(cVector3f(1, 1, 0));
    }
    if (aCase.mbThirdClick) ClickWorld(cVector3f(2, 2, 0));
    Frames(3);
    Do([&, aCase] {
      EXPECT_EQ(Steps(), lSteps + 1) << cString::To8Char(aCase.msMode) << " " << aCase.mlKind << " placed nothing";
    });
  }
  // The sound browser from the Sounds window's file input.
  iEdEditMode* pSounds = mpEditor->GetEditModeHandler()->GetEditMode(u"Sounds");
  ASSERT_NE(pSounds, nullptr);
  ClickWidget(SidebarButton(pSounds));
  Frames(2);
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowSounds*>(pSounds->GetWindow());
    ASSERT_NE(pWindow, nullptr);
  });
  Click([&] {
    auto* pWindow = dynamic_cast<cEdWindowSounds*>(pSounds->GetWindow());
    cWidgetButton* pBrowse = pWindow->GetSoundFileInput()->GetBrowseButton();
    const cVector3f v = pBrowse->GetGlobalPosition();
    return cVector2f(v.x, v.y) + pBrowse->GetSize() * 0.5f;
  });
  Frames(4);
  Do([&] {
    bool bBrowser = false;
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      bBrowser = bBrowser || (pWindow->GetName() == u"Sound Browser" && pWindow->IsActive());
    EXPECT_TRUE(bBrowser) << "the sound browser did not open";
    const std::string sLog = Log();
    EXPECT_EQ(LinesWith(sLog, "Couldn't load"), "");
    EXPECT_EQ(LinesWith(sLog, "Could not load"), "");
  });
  RunScript();
}

}  // namespace
}  // namespace vyke
