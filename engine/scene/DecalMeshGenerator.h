#pragma once

// cDecalMeshGenerator: cuts a projected decal from the triangles of the renderables an
// oriented box overlaps: triangles facing the projection axis are clipped against the box's
// six faces and written in world space, pushed off the surface, into a vertex buffer of its
// own, textured across the box. The buffer can be drawn as it is (identity model matrix) or
// turned into a stand-alone mesh. Owned by whoever makes it (the editor's decal tools); main
// thread.

#include <cstdint>
#include <vector>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cMaterial;
class cMesh;
class cRendererCallbackFunctions;
class cResources;
class iLowLevelGraphics;
class iRenderable;
class iVertexBuffer;

class cDecalMeshGenerator {
 public:
  cDecalMeshGenerator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources);
  ~cDecalMeshGenerator();
  cDecalMeshGenerator(const cDecalMeshGenerator&) = delete;
  cDecalMeshGenerator& operator=(const cDecalMeshGenerator&) = delete;

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

  // ---- Settings; a changed value asks for a rebuild ----
  void SetPosition(const cVector3f& avPos);
  void SetSize(const cVector3f& avSize);
  void SetOffset(float afOffset);
  void SetColor(const cColor& aColor);
  void SetSubDiv(int alSubDiv);
  // The axis is normalised; with abOrthonormalize the three axes are made a basis again.
  void SetUp(const cVector3f& avUp, bool abOrthonormalize);
  void SetRight(const cVector3f& avRight, bool abOrthonormalize);
  void SetForward(const cVector3f& avForward, bool abOrthonormalize);
  // An unknown material leaves the generator without one.
  void SetMaterial(const tString& asFile);
  // Triangles beyond the budget are dropped, with one log line per build.
  void SetMaxTriangles(int alMax) { mlMaxTriangles = alMax; }
  int GetMaxTriangles() const { return mlMaxTriangles; }

  void ClearTargets();
  // False for null and for a renderable whose box misses the decal box.
  bool AddTarget(iRenderable* apObject);

  cBoundingVolume* GetBoundingVolume();
  bool Compile();
  // A new mesh with one sub-mesh "Decal" holding a copy of the geometry; the caller owns it.
  cMesh* CreateMesh();
  // Draws the preview through the renderer of a drawing callback: the geometry with the
  // material, optionally its wireframe, and optionally the box with its axes.
  void RenderDebug(cRendererCallbackFunctions* apFunctions, bool abDrawBox, bool abDrawWireframe);

  iVertexBuffer* GetVertexBuffer() const { return mpVtxBuffer; }
  cMaterial* GetMaterial() const { return mpMaterial; }
  const tString& GetMaterialFile() const { return msMaterialFile; }
  int GetVertexNum() const { return mlVertexNum; }
  int GetTriangleNum() const { return mlTriangleNum; }

 private:
  struct tClipVertex {
    cVector3f mvPos;
    cVector3f mvNormal;
  };
  bool Build();
  void SetAxis(cVector3f& avAxis, const cVector3f& avValue, bool abOrthonormalize);
  // False when the triangle budget is spent.
  bool ProcessTarget(iRenderable* apTarget);
  bool AddPolygon(const std::vector<tClipVertex>& avPolygon, const cMatrixf& a_mtxWorld, const cMatrixf& a_mtxNormal);

  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
  std::vector<iRenderable*> mvTargets;
  bool mbValid = false;
  bool mbNeedsRebuild = true;
  bool mbCompileResult = false;
  bool mbBVNeedsUpdate = true;
  cBoundingVolume mBoundingVolume;
  cVector3f mvPosition = cVector3f(0, 0, 0);
  cVector3f mvUp = cVector3f(0, 1, 0);
  cVector3f mvRight = cVector3f(1, 0, 0);
  cVector3f mvForward = cVector3f(0, 0, 1);
  float mfOffset = 0;
  cVector3f mvSize = cVector3f(1, 1, 1);
  int32_t mlVertexNum = 0;
  int32_t mlTriangleNum = 0;
  int32_t mlMaxTriangles = 250;
  std::vector<cPlanef> mvClipPlanes;
  tString msMaterialFile;
  int32_t mlSubDiv = 0;
  cColor mColor = cColor(1, 1, 1, 1);
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
};

}  // namespace vyke
