#pragma once

// A terrain for the undergrowth tests: a graphics module on a device whose vertex buffers are
// CPU arrays and whose textures take raw data, and a flat (or sloped) height map of its own.

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestTexture.h"

namespace vyke::test {

class cUndergrowthTestDevice : public cRecordingLowLevelGraphics {
 public:
  class cRawTexture : public cTestTexture {
   public:
    explicit cRawTexture(const tString& asName) : cTestTexture(1, asName) {}
    bool CreateFromRawData(const cVector3l& avSize, ePixelFormat, const unsigned char*) override {
      mvSize = avSize;
      return true;
    }
  };
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cVertexBufferCpu(aDrawType);
  }
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cRawTexture(asName);
  }
};

class cUndergrowthTestTerrain {
 public:
  // A map of alMapSize texels of afUnitSize, all of value afValue, max height 10.
  cUndergrowthTestTerrain(int alMapSize, float afUnitSize, float afGridSize, float afValue = 0.5f) {
    cLogCapture quiet;
    mGraphics.Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
    mpTerrain = std::make_unique<cTerrain>(4, 8, nullptr, &mGraphics, nullptr);
    mpTerrain->mpHeightMap = mGraphics.CreateHeightMap();
    mpTerrain->mpHeightMap->SetSize(cVector2l(alMapSize, alMapSize));
    mpTerrain->mpHeightMap->Fill(afValue);
    mpTerrain->SetHeightMap(mpTerrain->mpHeightMap, false);
    mpTerrain->SetUnitSize(afUnitSize);
    mpTerrain->SetMaxHeight(10);
    mpTerrain->SetUndergrowthGridSize(afGridSize);
  }
  cTerrain* operator->() const { return mpTerrain.get(); }
  cTerrain* Get() const { return mpTerrain.get(); }

  // A material with a one-triangle base mesh: (0, 0, 0), (1, 0, 0), (0, 1, 0).
  cUndergrowthMaterial* MakeMaterial(const tString& asName, float afDensity) {
    cUndergrowthMaterial* pMaterial = mpTerrain->CreateUndergrowthMaterial(asName);
    auto pMesh = std::make_unique<cUndergrowthBaseMesh>(3);
    pMesh->mvPositions = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)};
    pMesh->mvTexCoords = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)};
    pMesh->mvIndices = {0, 1, 2};
    pMaterial->SetBaseMesh(std::move(pMesh));
    pMaterial->mfMaxDensity = afDensity;
    return pMaterial;
  }

  cUndergrowthTestDevice mDevice;
  cGraphics mGraphics{&mDevice, nullptr};
  std::unique_ptr<cTerrain> mpTerrain;
};

}  // namespace vyke::test
