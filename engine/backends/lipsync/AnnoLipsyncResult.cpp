/*
 * Presents lip-sync data as a list of timed articulations and finds the mouth shape for a playback
 * time. An articulation reads either a phoneme record through a pointer or its own copy of a
 * frame. The result builds the list on first use, from the builder's frames once BuildFrames has
 * run and from the raw phoneme records before that, while a result made from cached frames has its
 * list from the start. mbBuilt tells whether the list is ready, and Clear resets it.
 */
#include "engine/backends/lipsync/AnnoLipsyncResult.h"

#include <cstring>

namespace vyke {

// Returns the label's position in the table, so the order of the entries is part of the contract;
// 39 stands for null or unknown labels. Case matters. Comparing up to 4 characters includes the
// terminator, so "d" does not match "DH" or a longer label that begins with d.
int AnnoPhonemeIndex(const char* asLabel) {
  static const char* const kLabels[39] = {"AA", "AE", "AH", "AO", "AW", "AY", "EY", "EH", "IY", "IH",
                                          "OW", "OY", "UW", "UH", "l",  "r",  "ER", "w",  "y",  "b",
                                          "CH", "d",  "DH", "f",  "g",  "h",  "j",  "k",  "m",  "n",
                                          "NG", "p",  "SH", "s",  "t",  "TH", "v",  "z",  "ZH"};
  if (asLabel == nullptr) return 39;
  for (int i = 0; i < 39; ++i)
    if (std::strncmp(asLabel, kLabels[i], 4) == 0) return i;
  return 39;
}

namespace {

// A frame's label field holds up to 3 characters, not always NUL-ended.
int FrameLabelIndex(const char* apLabel) {
  // The fourth byte stays 0 whatever the field holds, so the lookup gets a terminated string.
  char vLabel[4] = {};
  std::memcpy(vLabel, apLabel, 3);
  return AnnoPhonemeIndex(vLabel);
}

}  // namespace

float cAnnoArticulation::GetStartTime() const {
  return static_cast<float>(mpRecord ? mpRecord->mlStartMs : mFrame.mlStartMs) * 0.001f;
}

float cAnnoArticulation::GetEndTime() const {
  return static_cast<float>(mpRecord ? mpRecord->mlEndMs : mFrame.mlEndMs) * 0.001f;
}

int cAnnoArticulation::GetEntryNum() const { return mpRecord ? 1 : mFrame.mlCount; }

int cAnnoArticulation::GetEntryPhoneme(int alIdx) const {
  // A record is a single entry, so alIdx is ignored here and in GetEntryWeight.
  if (mpRecord) return FrameLabelIndex(mpRecord->msLabel);
  if (alIdx < 0 || alIdx >= mFrame.mlCount) return 39;
  return FrameLabelIndex(mFrame.mvEntries[alIdx].msLabel);
}

float cAnnoArticulation::GetEntryWeight(int alIdx) const {
  // Records store percent while frames store the weight itself: 80 becomes 0.8.
  if (mpRecord) return mpRecord->mfPercent * 0.01f;
  if (alIdx < 0 || alIdx >= mFrame.mlCount) return 0;
  return mFrame.mvEntries[alIdx].mfWeight;
}

anno::tArticulationFrame cAnnoArticulation::ToCacheFrame() const {
  anno::tArticulationFrame frame;
  // Zeroes whatever follows the first terminator, so that equal labels become equal bytes: 'd', 0,
  // 'x', 0 turns into 'd', 0, 0, 0.
  auto cutLabel = [](char* apLabel) {
    bool bEnded = false;
    for (int i = 0; i < 4; ++i) {
      if (bEnded) apLabel[i] = 0;
      else if (apLabel[i] == 0) bEnded = true;
    }
  };
  if (mpRecord) {
    frame.mlCount = 1;
    std::memcpy(frame.mvEntries[0].msLabel, mpRecord->msLabel, 3);
    frame.mvEntries[0].msLabel[3] = 0;
    cutLabel(frame.mvEntries[0].msLabel);
    frame.mvEntries[0].mfWeight = mpRecord->mfPercent * 0.01f;
    frame.mlStartMs = mpRecord->mlStartMs;
    frame.mlEndMs = mpRecord->mlEndMs;
    return frame;
  }
  frame = mFrame;
  for (auto& entry : frame.mvEntries) cutLabel(entry.msLabel);
  return frame;
}

cAnnoLipsyncResult::cAnnoLipsyncResult()
    : iLipsyncResult("", u""), mpPhonemes(std::make_unique<anno::cPhonemeList>(2)) {}

cAnnoLipsyncResult::cAnnoLipsyncResult(const tString& asName, const tWString& asPath,
                                       const std::vector<anno::tArticulationFrame>& avFrames)
    : iLipsyncResult(asName, asPath) {
  for (const anno::tArticulationFrame& frame : avFrames) mvArticulations.emplace_back(new cAnnoArticulation(frame));
  mbBuilt = true;
  mlFramesPerSecond = 1;
  if (!mvArticulations.empty()) {
    const float fLength = mvArticulations[0]->GetEndTime() - mvArticulations[0]->GetStartTime();
    // A first frame without length gives no rate to read.
    if (fLength > 0) mlFramesPerSecond = static_cast<int>(1.0f / fLength);
  }
}

cAnnoLipsyncResult::~cAnnoLipsyncResult() = default;

void cAnnoLipsyncResult::BuildArticulations() const {
  mvArticulations.clear();
  // Frames from the builder take precedence over the records. In the other branch the
  // articulations get the addresses of entries in mpPhonemes, so the list must not be changed
  // while they are in use.
  if (mpBuilder) {
    for (const anno::tArticulationFrame& frame : mpBuilder->GetFrames())
      mvArticulations.emplace_back(new cAnnoArticulation(frame));
  } else if (mpPhonemes) {
    for (const anno::tPhonemeRecord& record : mpPhonemes->mvRecords)
      mvArticulations.emplace_back(new cAnnoArticulation(&record));
  }
  mbBuilt = true;
}

int cAnnoLipsyncResult::GetArticulationNum() const {
  if (!mbBuilt) BuildArticulations();
  return static_cast<int>(mvArticulations.size());
}

cAnnoArticulation* cAnnoLipsyncResult::GetArticulation(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetArticulationNum()) return nullptr;
  return mvArticulations[alIdx].get();
}

