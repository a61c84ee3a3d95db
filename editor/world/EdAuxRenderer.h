#pragma once

// iEdAuxRenderer: what the world draws into the viewports after the scene; owned by the world.
// cEdAuxRendererDummy: the base world's, which draws nothing.

namespace vyke {

class iEdAuxRenderer {
 public:
  virtual ~iEdAuxRenderer() = default;
  // Once per drawn frame.
  virtual void Tick() {}
};

class cEdAuxRendererDummy : public iEdAuxRenderer {};

}  // namespace vyke
