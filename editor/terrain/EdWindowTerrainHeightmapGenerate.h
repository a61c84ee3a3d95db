#pragma once

// cEdWindowTerrainHeightmapGenerate: a pop-up that fills a height map of the terrain's size from
// one of three generators (a constant, fractal noise or a sum of sines), shows it in grey and
// writes it into the terrain's height map as one undoable stroke. The generators below fill a
// height map from a parameter block made from the window's inputs.

#include <memory>
#include <vector>

#include "editor/framework/EdWindow.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdTerrain;
class cGenerate;
class cGuiGfxElement;
class cHeightMap;
class cWidgetButton;
class cWidgetImage;
class iTexture;
class iWidget;

class iGenerator {
 public:
  enum eKind { eKind_Flat = 0, eKind_Noise = 1, eKind_Sine = 2 };

  explicit iGenerator(int alKind) : mlKind(alKind) {}
  // The window owns its generators through pointers to this base, so they are deleted through it.
  virtual ~iGenerator() = default;

  // Heights are kept within [0, 1], where 1 is the terrain's max height.
  virtual void Generate(cHeightMap* apMap, const void* apBlock);
  // The value of one texel before it is mapped to a height (v × 0.5 + 0.5).
  virtual float GetValue(const cVector2f& avPos, const void* apBlock) = 0;
  int GetKind() const { return mlKind; }

 private:
  int mlKind;
};

class cGeneratorFlat : public iGenerator {
 public:
  cGeneratorFlat() : iGenerator(eKind_Flat) {}
  // The block is one float, the height.
  void Generate(cHeightMap* apMap, const void* apBlock) override;
  float GetValue(const cVector2f& avPos, const void* apBlock) override;
};

struct cGeneratorNoiseBlock;

class cGeneratorNoise : public iGenerator {
 public:
  cGeneratorNoise() : iGenerator(eKind_Noise) {}
  // The block is a cGeneratorNoiseBlock.
  float GetValue(const cVector2f& avPos, const void* apBlock) override;
};

class cGeneratorSine : public iGenerator {
 public:
  cGeneratorSine() : iGenerator(eKind_Sine) {}
  // The block is six floats: frequency and amplitude of the first, second and third wave.
  float GetValue(const cVector2f& avPos, const void* apBlock) override;
};

class cEdWindowTerrainHeightmapGenerate : public iEdPopUp {
 public:
  static constexpr const char16_t* kName = u"Generate Heightmap";

  cEdWindowTerrainHeightmapGenerate(iEditor* apEditor, cEdTerrain* apTerrain);
  ~cEdWindowTerrainHeightmapGenerate() override;

  void OnCreateLayout() override;
  bool OnInputValueChange(iEdInput* apInput) override;
  void UpdatePreview();
  void ApplyToTerrain();

  cHeightMap* GetPreviewHeightMap() const { return mpPreviewMap; }
  cEdInputEnum* GetTypeInput() const { return mpType; }
  iWidget* GetGroup(int alIdx) const { return mvGroups[static_cast<size_t>(alIdx)]; }
  cEdInputNumber* GetHeightInput() const { return mpHeight; }
  cEdInputEnum* GetNoiseTypeInput() const { return mpNoiseType; }
  cEdInputNumber* GetOctavesInput() const { return mpOctaves; }
  cEdInputNumber* GetOctaveMulInput() const { return mpOctaveMul; }
  cEdInputNumber* GetStartFreqInput() const { return mpStartFreq; }
  cEdInputNumber* GetStartAmplInput() const { return mpStartAmpl; }
  cEdInputBool* GetUseAbsInput() const { return mpUseAbs; }
  // Frequency (0) and amplitude (1) of wave 0, 1 or 2.
  cEdInputNumber* GetSineInput(int alWave, int alWhich) const {
    return mvSine[static_cast<size_t>(alWave * 2 + alWhich)];
  }
  cWidgetImage* GetPreviewImage() const { return mpPreview; }
  cWidgetButton* GetApplyButton() const { return mpApply; }

 private:
  static bool ApplyCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);

  cEdTerrain* mpTerrain;
  cHeightMap* mpPreviewMap = nullptr;
  iTexture* mpPreviewTexture = nullptr;
  cGuiGfxElement* mpPreviewGfx = nullptr;
  bool mbSizePreview = true;
  cEdInputEnum* mpType = nullptr;
  std::vector<iWidget*> mvGroups;
  std::vector<std::unique_ptr<iGenerator>> mvGenerators;
  cEdInputNumber* mpHeight = nullptr;
  cEdInputEnum* mpNoiseType = nullptr;
  cEdInputNumber* mpOctaves = nullptr;
  cEdInputNumber* mpOctaveMul = nullptr;
  cEdInputNumber* mpStartFreq = nullptr;
  cEdInputNumber* mpStartAmpl = nullptr;
  cEdInputBool* mpUseAbs = nullptr;
  std::vector<cEdInputNumber*> mvSine;
  cWidgetImage* mpPreview = nullptr;
  cWidgetButton* mpApply = nullptr;
};

}  // namespace vyke
