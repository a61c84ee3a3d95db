#pragma once

// The engine-wide per-frame draw counters: raised by the device and its GPU objects, reset by
// the scene render at the start of every render. Main thread only, so not locked.

namespace vyke {

class cRenderCounters {
 public:
  static void Reset();

  static int mlDrawCalls;
  static int mlInstances;
  static int mlTriangles;
  static int mlVertices;
  static int mlProgramBinds;
  static int mlTextureBinds;
  static int mlVertexBufferBinds;
  static int mlUniformBufferBinds;
};

}  // namespace vyke
