#pragma once

// cRendererSimple: draws a world unlit with each object's diffuse texture, straight into the
// render target: a depth pass, the solid objects where their depth equals it, then decals and
// translucent objects. Culls with the plain frustum walk. Made and owned by the graphics module.

#include "engine/graphics/Renderer.h"

namespace vyke {

class cRendererSimple : public iRenderer {
 public:
  cRendererSimple(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager);
  ~cRendererSimple() override;

  // A program that cannot be built is logged as an error, with a warning that the renderer
  // draws nothing; the start-up would end the program over a renderer it rarely uses.
  bool LoadData() override;
  void DestroyData() override;
  bool LoadRendererData() override { return true; }
  void CopyToFrameBuffer() override {}
  void SetupRenderList() override;
  void RenderObjects() override;

  iGpuProgram* GetFlatProgram() const { return mpFlatProgram; }
  iGpuProgram* GetDiffuseProgram() const { return mpDiffuseProgram; }

 private:
  void SetObjectMatrix(const cMatrixf* apMatrix, iGpuProgram* apProgram);
  void DrawObject(iRenderable* apObject);

  iGpuProgram* mpFlatProgram = nullptr;
  iGpuProgram* mpDiffuseProgram = nullptr;
};

}  // namespace vyke
