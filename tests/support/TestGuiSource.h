/*
 * Answers the renderer's getters from public fields that a test can change at any time, and stores
 * what the setters and draw calls pass in. Nothing is drawn: DrawAll and Render only update the
 * record, which accumulates over the object's life.
 */
#pragma once

// A GUI set stand-in for tests of the scene and the renderers: a fixed virtual size and clear
// colour, and a record of what the renderer asked of it.

#include <vector>

#include "engine/scene/GuiSetRenderSource.h"

namespace vyke::test {

class cTestGuiSource : public iGuiSetRenderSource {
 public:
  explicit cTestGuiSource(const cVector2f& avSize = cVector2f(1024, 1024), const cColor& aClear = cColor(0, 0, 0, 1),
                          const tString& asName = "TestSet")
      : msName(asName), mvSize(avSize), mClearColor(aClear) {}

  const tString& GetName() const override { return msName; }
  const cVector2f& GetVirtualSize() const override { return mvSize; }
  const cColor& GetRenderClearColor() const override { return mClearColor; }
  bool Is3D() const override { return mbIs3D; }
  int GetDrawPriority() const override { return mlPriority; }
  void SetRenderToTexture(bool abX) override { mbToTexture = abX; }
  void SetTexturePixelMapping(const cVector2f& avPos, const cVector2f& avSize, float afScale) override {
    mvPixelPos = avPos;
    mvPixelSize = avSize;
    mfScale = afScale;
  }
  // One entry per call, so the vector's size is also the number of DrawAll calls.
  void DrawAll(float afTimeStep) override { mvDrawTimes.push_back(afTimeStep); }
  void Render(cFrustum* apFrustum) override {
    ++mlRenders;
    // The flag is read at the time of the call: three renders with it on only for the last give
    // mlRenders 3 and mlTextureRenders 1.
    if (mbToTexture) ++mlTextureRenders;
    if (mpOrder) mpOrder->push_back(this);
    mpLastFrustum = apFrustum;
  }

  tString msName;
  cVector2f mvSize;
  cColor mClearColor;
  bool mbIs3D = false;
  int mlPriority = 0;
  bool mbToTexture = false;
  cVector2f mvPixelPos = cVector2f(0, 0);
  cVector2f mvPixelSize = cVector2f(0, 0);
  float mfScale = 0;
  std::vector<float> mvDrawTimes;
  int mlRenders = 0;
  int mlTextureRenders = 0;
  cFrustum* mpLastFrustum = nullptr;
  // Not owned and optional. Several sources given the same vector append themselves in turn, which
  // shows their order relative to each other.
  std::vector<const iGuiSetRenderSource*>* mpOrder = nullptr;
};

}  // namespace vyke::test
