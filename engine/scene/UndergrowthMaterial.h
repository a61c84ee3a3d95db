#pragma once

// cUndergrowthMaterial: one kind of small vegetation the terrain scatters over its undergrowth
// areas: a base mesh copied to the CPU, its atlas texture, placement density, size and colour
// ranges, slope alignment, and the wind and force-field response the renderer passes to its
// shaders. The terrain owns its materials; areas and generated batches only refer to them.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cResources;
class cTerrain;
class iTexture;

// Geometry of a material's base mesh: position and first texture coordinate per vertex, three
// indices per triangle. Positions are in the mesh's own space, y up.
class cUndergrowthBaseMesh {
 public:
  explicit cUndergrowthBaseMesh(int alVertexNum) : mlVertexNum(alVertexNum) {}

  int mlVertexNum;
  std::vector<cVector3f> mvTexCoords;
  std::vector<cVector3f> mvPositions;
  std::vector<uint32_t> mvIndices;
};

// Atlas sub-divisions are kept within 1 .. this per side.
inline constexpr int kMaxUndergrowthTextureSubDivisions = 256;

class cUndergrowthMaterial {
 public:
  cUndergrowthMaterial(const tString& asName, cResources* apResources, cGraphics* apGraphics);
  ~cUndergrowthMaterial();
  cUndergrowthMaterial(const cUndergrowthMaterial&) = delete;
  cUndergrowthMaterial& operator=(const cUndergrowthMaterial&) = delete;

  // Replaces the base mesh by a copy of the first sub-mesh of the mesh file; on failure (logged)
  // the material is left without a base mesh.
  void LoadBaseMesh(const tString& asMeshFile);
  // The diffuse texture becomes an atlas of U x V equal cells. Each side is clamped to
  // 1 .. kMaxUndergrowthTextureSubDivisions; unchanged values leave the tables alone.
  void SetTextureSubDivisions(const cVector2l& avSubDivs);
  // Makes apCopy this material's owned simplified copy and hands it the generation and wind values.
  void SetSimplifiedMaterial(cUndergrowthMaterial* apCopy);

  const tString& GetName() const { return msName; }
  cUndergrowthBaseMesh* GetBaseMesh() const { return mpBaseMesh.get(); }
  // Takes ownership; null removes the mesh.
  void SetBaseMesh(std::unique_ptr<cUndergrowthBaseMesh> apMesh) { mpBaseMesh = std::move(apMesh); }
  const cVector2l& GetTextureSubDivisions() const { return mvTextureSubDivisions; }
  int GetSubDivisionNum() const { return mlSubDivisionNum; }
  const std::vector<cVector3f>& GetSubDivisionUvScales() const { return mvSubDivUvScales; }
  const std::vector<cVector3f>& GetSubDivisionUvOffsets() const { return mvSubDivUvOffsets; }
  cUndergrowthMaterial* GetSimplifiedMaterial() const { return mpSimplifiedMaterial.get(); }
  bool IsSimplifiedCopy() const { return mbIsSimplifiedCopy; }

  cResources* mpResources;
  cGraphics* mpGraphics;
  // Released with the material unless it is a simplified copy.
  iTexture* mpDiffuseTexture = nullptr;
  iTexture* mpTransparencyTexture = nullptr;
  float mfMaxDensity = 1.0f;
  cVector3f mvBaseSize = cVector3f(0.1f, 0.1f, 0.1f);
  cVector3f mvMinSizeMul = cVector3f(1, 1, 1);
  cVector3f mvMaxSizeMul = cVector3f(1, 1, 1);
  cColor mMinColor = cColor(1, 1, 1, 1);
  cColor mMaxColor = cColor(1, 1, 1, 1);
  // This material's range in the terrain's merged undergrowth vertex buffer, valid while it exists.
  int mlFirstIndex = 0;
  int mlIndexCount = -1;
  bool mbWindActive = true;
  float mfWindFrequency = 1.0f;
  float mfWindAmplitude = 0.1f;
  float mfWindSpeed = 1.0f;
  cVector3f mvWindOctaveMuls = cVector3f(0.125f, 0.25f, 1.0f);
  float mfMaxForceFieldForce = 0.3f;
  float mfForceFieldForceMul = 1.0f;
  float mfForceFieldFreqMul = 1.0f;
  // 0 keeps instances upright, 1 aligns them with the terrain normal.
  float mfAlignToSlopeAmount = 0.0f;
  bool mbWantsSimplifiedCopy = true;
  // Set when making the simplified copy failed, so the renderer does not try again every frame.
  bool mbSimplifiedCopyFailed = false;
  // Set once a cell said the material has no base mesh: the other cells say nothing more.
  bool mbNoBaseMeshReported = false;

 private:
  tString msName;
  std::unique_ptr<cUndergrowthBaseMesh> mpBaseMesh;
  cVector2l mvTextureSubDivisions = cVector2l(1, 1);
  int mlSubDivisionNum = 1;
  std::vector<cVector3f> mvSubDivUvScales{cVector3f(1, 1, 1)};
  std::vector<cVector3f> mvSubDivUvOffsets{cVector3f(0, 0, 0)};
  bool mbIsSimplifiedCopy = false;
  std::unique_ptr<cUndergrowthMaterial> mpSimplifiedMaterial;
};

// The terrain's material of the file (the file name without extension is its name), read from
// the file's XML the first time. Null, with an error, when the file can't be read or names no
// "BaseMesh".
cUndergrowthMaterial* CreateUndergrowthMaterialFromFile(const tString& asFile, cTerrain* apTerrain,
                                                        cResources* apResources);

}  // namespace vyke
