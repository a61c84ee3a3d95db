/*
 * Turns the child elements of an animations element into animation states on a mesh entity in two
 * passes. The first pass loads the animation of each child, adds its state with layer and events,
 * and puts the child's transitions in a list that holds names only. The second pass turns those
 * names into states and indices, which works for an animation that stands later in the file. A
 * failure at any point is logged and costs just the animation or transition concerned.
 */
#include "engine/scene/MeshEntityAnimations.h"

#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/resources/AnimationManager.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {
// Names of eAnimationEventType, in its order.
const char* const kvEventTypeNames[eAnimationEventType_LastEnum] = {
    "playsound", "createparticle", "step", "message", "playloopsound", "stoploopsound"};

// Letter case does not matter: "PlaySound" becomes "playsound", matches entry 0 and gives the enum
// value 0. A new enum value needs its name at the same place in the table. An unknown name gives
// eAnimationEventType_LastEnum, and the caller stores that as the type.
eAnimationEventType ToEventType(const tString& asType) {
  const tString sLower = cString::ToLowerCase(asType);
  for (int i = 0; i < eAnimationEventType_LastEnum; ++i)
    if (sLower == kvEventTypeNames[i]) return static_cast<eAnimationEventType>(i);
  return eAnimationEventType_LastEnum;
}

// A transition waits until every animation of the file has its state.
struct cPendingTransition {
  tString msBase;
  tString msAnim;
  tString msPrevAnim;
  // Tells a missing PrevAnim attribute from one that names an unknown animation; the first is
  // valid, the second drops the transition.
  bool mbHasPrev = false;
  float mfMinTime = -1;
  float mfMaxTime = -1;
};

// A null asName matches each child element; child nodes that are not elements are passed over.
template <class tFunc>
void ForEachChildElement(cXmlElement* apElem, const char* asName, tFunc aFunc) {
  for (iXmlNode* pNode : apElem->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild && (asName == nullptr || pChild->GetValue() == asName)) aFunc(pChild);
  }
}
}  // namespace

void LoadMeshEntityAnimations(cMeshEntity* apEntity, cXmlElement* apAnimationsElem, cAnimationManager* apManager) {
  if (apEntity == nullptr || apAnimationsElem == nullptr) return;
  const tString& sEntity = apEntity->GetName();
  std::vector<cPendingTransition> vTransitions;

  ForEachChildElement(apAnimationsElem, nullptr, [&](cXmlElement* apAnim) {
    const tString sFile = apAnim->GetAttributeString("File");
    const tString sName = apAnim->GetAttributeString("Name");
    // Held back even when the animation fails to load, so its transitions are reported.
    ForEachChildElement(apAnim, "Transition", [&](cXmlElement* apTransition) {
      cPendingTransition transition;
      transition.msBase = sName;
      transition.msAnim = apTransition->GetAttributeString("Anim");
      transition.mbHasPrev = apTransition->GetAttribute("PrevAnim") != nullptr;
      transition.msPrevAnim = apTransition->GetAttributeString("PrevAnim");
      transition.mfMinTime = apTransition->GetAttributeFloat("MinTime", -1);
      transition.mfMaxTime = apTransition->GetAttributeFloat("MaxTime", -1);
      vTransitions.push_back(transition);
    });
    cAnimation* pAnimation =
        apManager ? apManager->CreateAnimation(sFile, apEntity->GetMesh()->GetSkeleton()) : nullptr;
    if (pAnimation == nullptr) {
      Error(eLogLabel_Scene, "Could not load animation '%s' for entity '%s'\n", sFile.c_str(), sEntity.c_str());
      // Leaves the lambda for this child only; the loop goes on with the next animation.
      return;
    }
    cAnimationState* pState = apEntity->AddAnimation(pAnimation, sName, apAnim->GetAttributeFloat("Speed", 1));
    pState->SetLayer(apAnim->GetAttributeString("Layer", "Default"));
    pState->SetLayerChanged(true);

    ForEachChildElement(apAnim, "Event", [&](cXmlElement* apEvent) {
      cAnimationEvent* pEvent = pState->AddEvent();
      pEvent->mfTime = apEvent->GetAttributeFloat("Time", 0);
      pEvent->mType = ToEventType(apEvent->GetAttributeString("Type"));
      pEvent->msDestSocket = apEvent->GetAttributeString("DestSocket");
      // Message events carry their value as an integer in mlValue; the other types, an unknown one
      // included, carry it as text in msValue.
      if (pEvent->mType == eAnimationEventType_Message)
        pEvent->mlValue = apEvent->GetAttributeInt("Value", 0);
      else
        pEvent->msValue = apEvent->GetAttributeString("Value");
      pEvent->msName = apEvent->GetAttributeString("Name");
    });
  });

  // With "Walk" listed before "Run", a transition from Walk to Run finds its index here because
  // both states exist by now.
  for (const cPendingTransition& transition : vTransitions) {
    cAnimationState* pBase = apEntity->GetAnimationStateFromName(transition.msBase);
    if (pBase == nullptr) {
      Error("Could not find transition base animation '%s' for entity '%s'\n", transition.msBase.c_str(),
            sEntity.c_str());
      continue;
    }
    const int lAnim = apEntity->GetAnimationStateIndex(transition.msAnim);
    if (lAnim < 0) {
      Error("Could not find transition animation '%s' for animation '%s' for entity '%s'\n",
            transition.msAnim.c_str(), transition.msBase.c_str(), sEntity.c_str());
      continue;
    }
    // -1 is passed on when the file names no previous animation. A named one that is not found
    // skips the transition, so it is not added without its condition.
    int lPrev = -1;
    if (transition.mbHasPrev) {
      lPrev = apEntity->GetAnimationStateIndex(transition.msPrevAnim);
      if (lPrev < 0) {
        Error("Could not find previous animation '%s' for transition in animation '%s' for entity '%s'\n",
              transition.msPrevAnim.c_str(), transition.msBase.c_str(), sEntity.c_str());
        continue;
      }
    }
    pBase->AddTransition(lAnim, lPrev, transition.mfMinTime, transition.mfMaxTime);
  }
}

}  // namespace vyke
