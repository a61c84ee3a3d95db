#pragma once

// cGuiMessageData: the record every widget handler and GUI callback receives with a message, and
// the callback form itself: a (object, function) pair kept per widget and per message value.

#include <cstdint>
#include <list>

#include "engine/gui/GuiTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iWidget;

// Copied by value inside the GUI; reference counted only while scripts hold one.
class cGuiMessageData : public iScriptableReferenceClass {
 public:
  cGuiMessageData() = default;
  cGuiMessageData(const cVector2f& avPos, const cVector2f& avRel) : mvPos(avPos), mvRel(avRel) {}
  cGuiMessageData(const cVector2f& avPos, const cVector2f& avRel, int alVal)
      : mvPos(avPos), mvRel(avRel), mlVal(alVal) {}
  explicit cGuiMessageData(int alVal) : mlVal(alVal) {}
  explicit cGuiMessageData(float afVal) : mfVal(afVal) {}
  explicit cGuiMessageData(const cKeyPress& aKeyPress) : mKeyPress(aKeyPress) {}
  explicit cGuiMessageData(const cGamepadInputData& aGamepadInputData) : mGamepadInputData(aGamepadInputData) {}

  tString GetScriptableClassName() const override { return "cGuiMessageData"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  cVector2f mvPos = cVector2f(0, 0);
  cVector2f mvRel = cVector2f(0, 0);
  int mlVal = 0;
  cKeyPress mKeyPress;
  float mfVal = 0;
  void* mpData = nullptr;
  eGuiMessage mMessage = eGuiMessage_MouseMove;
  cGamepadInputData mGamepadInputData;
  // Of a mouse press or double click: cSystem::GetApplicationTime when the press happened, which
  // may be well before the frame that passes the message on; -1 for a message made without an
  // input event.
  int64_t mlTime = -1;
};

// The object is not owned; an entry with a null object or function is never called.
using tGuiCallbackFunc = bool (*)(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

struct cGuiCallback {
  void* mpObject = nullptr;
  tGuiCallbackFunc mpFunc = nullptr;
};

using tGuiCallbackList = std::list<cGuiCallback>;

}  // namespace vyke
