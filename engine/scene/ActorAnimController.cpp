/*
 * Drives a mesh entity's animation states from three sources: gesture entries, emotion entries and
 * a lipsync result. Update advances the entries first; then, while a result is held and a complete
 * viseme set was found, it blends the two mouth shapes around the current time into state weights.
 * Entries are made when a name is first played and are reused until the destructor deletes them.
 * mvActiveVisemes remembers which states lipsync switched on, so that the next step or StopLipsync
 * can take them away again.
 */
#include "engine/scene/ActorAnimController.h"

#include <algorithm>
#include <string>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/sound/LipsyncResult.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/SavedClassData.h"

namespace vyke {

namespace {
// Equals the initial mlVisemeSetType, which stays when no complete set is found. mvVisemes is
// empty then, so Update has to return before SetVisemeWeight would index it.
constexpr int kNoLipsync = 3;
// Lipsync starts a little into the result, where the first mouth shape has formed.
constexpr float kLipsyncStartTime = 0.03f;
constexpr float kVisemeFadeOutTime = 0.1f;
constexpr float kMaxVisemeWeight = 2;

// Mouth shape of each phoneme, for the 17, 12 and 9 shape sets.
constexpr int kPhonemeNum = 39;
// The values are zero-based indices into mvVisemes while the state names count from 1: phoneme 1
// gives 5, which is "Visemes_17_6".
constexpr int kVisemes17[kPhonemeNum] = {0,  5,  1,  2,  3,  6,  7,  5,  8,  6,  3,  4,  4,  4,  10, 9,  9,  11, 8,  12,
                                         14, 13, 13, 15, 13, 1,  14, 13, 12, 13, 13, 12, 14, 13, 13, 13, 15, 13, 13};
constexpr int kVisemes12[kPhonemeNum] = {0, 2, 0, 1, 1, 2, 3, 2, 3, 2, 1, 1, 1, 1, 5, 4, 4, 6, 3, 7,
                                         9, 8, 8, 10, 8, 0, 9, 8, 7, 8, 8, 7, 9, 8, 8, 8, 10, 8, 9};
constexpr int kVisemes9[kPhonemeNum] = {0, 2, 0, 1, 1, 2, 3, 2, 3, 2, 1, 1, 1, 1, 5, 4, 4, 6, 3, 8,
                                        6, 7, 7, 8, 7, 0, 6, 7, 8, 7, 7, 8, 6, 7, 7, 7, 8, 7, 6};
}  // namespace

//------------------------------------------------------------------------------------------------
// Entries
//------------------------------------------------------------------------------------------------

void cActorAnimEntry::ApplyToState() {
  // With length 2, fade 0.5 and weight 0.8 the state gets 0.4 at time 0.25, 0.8 at time 1 and 0.4
  // again at time 1.75.
  float fCurve = 1;
  // Without fades the curve is flat: no division by a zero fade time past the end.
  if (mfFadeTime <= 0)
    fCurve = 1;
  else if (mfTime < mfFadeTime)
    fCurve = mfTime / mfFadeTime;
  else if (mfTime > mfLength - mfFadeTime)
    fCurve = (mfLength - mfTime) / mfFadeTime;
  // The state resets its weight when its flag changes, so the flag goes first.
  mpState->SetActive(mfTime < mfLength);
  mpState->SetWeight(fCurve * mfWeight);
}

// The state loops, so an animation shorter than afLength repeats; the end is decided by mfTime
// reaching mfLength, not by the state. With a fade time the first weight is 0, without one it is
// afWeight at once.
void cActorAnimEntry::Start(float afLength, float afFadeTime, float afWeight) {
  mfLength = afLength;
  mfFadeTime = afFadeTime;
  mfWeight = afWeight;
  mfTime = 0;
  mpState->SetTimePosition(0);
  mpState->SetSpeed(1);
  mpState->SetLoop(true);
  mpState->SetActive(afLength > 0);
  ApplyToState();
}

// Jumps to the start of the closing fade: length 2, fade 0.5 and time 1 continue at 1.5. The
// maximum keeps an entry that is already fading or finished from being moved back. Without a fade
// time the entry ends at once.
void cActorAnimEntry::FadeOut() {
  mfTime = std::max(mfTime, mfLength - mfFadeTime);
  ApplyToState();
}

void cActorAnimEntry::Stop() {
  mfTime = mfLength;
  ApplyToState();
}

void cActorAnimEntry::Update(float afTimeStep) {
  // A finished entry no longer touches its state. The step that crossed the end has already
  // deactivated it through ApplyToState.
  if (mfTime >= mfLength) return;
  mfTime += afTimeStep;
  ApplyToState();
}

//------------------------------------------------------------------------------------------------
// Controller
//------------------------------------------------------------------------------------------------

cActorAnimController::cActorAnimController(iResourceManager* apResourceManager, cMeshEntity* apMeshEntity)
    : mpResourceManager(apResourceManager), mpMeshEntity(apMeshEntity) {
  // A set is chosen by its first shape alone; an incomplete one does not fall back to another.
  if (mpMeshEntity->GetAnimationStateFromName("Visemes_17_1"))
    FindVisemeSet("Visemes_17_", 17, 2);
  else if (mpMeshEntity->GetAnimationStateFromName("Visemes_12_1"))
    FindVisemeSet("Visemes_12_", 12, 1);
  else if (mpMeshEntity->GetAnimationStateFromName("Visemes_9_1"))
    FindVisemeSet("Visemes_9_", 9, 0);
}

// Deletes the entries but not the states they point to, which belong to the mesh entity.
cActorAnimController::~cActorAnimController() {
  if (mpLipsyncResult && mpResourceManager) mpResourceManager->Destroy(mpLipsyncResult);
  for (cActorAnimEntry* pEntry : mvGestures) delete pEntry;
  for (cActorAnimEntry* pEntry : mvEmotions) delete pEntry;
}

bool cActorAnimController::FindVisemeSet(const char* asPrefix, int alCount, int alSetType) {
  for (int n = 1; n <= alCount; ++n) {
    cAnimationState* pState = mpMeshEntity->GetAnimationStateFromName(asPrefix + std::to_string(n));
    // A missing state is skipped instead of ending the search, so the log below can give the full
    // number found.
    if (pState == nullptr) continue;
    pState->SetLayer("Lipsync");
    mvVisemes.push_back(pState);
  }
  // Only a complete set is usable: PhonemeToViseme returns fixed positions, and one gap would
  // shift all the shapes after it.
  if (static_cast<int>(mvVisemes.size()) == alCount) {
    mlVisemeSetType = alSetType;
    return true;
  }
  // The precision is one less than the prefix length, which drops the trailing underscore:
  // "Visemes_17_" is logged as "Visemes_17".
  Log("MeshEntity %s only has %d of %d %.*s. Lipsync will not work", mpMeshEntity->GetName().c_str(),
      static_cast<int>(mvVisemes.size()), alCount, static_cast<int>(std::char_traits<char>::length(asPrefix)) - 1,
      asPrefix);
  mvVisemes.clear();
  return false;
}

void cActorAnimController::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  alstMemberVars.emplace_back(GetScriptableClassName(), "mfTime", alLevel, MemberOffset(mfTime), sizeof(float),
                              eSavedVarType_Float);
}

