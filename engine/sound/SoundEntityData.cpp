/*
 * Reads a sound-entity XML file into a list of sound file names and playback settings, then hands
 * out names from that list. CreateFromFile has to succeed first, since picking and preloading work
 * on what it filled in. Picks share one remembered index, so callers using the same object
 * influence each other's results. Preloading passes the names with the loop and 3D settings to the
 * sound manager and keeps nothing itself.
 */
#include "engine/sound/SoundEntityData.h"

#include <memory>

#include "engine/resources/Resources.h"
#include "engine/resources/SoundManager.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

cSoundEntityData::cSoundEntityData(const tString& asName, cResources* apResources, cSound* apSound)
    : iResourceBase(asName, u"", false), mpResources(apResources), mpSound(apSound) {}

cSoundEntityData::~cSoundEntityData() = default;

// Names are appended and never cleared, so call this once per object.
bool cSoundEntityData::CreateFromFile(const tWString& asPath) {
  SetFullPath(asPath);
  const tString sPath = cString::To8Char(asPath);
  std::unique_ptr<iXmlDocument> pDoc(mpResources ? mpResources->CreateXmlDocument("") : nullptr);
  if (pDoc == nullptr || !pDoc->CreateFromFile(asPath)) {
    Error(eLogLabel_Sound, "Couldn't load sound entity data '%s'!\n", sPath.c_str());
    return false;
  }
  cXmlElement* pSounds = pDoc->GetFirstElement("SOUNDS");
  if (pSounds == nullptr) {
    Error(eLogLabel_Sound, "Couldn't find SOUNDS element in '%s'!\n", sPath.c_str());
    return false;
  }
  // Main is optional: without it the load still succeeds and the list stays empty.
  if (cXmlElement* pMain = pSounds->GetFirstElement("Main")) {
    for (iXmlNode* pNode : pMain->GetChildren())
      if (cXmlElement* pSound = pNode->ToElement()) mvMainSounds.push_back(pSound->GetAttributeString("File", ""));
  }
  cXmlElement* pProps = pDoc->GetFirstElement("PROPERTIES");
  if (pProps == nullptr) {
    Error(eLogLabel_Sound, "Couldn't find PROPERTIES element in '%s'!\n", sPath.c_str());
    return false;
  }
  // These defaults differ from the member initialisers: a file without Stream counts as streamed,
  // which also turns PreloadSounds off.
  mbUse3D = pProps->GetAttributeBool("Use3D", true);
  mbLoop = pProps->GetAttributeBool("Loop", true);
  mbStream = pProps->GetAttributeBool("Stream", true);
  mbBlockable = pProps->GetAttributeBool("Blockable", false);
  mfBlockVolumeMul = pProps->GetAttributeFloat("BlockVolumeMul", 0.6f);
  mfVolume = pProps->GetAttributeFloat("Volume", 1);
  mfMaxDistance = pProps->GetAttributeFloat("MaxDistance", 1);
  mfMinDistance = pProps->GetAttributeFloat("MinDistance", 1);
  mlPriority = pProps->GetAttributeInt("Priority", 0);
  return true;
}

tString cSoundEntityData::GetRandomSoundName(bool abAvoidLast) {
  const int lCount = static_cast<int>(mvMainSounds.size());
  if (lCount == 0) return "";
  if (lCount == 1) return mvMainSounds[0];
  int lLow = 0, lHigh = lCount - 1;
  // Picking from the other count-1 sounds as a window that starts after the last pick and wraps.
  if (abAvoidLast && lCount > 2 && mlLastMainIdx >= 0 && mlLastMainIdx < lCount) {
    // With 4 sounds and last pick 1 the window is 2 to 4, and 4 wraps to 0, so 1 can't come up.
    // With last pick 3 it is 4 to 6, which wraps to 0, 1 and 2.
    lLow = mlLastMainIdx + 1;
    lHigh = lCount + mlLastMainIdx - 1;
  }
  int lIdx = cMath::RandRectl(lLow, lHigh);
  if (lIdx >= lCount) lIdx -= lCount;
  mlLastMainIdx = lIdx;
  return mvMainSounds[lIdx];
}

void cSoundEntityData::PreloadSounds(bool abNonBlocking) {
  if (mbStream) return;
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  if (pManager == nullptr) return;
  for (const tString& sName : mvMainSounds) pManager->CreateSoundData(sName, false, mbLoop, mbUse3D, abNonBlocking);
}

}  // namespace vyke
