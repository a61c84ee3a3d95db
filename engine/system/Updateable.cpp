/*
 * Turns a message number into a call of the matching virtual method, unless the object's flags
 * hold the message back.
 */
#include "engine/system/Updateable.h"

namespace vyke {

void iUpdateable::RunMessage(uint32_t alMessage, float afTime) {
  if (!mbActive) return;
  // A pause holds back frame work only; start, exit, reset, focus and device messages still
  // arrive. With both pauses set, message 4 (Update) is dropped while message 8 (Reset) gets
  // through.
  if (mbUpdatePaused && (alMessage == eUpdateableMessage_Update || alMessage == eUpdateableMessage_PostUpdate ||
                         alMessage == eUpdateableMessage_VariableUpdate)) {
    return;
  }
  if (mbDrawPaused && (alMessage == eUpdateableMessage_OnPostBufferSwap || alMessage == eUpdateableMessage_OnDraw ||
                       alMessage == eUpdateableMessage_OnPostSceneDraw)) {
    return;
  }

  switch (alMessage) {
    case eUpdateableMessage_OnPostBufferSwap: OnPostBufferSwap(); break;
    case eUpdateableMessage_OnStart: OnStart(); break;
    case eUpdateableMessage_OnDraw: OnDraw(afTime); break;
    case eUpdateableMessage_OnPostSceneDraw: OnPostSceneDraw(afTime); break;
    case eUpdateableMessage_Update: Update(afTime); break;
    case eUpdateableMessage_PostUpdate: PostUpdate(afTime); break;
    case eUpdateableMessage_VariableUpdate: VariableUpdate(afTime); break;
    case eUpdateableMessage_OnExit: OnExit(); break;
    case eUpdateableMessage_Reset: Reset(); break;
    case eUpdateableMessage_AppGotInputFocus: AppGotInputFocus(); break;
    case eUpdateableMessage_AppLostInputFocus: AppLostInputFocus(); break;
    case eUpdateableMessage_AppDeviceWasPlugged: AppDeviceWasPlugged(); break;
    case eUpdateableMessage_AppDeviceWasRemoved: AppDeviceWasRemoved(); break;
    // Numbers without a method, such as eUpdateableMessage_LastEnum, are ignored, so a new message
    // does nothing until it has a case here.
    default: break;
  }
}

}  // namespace vyke
