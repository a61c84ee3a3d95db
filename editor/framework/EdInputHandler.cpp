#include "editor/framework/EdInputHandler.h"

#include "editor/framework/EdLayoutViewport.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "editor/framework/EdDocument.h"
#include "editor/framework/Editor.h"
#include "engine/resources/Bitmap.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiDoubleClick.h"
#include "engine/input/Action.h"
#include "engine/input/Input.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

struct cMouseAction {
  const char* msName;
  eMouseButton mButton;
};
const cMouseAction kMouseActions[] = {
    {"LftClick", eMouseButton_Left},    {"MidClick", eMouseButton_Middle},    {"RgtClick", eMouseButton_Right},
    {"WheelUp", eMouseButton_WheelUp}, {"WheelDn", eMouseButton_WheelDown},
};
struct cKeyAction {
  const char* msName;
  eKey mKey;
};
const cKeyAction kKeyActions[] = {
    {"LftAlt", eKey_LeftAlt}, {"LftShift", eKey_LeftShift}, {"LftControl", eKey_LeftCtrl},
    {"Duplicate", eKey_D},    {"Screenshot", eKey_F8},
};

bool BecameTriggered(cInput* apInput, const char* asName) {
  cAction* pAction = apInput->GetAction(asName);
  return pAction && pAction->BecameTriggered();
}

}  // namespace

void cEdInputHandler::CreateActions(cInput* apInput) {
  mpInput = apInput;
  if (mpInput == nullptr) return;
  // The input module refuses a name or an id it already has: that action stays as it is.
  auto Create = [this](const char* asName, int alId) {
    cAction* pAction = mpInput->CreateAction(asName, alId);
    if (pAction == nullptr) Error("Could not create the input action '%s' with id %d: taken\n", asName, alId);
    return pAction;
  };
  int lId = 0;
  for (const cMouseAction& action : kMouseActions) {
    if (cAction* pAction = Create(action.msName, lId)) pAction->AddMouseButton(action.mButton);
    ++lId;
  }
  for (const cKeyAction& action : kKeyActions) {
    if (cAction* pAction = Create(action.msName, lId)) pAction->AddKey(action.mKey);
    ++lId;
  }
}

void cEdInputHandler::OnPreCreateLayoutInit() {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  if (pEngine) CreateActions(pEngine->GetInput());
}

void cEdInputHandler::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  if (pEngine == nullptr) return;
  Step(pEngine->GetGui(), pEngine->GetGraphics() ? pEngine->GetGraphics()->GetLowLevel() : nullptr,
       pEngine->GetResources() ? pEngine->GetResources()->GetBitmapLoaderHandler() : nullptr);
}

void cEdInputHandler::Step(cGui* apGui, iLowLevelGraphics* apLowLevelGraphics, cBitmapLoaderHandler* apBitmaps) {
  if (mpInput == nullptr) return;
  iMouse* pMouse = mpInput->GetMouse();
  if (pMouse) {
    mvMousePos = pMouse->GetAbsPosition();
    mvMouseRel = pMouse->GetRelPosition();
  }
  mbMouseMoved = mvMouseRel.x != 0 || mvMouseRel.y != 0;
  if (mpInput->GetKeyboard()) mlKeyModifiers = mpInput->GetKeyboard()->GetModifier();

  if (iEdLayoutViewport* pViewport = mpEditor ? mpEditor->GetFocusedViewport() : nullptr)
    pViewport->UpdateCameraInput(this);

  // Nothing here makes this action; a developer who binds it gets the world's dump in the log.
  if (BecameTriggered(mpInput, "LogContainer") && mpEditor && mpEditor->GetWorld())
    mpEditor->GetWorld()->LogDebugInfo();

  if (BecameTriggered(mpInput, "Screenshot") && apLowLevelGraphics && apBitmaps) {
    const tString sName = mpEditor ? mpEditor->GetEditorName() : tString("Editor");
    SaveScreenshot(apLowLevelGraphics, apBitmaps, GetFreeScreenshotName(sName));
  }

  ForwardInputToGui(apGui);
}

