#pragma once

// cActorAnimController: the face and body of a character mesh entity on top of its ordinary
// animations: lipsync through mouth-shape animations (visemes), one-shot gestures in numbered
// slots and emotions held with fades. It only switches and weights the entity's own animation
// states. Made lazily and owned by its mesh entity, updated from its logic step; main thread.

#include <cstdint>
#include <vector>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimationState;
class cMeshEntity;
class iLipsyncResult;
class iResourceManager;

// One gesture or emotion: its state, peak weight, fades and how far it has played.
class cActorAnimEntry {
 public:
  explicit cActorAnimEntry(cAnimationState* apState, int alID) : mlID(alID), mpState(apState) {}
  void Start(float afLength, float afFadeTime, float afWeight);
  void FadeOut();
  void Stop();
  void Update(float afTimeStep);
  // Activates the state while the entry runs and weights it by the fade curve.
  void ApplyToState();

  float mfTime = 0;
  float mfFadeTime = 0;
  float mfWeight = 1;
  float mfLength = 0;
  int32_t mlID;
  cAnimationState* mpState;
};

class cActorAnimController : public iScriptableBaseClass {
 public:
  cActorAnimController(iResourceManager* apResourceManager, cMeshEntity* apMeshEntity);
  ~cActorAnimController() override;
  cActorAnimController(const cActorAnimController&) = delete;
  cActorAnimController& operator=(const cActorAnimController&) = delete;

  tString GetScriptableClassName() const override { return "cActorAnimController"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // Takes a user of the result for as long as it plays.
  void BeginLipsync(iLipsyncResult* apLipsync);
  void StopLipsync();
  void Stop(bool abFadeOut = false);
  void PlayGesture(int alID, const tString& asGesture);
  void PlayEmotion(const tString& asEmotion, float afDuration, float afWeight = 1.0f, float afFadeTime = 0.1f);
  void Update(float afTimeStep);

  // 0: 9 mouth shapes, 1: 12, 2: 17, 3: no lipsync.
  int GetVisemeSetType() const { return mlVisemeSetType; }
  float GetLipsyncTime() const { return mfTime; }
  bool IsLipsyncPlaying() const { return mpLipsyncResult != nullptr; }
  // Lipsync, a gesture or an emotion still running: the entity must stay awake to step it.
  bool HasWork() const;
  static int PhonemeToViseme(int alSetType, int alPhoneme);

 private:
  bool FindVisemeSet(const char* asPrefix, int alCount, int alSetType);
  void SetVisemeWeight(int alPhoneme, float afWeight);

  iResourceManager* mpResourceManager;
  cMeshEntity* mpMeshEntity;
  float mfTime = 0;
  iLipsyncResult* mpLipsyncResult = nullptr;
  std::vector<cAnimationState*> mvVisemes;
  std::vector<cAnimationState*> mvActiveVisemes;
  std::vector<cActorAnimEntry*> mvGestures;
  std::vector<cActorAnimEntry*> mvEmotions;
  int32_t mlVisemeSetType = 3;
};

}  // namespace vyke
