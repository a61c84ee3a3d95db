/*
 * Keeps the bookkeeping of event descriptions: how many exist per project, who uses them and when,
 * and how their parameters are found. Constructors and destructor keep the project's count in
 * balance, while users count themselves separately. Parameter hashes are computed once and speed
 * up the lookup by name.
 */
#include "engine/sound/SoundEventData.h"

#include "engine/sound/SoundEventProject.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

cSoundEventParamInfo::cSoundEventParamInfo(const tString& asName, int alIndex, float afMin, float afMax)
    : msName(asName), mlHash(cString::GetHash(asName)), mlIndex(alIndex), mfMin(afMin), mfMax(afMax) {}

iSoundEventData::iSoundEventData(const tString& asName, iSoundEventProject* apProject)
    : msName(asName), mpProject(apProject) {
  if (mpProject) mpProject->IncDataCount();
}

iSoundEventData::iSoundEventData(const iSoundEventData& aOther)
    : mvParams(aOther.mvParams),
      msCategoryPath(aOther.msCategoryPath),
      mlReloadCount(aOther.mlReloadCount),
      msName(aOther.msName),
      mpProject(aOther.mpProject),
      mbParamHashCollision(aOther.mbParamHashCollision),
      mlUserCount(aOther.mlUserCount),
      mlTimeStamp(aOther.mlTimeStamp),
      mbInUse(aOther.mbInUse),
      mlUseStamp(aOther.mlUseStamp) {
  // The copy's destructor will count down too, so it must count itself in here.
  if (mpProject) mpProject->IncDataCount();
}

iSoundEventData::~iSoundEventData() {
  // Reaches into the project, which therefore has to outlive its data.
  if (mpProject) mpProject->DecDataCount();
}

// The result points into mvParams and is valid only while that list stays unchanged.
const cSoundEventParamInfo* iSoundEventData::GetParamFromName(const tString& asName) const {
  if (mvParams.empty()) return nullptr;
  if (mvParams.size() == 1) return mvParams[0].msName == asName ? &mvParams[0] : nullptr;
  const uint32_t lHash = cString::GetHash(asName);
  for (const cSoundEventParamInfo& param : mvParams) {
    if (param.mlHash == lHash && param.msName == asName) return &param;
  }
  return nullptr;
}

// Sees only the parameters present at the call, and the flag is never cleared again.
void iSoundEventData::CheckParamHashCollisions() {
  for (size_t i = 0; i < mvParams.size(); ++i) {
    for (size_t j = i; j < mvParams.size(); ++j) {
      if (mvParams[i].mlHash == mvParams[j].mlHash && mvParams[i].msName != mvParams[j].msName)
        mbParamHashCollision = true;
    }
  }
}

void iSoundEventData::IncUserCount() {
  ++mlUserCount;
  // DecUserCount leaves the stamp alone, so it keeps telling when the last user arrived.
  mlTimeStamp = cSystem::GetApplicationTime();
}

}  // namespace vyke