// An unknown set type gives 0. A phoneme outside the table gives the last shape of the set: 16, 11
// or 8.
int cActorAnimController::PhonemeToViseme(int alSetType, int alPhoneme) {
  const int* pTable = alSetType == 2 ? kVisemes17 : alSetType == 1 ? kVisemes12 : alSetType == 0 ? kVisemes9 : nullptr;
  if (pTable == nullptr) return 0;
  if (alPhoneme < 0 || alPhoneme >= kPhonemeNum) return alSetType == 2 ? 16 : alSetType == 1 ? 11 : 8;
  return pTable[alPhoneme];
}

void cActorAnimController::BeginLipsync(iLipsyncResult* apLipsync) {
  if (apLipsync == nullptr) return;
  // The new user is counted before the old result is released, so passing the result that is
  // already playing cannot drop its last user in between.
  apLipsync->IncUserCount();
  if (mpLipsyncResult) StopLipsync();
  mpLipsyncResult = apLipsync;
  mfTime = kLipsyncStartTime;
  mpMeshEntity->WakeUp();
}

// A result held without a viseme set does not count: Update never advances it, so it would keep
// the entity awake without end.
bool cActorAnimController::HasWork() const {
  if (mpLipsyncResult && mlVisemeSetType != kNoLipsync) return true;
  for (const std::vector<cActorAnimEntry*>* pList : {&mvGestures, &mvEmotions})
    for (const cActorAnimEntry* pEntry : *pList)
      if (pEntry->mfTime < pEntry->mfLength) return true;
  return false;
}

