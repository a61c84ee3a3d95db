// What a set's rendering asks of the device, recorded: the queue's runs are drawn inside one
// "Gui" group that closes after the scissor test and blending are switched off.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "tests/engine/gui/GuiModuleFixture.h"

namespace vyke {
namespace {

class GuiSetRenderTest : public test::GuiModuleFixture {
 protected:
  std::vector<tString> RenderAndRecord(cGuiSet* apSet) {
    mDevice.mvEvents.clear();
    apSet->Render(nullptr);
    return mDevice.mvEvents;
  }
  static size_t CountStartingWith(const std::vector<tString>& avEvents, const tString& asStart) {
    return static_cast<size_t>(std::count_if(avEvents.begin(), avEvents.end(),
                                             [&](const tString& asEvent) { return asEvent.rfind(asStart, 0) == 0; }));
  }
};

TEST_F(GuiSetRenderTest, TheRunsAreDrawnInsideOneGuiGroupAndAnEmptyQueueDrawsNothing) {
  cGuiSet* pSet = mpGui->CreateSet("Render", nullptr);
  pSet->SetVirtualSize(cVector2f(1280, 720), -1000, 1000);

  // Nothing queued: no group, no draw.
  std::vector<tString> vEvents = RenderAndRecord(pSet);
  EXPECT_EQ(CountStartingWith(vEvents, "begin Gui"), 0u) << ::testing::PrintToString(vEvents);
  EXPECT_EQ(CountStartingWith(vEvents, "draw "), 0u);

  // Two materials at one depth: two runs of one quad each.
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(10, 10, 0), cVector2f(20, 20), cColor(1, 0, 0, 1),
                eGuiMaterial_Alpha);
  pSet->DrawGfx(mpGui->GetWhiteRectGfx(), cVector3f(50, 10, 0), cVector2f(20, 20), cColor(0, 1, 0, 1),
                eGuiMaterial_Additive);
  vEvents = RenderAndRecord(pSet);
  SCOPED_TRACE(::testing::PrintToString(vEvents));
  ASSERT_EQ(std::count(vEvents.begin(), vEvents.end(), "begin Gui"), 1);
  ASSERT_EQ(std::count(vEvents.begin(), vEvents.end(), "end Gui"), 1);
  EXPECT_EQ(CountStartingWith(vEvents, "draw "), 2u);
  const auto itBegin = std::find(vEvents.begin(), vEvents.end(), "begin Gui");
  const auto itEnd = std::find(vEvents.begin(), vEvents.end(), "end Gui");
  ASSERT_LT(itBegin, itEnd);
  // Every draw lies inside the group, and the group is the last thing the set asks for.
  EXPECT_EQ(CountStartingWith(std::vector<tString>(itBegin, itEnd), "draw "), 2u);
  EXPECT_EQ(itEnd + 1, vEvents.end());
  // Right before the group closes the scissor test and then blending are switched off.
  ASSERT_GE(itEnd - itBegin, 3);
  EXPECT_EQ(*(itEnd - 2), "scissor off");
  EXPECT_EQ(*(itEnd - 1), "blend off");

  // Emptied after the buffer swap, the queue draws nothing again.
  mpGui->OnPostBufferSwap();
  vEvents = RenderAndRecord(pSet);
  EXPECT_EQ(CountStartingWith(vEvents, "begin Gui"), 0u);
}

}  // namespace
}  // namespace vyke
