// Files picked through the editor's browsers, as its user picks them in the running window: the
// object placed with the picked file names it as the editor names every stored file, relative to
// its working folder, in both save formats; no save holds the file's place on this machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "editor/browsers/EdPopUpTextureBrowser.h"
#include "editor/browsers/EditorObjectIndexTextures.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/panes/EdCreatorWindows.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/String.h"
#include "tests/app/CreatorModeFixture.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Drives two creator modes through their own file inputs and then reads the resulting saves back
// as plain text. A table of cases gives, for each mode, how to reach its input, how to pick in the
// browser that opens, and which attribute and file name the save must hold. The first loop picks a
// file and places an object with it for each case; the second saves that one map under two names
// and searches both texts for each case. The order matters, because the saves can only name files
// whose objects were placed before.
class MapwrightPickedPathsTest : public test::cCreatorModeFixture {
 protected:
  // Takes the first live window that is both a T and active, so a browser that is still live but
  // not active is not returned. Null when there is none.
  template <class T>
  T* OpenPopUp() const {
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows())
      if (auto* pFound = dynamic_cast<T*>(pWindow); pFound && pFound->IsActive()) return pFound;
    return nullptr;
  }
  // Pickers are found among the GUI set's pop-ups, not the editor's windows. Null means no picker
  // is open, which the particle case also uses to check that its pick closed it.
  cGuiPopUpFilePicker* OpenPicker() const {
    for (iGuiPopUp* pPopUp : mpEditor->GetSet()->GetPopUps())
      if (auto* pPicker = dynamic_cast<cGuiPopUpFilePicker*>(pPopUp)) return pPicker;
    return nullptr;
  }
  // The whole text of every file of the save.
  static std::string SavedText(const fs::path& aPath) {
    std::string sText;
    for (const fs::directory_entry& entry : fs::directory_iterator(aPath.parent_path())) {
      // rfind from position 0 can only match at the start, so this keeps names beginning with the
      // save's own name. A save to picked.map takes in picked.map and any name that extends it,
      // but not picked.vkm in the same folder.
      if (entry.path().filename().string().rfind(aPath.filename().string(), 0) != 0) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      sText += text.str();
    }
    return sText;
  }
};

TEST_F(MapwrightPickedPathsTest, AFilePickedInEachBrowserIsSavedRelativeInBothFormats) {
  AddAssets("picked", {{"flare.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>"},
                       {"puff.ps", "<ParticleSystem Version=\"1\"><ParticleEmitter MaxParticleNum=\"2\" "
                                   "ParticlesPerSecond=\"10\" MinLifeSpan=\"100\" MaxLifeSpan=\"100\" />"
                                   "</ParticleSystem>"}});
  const tWString sFolder = mHome.Folder().Path("picked");
  struct cCase {
    const char16_t* msMode;
    std::function<cEdInputFile*(iEdWindow*)> mInput;
    // Picks the file in the browser the input's "..." opened.
    std::function<void()> mPick;
    const char* msAttribute;
    const char* msFile;
  };
  const cCase vCases[] = {
      {u"Billboards", [](iEdWindow* apWindow) { return dynamic_cast<cEdWindowBillboards*>(apWindow)->GetMaterialInput(); },
       [&] {
         // The texture browser: the file's thumbnail, then "OK".
         auto* pBrowser = OpenPopUp<cEdPopUpTextureBrowser>();
         ASSERT_NE(pBrowser, nullptr);
         // Thumbnails may take some frames to appear; the wait ends at the first one, or after 20
         // frames.
         for (int i = 0; i < 20 && pBrowser->GetThumbnails().empty(); ++i) Frame({});
         cEdTextureBrowserThumbnail* pThumb = nullptr;
         for (cEdTextureBrowserThumbnail* pEach : pBrowser->GetThumbnails())
           if (cString::GetFileNameW(pEach->GetEntry()->GetFullPath()) == u"flare.mat") pThumb = pEach;
         ASSERT_NE(pThumb, nullptr);
         ClickWidget(pThumb->GetFrame());
         ClickWidget(pBrowser->GetButtonOK());
       },
       "MaterialFile", "flare.mat"},
      {u"Particle Systems",
       [](iEdWindow* apWindow) { return dynamic_cast<cEdWindowParticleSystems*>(apWindow)->GetFileInput(); },
       [&] {
         // The file picker: the name typed, then Return.
         cGuiPopUpFilePicker* pPicker = OpenPicker();
         ASSERT_NE(pPicker, nullptr);
         TypeInto(pPicker->GetNameBox(), "puff.ps");
         for (int i = 0; i < 3; ++i) Frame({});
         EXPECT_EQ(OpenPicker(), nullptr);
       },
       "File", "puff.ps"},
  };
  const tString sStored = cString::To8Char(mpEditor->GetRelativePath(sFolder + u"/flare.mat"));
  // The expected values below come from the same GetRelativePath call, so an absolute result there
  // would match itself. This check rules that out first.
  ASSERT_NE(sStored.front(), '/');
  for (const cCase& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msMode));
    iEdEditMode* pMode = PickMode<iEdEditMode>(c.msMode);
    ASSERT_NE(pMode, nullptr);
    cEdInputFile* pInput = c.mInput(pMode->GetWindow());
    ASSERT_NE(pInput, nullptr);
    pInput->SetStartFolder(sFolder + u"/");
    ClickWidget(pInput->GetBrowseButton());
    for (int i = 0; i < 4; ++i) Frame({});
    // A fatal assertion inside the pick returns only from the lambda, so the wrapper is needed to
    // end the test here.
    ASSERT_NO_FATAL_FAILURE(c.mPick());
    for (int i = 0; i < 3; ++i) Frame({});
    const tString sWant = cString::To8Char(mpEditor->GetRelativePath(sFolder + u"/" + cString::To16Char(c.msFile)));
    EXPECT_EQ(cString::To8Char(pInput->GetValueText()), sWant);
    // Clicking in the world places the object that carries the picked file.
    ClickWorld(cVector3f(1, 1, 0));
  }

  for (const char* sName : {"picked.map", "picked.vkm"}) {
    SCOPED_TRACE(sName);
    const fs::path path = mHome.Folder().Root() / "work" / sName;
    ASSERT_TRUE(mpMap->Save(cString::To16Char(path.string())));
    const std::string sText = SavedText(path);
    for (const cCase& c : vCases) {
      const tString sWant = cString::To8Char(mpEditor->GetRelativePath(sFolder + u"/" + cString::To16Char(c.msFile)));
      // The opening quote directly before the path means a match must start with the relative
      // path, as in File="<relative folder>/puff.ps"; an absolute path ending the same way would
      // not match.
      EXPECT_NE(sText.find(std::string(c.msAttribute) + "=\"" + sWant + "\""), std::string::npos) << c.msFile;
    }
    // Nothing names the folder by its place on this machine.
    EXPECT_EQ(sText.find("=\"" + cString::To8Char(sFolder)), std::string::npos);
  }
}

}  // namespace
}  // namespace vyke