void cActorAnimController::StopLipsync() {
  // The fade only sets a step on each state; the state's own Update carries it out and then
  // deactivates the state.
  for (cAnimationState* pState : mvActiveVisemes) pState->FadeOut(kVisemeFadeOutTime);
  mvActiveVisemes.clear();
  if (mpLipsyncResult == nullptr) return;
  // Either branch gives back the one user taken in BeginLipsync.
  if (mpResourceManager)
    mpResourceManager->Destroy(mpLipsyncResult);
  else
    mpLipsyncResult->DecUserCount();
  mpLipsyncResult = nullptr;
}

// abFadeOut concerns gestures and emotions only; the mouth shapes get their short fade in both
// cases.
void cActorAnimController::Stop(bool abFadeOut) {
  for (std::vector<cActorAnimEntry*>* pList : {&mvGestures, &mvEmotions})
    for (cActorAnimEntry* pEntry : *pList) {
      if (abFadeOut)
        pEntry->FadeOut();
      else
        pEntry->Stop();
    }
  StopLipsync();
}

void cActorAnimController::PlayGesture(int alID, const tString& asGesture) {
  cActorAnimEntry* pFound = nullptr;
  // An entry belongs to a slot and a name together, so the same gesture played in two slots has
  // two entries that share one state.
  for (cActorAnimEntry* pEntry : mvGestures)
    if (pEntry->mlID == alID && pEntry->mpState->GetName() == asGesture) pFound = pEntry;
  if (pFound == nullptr) {
    cAnimationState* pState = mpMeshEntity->GetAnimationStateFromName(asGesture);
    if (pState == nullptr) {
      Log("No Gesture with the name %s exists in MeshEntity %s", asGesture.c_str(), mpMeshEntity->GetName().c_str());
      return;
    }
    pFound = new cActorAnimEntry(pState, alID);
    pState->SetLayer("Gesture");
    mvGestures.push_back(pFound);
  }
  // Ends whatever runs in this slot and leaves other slots alone. Gestures are started without a
  // fade, so FadeOut stops them immediately. The loop can also hit pFound, so it has to run before
  // Start, which rewinds that entry.
  for (cActorAnimEntry* pEntry : mvGestures)
    if (pEntry->mlID == alID) pEntry->FadeOut();
  pFound->Start(pFound->mpState->GetLength(), 0, 1);
  mpMeshEntity->WakeUp();
}

