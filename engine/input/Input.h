#pragma once

#include <list>
#include <map>
#include <vector>

#include "engine/system/Updateable.h"

namespace vyke {

class cAction;
class iGamepad;
class iInputDevice;
class iKeyboard;
class iLowLevelInput;
class iMouse;
class iSubAction;

// The input module: owns the devices (mouse, keyboard, gamepads) and the named actions, and
// drives the input back end once per frame. Made by the set-up object, owned by the engine.
class cInput : public iUpdateable {
 public:
  explicit cInput(iLowLevelInput* apLowLevelInput);
  ~cInput() override;

  cInput(const cInput&) = delete;
  cInput& operator=(const cInput&) = delete;

  void Update(float afTimeStep) override;
  void AppLostInputFocus() override;
  void AppGotInputFocus() override;
  void AppDeviceWasPlugged() override;
  void AppDeviceWasRemoved() override;

  // Null when the name, or a non-negative id, is taken. The module owns the action.
  cAction* CreateAction(const tString& asName, int alId = -1);
  void DestroyAction(cAction* apAction);
  cAction* GetAction(const tString& asName);
  // The first action created with the id.
  cAction* GetAction(int alId);

  bool IsTriggered(const tString& asName);
  bool IsTriggered(int alId);
  bool WasTriggered(const tString& asName);
  bool WasTriggered(int alId);
  bool BecameTriggered(const tString& asName);
  bool BecameTriggered(int alId);
  bool DoubleTriggered(const tString& asName, float afLimit);
  bool DoubleTriggered(int alId, float afLimit);

  void ResetActionsToCurrentState();

  // Whether any key or mouse button is down.
  bool CheckForInput();
  // A new sub-action for the lowest held key, else the lowest held mouse button; null when
  // nothing is held. The caller owns the result.
  iSubAction* InputToSubAction();

  iKeyboard* GetKeyboard() const { return mpKeyboard; }
  iMouse* GetMouse() const { return mpMouse; }
  // The pad at that position of the gamepad list, or null.
  iGamepad* GetGamepad(int alIndex) const;
  int GetGamepadNum() const { return static_cast<int>(mvGamepads.size()); }

  iLowLevelInput* GetLowLevel() const { return mpLowLevelInput; }

 private:
  void RefreshGamepads();
  void DeleteGamepads();

  std::map<tString, cAction*> m_mapActions;
  std::multimap<int, cAction*> m_mapActionsById;
  std::list<iInputDevice*> mlstInputDevices;
  iLowLevelInput* mpLowLevelInput;
  iMouse* mpMouse = nullptr;
  iKeyboard* mpKeyboard = nullptr;
  std::vector<iGamepad*> mvGamepads;
  bool mbWindowGrabWhenFocusLost = false;
  bool mbRelativeMouseWhenFocusLost = false;
};

}  // namespace vyke
