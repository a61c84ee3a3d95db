#pragma once

// cRendererWireFrame: draws every object's triangles as line strips with its diffuse texture,
// straight into the render target; only the solid objects write depth. Culls with the plain
// frustum walk. Made and owned by the graphics module.

#include <cstddef>
#include <vector>

#include "engine/graphics/Renderer.h"

namespace vyke {

struct cRenderListCompiledObject;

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
  // A run of solid records with one diffuse texture and one vertex buffer, drawn at once.
  struct cInstancedRun {
    size_t mlFirst = 0;
    size_t mlEnd = 0;
    iGpuBufferObject* mpBatchBuffer = nullptr;
    int mlBatchOffset = 0;
  };

  void SetObjectMatrix(const cMatrixf* apMatrix);
  void DrawObjectAsLines(iRenderable* apObject);
  // The solid list's runs of two or more records, each record's instance written; a run that
  // gets no room is left to the single draws.
  void PrepareInstancedRuns(const std::vector<cRenderListCompiledObject>& avRecords);
  void DrawInstancedRun(const cInstancedRun& aRun, const cRenderListCompiledObject& aFirst);

  iGpuProgram* mpDiffuseProgram = nullptr;
  // The same program reading each object's matrix from the frame's instance buffer.
  iGpuProgram* mpInstancedProgram = nullptr;
  iGpuBufferObject* mpVertexShaderData = nullptr;
  std::vector<cInstancedRun> mvRuns;
  iGpuBufferObject* mpFrameBlockBuffer = nullptr;
  int mlFrameBlockOffset = 0;
};

}  // namespace vyke
