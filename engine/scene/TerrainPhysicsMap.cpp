// The terrain's physics surface map: the base material's physics material everywhere, then per
// blend layer the slot whose weight dominates, found by drawing the layer's weight texture into a
// frame buffer of the height map's size and reading it back.

#include "engine/scene/TerrainPhysicsMap.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

constexpr int kPhysicsLogLabel = eLogLabel_Physics | eLogLabel_Resources;

// The physics material id of a visual material: its own, else "Default" (logged), else 0.
int PhysicsMaterialId(iPhysicsWorld* apWorld, const cMaterial* apMaterial, int alSlot) {
  const tString sName = apMaterial ? apMaterial->GetPhysicsMaterial() : tString();
  // Without a world no name is found, and each miss is reported as with a world that lacks it.
  if (iPhysicsMaterial* pMaterial = apWorld ? apWorld->GetMaterialFromName(sName) : nullptr) return pMaterial->GetId();
  if (!sName.empty()) {
    if (alSlot < 0)
      Error(kPhysicsLogLabel, "Could not load physics material '%s' for terrain base material! Using 'Default'\n",
            sName.c_str());
    else
      Error(kPhysicsLogLabel, "Could not load physics material '%s' for terrain layer %d material! Using 'Default'\n",
            sName.c_str(), alSlot);
  }
  if (iPhysicsMaterial* pDefault = apWorld ? apWorld->GetMaterialFromName("Default") : nullptr) return pDefault->GetId();
  if (alSlot < 0)
    Error(kPhysicsLogLabel, "Could not load physics material 'Default' for terrain base material!\n");
  else
    Error(kPhysicsLogLabel, "Could not load physics material 'Default' for terrain layer %d material!\n", alSlot);
  return 0;
}

constexpr int kPhysicsGenMvpVar = 0;

}  // namespace

void ClaimTerrainPhysicsTexels(unsigned char* apMap, const unsigned char* apRGBA, size_t alTexels,
                               const int (&avSlotIds)[4]) {
  for (size_t p = 0; p < alTexels; ++p) {
    const unsigned char* c = apRGBA + p * 4;
    double m = 0;
    for (int i = 0; i < 4; ++i) {
      if (c[i] <= 25 || avSlotIds[i] < 0) continue;
      const double t = c[i] / 255.0;
      m = std::trunc((1 - t) * m + c[i] * t);
      if (c[i] >= m - 1) apMap[p] = static_cast<unsigned char>(avSlotIds[i] & 0xFF);
    }
  }
}

