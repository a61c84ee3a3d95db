// The "Map sync" window in the running level editor, against a real file repository: its status
// label shows each step of the sync and sizes itself to each step's text.

#include "editor/map/EdWindowSync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/Mapwright.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdSVNWorkingCopy.h"
#include "editor/map/VykeMap.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/editor/map/SVNTestSupport.h"

namespace vyke {
namespace {

class EdWindowSyncTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mRepo.mbReady) << "svn and svnadmin are needed";
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
    mpMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
    ASSERT_NE(mpMap, nullptr);
    msMain = mRepo.WcPath("wc1", "level.vkm");
    ASSERT_TRUE(mpMap->SaveAs(msMain));
    ASSERT_TRUE(mRepo.CommitFiles("wc1", "."));
    ASSERT_TRUE(mRepo.UpdateAll("wc1"));
    mpSvn = std::make_unique<cEdSVNHandler>(mRepo.msClient);
    mpWc = mpSvn->GetWorkingCopy(msMain);
    ASSERT_NE(mpWc, nullptr);
  }

  static std::string Text(cWidgetLabel* apLabel) { return apLabel ? cString::To8Char(apLabel->GetText()) : ""; }
  // As wide as its text in its font at its font size, and one font height high.
  static void ExpectSizedToText(cWidgetLabel* apLabel) {
    ASSERT_NE(apLabel, nullptr);
    ASSERT_NE(apLabel->GetDefaultFontType(), nullptr);
    const cVector2f& vFont = apLabel->GetDefaultFontSize();
    const float fWidth = apLabel->GetDefaultFontType()->GetLength(vFont, apLabel->GetText());
    EXPECT_GT(fWidth, 0) << Text(apLabel);
    EXPECT_NEAR(apLabel->GetSize().x, fWidth, 0.01f) << Text(apLabel);
    EXPECT_NEAR(apLabel->GetSize().y, vFont.y, 0.01f) << Text(apLabel);
  }

  // These outlive TearDown, where the editor deletes the window that holds on to the handler.
  test::cSVNRepositoryFixture mRepo;
  std::unique_ptr<cEdSVNHandler> mpSvn;
  cEdSVNWorkingCopy* mpWc = nullptr;
  cVykeMap* mpMap = nullptr;
  tWString msMain;
};

// Nothing changed in the repository: the window checks the status, then finds no update needed.
TEST_F(EdWindowSyncTest, TheStatusLabelSizesItselfToEachStep) {
  auto* pWindow = new cEdWindowSync(mpMap, mpWc, false, false);
  mpEditor->ShowPopUp(pWindow, true);
  Pass();
  cWidgetLabel* pStatus = pWindow->GetStatusLabel();
  ASSERT_NE(pStatus, nullptr);
  EXPECT_EQ(pStatus->GetLocalPosition(), cVector3f(10, 30, 0.1f));
  EXPECT_EQ(Text(pStatus), "Checking synched files latest status");
  ExpectSizedToText(pStatus);
  const float fChecking = pStatus->GetSize().x;

  // A guard for a stuck client only; the verdict is the text the finished check leaves.
  ASSERT_TRUE(test::DrainQueue(*mpSvn, std::chrono::seconds(120)));
  for (int i = 0; i < 3; ++i) Pass();
  EXPECT_EQ(Text(pStatus), "No updating needed.");
  ExpectSizedToText(pStatus);
  EXPECT_LT(pStatus->GetSize().x, fChecking);
}

}  // namespace
}  // namespace vyke
