#pragma once

struct SDL_Window;

namespace vyke {

// The owner of the program's SDL window (the graphics back end). The SDL input reads the window
// through it, so input doesn't depend on the device that draws. Null until the window is open.
class iSDLWindowSource {
 public:
  virtual ~iSDLWindowSource() = default;
  virtual SDL_Window* GetWindow() const = 0;
};

}  // namespace vyke
