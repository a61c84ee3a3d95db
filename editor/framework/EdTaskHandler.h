#pragma once

// cEdTaskHandler: the editor's queue of background tasks, updated every frame. In this least
// form there are no tasks to run. Owned by the editor.

namespace vyke {

class cEdTaskHandler {
 public:
  cEdTaskHandler() = default;
  cEdTaskHandler(const cEdTaskHandler&) = delete;
  cEdTaskHandler& operator=(const cEdTaskHandler&) = delete;

  void Update(float afTimeStep) { (void)afTimeStep; }
};

}  // namespace vyke
