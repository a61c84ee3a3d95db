#pragma once

// cRendererWireFrame: draws every object's triangles as line strips with its diffuse texture,
// straight into the render target; only the solid objects write depth. Culls with the plain
// frustum walk. Made and owned by the graphics module.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererWireFrame : public iRenderer {
 public:
  static constexpr int kVertexShaderDataSize = 660;

  cRendererWireFrame(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager);
  ~cRendererWireFrame() override;

  // A program or buffer that cannot be made is logged as an error, with a warning that the
  // renderer draws nothing; the start-up would end the program over a renderer it rarely uses.
  bool LoadData() override;
  void DestroyData() override;
  bool LoadRendererData() override { return true; }
  void CopyToFrameBuffer() override {}
  void SetupRenderList() override;
  void RenderObjects() override;

  iGpuProgram* GetDiffuseProgram() const { return mpDiffuseProgram; }

 private:
  void SetObjectMatrix(const cMatrixf* apMatrix);
  void DrawObjectAsLines(iRenderable* apObject);

  iGpuProgram* mpDiffuseProgram = nullptr;
  // Made with the first and freed with it; no pass draws with them.
  iGpuProgram* mpInstancedProgram = nullptr;
  iGpuBufferObject* mpVertexShaderData = nullptr;
};

}  // namespace vyke
