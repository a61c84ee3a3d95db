#pragma once

// cWindowEventClockSDL: gives SDL's mouse button events the time the window system stamped on
// them. SDL stamps an event when its pump reads it, so every press that waited out a slow frame
// gets that frame's time; the window system's message for the press, which SDL passes on just
// before its own event, holds the press's real time on the window system's clock. Owned by the
// SDL input back end; main thread only.

#include <SDL_events.h>

#include <cstdint>
#include <vector>

namespace vyke {

class cWindowEventClockSDL {
 public:
  // Has SDL pass on the window system's messages (off by default in SDL).
  static void EnableWindowMessages();

  // For every event in the order polled, with SDL's tick count when it was polled and the index
  // the event gets in the frame's list. True for a window system message, which is read here and
  // belongs to no frame.
  bool Take(const SDL_Event& aEvent, uint32_t alPolledTicks, size_t alIndex);
  // After a poll: the mouse button and wheel events taken right after the message of their press
  // or release get the message's time as their timestamp.
  void StampPolled(std::vector<SDL_Event>& avEvents);

  // The window system's clock is carried onto SDL's tick count (the application time) through the
  // message read the soonest after it happened: no message is read before it happened, so the
  // reference moves to any message that would otherwise come out later than it was polled. Both
  // counts wrap at 2^32 ms.
  void Observe(uint32_t alWindowTime, uint32_t alPolledTicks);
  // Only after a first Observe.
  uint32_t ToTicks(uint32_t alWindowTime) const { return mlReferenceTicks + (alWindowTime - mlReferenceWindowTime); }

 private:
  struct cPolledButton {
    size_t mlIndex;
    uint32_t mlWindowTime;
  };

  bool mbPending = false;
  uint32_t mlPendingWindowTime = 0;
  std::vector<cPolledButton> mvPolledButtons;
  bool mbHasReference = false;
  uint32_t mlReferenceWindowTime = 0;
  uint32_t mlReferenceTicks = 0;
};

}  // namespace vyke
