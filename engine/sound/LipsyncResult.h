#pragma once

// iLipsyncResult: the phonemes recognised in a stretch of speech, as a time line of
// articulations, each a set of weighted phonemes. A resource with user counts, released
// through the manager that handed it out; made by the lipsync back end.

#include "engine/resources/ResourceBase.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iArticulation {
 public:
  virtual ~iArticulation() = default;
  // Seconds.
  virtual float GetStartTime() const = 0;
  virtual float GetEndTime() const = 0;
  virtual int GetEntryNum() const = 0;
  // Phoneme numbers 0 to 38 are the ones mouth shapes are made for; 39 is any other label.
  virtual int GetEntryPhoneme(int alIdx) const = 0;
  // 1 is full weight.
  virtual float GetEntryWeight(int alIdx) const = 0;

  int GetPhonemeNum() const { return GetEntryNum(); }
  void GetPhoneme(int* apPhoneme, float* apWeight, int alIdx) const {
    if (apPhoneme) *apPhoneme = GetEntryPhoneme(alIdx);
    if (apWeight) *apWeight = GetEntryWeight(alIdx);
  }
};

class iLipsyncResult : public iResourceBase, public iScriptableBaseClass {
 public:
  iLipsyncResult(const tString& asName, const tWString& asFullPath) : iResourceBase(asName, asFullPath, false) {}

  tString GetScriptableClassName() const override { return "iLipsyncResult"; }
  virtual void Clear() = 0;
  // Seconds.
  virtual float GetTotalLength() const = 0;
  // The fraction of the way through the current articulation at afTime (below 0 before the
  // first, above 1 after the last); both outputs are null when the result is empty.
  virtual float GetMouthShapeAtTime(float afTime, iArticulation** apCurrent, iArticulation** apNext) = 0;
  virtual bool IsValid() const { return true; }
  // Rebuilds the articulations as frames of a fixed rate.
  virtual void BuildFrames(int alFramesPerSecond) { (void)alFramesPerSecond; }
};

}  // namespace vyke
