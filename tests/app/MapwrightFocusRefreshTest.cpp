// Files added while the program runs, seen when the desktop gives its window the focus back:
// a mesh copied into the installation's static_objects/ while another window holds the focus a
// moment, the focus then given back through the X server, and the Static Objects window lists the
// new file among its thumbnails.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/browsers/EdWindowObjectBrowser.h"
#include "editor/framework/EdEditModeHandler.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetTreeView.h"
#include "engine/system/String.h"
#include "tests/app/LiveEditorFixture.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class MapwrightFocusRefreshTest : public test::cLiveEditorFixture {
 protected:
  void TearDown() override {
    // The mesh and what the program made of it beside it (its converted copy).
    if (!mMesh.empty()) {
      std::error_code ec;
      for (const fs::directory_entry& entry : fs::directory_iterator(mMesh.parent_path(), ec))
        if (entry.path().filename().string().rfind(mMesh.stem().string(), 0) == 0) fs::remove(entry.path(), ec);
    }
    if (mpDisplay && mOther) XDestroyWindow(mpDisplay, mOther);
    cLiveEditorFixture::TearDown();
  }
  bool Lists(cEdWindowObjectBrowser* apWindow, const tWString& asName) const {
    cEdWidgetThumbnailList* pList = apWindow ? apWindow->GetThumbnailList() : nullptr;
    if (pList == nullptr) return false;
    for (const auto& pItem : pList->GetItems())
      if (pItem->GetName() == asName) return true;
    return false;
  }

  fs::path mMesh;
  Window mOther = 0;
};

TEST_F(MapwrightFocusRefreshTest, AMeshCopiedInWhileAnotherWindowHadTheFocusIsListedWhenItComesBack) {
  const std::string sName = "focus_probe_" + std::to_string(getpid());
  const fs::path folder = fs::path(VYKE_PROGRAM_PATH).parent_path() / "static_objects";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  iEdEditMode* pMode = mpEditor->GetEditModeHandler()->GetEditMode(u"Static Objects");
  ASSERT_NE(pMode, nullptr);
  // The editor's window holds the focus to begin with.
  Do([&] {
    XSetInputFocus(mpDisplay, mWindow, RevertToParent, CurrentTime);
    XSync(mpDisplay, False);
  });
  Frames(3);
  ClickWidget(SidebarButton(pMode));
  Frames(3);
  cEdWindowObjectBrowser* pWindow = nullptr;
  // "All": every file below the folder.
  Click([&] {
    pWindow = dynamic_cast<cEdWindowObjectBrowser*>(pMode->GetWindow());
    cWidgetTreeView* pTree = pWindow ? pWindow->GetCategoryTree() : nullptr;
    if (pTree == nullptr) return cVector2f(-1, -1);
    const cVector3f& vTree = pTree->GetGlobalPosition();
    return cVector2f(vTree.x + 5 + pTree->GetTextOffset().x + 8, vTree.y + 2 + pTree->GetRowHeight() * 0.5f);
  });
  Frames(10);
  Do([&] {
    ASSERT_NE(pWindow, nullptr);
    EXPECT_FALSE(Lists(pWindow, cString::To16Char(sName)));
    // Another window takes the focus; the mesh is copied in; the focus comes back to the editor,
    // all between two of its frames, as when a window covers it a moment.
    mOther = XCreateSimpleWindow(mpDisplay, DefaultRootWindow(mpDisplay), 0, 0, 200, 200, 0, 0, 0);
    XMapRaised(mpDisplay, mOther);
    XSync(mpDisplay, False);
    XSetInputFocus(mpDisplay, mOther, RevertToParent, CurrentTime);
    XSync(mpDisplay, False);
    mMesh = folder / (sName + ".dae");
    std::ofstream(mMesh) << test::DaeDocument(
        test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" + test::DaeCubeGeometry("cube") +
                              "</library_geometries>" +
                              test::DaeScene("<node id=\"n\" name=\"Cube\"><instance_geometry url=\"#cube\"/></node>"));
    XUnmapWindow(mpDisplay, mOther);
    XSetInputFocus(mpDisplay, mWindow, RevertToParent, CurrentTime);
    XSync(mpDisplay, False);
  });
  // The refresh runs in the background; it has a few seconds.
  auto pLeft = std::make_shared<int>(600);
  Until([&, pLeft] { return Lists(pWindow, cString::To16Char(sName)) || --*pLeft <= 0; });
  Do([&] { EXPECT_TRUE(Lists(pWindow, cString::To16Char(sName))) << "no thumbnail " << sName; });
  RunScript();
}

}  // namespace
}  // namespace vyke
