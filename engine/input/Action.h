#pragma once

#include <vector>

#include "engine/input/InputTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cInput;
class iSubAction;

// A named, numbered input binding, triggered while any of its sub-actions is. Made and owned
// by the input module, which updates it once per frame.
class cAction : public iScriptableBaseClass {
 public:
  cAction(const tString& asName, int alId, cInput* apInput);
  ~cAction() override;

  cAction(const cAction&) = delete;
  cAction& operator=(const cAction&) = delete;

  tString GetScriptableClassName() const override { return "cAction"; }

  void AddKey(eKey aKey);
  void AddMouseButton(eMouseButton aButton);
  void AddGamepadButton(int alPadIndex, eGamepadButton aButton);
  void AddGamepadAxis(int alPadIndex, eGamepadAxis aAxis, eGamepadAxisRange aRange, float afMinThreshold,
                      float afMaxThreshold);
  void AddGamepadHat(int alPadIndex, eGamepadHat aHat, eGamepadHatState aState);
  void AddSystemMessage(int alMessage);
  // Takes a reference of its own; the caller keeps and releases the one it holds.
  void AddSubAction(iSubAction* apSubAction);
  // Releases the action's reference on every sub-action; one still referenced elsewhere lives on.
  void ClearSubActions();

  int GetSubActionNum() const { return static_cast<int>(mvSubActions.size()); }
  // Takes a reference for the caller, who releases it; null (logged) outside the list.
  iSubAction* GetSubAction(int alIndex);

  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }

  bool IsTriggered() const { return mbIsTriggered; }
  // True once after a press has ended.
  bool WasTriggered();
  // True once per press.
  bool BecameTriggered();
  // True once for a press that follows the release of the previous one within afLimit seconds.
  bool DoubleTriggered(float afLimit);
  // Takes the current state as already seen, so a held input is not a new press.
  void ResetToCurrentState();

  void Update(float afTimeStep);

 private:
  tString msName;
  int32_t mlId;
  cInput* mpInput;

  bool mbWasTriggered = false;
  bool mbBecameTriggeredReported = false;
  bool mbDoubleReported = false;
  bool mbLastWasDouble = false;
  bool mbIsTriggered = false;
  // Counts only while not negative.
  double mfTimeSinceRelease = -1.0;

  // One reference held on each.
  std::vector<iSubAction*> mvSubActions;
};

}  // namespace vyke
