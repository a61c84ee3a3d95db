/*
 * Folds several input tests into one press state and answers questions about its edges. The Add
 * methods fill the list, Update asks the entries once per frame and stores the result in
 * mbIsTriggered, and WasTriggered, BecameTriggered and DoubleTriggered compare it with flags for
 * what was already reported. Those three queries change the flags, so callers asking about the
 * same press share a single true answer.
 */
#include "engine/input/Action.h"

#include "engine/input/ActionGamepad.h"
#include "engine/input/ActionKeyboard.h"
#include "engine/input/ActionMouseButton.h"
#include "engine/input/ActionSystemMessage.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cAction::cAction(const tString& asName, int alId, cInput* apInput) : msName(asName), mlId(alId), mpInput(apInput) {}

cAction::~cAction() { ClearSubActions(); }

// The reference a new sub-action is born with becomes the action's own.
void cAction::AddKey(eKey aKey) { mvSubActions.push_back(new cActionKeyboard(aKey, mpInput)); }

void cAction::AddMouseButton(eMouseButton aButton) {
  mvSubActions.push_back(new cActionMouseButton(aButton, mpInput));
}

void cAction::AddGamepadButton(int alPadIndex, eGamepadButton aButton) {
  mvSubActions.push_back(new cActionGamepadButton(alPadIndex, aButton, mpInput));
}

void cAction::AddGamepadAxis(int alPadIndex, eGamepadAxis aAxis, eGamepadAxisRange aRange, float afMinThreshold,
                             float afMaxThreshold) {
  mvSubActions.push_back(new cActionGamepadAxis(alPadIndex, aAxis, aRange, afMinThreshold, afMaxThreshold, mpInput));
}

void cAction::AddGamepadHat(int alPadIndex, eGamepadHat aHat, eGamepadHatState aState) {
  mvSubActions.push_back(new cActionGamepadHat(alPadIndex, aHat, aState, mpInput));
}

void cAction::AddSystemMessage(int alMessage) { mvSubActions.push_back(new cActionSystemMessage(alMessage, mpInput)); }

void cAction::AddSubAction(iSubAction* apSubAction) {
  if (apSubAction == nullptr) {
    Error(eLogLabel_Input, "Cannot add an empty sub-action to action '%s'\n", msName.c_str());
    return;
  }
  apSubAction->AddRef();
  mvSubActions.push_back(apSubAction);
}

void cAction::ClearSubActions() {
  // Released rather than deleted outright: a sub-action handed out by GetSubAction or shared
  // through AddSubAction stays alive for its other holders.
  for (iSubAction* pSubAction : mvSubActions) pSubAction->Release();
  mvSubActions.clear();
}

iSubAction* cAction::GetSubAction(int alIndex) {
  if (alIndex < 0 || alIndex >= GetSubActionNum()) {
    Error(eLogLabel_Input, "Action '%s' has no sub-action %d\n", msName.c_str(), alIndex);
    return nullptr;
  }
  iSubAction* pSubAction = mvSubActions[alIndex];
  pSubAction->AddRef();
  return pSubAction;
}

void cAction::Update(float afTimeStep) {
  mbIsTriggered = false;
  // Every sub-action is asked, so each sees every frame.
  for (iSubAction* pSubAction : mvSubActions) {
    if (pSubAction->IsTriggered()) mbIsTriggered = true;
  }

  if (mbIsTriggered) {
    mbWasTriggered = true;
  } else {
    // The input is up, so both reports are armed again for the next press.
    mbBecameTriggeredReported = false;
    mbDoubleReported = false;
    // Stays at -1 until DoubleTriggered first sets it to 0. Held frames add nothing, so it
    // measures released time only.
    if (mfTimeSinceRelease >= 0) mfTimeSinceRelease += afTimeStep;
  }
}

bool cAction::WasTriggered() {
  // The flag outlasts the release until it is asked for, so a late caller still learns of the
  // press.
  if (mbWasTriggered && !mbIsTriggered) {
    mbWasTriggered = false;
    return true;
  }
  return false;
}

bool cAction::BecameTriggered() {
  if (mbIsTriggered && !mbBecameTriggeredReported) {
    mbBecameTriggeredReported = true;
    return true;
  }
  return false;
}

bool cAction::DoubleTriggered(float afLimit) {
  if (mbDoubleReported || !mbIsTriggered) return false;
  mbDoubleReported = true;

  // With a limit of 0.3, a first press finds -1 and only starts the clock; a second after 0.2
  // seconds released is a double. A third is refused by mbLastWasDouble, so three quick presses
  // give one double, not two.
  if (!mbLastWasDouble && mfTimeSinceRelease >= 0 && mfTimeSinceRelease <= afLimit) {
    mfTimeSinceRelease = 0;
    // Keeps a later BecameTriggered call from reporting this press as well.
    mbBecameTriggeredReported = true;
    mbLastWasDouble = true;
    return true;
  }
  mbLastWasDouble = false;
  mfTimeSinceRelease = 0;
  return false;
}

void cAction::ResetToCurrentState() {
  Update(0.01f);
  if (mbIsTriggered) {
    mbBecameTriggeredReported = true;
    mbDoubleReported = true;
  } else {
    // Drops a finished press nobody asked about; while the input is held the flag stays, so its
    // release is still reported.
    mbWasTriggered = false;
  }
}

}  // namespace vyke
