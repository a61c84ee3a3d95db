/*
 * Runs the frame's input in a fixed order: the devices are updated between the back end's begin
 * and end calls, then the actions read them, and last the gamepad list is rebuilt if it changed.
 * Actions are kept in two maps, by name and by id, that must hold the same set. The queries by
 * name or id look the action up and pass the question on, with false for an unknown action.
 * Gamepads sit both in their own vector and in the shared device list, which must change together.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/input/Action.h"
#include "engine/input/ActionKeyboard.h"
#include "engine/input/ActionMouseButton.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/LowLevelInput.h"
#include "engine/input/Mouse.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cInput::cInput(iLowLevelInput* apLowLevelInput) : iUpdateable("VYKE_Input"), mpLowLevelInput(apLowLevelInput) {
  mpKeyboard = mpLowLevelInput->CreateKeyboard();
  mpMouse = mpLowLevelInput->CreateMouse();
  // The list only borrows its devices; the destructor deletes keyboard and mouse through their own
  // pointers.
  mlstInputDevices.push_back(mpMouse);
  mlstInputDevices.push_back(mpKeyboard);
  RefreshGamepads();
}

cInput::~cInput() {
  Log("Exiting Input Module\n");
  Log("--------------------------------------------------------\n");

  // Only this map is walked to delete; the id map points at the same actions and would delete them
  // twice.
  for (auto& [sName, pAction] : m_mapActions) delete pAction;
  m_mapActions.clear();
  m_mapActionsById.clear();

  DeleteGamepads();
  mlstInputDevices.clear();
  delete mpKeyboard;
  delete mpMouse;

  Log("--------------------------------------------------------\n\n");
}

void cInput::Update(float afTimeStep) {
  mpLowLevelInput->BeginInputUpdate();
  for (iInputDevice* pDevice : mlstInputDevices) pDevice->Update();
  mpLowLevelInput->EndInputUpdate();

  // A paused playback freezes the actions in their last state.
  bool bPaused = mpLowLevelInput->IsPlayingBackInput() && mpLowLevelInput->IsInputPlaybackPaused();
  if (!bPaused) {
    for (auto& [sName, pAction] : m_mapActions) pAction->Update(afTimeStep);
  }

  // Done after the loops above, since a refresh deletes pads and edits the device list being
  // walked there.
  if (mpLowLevelInput->CheckGamepadsChanged()) RefreshGamepads();
}

void cInput::AppLostInputFocus() {
  // Both states are saved before being switched off, so that regaining focus can restore what was
  // active.
  mbWindowGrabWhenFocusLost = mpLowLevelInput->GetWindowGrabActive();
  mbRelativeMouseWhenFocusLost = mpMouse->GetRelativeMouseModeActive();
  mpLowLevelInput->SetWindowGrabActive(false);
  mpMouse->SetRelativeMouseModeActive(false);
}

void cInput::AppGotInputFocus() {
  mpLowLevelInput->SetWindowGrabActive(mbWindowGrabWhenFocusLost);
  mpMouse->SetRelativeMouseModeActive(mbRelativeMouseWhenFocusLost);
  // Drops keys and buttons held from before the focus change, whose release may have gone to
  // another window.
  for (iInputDevice* pDevice : mlstInputDevices) pDevice->ClearInputState();
}

void cInput::AppDeviceWasPlugged() { RefreshGamepads(); }

void cInput::AppDeviceWasRemoved() { RefreshGamepads(); }

cAction* cInput::CreateAction(const tString& asName, int alId) {
  // Negative ids skip this test, so any number of actions can share the default -1; their names
  // must still differ.
  if (alId >= 0 && m_mapActionsById.count(alId) > 0) return nullptr;
  if (m_mapActions.count(asName) > 0) return nullptr;

  cAction* pAction = new cAction(asName, alId, this);
  m_mapActions.emplace(asName, pAction);
  m_mapActionsById.emplace(alId, pAction);
  return pAction;
}

void cInput::DestroyAction(cAction* apAction) {
  if (apAction == nullptr) return;
  auto itName = m_mapActions.find(apAction->GetName());
  // Comparing the pointer too rejects an action made elsewhere that merely has the same name as
  // one of ours.
  if (itName == m_mapActions.end() || itName->second != apAction) {
    Error(eLogLabel_Input, "Cannot destroy action '%s': it does not belong to the input module\n",
          apAction->GetName().c_str());
    return;
  }
  // Both map entries go before the delete, because the name and id used to find them live in the
  // action.
  m_mapActions.erase(itName);

  auto [itFirst, itLast] = m_mapActionsById.equal_range(apAction->GetId());
  // Actions with id -1 share one key, so the pointer picks the right entry; erasing by key would
  // drop them all.
  auto itId = std::find_if(itFirst, itLast, [apAction](const auto& aEntry) { return aEntry.second == apAction; });
  if (itId != itLast) m_mapActionsById.erase(itId);

  delete apAction;
}

cAction* cInput::GetAction(const tString& asName) {
  auto it = m_mapActions.find(asName);
  return it == m_mapActions.end() ? nullptr : it->second;
}

// A multimap keeps equal keys in insertion order, so find gives the first created.
cAction* cInput::GetAction(int alId) {
  auto it = m_mapActionsById.find(alId);
  return it == m_mapActionsById.end() ? nullptr : it->second;
}

bool cInput::IsTriggered(const tString& asName) {
  cAction* pAction = GetAction(asName);
  return pAction != nullptr && pAction->IsTriggered();
}

bool cInput::IsTriggered(int alId) {
  cAction* pAction = GetAction(alId);
  return pAction != nullptr && pAction->IsTriggered();
}

bool cInput::WasTriggered(const tString& asName) {
  cAction* pAction = GetAction(asName);
  return pAction != nullptr && pAction->WasTriggered();
}

bool cInput::WasTriggered(int alId) {
  cAction* pAction = GetAction(alId);
  return pAction != nullptr && pAction->WasTriggered();
}

bool cInput::BecameTriggered(const tString& asName) {
  cAction* pAction = GetAction(asName);
  return pAction != nullptr && pAction->BecameTriggered();
}

bool cInput::BecameTriggered(int alId) {
  cAction* pAction = GetAction(alId);
  return pAction != nullptr && pAction->BecameTriggered();
}

bool cInput::DoubleTriggered(const tString& asName, float afLimit) {
  cAction* pAction = GetAction(asName);
  return pAction != nullptr && pAction->DoubleTriggered(afLimit);
}

bool cInput::DoubleTriggered(int alId, float afLimit) {
  cAction* pAction = GetAction(alId);
  return pAction != nullptr && pAction->DoubleTriggered(afLimit);
}

void cInput::ResetActionsToCurrentState() {
  for (auto& [sName, pAction] : m_mapActions) pAction->ResetToCurrentState();
}

bool cInput::CheckForInput() {
  // Covers the named keys and the scan code keys, values 0 to 1155. Gamepads are not asked.
  for (int i = 0; i < eKey_LastEnum; ++i) {
    if (mpKeyboard->KeyIsDown(static_cast<eKey>(i))) return true;
  }
  for (int i = 0; i < eMouseButton_LastEnum; ++i) {
    if (mpMouse->ButtonIsDown(static_cast<eMouseButton>(i))) return true;
  }
  return false;
}

iSubAction* cInput::InputToSubAction() {
  for (int i = 0; i < eKey_LastEnum; ++i) {
    // The result is not attached to any action. AddSubAction takes a reference of its own, so the
    // caller still has to release this one.
    if (mpKeyboard->KeyIsDown(static_cast<eKey>(i))) return new cActionKeyboard(static_cast<eKey>(i), this);
  }
  for (int i = 0; i < eMouseButton_LastEnum; ++i) {
    if (mpMouse->ButtonIsDown(static_cast<eMouseButton>(i))) {
      return new cActionMouseButton(static_cast<eMouseButton>(i), this);
    }
  }
  return nullptr;
}

iGamepad* cInput::GetGamepad(int alIndex) const {
  // Gamepad bindings rely on this null to read as not triggered while their pad is unplugged.
  if (alIndex < 0 || alIndex >= GetGamepadNum()) return nullptr;
  return mvGamepads[alIndex];
}

void cInput::DeleteGamepads() {
  for (iGamepad* pPad : mvGamepads) {
    // Taken off the device list before the delete, or the next Update would call a dead device.
    mlstInputDevices.remove(pPad);
    delete pPad;
  }
  mvGamepads.clear();
}

// Rebuilds the list from nothing, so pointers from GetGamepad are invalid afterwards. Skipped
// devices leave no gap: if device 1 of 0, 1 and 2 has no name, device 2 lands at position 1.
void cInput::RefreshGamepads() {
  DeleteGamepads();
  for (int i = 0; i < mpLowLevelInput->GetGamepadNum(); ++i) {
    iGamepad* pPad = mpLowLevelInput->CreateGamepad(i);
    if (pPad == nullptr) continue;
    // A joystick that is not a game controller opens without a name.
    if (pPad->GetGamepadName().empty()) {
      delete pPad;
      continue;
    }
    mvGamepads.push_back(pPad);
    mlstInputDevices.push_back(pPad);
  }
  // The answer is dropped, as the list has just been rebuilt.
  mpLowLevelInput->CheckGamepadsChanged();
}

}  // namespace vyke
