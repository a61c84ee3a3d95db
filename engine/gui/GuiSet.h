#pragma once

// cGuiSet: one independent screen of the GUI. In this least form it holds what the viewports and
// the renderer's GUI texture cache use of it: its name, virtual screen, 2D or 3D placement, draw
// priority, the colour a texture region is cleared to, and the pixel mapping of a texture draw.
// Widgets and the draw queue come with the rest of the GUI.

#include "engine/scene/GuiSetRenderSource.h"

namespace vyke {

class cGui;

class cGuiSet : public iGuiSetRenderSource {
 public:
  // The virtual size starts at the given screen size.
  cGuiSet(const tString& asName, cGui* apGui, const cVector2f& avScreenSize);
  ~cGuiSet() override = default;
  cGuiSet(const cGuiSet&) = delete;
  cGuiSet& operator=(const cGuiSet&) = delete;

  const tString& GetName() const override { return msName; }
  cGui* GetGui() const { return mpGui; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }

  void SetVirtualSize(const cVector2f& avSize, float afMinZ, float afMaxZ, const cVector2f& avOffset);
  const cVector2f& GetVirtualSize() const override { return mvVirtualSize; }
  const cVector2f& GetVirtualSizeOffset() const { return mvVirtualSizeOffset; }
  float GetVirtualMinZ() const { return mfVirtualMinZ; }
  float GetVirtualMaxZ() const { return mfVirtualMaxZ; }

  void SetIs3D(bool abX) { mbIs3D = abX; }
  bool Is3D() const override { return mbIs3D; }
  void SetDrawPriority(int alX) { mlDrawPriority = alX; }
  int GetDrawPriority() const override { return mlDrawPriority; }

  void SetRenderClearColor(const cColor& aColor) { mRenderClearColor = aColor; }
  const cColor& GetRenderClearColor() const override { return mRenderClearColor; }

  void SetRenderToTexture(bool abX) override { mbRenderToTexture = abX; }
  bool GetRenderToTexture() const { return mbRenderToTexture; }
  // Ratio = pixel size / virtual size per axis, at most afScale; the pixel offset places the
  // virtual origin at the pixel position.
  void SetTexturePixelMapping(const cVector2f& avPixelPos, const cVector2f& avPixelSize, float afScale) override;
  const cVector2f& GetPixelRatio() const { return mvPixelRatio; }
  const cVector2f& GetPixelOffset() const { return mvPixelOffset; }

  void DrawAll(float afTimeStep) override;
  void Render(cFrustum* apFrustum) override;

 private:
  tString msName;
  cGui* mpGui;
  bool mbActive = true;
  cVector2f mvVirtualSize;
  cVector2f mvVirtualSizeOffset = cVector2f(0, 0);
  float mfVirtualMinZ = -1000;
  float mfVirtualMaxZ = 1000;
  bool mbIs3D = false;
  int mlDrawPriority = 0;
  cColor mRenderClearColor = cColor(0, 0, 0, 1);
  bool mbRenderToTexture = false;
  cVector2f mvPixelRatio = cVector2f(1, 1);
  cVector2f mvPixelOffset = cVector2f(0, 0);
};

}  // namespace vyke
