#pragma once

#include <memory>

#include "engine/system/MathTypes.h"

namespace vyke {

class cFractalNoiseParams;
class cGraphics;
class cNoiseTables;
class cResources;

// The generate module: coherent value and gradient noise and their fractal sums for
// procedural content. Constructed and owned by the engine; not an updateable.
class cGenerate {
 public:
  cGenerate();
  ~cGenerate();

  void Init(cResources* apResources, cGraphics* apGraphics);

  float GetNoiseCosine1D(float afX) const;
  float GetNoiseCosine2D(const cVector2f& avPos) const;
  float GetNoiseCubic1D(float afX) const;
  float GetNoiseCubic2D(const cVector2f& avPos) const;
  float GetNoisePerlin1D(float afX) const;
  float GetNoisePerlin2D(const cVector2f& avPos) const;
  float GetNoisePerlin3D(const cVector3f& avPos) const;

  float FractalNoise1D(float afX, const cFractalNoiseParams& aParams) const;
  float FractalNoise2D(const cVector2f& avPos, const cFractalNoiseParams& aParams) const;
  float FractalNoise3D(const cVector3f& avPos, const cFractalNoiseParams& aParams) const;

  const cNoiseTables& GetNoiseTables() const { return *mpNoiseTables; }
  cResources* GetResources() const { return mpResources; }
  cGraphics* GetGraphics() const { return mpGraphics; }

 private:
  cResources* mpResources = nullptr;
  cGraphics* mpGraphics = nullptr;
  // Set by Init: the engine's module, which logs its exit.
  bool mbModule = false;
  std::unique_ptr<cNoiseTables> mpNoiseTables;
};

}  // namespace vyke