void cEdInputHandler::ForwardInputToGui(cGui* apGui) {
  if (apGui == nullptr || mpInput == nullptr) return;
  apGui->ForwardMouseMove(mvMousePos, mvMouseRel);

  struct cButton {
    eMouseButton mMouseButton;
    eGuiMouseButton mButton;
    bool mbDoubleClicks;
  };
  static const cButton kButtons[] = {
      {eMouseButton_Left, eGuiMouseButton_Left, true},
      {eMouseButton_Middle, eGuiMouseButton_Middle, true},
      {eMouseButton_Right, eGuiMouseButton_Right, true},
      {eMouseButton_WheelUp, eGuiMouseButton_WheelUp, false},
      {eMouseButton_WheelDown, eGuiMouseButton_WheelDown, false},
  };
  // Presses and releases are taken from the mouse's own lists of the frame, not from the actions'
  // held state: a click shorter than a frame is a press and a release there, and still clicks.
  // Each press keeps its own time, which may lie well before this frame.
  std::vector<uint32_t> vPressTimes[eMouseButton_LastEnum];
  int vReleases[eMouseButton_LastEnum] = {};
  if (iMouse* pMouse = mpInput->GetMouse()) {
    while (pMouse->ButtonIsPressed()) {
      const uint32_t lTime = pMouse->GetPressedButtonTime();
      const eMouseButton button = pMouse->GetPressedButton();
      if (button >= 0 && button < eMouseButton_LastEnum) vPressTimes[button].push_back(lTime);
    }
    while (pMouse->ButtonIsReleased()) {
      const eMouseButton button = pMouse->GetReleasedButton();
      if (button >= 0 && button < eMouseButton_LastEnum) ++vReleases[button];
    }
  }
  for (const cButton& button : kButtons) {
    const std::vector<uint32_t>& vTimes = vPressTimes[button.mMouseButton];
    size_t lNextPress = 0;
    int& lReleases = vReleases[button.mMouseButton];
    bool& bDown = mvGuiButtonDown[button.mMouseButton];
    // In the order they can have happened: a held button is released first, a free one pressed
    // first. A release of a press the GUI never got is dropped.
    while (lNextPress < vTimes.size() || lReleases > 0) {
      if (bDown && lReleases > 0) {
        apGui->ForwardMouseUp(button.mButton, mlKeyModifiers);
        bDown = false;
        --lReleases;
      } else if (lNextPress < vTimes.size()) {
        const uint32_t lTime = vTimes[lNextPress++];
        apGui->ForwardMouseDown(button.mButton, mlKeyModifiers, lTime);
        bDown = true;
        if (button.mbDoubleClicks) ForwardDoubleClickOfPress(apGui, button.mMouseButton, button.mButton, lTime);
      } else {
        lReleases = 0;
      }
    }
  }

  iKeyboard* pKeyboard = mpInput->GetKeyboard();
  if (pKeyboard == nullptr) return;
  while (pKeyboard->KeyIsPressed()) apGui->ForwardKeyPress(pKeyboard->GetKey());
  while (pKeyboard->KeyIsReleased()) apGui->ForwardKeyRelease(pKeyboard->GetReleasedKey());
}

void cEdInputHandler::ForwardDoubleClickOfPress(cGui* apGui, eMouseButton aMouseButton, eGuiMouseButton aButton,
                                                uint32_t alTime) {
  // The presses' own times decide, not the frames that passed them on: a slow frame neither parts
  // two quick presses (both read by one frame, or one on either side of it) nor joins slow ones.
  // The place is the pointer's of the frame that passes the press on: a press somewhere else
  // (a dialog's button, then a menu) is a new click, however quick.
  // The window is the desktop's interval (500 ms unless set), not a fixed 0.2 s: the presses'
  // times are stamped when a frame reads them, so on a slow frame rate a fixed 0.2 s misses real
  // double clicks; the lists' own row double clicks use the same rule, so every double click of
  // the editor behaves alike.
  bool& bPairs = mvLastPressPairs[aMouseButton];
  if (bPairs && cGuiDoubleClick::Within(mvLastPressTime[aMouseButton], alTime) &&
      cGuiDoubleClick::Near(mvLastPressPos[aMouseButton].x, mvLastPressPos[aMouseButton].y, mvMousePos.x,
                            mvMousePos.y)) {
    bPairs = false;
    apGui->ForwardMouseDoubleClick(aButton, mlKeyModifiers, alTime);
    return;
  }
  bPairs = true;
  mvLastPressTime[aMouseButton] = alTime;
  mvLastPressPos[aMouseButton] = mvMousePos;
}

tWString cEdInputHandler::GetFreeScreenshotName(const tString& asEditorName) {
  for (int lCount = 0;; ++lCount) {
    char sNumber[16];
    std::snprintf(sNumber, sizeof(sNumber), "%03d", lCount);
    const tWString sName = cString::To16Char("Screen_" + asEditorName + "_" + sNumber + ".jpg");
    if (!cSystem::FileExists(sName)) return sName;
  }
}

bool cEdInputHandler::SaveScreenshot(iLowLevelGraphics* apLowLevelGraphics, cBitmapLoaderHandler* apBitmaps,
                                     const tWString& asFile) {
  if (apLowLevelGraphics == nullptr || apBitmaps == nullptr) return false;
  iFrameBuffer* pPrevious = apLowLevelGraphics->GetCurrentFrameBuffer();
  apLowLevelGraphics->SetCurrentFrameBuffer(nullptr, cVector2l(0, 0), cVector2l(-1, -1));
  std::unique_ptr<cBitmap> pBitmap(
      apLowLevelGraphics->CopyFrameBufferToBitmap(cVector2l(0, 0), apLowLevelGraphics->GetCurrentFrameBufferSize(), true));
  const bool bSaved = pBitmap && apBitmaps->SaveBitmap(pBitmap.get(), asFile, 0);
  apLowLevelGraphics->SetCurrentFrameBuffer(pPrevious, cVector2l(0, 0), cVector2l(-1, -1));
  return bSaved;
}

}  // namespace vyke