float cAnnoLipsyncResult::GetMouthShapeAtTime(float afTime, iArticulation** apCurrent, iArticulation** apNext) {
  if (!mbValid) return 0;
  if (!mbBuilt) BuildArticulations();
  const int n = static_cast<int>(mvArticulations.size());
  if (n == 0) {
    if (apCurrent) *apCurrent = nullptr;
    if (apNext) *apNext = nullptr;
    return 0;
  }
  // Binary search, which relies on the articulations being in time order. Both ends of an
  // articulation count as inside it.
  int lLow = 0, lHigh = n - 1, lFound = 0;
  while (lLow <= lHigh) {
    const int lMiddle = (lLow + lHigh) / 2;
    if (afTime < mvArticulations[lMiddle]->GetStartTime()) {
      lHigh = lMiddle - 1;
    } else if (afTime > mvArticulations[lMiddle]->GetEndTime()) {
      lLow = lMiddle + 1;
    } else {
      lFound = lMiddle;
      break;
    }
  }
  int lNext = lFound + 1 >= n ? n - 1 : lFound + 1;
  // lLow reaches n only when the time lies after the last end; current and next are then both the
  // last articulation.
  if (lLow == n) lFound = lNext = n - 1;
  iArticulation* pCurrent = mvArticulations[lFound].get();
  if (apCurrent) *apCurrent = pCurrent;
  if (apNext) *apNext = mvArticulations[lNext].get();
  const float fLength = pCurrent->GetEndTime() - pCurrent->GetStartTime();
  // An articulation without length is reached at once.
  if (!(fLength > 0)) return afTime < pCurrent->GetStartTime() ? 0.0f : 1.0f;
  // Progress through the articulation: from 1.0 s to 1.5 s, a time of 1.25 s gives 0.5. It is not
  // clamped, so a time after the last end gives more than 1.
  return (afTime - pCurrent->GetStartTime()) / fLength;
}

float cAnnoLipsyncResult::GetTotalLength() const {
  if (!mbValid) return 0;
  if (!mbBuilt) BuildArticulations();
  return mvArticulations.empty() ? 0 : mvArticulations.back()->GetEndTime();
}

void cAnnoLipsyncResult::Clear() {
  if (mpPhonemes) mpPhonemes->Clear();
  mbBuilt = false;
  mvArticulations.clear();
  mpBuilder.reset();
}

void cAnnoLipsyncResult::BuildFrames(int alFramesPerSecond) {
  // A result made from cached frames has no phoneme list, so it keeps the frames it was given.
  if (!mpPhonemes) return;
  mpBuilder = std::make_unique<anno::cArticulationBuilder>();
  mlFramesPerSecond = alFramesPerSecond;
  mpBuilder->SetFrameRate(static_cast<float>(alFramesPerSecond));
  mpBuilder->SetBlend(0.25f);
  mpBuilder->SetMaxWeight(1);
  mpBuilder->Compute(*mpPhonemes);
  mpBuilder->Finish();
  if (!mbBuilt) BuildArticulations();
}

}  // namespace vyke
