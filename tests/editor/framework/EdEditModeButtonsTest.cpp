/*
 * Checks how cEdEditModeButtons::Place turns a list of edit modes into a column of buttons with
 * shortcut keys, tool tips and a pane size written through its last argument. Each test keeps its
 * modes alive in vOwned and hands Place raw pointers, so vOwned has to outlive the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeButtons.h"
#include "tests/support/FakeInput.h"

namespace vyke {
namespace {

class cPlainMode : public iEdEditMode {
 public:
  explicit cPlainMode(const tWString& asName) : iEdEditMode(nullptr, asName) {}
};

TEST(EdEditModeButtonsTest, EighteenModesMakeA38By617PaneAndTheTenthTakesCtrlZero) {
  std::vector<std::unique_ptr<cPlainMode>> vOwned;
  std::vector<iEdEditMode*> vModes;
  for (int i = 0; i < 18; ++i) {
    // The letter follows the index, ModeA for 0 up to ModeR for 17, so the tool tip of place 9
    // must read ModeJ.
    vOwned.push_back(std::make_unique<cPlainMode>(u"Mode" + std::u16string(1, static_cast<char16_t>(u'A' + i))));
    vModes.push_back(vOwned.back().get());
  }
  test::cFakeKeyboard keyboard;
  cVector2f vSize(0, 0);
  const auto vPlaces = cEdEditModeButtons::Place(vModes, &keyboard, &vSize);
  ASSERT_EQ(vPlaces.size(), 18u);
  // Buttons start at y 5 and step by 34, so 18 of them give 5 + 18 * 34 = 617.
  EXPECT_EQ(vSize, cVector2f(38, 617));
  EXPECT_EQ(vPlaces[0].mvPos, cVector3f(3, 5, 0.1f));
  EXPECT_EQ(vPlaces[17].mvPos, cVector3f(3, 5 + 17 * 34, 0.1f));

  EXPECT_EQ(vPlaces[0].mKey, eKey_1);
  EXPECT_EQ(vPlaces[0].mlModifiers, eKeyModifier_None);
  EXPECT_EQ(vPlaces[0].msToolTip, "ModeA (" + keyboard.KeyToString(eKey_1) + ")");
  EXPECT_EQ(vPlaces[8].mKey, eKey_9);
  EXPECT_EQ(vPlaces[8].mlModifiers, eKeyModifier_None);
  EXPECT_EQ(vPlaces[9].mKey, eKey_0);
  EXPECT_EQ(vPlaces[9].mlModifiers, eKeyModifier_Ctrl);
  EXPECT_EQ(vPlaces[9].msToolTip,
            "ModeJ (" + keyboard.ModifierKeyToString(eKeyModifier_Ctrl) + "+" + keyboard.KeyToString(eKey_0) + ")");
  EXPECT_EQ(vPlaces[17].mKey, eKey_8);
  EXPECT_EQ(vPlaces[17].mlModifiers, eKeyModifier_Ctrl);
}

TEST(EdEditModeButtonsTest, PastCtrlNineComeShiftThenAlt) {
  std::vector<std::unique_ptr<cPlainMode>> vOwned;
  std::vector<iEdEditMode*> vModes;
  for (int i = 0; i < 39; ++i) {
    vOwned.push_back(std::make_unique<cPlainMode>(u"M"));
    vModes.push_back(vOwned.back().get());
  }
  cVector2f vSize(0, 0);
  const auto vPlaces = cEdEditModeButtons::Place(vModes, nullptr, &vSize);
  // Nine plain keys, then ten of each modifier.
  EXPECT_EQ(vPlaces[18].mlModifiers, eKeyModifier_Ctrl);
  EXPECT_EQ(vPlaces[18].mKey, eKey_9);
  // Index 19 is 9 + 10, the first past the Ctrl row, and index 29 is ten further on. Each modifier
  // row starts at key 0.
  EXPECT_EQ(vPlaces[19].mlModifiers, eKeyModifier_Shift);
  EXPECT_EQ(vPlaces[19].mKey, eKey_0);
  EXPECT_EQ(vPlaces[29].mlModifiers, eKeyModifier_Alt);
  EXPECT_EQ(vPlaces[29].mKey, eKey_0);
  EXPECT_EQ(vSize.y, 5 + 39 * 34);
  // An empty list still writes the size, which shrinks to the 5 above the first button.
  EXPECT_TRUE(cEdEditModeButtons::Place({}, nullptr, &vSize).empty());
  EXPECT_EQ(vSize, cVector2f(38, 5));
}

}  // namespace
}  // namespace vyke