void cActorAnimController::PlayEmotion(const tString& asEmotion, float afDuration, float afWeight, float afFadeTime) {
  cActorAnimEntry* pFound = nullptr;
  for (cActorAnimEntry* pEntry : mvEmotions)
    if (pEntry->mpState->GetName() == asEmotion) pFound = pEntry;
  if (pFound == nullptr) {
    cAnimationState* pState = mpMeshEntity->GetAnimationStateFromName(asEmotion);
    if (pState == nullptr) {
      Log("No Emotion with the name %s exists in MeshEntity %s", asEmotion.c_str(), mpMeshEntity->GetName().c_str());
      return;
    }
    pFound = new cActorAnimEntry(pState, 0);
    mvEmotions.push_back(pFound);
    pState->SetLayer("Emotion");
  }
  // Only one emotion is held at a time. Each one leaves with the fade time it was started with,
  // and pFound, if it was running, is rewound by Start afterwards.
  for (cActorAnimEntry* pEntry : mvEmotions) pEntry->FadeOut();
  pFound->Start(afDuration, afFadeTime, afWeight);
  mpMeshEntity->WakeUp();
}

void cActorAnimController::SetVisemeWeight(int alPhoneme, float afWeight) {
  cAnimationState* pState = mvVisemes[PhonemeToViseme(mlVisemeSetType, alPhoneme)];
  // Activation goes before the weight because a change of the active flag sets the weight to 0.
  pState->SetActive(true);
  pState->SetLoop(true);
  pState->SetWeight(cMath::Clamp(afWeight, 0.0f, kMaxVisemeWeight));
  mvActiveVisemes.push_back(pState);
}

void cActorAnimController::Update(float afTimeStep) {
  for (cActorAnimEntry* pEntry : mvGestures) pEntry->Update(afTimeStep);
  for (cActorAnimEntry* pEntry : mvEmotions) pEntry->Update(afTimeStep);
  if (mpLipsyncResult == nullptr || mlVisemeSetType == kNoLipsync) return;

  mfTime += afTimeStep;
  iArticulation* pCurrent = nullptr;
  iArticulation* pNext = nullptr;
  const float fBlend = mpLipsyncResult->GetMouthShapeAtTime(mfTime, &pCurrent, &pNext);
  if (pCurrent == nullptr || pNext == nullptr) return;

  // Deactivating also clears weights and fades, so each step builds the mouth from the current
  // pair alone and no shape of the previous step lingers.
  for (cAnimationState* pState : mvActiveVisemes) pState->SetActive(false);
  mvActiveVisemes.clear();
  // Returns 0 both for an absent phoneme and for one with weight 0; apFound tells the two apart.
  auto weightIn = [](const iArticulation* apArt, int alPhoneme, bool* apFound) {
    for (int i = 0; i < apArt->GetEntryNum(); ++i)
      if (apArt->GetEntryPhoneme(i) == alPhoneme) {
        if (apFound) *apFound = true;
        return apArt->GetEntryWeight(i);
      }
    return 0.0f;
  };
  // Phonemes of the current shape move towards their weight in the next one: with fBlend 0.25,
  // weights 0.8 and 0.4 give 0.6 + 0.1 = 0.7. If the next shape lacks the phoneme, the result is
  // 0.6.
  for (int i = 0; i < pCurrent->GetEntryNum(); ++i) {
    const int lPhoneme = pCurrent->GetEntryPhoneme(i);
    SetVisemeWeight(lPhoneme, (1 - fBlend) * pCurrent->GetEntryWeight(i) + fBlend * weightIn(pNext, lPhoneme, nullptr));
  }
  // Adds the phonemes found only in the next shape, growing from 0. Those in both were blended
  // above and would be overwritten here with just their second part.
  for (int i = 0; i < pNext->GetEntryNum(); ++i) {
    const int lPhoneme = pNext->GetEntryPhoneme(i);
    bool bInCurrent = false;
    weightIn(pCurrent, lPhoneme, &bInCurrent);
    if (!bInCurrent) SetVisemeWeight(lPhoneme, fBlend * pNext->GetEntryWeight(i));
  }
  // Tested after the weights are set, so that StopLipsync fades out from the last mouth shape.
  if (mpLipsyncResult->GetTotalLength() < mfTime) StopLipsync();
}

}  // namespace vyke
