#pragma once

// cEdIrradianceSet: a named set of box lights used as spherical-harmonics probes, with the
// settings a build of it takes. The map owns its sets and addresses them by name or by ID. What a
// file holds of a set beyond what the editor knows is kept and written back, so that nothing a
// newer or older editor stored is lost on a save. Main thread only.

#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cVykeMap;
class cXmlElement;

class cEdIrradianceSet {
 public:
  static constexpr const char* kDefaultName = "Default";

  cEdIrradianceSet(cVykeMap* apMap, const tString& asName, int alID);
  ~cEdIrradianceSet();
  cEdIrradianceSet(const cEdIrradianceSet&) = delete;
  cEdIrradianceSet& operator=(const cEdIrradianceSet&) = delete;

  cVykeMap* GetMap() const { return mpMap; }
  const tString& GetName() const { return msName; }
  int GetID() const { return mlID; }

  int GetPriority() const { return mlPriority; }
  float GetLightBoost() const { return mfLightBoost; }
  float GetMaxDistance() const { return mfMaxDistance; }
  int GetBounceNum() const { return mlBounceNum; }
  int GetQuality() const { return mlQuality; }
  bool GetUseFog() const { return mbUseFog; }
  bool GetUseDepthOfField() const { return mbUseDepthOfField; }
  bool GetUseSkybox() const { return mbUseSkybox; }
  bool GetPreview() const { return mbPreview; }

  // "Production", "Normal" or "Test"; read lower-cased, anything else is normal.
  tString GetQualityText() const;
  static int QualityFromText(const tString& asText);

  // Appends one "Set" element under the parent.
  void Save(cXmlElement* apParent) const;
  // Reads every attribute of a "Set" element; a missing one keeps the current value.
  void Load(const cXmlElement* apElement);

 private:
  cVykeMap* mpMap;
  tString msName;
  int mlID;
  int mlPriority = 0;
  float mfLightBoost = 1.0f;
  float mfMaxDistance = 200.0f;
  int mlBounceNum = 3;
  int mlQuality = 1;
  bool mbUseFog = true;
  bool mbUseDepthOfField = true;
  bool mbUseSkybox = true;
  bool mbPreview = true;
  // The attributes and children of the element read that the set has no field for.
  std::unique_ptr<cXmlElement> mpUnknown;
};

}  // namespace vyke
