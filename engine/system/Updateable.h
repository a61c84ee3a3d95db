/*
 * Gives the message numbers and the base class of the objects that receive them. A sender passes a
 * number to RunMessage, which checks the three flags and calls the matching virtual method. Those
 * methods are empty here, so a derived class overrides just the ones it needs.
 */
#pragma once

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

// The numbered update messages the main loop sends through the update manager.
enum eUpdateableMessage : uint32_t {
  eUpdateableMessage_OnPostBufferSwap = 0,
  eUpdateableMessage_OnStart = 1,
  eUpdateableMessage_OnDraw = 2,
  eUpdateableMessage_OnPostSceneDraw = 3,
  eUpdateableMessage_Update = 4,
  eUpdateableMessage_PostUpdate = 5,
  eUpdateableMessage_VariableUpdate = 6,
  eUpdateableMessage_OnExit = 7,
  eUpdateableMessage_Reset = 8,
  eUpdateableMessage_AppGotInputFocus = 9,
  eUpdateableMessage_AppLostInputFocus = 10,
  eUpdateableMessage_AppDeviceWasPlugged = 11,
  eUpdateableMessage_AppDeviceWasRemoved = 12,
  // One past the last message, now 13; new messages go before it.
  eUpdateableMessage_LastEnum,
};

// An object the engine drives frame by frame. Its owner deletes it; the update manager
// only keeps pointers.
class iUpdateable {
 public:
  // The name is what the update manager's single-name setters compare; nothing here makes it
  // unique.
  explicit iUpdateable(const tString& asName) : msName(asName) {}
  virtual ~iUpdateable() = default;

  virtual void OnPostBufferSwap() {}
  virtual void OnStart() {}
  virtual void OnDraw(float afFrameTime) { (void)afFrameTime; }
  virtual void OnPostSceneDraw(float afFrameTime) { (void)afFrameTime; }
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void PostUpdate(float afTimeStep) { (void)afTimeStep; }
  virtual void VariableUpdate(float afTime) { (void)afTime; }
  virtual void OnExit() {}
  virtual void Reset() {}
  // The container callbacks have no message number. The update manager calls them directly, so
  // paused and inactive objects get them too.
  virtual void OnEnterContainer(const tString& asOldContainer) { (void)asOldContainer; }
  virtual void OnLeaveContainer(const tString& asNewContainer) { (void)asNewContainer; }
  virtual void AppGotInputFocus() {}
  virtual void AppLostInputFocus() {}
  virtual void AppDeviceWasPlugged() {}
  virtual void AppDeviceWasRemoved() {}

  // Delivers one message, honouring the active and pause flags.
  void RunMessage(uint32_t alMessage, float afTime);

  const tString& GetName() const { return msName; }

  bool IsUpdatePaused() const { return mbUpdatePaused; }
  // Takes effect at once, even during a send, whereas the same change made through the update
  // manager waits for the send to end.
  void SetUpdatePaused(bool abX) { mbUpdatePaused = abX; }
  bool IsDrawPaused() const { return mbDrawPaused; }
  void SetDrawPaused(bool abX) { mbDrawPaused = abX; }
  bool IsActive() const { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }

 protected:
  tString msName;

 private:
  bool mbUpdatePaused = false;
  bool mbDrawPaused = false;
  // New objects receive messages from the start, without a SetActive call.
  bool mbActive = true;
};

}  // namespace vyke
