/*
 * Gives the background pane's root widget a grey fill and a global key listener, so an Escape
 * press asks the editor to exit.
 */
#include "editor/framework/EdGenericBG.h"

#include "editor/framework/Editor.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/WidgetFrame.h"

namespace vyke {

void cGenericBG::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  if (pBG == nullptr) return;
  pBG->SetGlobalKeyPressListener(true);
  pBG->AddCallback(eGuiMessage_KeyPress, this, &cGenericBG::KeyPressCallback);
  static_cast<cWidgetFrame*>(pBG)->SetBackGroundColor(cColor(0.5f, 0.5f, 0.5f, 1));
}

bool cGenericBG::KeyPressCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  cGenericBG* pBG = static_cast<cGenericBG*>(apObject);
  if (aData.mKeyPress.mKey == eKey_Escape && pBG->GetEditor()) pBG->GetEditor()->Exit();
  // The result is true for other keys too, not for Escape alone.
  return true;
}

}  // namespace vyke
