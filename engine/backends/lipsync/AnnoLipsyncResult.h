#pragma once

#include <memory>
#include <vector>

#include "engine/backends/lipsync/AnnoToolkit.h"
#include "engine/sound/LipsyncResult.h"

namespace vyke {

// The phoneme index of a label (case-sensitive); 39 for any other label, the empty one included.
int AnnoPhonemeIndex(const char* asLabel);

// One articulation: a copied frame, or one record of its result's phoneme list (valid while the
// list is unchanged).
class cAnnoArticulation : public iArticulation {
 public:
  explicit cAnnoArticulation(const anno::tArticulationFrame& aFrame) : mFrame(aFrame) {}
  explicit cAnnoArticulation(const anno::tPhonemeRecord* apRecord) : mpRecord(apRecord) {}

  float GetStartTime() const override;
  float GetEndTime() const override;
  int GetEntryNum() const override;
  int GetEntryPhoneme(int alIdx) const override;
  float GetEntryWeight(int alIdx) const override;

  // The frame the lipsync cache stores: labels cut at their first NUL.
  anno::tArticulationFrame ToCacheFrame() const;

 private:
  anno::tArticulationFrame mFrame;
  const anno::tPhonemeRecord* mpRecord = nullptr;
};

// A lipsync result on the toolkit, from an analysis (a phoneme list, optionally built into
// frames) or from the lipsync cache (frames only). Owned by the caller of the back end.
class cAnnoLipsyncResult : public iLipsyncResult {
 public:
  // Empty name and path, an empty phoneme list of kind 2, 30 frames per second.
  cAnnoLipsyncResult();
  // One copied articulation per frame.
  cAnnoLipsyncResult(const tString& asName, const tWString& asPath, const std::vector<anno::tArticulationFrame>& avFrames);
  ~cAnnoLipsyncResult() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  void Clear() override;
  float GetMouthShapeAtTime(float afTime, iArticulation** apCurrent, iArticulation** apNext) override;
  float GetTotalLength() const override;
  bool IsValid() const override { return mbValid; }
  void BuildFrames(int alFramesPerSecond) override;

  anno::cPhonemeList* GetPhonemeList() const { return mpPhonemes.get(); }
  int GetFramesPerSecond() const { return mlFramesPerSecond; }
  int GetArticulationNum() const;
  cAnnoArticulation* GetArticulation(int alIdx) const;

 private:
  void BuildArticulations() const;

  std::unique_ptr<anno::cArticulationBuilder> mpBuilder;
  std::unique_ptr<anno::cPhonemeList> mpPhonemes;
  // Built on demand by the const queries as well.
  mutable std::vector<std::unique_ptr<cAnnoArticulation>> mvArticulations;
  mutable bool mbBuilt = false;
  bool mbValid = true;
  int mlFramesPerSecond = 30;
};

}  // namespace vyke
