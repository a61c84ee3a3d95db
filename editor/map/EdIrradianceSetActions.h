#pragma once

// The undoable changes of the map's irradiance sets: their settings, their member box lights,
// and adding and removing whole sets. Each keeps the set's ID (or name) and the lights' object
// IDs, and finds them again every time it runs; a lookup that finds nothing makes that step do
// nothing. Set IDs are never given twice, so an action never reaches another set than its own.

#include <cstdint>
#include <vector>

#include "editor/framework/EdAction.h"
#include "editor/map/EdMapActions.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdIrradianceSet;
class cEdObjBoxLight;
class cEdTransaction;

class iEdActionIrradianceSetModifier : public iEdMapAction {
 public:
  iEdActionIrradianceSetModifier(const tWString& asLabel, cEdIrradianceSet* apSet);

 protected:
  cEdIrradianceSet* GetSet() const;
  cEdObjBoxLight* FindLight(uint32_t alID) const;

  int mlSetID;
};

// T float: 0 LightBoost, 1 MaxDistance; int: 0 BounceNum, 1 Quality, 2 Priority; bool: 0 UseFog,
// 1 UseDepthOfField, 2 UseSkybox; text: 0 Name, 1 Quality as text.
template <class T>
class cEdActionSetIrradianceSetProperty : public iEdActionIrradianceSetModifier {
 public:
  cEdActionSetIrradianceSetProperty(cEdIrradianceSet* apSet, int alIndex, const T& aValue)
      : iEdActionIrradianceSetModifier(u"Set irradiance set property ", apSet), mlIndex(alIndex), mNew(aValue),
        mOld(aValue) {}
  // False when the set is gone, the index unknown or the value the same.
  bool Create() override;
  void DoModify() override { Apply(mNew); }
  void UndoModify() override { Apply(mOld); }

 private:
  bool Read(cEdIrradianceSet* apSet, T& aValue) const;
  void Apply(const T& aValue);

  int mlIndex;
  T mNew;
  T mOld;
};

class cEdActionIrradianceSetAddLight : public iEdActionIrradianceSetModifier {
 public:
  cEdActionIrradianceSetAddLight(cEdIrradianceSet* apSet, cEdObjBoxLight* apLight);
  bool Create() override { return true; }
  void DoModify() override;
  // Takes the light out and gives it back the blending it had when the action was made.
  void UndoModify() override;

 private:
  uint32_t mlLightID;
  bool mbUsedSH = false;
  int mlBlendFunc = 0;
};

class cEdActionIrradianceSetRemoveLight : public iEdActionIrradianceSetModifier {
 public:
  cEdActionIrradianceSetRemoveLight(cEdIrradianceSet* apSet, cEdObjBoxLight* apLight);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  uint32_t mlLightID;
};

// The first Do makes the set with the next free ID; a redo makes it again under that same ID, so
// the actions that address it by ID find it again.
class cEdActionAddIrradianceSet : public iEdMapAction {
 public:
  cEdActionAddIrradianceSet(cVykeMap* apMap, const tString& asName)
      : iEdMapAction(u"Add irradiance set", apMap), msName(asName) {}
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;
  const tString& GetSetName() const { return msName; }
  // The name a redo makes the set under; the caller renames the existing set itself.
  void SetSetName(const tString& asName) { msName = asName; }

 private:
  tString msName;
  int mlID = -1;
};

class cEdActionRemoveIrradianceSet : public iEdMapAction {
 public:
  cEdActionRemoveIrradianceSet(cVykeMap* apMap, cEdIrradianceSet* apSet);
  bool Create() override { return true; }
  void DoModify() override;
  // The set comes back at the end of the list under its own ID, Priority 0 and Preview on, with
  // its other settings and the members that still exist.
  void UndoModify() override;

 private:
  tString msName;
  int mlID;
  float mfLightBoost, mfMaxDistance;
  int mlBounceNum, mlQuality;
  bool mbUseFog, mbUseDepthOfField, mbUseSkybox;
  std::vector<uint32_t> mvLightIDs;
};

// "Build Irradiance set": opens the build window on the set found by ID, on Do or, with
// abBuildOnUndo, on Undo; the other direction does nothing. By ID rather than name, so a set the
// "Name new Set" window renames after the action was made is still the one built. A transaction that changes a set
// holds one building on undo first and one building on do last. It changes nothing in the map.
class cEdActionBuildIrradianceSet : public iEdAction {
 public:
  cEdActionBuildIrradianceSet(cVykeMap* apMap, const cEdIrradianceSet* apSet, bool abBuildOnUndo);
  bool Create() override { return true; }
  void Do() override {
    if (!mbBuildOnUndo) Build();
  }
  void Undo() override {
    if (mbBuildOnUndo) Build();
  }

 private:
  // A set that is gone opens the window with an empty queue, which previews and closes at once;
  // while a build window is open the request is dropped.
  void Build();

  cVykeMap* mpMap;
  int mlSetID;
  bool mbBuildOnUndo;
};

// The undoable step "Add lights to IrrSet", not done yet: each light joins the set and, when the
// set is not the map's default set (its first), leaves the default set if it is a member there.
cEdTransaction* CreateAddLightsAction(cEdIrradianceSet* apSet, const std::vector<cEdObjBoxLight*>& avLights);

}  // namespace vyke
