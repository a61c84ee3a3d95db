#pragma once

// The terrain brushes: a round falloff kernel, optional fractal noise and a hardness, combined
// into one terrain layer texel by texel per application. A drag collects the union of its
// applications into the stroke rectangle, which becomes one stroke record. Each brush belongs to
// the layered sub-mode that created it; its kernel and work images are made and freed through the
// sub-mode's data-map helper.

#include <vector>

#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdTerrain;
class cEdViewportDrawData;
class cHeightMap;
class iEdTerrainLayer;
class iEdTerrainBrushPane;
class iEdTerrainLayerStroke;
class iTerrainEditSubModeLayered;

class iEdTerrainBrush {
 public:
  iEdTerrainBrush(iTerrainEditSubModeLayered* apSubMode, const tWString& asName, float afDefaultHardness,
                  float afStrengthFactor);
  virtual ~iEdTerrainBrush();
  iEdTerrainBrush(const iEdTerrainBrush&) = delete;
  iEdTerrainBrush& operator=(const iEdTerrainBrush&) = delete;

  tEdTerrainDataMap* GetKernelImage() const { return mpKernelImage; }
  // The kernel's width in texels, 0 before the first build.
  int GetKernelSize() const;
  // The clipping bound of applications.
  virtual int GetLayerSize() = 0;
  // False when the brush only sampled or there is no layer; else the stroke has begun with one application.
  bool StartStroke();
  virtual void OnStrokeStart() {}
  virtual bool TrySample() { return false; }
  void ApplyAtBrushPosition();
  void ApplyToRegion(iEdTerrainLayer* apLayer, const cVector2l& avStart, const cVector2l& avKernelOffset,
                     const cVector2l& avSize);
  // The stroke record of everything painted since StartStroke; the caller owns it.
  iEdTerrainLayerStroke* EndStroke();
  virtual void Reset();
  // Rebuilds the kernel when it is dirty (or always with abForce) and its texel size or settings changed.
  void UpdateKernel(bool abForce);
  // Has every pane of the brush bring its value ranges up to date.
  void UpdatePaneRanges();
  void UpdateNoiseMap();
  // Frees the kernel and work images through the helper.
  void DestroyImages();
  // The outline around the brush position with the viewport's terrain-following program bound: a
  // yellow inner and a green outer circle, drawn at height 0 so that the program lays them on the
  // terrain.
  virtual void Draw(const cEdViewportDrawData* apData, const cVector3f& avPos);

  // Each is held to its range (inner 0..outer, outer ≥ inner, exponent 0.01..5).
  void SetInnerRadius(float afX, bool abNotify);
  void SetOuterRadius(float afX, bool abNotify);
  void SetFalloffExponent(float afX, bool abNotify);
  void SetNoiseOctaves(int alX);
  void SetNoiseFrequency(float afX);
  float GetInnerRadius() const { return mfInnerRadius; }
  float GetOuterRadius() const { return mfOuterRadius; }
  float GetFalloffExponent() const { return mfFalloffExponent; }
  bool IsKernelDirty() const { return mbKernelDirty; }

  const tWString& GetName() const { return msName; }
  // The settings panes showing this brush (one in the program), which add and remove themselves;
  // a brush that goes first has them forget it.
  const std::vector<iEdTerrainBrushPane*>& GetPanes() const { return mvPanes; }
  void AddPane(iEdTerrainBrushPane* apPane) { mvPanes.push_back(apPane); }
  void RemovePane(iEdTerrainBrushPane* apPane) { std::erase(mvPanes, apPane); }
  float mfHardness = 0;
  bool mbNoiseActive = false;
  float mfNoiseSampleSpacing = 1.0f / 60;
  cFractalNoiseParams mNoiseParams;

  // The brush of the application in progress, for the per-texel rules.
  static iEdTerrainBrush* GetCurrentBrush() { return mpCurrentBrush; }
  // The stroke rectangle of the drag in progress.
  static const cVector2l& GetStrokeMin() { return mvStrokeMin; }
  static const cVector2l& GetStrokeMax() { return mvStrokeMax; }

 protected:
  virtual void CreateKernelImage(int alSize);
  virtual void CreateWorkImage(const cVector2l& avSize);
  // Combines the kernel, read from avKernelOffset, into the work image over avSize.
  virtual void CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart, const cVector2l& avKernelOffset,
                             const cVector2l& avSize) = 0;
  cEdTerrain* GetTerrain() const;
  float Strength() const { return mfHardness * mfStrengthFactor; }
  bool SetRange(float& afMember, float afX, bool abNotify);

  iTerrainEditSubModeLayered* mpSubMode;
  iEdTerrainDataMapHelper* mpHelper = nullptr;
  std::vector<iEdTerrainBrushPane*> mvPanes;
  tWString msName;
  tEdTerrainDataMap* mpKernelImage = nullptr;
  tEdTerrainDataMap* mpWorkImage = nullptr;
  bool mbKernelDirty = true;
  float mfInnerRadius = 0;
  float mfOuterRadius = 0;
  float mfFalloffExponent = 1;
  float mfBuiltInnerRadius = -1;
  float mfBuiltOuterRadius = -1;
  float mfBuiltFalloffExponent = -1;
  float mfDefaultHardness;
  float mfStrengthFactor;

  static iEdTerrainBrush* mpCurrentBrush;
  static cVector2l mvStrokeMin;
  static cVector2l mvStrokeMax;
};

// ---- Height map ----

class iEdHeightMapBrush : public iEdTerrainBrush {
 public:
  using iEdTerrainBrush::iEdTerrainBrush;
  int GetLayerSize() override;
  void Reset() override;
  // The new height of a texel of height afH (0..1) under kernel weight afW and noise afNoise.
  virtual float CombineValue(float afH, float afW, float afNoise) = 0;

