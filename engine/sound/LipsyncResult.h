#pragma once

// iLipsyncResult: the phonemes recognised in a stretch of speech, as a time line of
// articulations, each a set of weighted phonemes. A resource with user counts, released
// through the manager that handed it out; made by the lipsync back end.

#include "engine/resources/ResourceBase.h"

namespace vyke {

class iArticulation {
 public:
  virtual ~iArticulation() = default;
  virtual float GetStartTime() const = 0;
  virtual float GetEndTime() const = 0;
  virtual int GetEntryNum() const = 0;
  // Phoneme numbers 0 to 38 are the ones mouth shapes are made for.
  virtual int GetEntryPhoneme(int alIdx) const = 0;
  virtual float GetEntryWeight(int alIdx) const = 0;
};

class iLipsyncResult : public iResourceBase {
 public:
  iLipsyncResult(const tString& asName, const tWString& asFullPath) : iResourceBase(asName, asFullPath, false) {}

  virtual void Clear() = 0;
  virtual float GetTotalLength() const = 0;
  // The fraction of the way through the articulation at afTime; both outputs are null when the
  // result is empty.
  virtual float GetMouthShapeAtTime(float afTime, iArticulation** apCurrent, iArticulation** apNext) = 0;
};

}  // namespace vyke
