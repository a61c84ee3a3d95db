/*
 * Defines the shared counters and sets them all back to zero in Reset, so that a value read later
 * covers only what was counted since the last reset.
 */
#include "engine/graphics/RenderCounters.h"

namespace vyke {

int cRenderCounters::mlDrawCalls = 0;
int cRenderCounters::mlInstances = 0;
int cRenderCounters::mlTriangles = 0;
int cRenderCounters::mlVertices = 0;
int cRenderCounters::mlProgramBinds = 0;
int cRenderCounters::mlTextureBinds = 0;
int cRenderCounters::mlVertexBufferBinds = 0;
int cRenderCounters::mlUniformBufferBinds = 0;

void cRenderCounters::Reset() {
  mlDrawCalls = mlInstances = mlTriangles = mlVertices = 0;
  mlProgramBinds = mlTextureBinds = mlVertexBufferBinds = mlUniformBufferBinds = 0;
}

}  // namespace vyke
