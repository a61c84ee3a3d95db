#pragma once

// cEdIrradianceSet: a named set of box lights used as spherical-harmonics probes, with the
// settings a build of it takes. The map owns its sets and addresses them by name or by ID. What a
// file holds of a set beyond what the editor knows is kept and written back, so that nothing a
// newer or older editor stored is lost on a save. Main thread only. The undoable changes of a set
// are made in the map library (editor/map/EdIrradianceSetActions.h), which knows the map they
// look the set up in; this library lies below it.

#include <memory>
#include <set>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjBoxLight;
class cSphericalHarmonicsGenerator;
class cVykeMap;
class cWorld;
class cXmlElement;

class cEdIrradianceSet {
 public:
  static constexpr const char* kDefaultName = "Default";

  cEdIrradianceSet(cVykeMap* apMap, const tString& asName, int alID);
  // Every member leaves the set.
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

  void SetPriority(int alX) { mlPriority = alX; }
  void SetLightBoost(float afX) { mfLightBoost = afX; }
  void SetMaxDistance(float afX) { mfMaxDistance = afX; }
  void SetBounceNum(int alX) { mlBounceNum = alX; }
  void SetQuality(int alX) { mlQuality = alX; }
  void SetUseFog(bool abX) { mbUseFog = abX; }
  void SetUseDepthOfField(bool abX) { mbUseDepthOfField = abX; }
  void SetUseSkybox(bool abX) { mbUseSkybox = abX; }
  void SetPreview(bool abX) { mbPreview = abX; }

  // ---- Members: a box light is in the set exactly when it lists the set's name ----
  // Nothing for a member; otherwise the light joins (spherical harmonics on, blend function 2).
  void AddLight(cEdObjBoxLight* apLight);
  // Nothing for a light that is no member; otherwise the light leaves.
  void RemoveLight(cEdObjBoxLight* apLight);
  bool HasLight(cEdObjBoxLight* apLight) const { return msetLights.count(apLight) != 0; }
  const std::set<cEdObjBoxLight*>& GetLights() const { return msetLights; }
  // Every member leaves under the old name and joins under the new one; the caller makes sure
  // the name is free.
  void SetName(const tString& asName);
  // Index 0 the name, 1 the quality text.
  tString GetPropertyText(int alIndex) const;

  // "Production", "Normal" or "Test"; read lower-cased, anything else is normal.
  tString GetQualityText() const;
  static int QualityFromText(const tString& asText);

  // ---- Building and previewing ----
  // Starts the generator on the set with its settings: quality 3 takes the set's own; the lights
  // rendered are those given, or every member when none are.
  void StartBuild(cSphericalHarmonicsGenerator* apGenerator, int alQuality,
                  const std::vector<cEdObjBoxLight*>& avLights) const;
  // While Preview is on, the world's box lights that hold the set's coefficients fade to them at
  // once.
  void ApplyPreview(cWorld* apWorld) const;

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
  std::set<cEdObjBoxLight*> msetLights;
  // The attributes and children of the element read that the set has no field for.
  std::unique_ptr<cXmlElement> mpUnknown;
};

}  // namespace vyke
