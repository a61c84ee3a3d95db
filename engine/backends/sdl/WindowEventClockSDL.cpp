#include "engine/backends/sdl/WindowEventClockSDL.h"

#include <SDL.h>
// Holds the platform's window system headers, whose macros stay in this file.
#include <SDL_syswm.h>

namespace vyke {

namespace {

enum eMessageTime { eMessageTime_Without, eMessageTime_Other, eMessageTime_Button };

// The window system's time a message carries, and whether it is a button press or release.
eMessageTime MessageTime(const SDL_Event& aEvent, uint32_t& alTime) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const SDL_SysWMmsg* pMessage = aEvent.syswm.msg;
  if (pMessage == nullptr || pMessage->subsystem != SDL_SYSWM_X11) return eMessageTime_Without;
  const XEvent& xEvent = pMessage->msg.x11.event;
  switch (xEvent.type) {
    case ButtonPress:
    case ButtonRelease:
      alTime = static_cast<uint32_t>(xEvent.xbutton.time);
      return eMessageTime_Button;
    case MotionNotify:
      alTime = static_cast<uint32_t>(xEvent.xmotion.time);
      return eMessageTime_Other;
    case KeyPress:
    case KeyRelease:
      alTime = static_cast<uint32_t>(xEvent.xkey.time);
      return eMessageTime_Other;
    case EnterNotify:
    case LeaveNotify:
      alTime = static_cast<uint32_t>(xEvent.xcrossing.time);
      return eMessageTime_Other;
    default:
      return eMessageTime_Without;
  }
#else
  (void)aEvent;
  (void)alTime;
  return eMessageTime_Without;
#endif
}

}  // namespace

void cWindowEventClockSDL::EnableWindowMessages() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

bool cWindowEventClockSDL::Take(const SDL_Event& aEvent, uint32_t alPolledTicks, size_t alIndex) {
  switch (aEvent.type) {
    case SDL_SYSWMEVENT: {
      uint32_t lWindowTime = 0;
      const eMessageTime kind = MessageTime(aEvent, lWindowTime);
      // Motion and keys keep the clocks' reference fresh before the first press.
      if (kind != eMessageTime_Without) Observe(lWindowTime, alPolledTicks);
      mbPending = kind == eMessageTime_Button;
      mlPendingWindowTime = lWindowTime;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      if (mbPending) mvPolledButtons.push_back({alIndex, mlPendingWindowTime});
      mbPending = false;
      return false;
    default:
      return false;
  }
}

void cWindowEventClockSDL::StampPolled(std::vector<SDL_Event>& avEvents) {
  // Stamped only now, with the reference all of the poll's messages gave.
  for (const cPolledButton& button : mvPolledButtons) {
    if (button.mlIndex < avEvents.size()) avEvents[button.mlIndex].common.timestamp = ToTicks(button.mlWindowTime);
  }
  mvPolledButtons.clear();
  mbPending = false;
}

void cWindowEventClockSDL::Observe(uint32_t alWindowTime, uint32_t alPolledTicks) {
  if (mbHasReference && static_cast<int32_t>(ToTicks(alWindowTime) - alPolledTicks) <= 0) return;
  mbHasReference = true;
  mlReferenceWindowTime = alWindowTime;
  mlReferenceTicks = alPolledTicks;
}

}  // namespace vyke
