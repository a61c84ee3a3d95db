/*
 * Matches a key press against a stored key and modifier mask and, on a match, hands a stored
 * message to one widget. ProcessKeyPress only filters; Exec does the sending, so a true result
 * comes from the widget's ProcessMessage.
 */
#include "engine/gui/GuiGlobalShortcut.h"

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"

namespace vyke {

cGuiGlobalShortcut::cGuiGlobalShortcut(int alKeyModifiers, eKey aKey, iWidget* apWidget, eGuiMessage aMessage,
                                       const cGuiMessageData& aData, bool abBypassVisibility, bool abBypassEnabled)
    : mbBypassVisibility(abBypassVisibility),
      mbBypassEnabled(abBypassEnabled),
      mKey(aKey, 0, alKeyModifiers),
      mpWidget(apWidget),
      mMessage(aMessage),
      mData(aData) {}

bool cGuiGlobalShortcut::ProcessKeyPress(const cKeyPress& aKey) {
  // The masks must be equal, not merely overlap: a shortcut with mask 2 ignores a press with mask
  // 3.
  if (!mbEnabled || aKey.mlModifier != mKey.mlModifier || aKey.mKey != mKey.mKey) return false;
  return Exec();
}

bool cGuiGlobalShortcut::Exec() {
  if (mpWidget == nullptr) return false;
  return mpWidget->ProcessMessage(mMessage, mData, mbBypassVisibility, mbBypassEnabled);
}

tString cGuiGlobalShortcut::ToString() const {
  cGui* pGui = mpWidget ? mpWidget->GetGui() : nullptr;
  iKeyboard* pKeyboard = pGui && pGui->GetInput() ? pGui->GetInput()->GetKeyboard() : nullptr;
  if (pKeyboard == nullptr) return "";
  tString sResult;
  auto append = [&sResult](const tString& asPart) {
    if (!sResult.empty()) sResult += "+";
    sResult += asPart;
  };
  // Bits are tested in ascending order, so mask 5 puts the name for 1 before the name for 4, and
  // the key comes last.
  for (int lBit : {1, 2, 4, 8})
    if (mKey.mlModifier & lBit) append(pKeyboard->ModifierKeyToString(static_cast<eKeyModifier>(lBit)));
  if (mKey.mKey != eKey_None) append(pKeyboard->KeyToString(mKey.mKey));
  return sResult;
}

}  // namespace vyke