void cTerrain::GeneratePhysicsMaterialMap(unsigned char* apMap, const cVector2l& avSize, iPhysicsWorld* apWorld) {
  if (apMap == nullptr || avSize.x <= 0 || avSize.y <= 0) return;
  const size_t lTexels = static_cast<size_t>(avSize.x) * static_cast<size_t>(avSize.y);
  std::vector<unsigned char> vRGBA(lTexels * 4);
  const int lBase = mpBaseMaterial ? PhysicsMaterialId(apWorld, mpBaseMaterial, -1) : 0;
  std::memset(apMap, lBase & 0xFF, lTexels);
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  // Without layers nothing would be drawn into the target: the map is the base material's
  // already, so no target is made for it.
  if (!pLowLevel || mvBlendLayers.empty()) return;

  iTexture* pTexture = mpGraphics->CreateTexture("TerrainPhysicsGen", eTextureType_2D, eTextureUsage_RenderTarget);
  iFrameBuffer* pFrameBuffer = mpGraphics->CreateFrameBuffer("TerrainPhysicsGen");
  bool bValid = pTexture && pFrameBuffer;
  if (bValid) {
    pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
    bValid = pTexture->CreateFromRawData(cVector3l(avSize.x, avSize.y, 1), ePixelFormat_RGBA, nullptr);
  }
  if (bValid) {
    pFrameBuffer->SetTexture2D(0, pTexture, 0);
    bValid = pFrameBuffer->CompileAndValidate();
  }
  if (bValid) {
    // The weight texture as it is, through a program that samples it.
    cPrepParserVarContainer defines;
    for (const char* sDefine : {"UseUv", "UseColor", "UseDiffuse"}) defines.Add(sDefine);
    iGpuProgram* pProgram =
        mpGraphics->CreateGpuProgramFromShaders("TerrainPhysicsGen", "cache_terrain_vtx.vksl", "base_frag.vksl", &defines);
    // What was bound before is bound again: the screen when a map loads, a caller's own target
    // otherwise.
    iFrameBuffer* pPrevious = pLowLevel->GetCurrentFrameBuffer();
    pLowLevel->SetBlendActive(false);
    pLowLevel->SetDepthTestActive(false);
    pLowLevel->SetIdentityMatrix(eMatrix_ModelView);
    pLowLevel->SetIdentityMatrix(eMatrix_Texture);
    const cVector2f vSize(static_cast<float>(avSize.x), static_cast<float>(avSize.y));
    pLowLevel->SetOrthoProjection(vSize, -100, 100);
    for (unsigned int i = 0; i < 16; ++i) pLowLevel->SetTexture(i, nullptr);
    pLowLevel->SetCurrentFrameBuffer(pFrameBuffer, cVector2l(0, 0), avSize);
    if (pProgram) {
      pProgram->GetVariableAsId("a_mtxModelViewProjection", kPhysicsGenMvpVar);
      // The device's orthographic projection: y = 0 at the top.
      const cMatrixf mtxProj(2.0f / vSize.x, 0, 0, -1, 0, -2.0f / vSize.y, 0, 1, 0, 0, -2.0f / 200, 0, 0, 0, 0, 1);
      pLowLevel->SetCurrentGpuProgram(pProgram);
      pProgram->SetMatrixf(kPhysicsGenMvpVar, mtxProj);
    }
    for (int l = 0; l < static_cast<int>(mvBlendLayers.size()); ++l)
      AddBlendLayerToPhysicsMaterialMap(apMap, vRGBA.data(), avSize, mvBlendLayers[static_cast<size_t>(l)].get(), apWorld);
    pLowLevel->SetCurrentGpuProgram(nullptr);
    pLowLevel->SetCurrentFrameBuffer(pPrevious);
    if (pProgram) mpGraphics->DestroyGpuProgram(pProgram);
  }
  if (pTexture) mpGraphics->DestroyTexture(pTexture);
  if (pFrameBuffer) mpGraphics->DestroyFrameBuffer(pFrameBuffer);
}

void cTerrain::AddBlendLayerToPhysicsMaterialMap(unsigned char* apMap, unsigned char* apRGBA, const cVector2l& avSize,
                                                 cTerrainBlendLayer* apLayer, iPhysicsWorld* apWorld) {
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  pLowLevel->SetTexture(0, apLayer->mpWeightTexture);
  // Texture row 0 lands in the frame buffer's bottom row, which the read-back returns first: the
  // map comes out in the weight texture's (the height map's) row order.
  pLowLevel->DrawQuadRectUVColor(cVector3f(0, 0, 0), cVector2f(static_cast<float>(avSize.x), static_cast<float>(avSize.y)),
                                 cVector2f(0, 1), cVector2f(1, 0), cColor(1, 1, 1, 1));
  pLowLevel->ReadPixelsColor(apRGBA, cVector2l(0, 0), avSize);
  int vIds[4];
  for (int i = 0; i < 4; ++i)
    vIds[i] = apLayer->mvMaterials[static_cast<size_t>(i)] ? PhysicsMaterialId(apWorld, apLayer->mvMaterials[static_cast<size_t>(i)], i) : -1;
  ClaimTerrainPhysicsTexels(apMap, apRGBA, static_cast<size_t>(avSize.x) * static_cast<size_t>(avSize.y), vIds);
}

}  // namespace vyke