  // A fraction of the terrain's maximum height.
  float mfHeightValue = 0.1f;

 protected:
  void CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart, const cVector2l& avKernelOffset,
                     const cVector2l& avSize) override;
};

class cEdHeightMapRaiseBrush : public iEdHeightMapBrush {
 public:
  explicit cEdHeightMapRaiseBrush(iTerrainEditSubModeLayered* apSubMode)
      : iEdHeightMapBrush(apSubMode, u"Raise/Lower", 0.5f, 1.0f) {}
  float CombineValue(float afH, float afW, float afNoise) override;
  // Adds a yellow line up from the terrain as long as the height value.
  void Draw(const cEdViewportDrawData* apData, const cVector3f& avPos) override;
};

class cEdHeightMapFlattenBrush : public iEdHeightMapBrush {
 public:
  explicit cEdHeightMapFlattenBrush(iTerrainEditSubModeLayered* apSubMode)
      : iEdHeightMapBrush(apSubMode, u"Flatten", 0.1f, 0.1f) {}
  float CombineValue(float afH, float afW, float afNoise) override;
  // With the sample request raised, takes the height under the brush as its target instead of
  // painting, releases the pane's "Sample" toggle and has the pane show the new height.
  bool TrySample() override;
  // Adds, in flat yellow, a line from the brush position to the target height and the inner circle
  // at that height.
  void Draw(const cEdViewportDrawData* apData, const cVector3f& avPos) override;
  // Set by the pane's "Sample" toggle.
  bool mbSampleRequested = false;
};

class iEdHeightMapFilterBrush : public iEdHeightMapBrush {
 public:
  iEdHeightMapFilterBrush(iTerrainEditSubModeLayered* apSubMode, const tWString& asName, float afDefaultHardness,
                          float afStrengthFactor);
  ~iEdHeightMapFilterBrush() override;
  void BuildFilterTaps();
  virtual std::vector<float> CreateTaps() = 0;
  const std::vector<float>& GetTaps() const { return mvTaps; }

 protected:
  void CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart, const cVector2l& avKernelOffset,
                     const cVector2l& avSize) override;

  std::vector<float> mvTaps;
  int mlTapHalfWidth = 0;
  cHeightMap* mpTempMap;
};

class cEdHeightMapSmoothBrush : public iEdHeightMapFilterBrush {
 public:
  explicit cEdHeightMapSmoothBrush(iTerrainEditSubModeLayered* apSubMode)
      : iEdHeightMapFilterBrush(apSubMode, u"Smooth", 0.1f, 0.1f) {}
  float CombineValue(float afH, float afW, float afNoise) override {
    (void)afW, (void)afNoise;
    return afH;
  }
  std::vector<float> CreateTaps() override;
};

// ---- Bitmaps ----

class iEdTerrainBitmapBrush : public iEdTerrainBrush {
 public:
  using iEdTerrainBrush::iEdTerrainBrush;
  int GetLayerSize() override;
  // Changes the four bytes of a work texel under the kernel byte alKernel.
  virtual void CombineTexel(unsigned char* apTexel, unsigned char alKernel) = 0;

 protected:
  void CreateKernelImage(int alSize) override;
  void CombineKernel(iEdTerrainLayer* apLayer, const cVector2l& avStart, const cVector2l& avKernelOffset,
                     const cVector2l& avSize) override;
};

class iEdBlendLayerBrush : public iEdTerrainBitmapBrush {
 public:
  using iEdTerrainBitmapBrush::iEdTerrainBitmapBrush;
  void CombineTexel(unsigned char* apTexel, unsigned char alKernel) override;
  virtual float CombineChannel(float afDest, float afKernel) = 0;
  // The channel the sub-mode paints.
  int mlChannel = 0;
};

class cEdTextureBrushAdd : public iEdBlendLayerBrush {
 public:
  explicit cEdTextureBrushAdd(iTerrainEditSubModeLayered* apSubMode)
      : iEdBlendLayerBrush(apSubMode, u"Add", 1.0f, 0.1f) {}
  float CombineChannel(float afDest, float afKernel) override { return afDest + afKernel * Strength(); }
};

class cEdTextureBrushErase : public iEdBlendLayerBrush {
 public:
  explicit cEdTextureBrushErase(iTerrainEditSubModeLayered* apSubMode)
      : iEdBlendLayerBrush(apSubMode, u"Erase", 1.0f, 0.1f) {}
  float CombineChannel(float afDest, float afKernel) override { return afDest - afKernel * Strength(); }
};

class iEdDiffuseColorBlendBrush : public iEdTerrainBitmapBrush {
 public:
  using iEdTerrainBitmapBrush::iEdTerrainBitmapBrush;
  cColor mPaintColor = cColor(1, 1, 1, 1);
};

class cEdDiffuseColorBlendBrushReplace : public iEdDiffuseColorBlendBrush {
 public:
  explicit cEdDiffuseColorBlendBrushReplace(iTerrainEditSubModeLayered* apSubMode)
      : iEdDiffuseColorBlendBrush(apSubMode, u"Paint", 0.1f, 1.0f) {}
  void CombineTexel(unsigned char* apTexel, unsigned char alKernel) override;
};

class cEdDiffuseColorBlendBrushAdd : public iEdDiffuseColorBlendBrush {
 public:
  explicit cEdDiffuseColorBlendBrushAdd(iTerrainEditSubModeLayered* apSubMode)
      : iEdDiffuseColorBlendBrush(apSubMode, u"Add", 0.1f, 1.0f) {}
  void CombineTexel(unsigned char* apTexel, unsigned char alKernel) override;
};

}  // namespace vyke
