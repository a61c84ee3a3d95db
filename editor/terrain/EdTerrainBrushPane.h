#pragma once

// The settings pane of a terrain brush: inner and outer radius, falloff exponent with a drawn
// preview of the falloff curve, and hardness; the height-map brushes add a height and the noise
// settings, the flatten brush a "Sample" toggle, the colour brushes a colour. The pane writes
// straight into its brush; none of its edits is an undo step.

#include "editor/framework/EdWindow.h"

namespace vyke {

class cBitmap;
class cEdInputBool;
class cEdInputColor;
class cEdInputNumber;
class cEdTerrain;
class cGuiMessageData;
class cWidgetButton;
class cWidgetImage;
class cGuiGfxElement;
class iEdTerrainBrush;
class iTexture;

class iEdTerrainBrushPane : public iEdPane {
 public:
  static constexpr int kPreviewWidth = 128;
  static constexpr int kPreviewHeight = 32;

  iEdTerrainBrushPane(iEditor* apEditor, iEdTerrainBrush* apBrush);
  ~iEdTerrainBrushPane() override;

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;
  // Called after the brush's settings change; the height panes set their height range here.
  virtual void UpdateValueRanges() {}
  // Draws the falloff curve of the brush's exponent into the preview bitmap and texture.
  void DrawFalloffPreview();

  iEdTerrainBrush* GetBrush() const { return mpBrush; }
  // The brush went first (the editor's shutdown): nothing is left to write into.
  void ForgetBrush() { mpBrush = nullptr; }
  cEdInputNumber* GetInnerRadiusInput() const { return mpInnerRadius; }
  cEdInputNumber* GetOuterRadiusInput() const { return mpOuterRadius; }
  cEdInputNumber* GetFalloffInput() const { return mpFalloff; }
  cEdInputNumber* GetHardnessInput() const { return mpHardness; }
  cEdInputBool* GetNoiseInput() const { return mpNoise; }
  cEdInputNumber* GetOctavesInput() const { return mpOctaves; }
  cEdInputNumber* GetFrequencyInput() const { return mpFrequency; }
  const cBitmap* GetPreviewBitmap() const { return mpPreviewBitmap; }
  cWidgetImage* GetPreviewImage() const { return mpPreviewImage; }
  const iTexture* GetPreviewTexture() const { return mpPreviewTexture; }

 protected:
  // The editor terrain whose maximum height the height panes use; null without a map.
  cEdTerrain* GetTerrain() const;
  // The y just below the last row laid out.
  float mfNextY = 0;

  iEdTerrainBrush* mpBrush;
  cEdInputNumber* mpInnerRadius = nullptr;
  cEdInputNumber* mpOuterRadius = nullptr;
  cEdInputNumber* mpFalloff = nullptr;
  cWidgetImage* mpPreviewImage = nullptr;
  cBitmap* mpPreviewBitmap = nullptr;
  iTexture* mpPreviewTexture = nullptr;
  cGuiGfxElement* mpPreviewGfx = nullptr;
  cEdInputNumber* mpHardness = nullptr;
  cEdInputBool* mpNoise = nullptr;
  cEdInputNumber* mpOctaves = nullptr;
  cEdInputNumber* mpFrequency = nullptr;
  bool mbAdjustingRange = false;
};

// The texture add and erase brushes.
class iEdTextureBrushPane : public iEdTerrainBrushPane {
 public:
  using iEdTerrainBrushPane::iEdTerrainBrushPane;
};

class cEdHeightMapSmoothBrushPane : public iEdTerrainBrushPane {
 public:
  using iEdTerrainBrushPane::iEdTerrainBrushPane;
};

class iEdDiffuseColorBlendBrushPane : public iEdTerrainBrushPane {
 public:
  using iEdTerrainBrushPane::iEdTerrainBrushPane;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;
  cEdInputColor* GetColorInput() const { return mpColor; }

 private:
  cEdInputColor* mpColor = nullptr;
};

// "Height" in world units (the brush keeps it as a fraction of the terrain's maximum height) and
// the brush noise.
class iEdHeightMapBrushPane : public iEdTerrainBrushPane {
 public:
  using iEdTerrainBrushPane::iEdTerrainBrushPane;
  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void OnRefresh() override;
  void UpdateValueRanges() override;
  cEdInputNumber* GetHeightInput() const { return mpHeight; }

 protected:
  // The lowest height the pane offers, as a factor of the maximum height.
  virtual float GetMinHeightFactor() const = 0;
  cEdInputNumber* mpHeight = nullptr;
};

class cEdHeightMapRaiseBrushPane : public iEdHeightMapBrushPane {
 public:
  using iEdHeightMapBrushPane::iEdHeightMapBrushPane;

 protected:
  float GetMinHeightFactor() const override { return -1; }
};

class cEdHeightMapFlattenBrushPane : public iEdHeightMapBrushPane {
 public:
  using iEdHeightMapBrushPane::iEdHeightMapBrushPane;
  // "Sample" beside "Height"; the key H presses it as a click would, while it is shown.
  void OnCreateLayout() override;
  // True once for each press of "Sample", which is released again.
  bool ConsumeSampleRequest();
  cWidgetButton* GetSampleButton() const { return mpSample; }

 protected:
  float GetMinHeightFactor() const override { return 0; }

 private:
  static bool SampleCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
  cWidgetButton* mpSample = nullptr;
};

// The pane of the brush's kind; the caller owns it.
iEdTerrainBrushPane* CreateTerrainBrushPane(iEditor* apEditor, iEdTerrainBrush* apBrush);

}  // namespace vyke
