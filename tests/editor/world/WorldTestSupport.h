/*
 * Supplies a world small enough to check by hand, whose objects, types and file formats can be
 * told to fail. A cCrateType makes cCrateData, which makes a cCrate, and the same journal pointer
 * is passed down that chain, so crates write their life events into one list and read their
 * failure switches from it. cTestWorld builds the type tree and the two formats in its
 * constructor, and cWorldTestEditor makes such a world when its base class asks for the document.
 */
#pragma once

#include <functional>

// A small object kind for the world's tests: the crate, with one property of every kind, a
// world whose tree holds it beside a light type with a spot child, and an editor named as the
// map editor, so that the type entries follow the types' name-registry keys. Objects record
// what happened to them in a shared journal.

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "editor/framework/EdFunction.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdWorld.h"
#include "editor/world/EdWorldFileFormat.h"
#include "tests/support/BareEditor.h"
#include "tests/support/CountingModule.h"

namespace vyke::test {

// Stamps are local time and attributes print with %g: both are pinned for every test.
inline void PinTimeZoneAndLocale(const char* asZone = "UTC") {
  // The 1 replaces a zone that is already set, and tzset makes the C library take up the new
  // value.
  setenv("TZ", asZone, 1);
  tzset();
  // Under a locale with a decimal comma, 0.1 would be printed as 0,1.
  std::setlocale(LC_NUMERIC, "C");
}

// These ids tie the properties registered in cCrateType to the members that cCrate's accessors
// pick, so an id changed or added here needs its counterpart in both.
enum eCrateProp : int {
  eCrateProp_Count = 1,
  eCrateProp_Flags = 2,
  eCrateProp_Mass = 3,
  eCrateProp_Uv = 4,
  eCrateProp_Offset = 5,
  eCrateProp_Tint = 6,
  eCrateProp_Label = 7,
  eCrateProp_Open = 8,
  // Kept in memory, never written.
  eCrateProp_Scratch = 9,
  // Applied when the batch is finished (list 2).
  eCrateProp_Target = 10,
};

// Types, data and crates hold this by plain pointer, and the crate's destructor still writes to
// it, so the journal has to outlive the world that uses it.
struct cCrateJournal {
  std::vector<std::string> mvEvents;
  // Counts down across the crates that share the journal: with 2, the next two UpdateEntity calls
  // fail and the third succeeds.
  int mlUpdateFailures = 0;
  bool mbAppearanceFails = false;
  bool mbSaveSpecificFails = false;
};

class cCrateData;

class cCrate : public iEdObject {
 public:
  cCrate(iEdObjectData* apData, cCrateJournal* apJournal) : iEdObject(apData), mpJournal(apJournal) {}
  ~cCrate() override {
    // The name belongs to the base class, which is destroyed after this body, so it can still be
    // read here.
    if (mpJournal) mpJournal->mvEvents.push_back("deleted " + Name());
  }

  std::string Name() const {
    std::string s;
    // Cuts each UTF-16 unit down to one char, which keeps ASCII names intact and garbles others.
    for (char16_t c : GetName()) s += static_cast<char>(c);
    return s;
  }

  bool SetPropertyInt(int alId, int alValue) override { return Store(alId, eCrateProp_Count, mlCount, alValue); }
  bool GetPropertyInt(int alId, int& alValue) override { return Load(alId, eCrateProp_Count, mlCount, alValue); }
  bool SetPropertyUInt(int alId, uint32_t alValue) override { return Store(alId, eCrateProp_Flags, mlFlags, alValue); }
  bool GetPropertyUInt(int alId, uint32_t& alValue) override { return Load(alId, eCrateProp_Flags, mlFlags, alValue); }
  bool SetPropertyFloat(int alId, float afValue) override {
    // Two floats share this accessor, so the scratch id is sorted out first; an id that is neither
    // reaches Store with the mass id and is refused there.
    if (alId == eCrateProp_Scratch) return Store(alId, eCrateProp_Scratch, mfScratch, afValue);
    return Store(alId, eCrateProp_Mass, mfMass, afValue);
  }
  bool GetPropertyFloat(int alId, float& afValue) override {
    if (alId == eCrateProp_Scratch) return Load(alId, eCrateProp_Scratch, mfScratch, afValue);
    return Load(alId, eCrateProp_Mass, mfMass, afValue);
  }
  bool SetPropertyVector2f(int alId, const cVector2f& avValue) override { return Store(alId, eCrateProp_Uv, mvUv, avValue); }
  bool GetPropertyVector2f(int alId, cVector2f& avValue) override { return Load(alId, eCrateProp_Uv, mvUv, avValue); }
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override {
    return Store(alId, eCrateProp_Offset, mvOffset, avValue);
  }
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override { return Load(alId, eCrateProp_Offset, mvOffset, avValue); }
  bool SetPropertyColor(int alId, const cColor& aValue) override { return Store(alId, eCrateProp_Tint, mTint, aValue); }
  bool GetPropertyColor(int alId, cColor& aValue) override { return Load(alId, eCrateProp_Tint, mTint, aValue); }
  bool SetPropertyString(int alId, const tString& asValue) override {
    if (alId == eCrateProp_Label) return Store(alId, eCrateProp_Label, msLabel, asValue);
    // Ids other than the label's are left to the base class instead of being refused here.
    return iEdObject::SetPropertyString(alId, asValue);
  }
  bool GetPropertyString(int alId, tString& asValue) override {
    if (alId == eCrateProp_Label) return Load(alId, eCrateProp_Label, msLabel, asValue);
    return iEdObject::GetPropertyString(alId, asValue);
  }
  bool SetPropertyBool(int alId, bool abValue) override {
    if (alId == eCrateProp_Target) {
      // A list-2 value: every other object of the batch exists by now.
      mbTargetSetWhenFinished = abValue;
      // Written into the same list as the "finished" events, so a test can read from the order
      // when the value was applied.
      if (mpJournal) mpJournal->mvEvents.push_back("target " + Name());
      return true;
    }
    return Store(alId, eCrateProp_Open, mbOpen, abValue);
  }
  bool GetPropertyBool(int alId, bool& abValue) override {
    if (alId == eCrateProp_Target) return Load(alId, eCrateProp_Target, mbTargetSetWhenFinished, abValue);
    return Load(alId, eCrateProp_Open, mbOpen, abValue);
  }

  iEdEditPane* CreateEditPane() override { return nullptr; }
  bool CreateAppearance() override {
    // Noted before the result is decided, so a failing appearance leaves its event too.
    if (mpJournal) mpJournal->mvEvents.push_back("appearance " + Name());
    return !(mpJournal && mpJournal->mbAppearanceFails);
  }
  void OnFinishCreation(bool) override {
    if (mpJournal) mpJournal->mvEvents.push_back("finished " + Name());
  }
  bool UpdateEntity(bool) override {
    // Counts failed attempts as well: one planned failure followed by a success gives 2.
    ++mlUpdates;
    if (mpJournal && mpJournal->mlUpdateFailures > 0) {
      --mpJournal->mlUpdateFailures;
      return false;
    }
    return true;
  }
  void OnBeforeDelete() override {
    if (mpJournal) mpJournal->mvEvents.push_back("before delete " + Name());
  }
  void DrawNormal(const cEdViewportDrawData*) override {}
  void DrawHighlighted(const cEdViewportDrawData*) override {}
  void DrawSelected(const cEdViewportDrawData*) override {}

  // These starting values differ from the defaults cCrateType registers, such as 0 against 3 for
  // the count and false against true for open, so a default that was not applied shows.
  int mlCount = 0;
  uint32_t mlFlags = 0;
  float mfMass = 0;
  float mfScratch = 0;
  cVector2f mvUv = cVector2f(0, 0);
  cVector3f mvOffset = cVector3f(0, 0, 0);
  cColor mTint = cColor(0, 0, 0, 0);
  tString msLabel;
  bool mbOpen = false;
  bool mbTargetSetWhenFinished = false;
  int mlUpdates = 0;

 private:
  // The id check behind the property accessors: aMember changes when alId equals alOwn, and
  // otherwise the call returns false and touches nothing. SetPropertyFloat with the id 4, for
  // instance, is compared with the mass id 3 and refused.
  template <class T>
  static bool Store(int alId, int alOwn, T& aMember, const T& aValue) {
    if (alId != alOwn) return false;
    aMember = aValue;
    return true;
  }
  template <class T>
  static bool Load(int alId, int alOwn, const T& aMember, T& aValue) {
    // On a foreign id the caller's variable keeps what it held.
    if (alId != alOwn) return false;
    aValue = aMember;
    return true;
  }

  cCrateJournal* mpJournal;
};

class cCrateData : public iEdObjectData {
 public:
  cCrateData(iEdObjectType* apType, cCrateJournal* apJournal, bool abSaveID = true, bool abSaveName = true)
      : iEdObjectData(apType, abSaveID, abSaveName), mpJournal(apJournal) {}

  bool LoadSpecificFromElement(const cXmlElement*) override { return true; }
  bool SaveSpecificToElement(cXmlElement*) override { return !(mpJournal && mpJournal->mbSaveSpecificFails); }
  iEdObject* CreateTypeSpecificObject() override { return new cCrate(this, mpJournal); }
  void MergeChangedValues(iEdObjectData*, iEdObjectData*, bool, bool&) override {}

 private:
  cCrateJournal* mpJournal;
};

class cCrateType : public iEdObjectType {
 public:
  explicit cCrateType(cCrateJournal* apJournal, const tWString& asName = u"Crate", const tString& asElement = "Crate")
      : iEdObjectType(asName, asElement), mpJournal(apJournal) {
    AddIntProperty(eCrateProp_Count, "Count", 3);
    AddUIntProperty(eCrateProp_Flags, "Flags", 7);
    // A float holds 0.1 inexactly, but the six digits of %g print it as 0.1 again.
    AddFloatProperty(eCrateProp_Mass, "Mass", 0.1f);
    AddVec2fProperty(eCrateProp_Uv, "Uv", cVector2f(0.5f, 2));
    AddVec3fProperty(eCrateProp_Offset, "Offset", cVector3f(1, 2, 3), 1);
    AddColorProperty(eCrateProp_Tint, "Tint", cColor(1, 0.5f, 0, 1), 1);
    AddStringProperty(eCrateProp_Label, "Label", "fragile");
    AddBoolProperty(eCrateProp_Open, "Open", true);
    // The false keeps this property out of saved elements, as the note on its id says; the 0
    // before it is the list number.
    AddFloatProperty(eCrateProp_Scratch, "Scratch", 2.5f, 0, false);
    AddBoolProperty(eCrateProp_Target, "Target", true, 2);
  }
  iEdObjectData* CreateTypeSpecificData() override { return new cCrateData(this, mpJournal); }

 private:
  cCrateJournal* mpJournal;
};

// A type with no data of its own, for building trees; its post-build can be made to fail.
class cPlainType : public iEdObjectType {
 public:
  cPlainType(const tWString& asName, const tString& asElement, std::vector<std::string>* apPostBuilt = nullptr,
             bool abPostBuildFails = false, bool abInitFails = false)
      : iEdObjectType(asName, asElement), mpPostBuilt(apPostBuilt), mbPostBuildFails(abPostBuildFails),
        mbInitFails(abInitFails) {}
  bool Init() override { return !mbInitFails; }
  bool PostBuild() override {
    // The name is noted before the planned failure, so the list shows the failing type too, while
    // the base class's post-build is skipped for it.
    if (mpPostBuilt) {
      std::string s;
      for (char16_t c : GetName()) s += static_cast<char>(c);
      mpPostBuilt->push_back(s);
    }
    if (mbPostBuildFails) return false;
    return iEdObjectType::PostBuild();
  }
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }

 private:
  std::vector<std::string>* mpPostBuilt;
  bool mbPostBuildFails;
  bool mbInitFails;
};

class cTestFileFormat : public iEdWorldFileFormat {
 public:
  cTestFileFormat(iEdWorld* apWorld, const tString& asName, const tWString& asExt)
      : iEdWorldFileFormat(apWorld, asName), msExt(asExt) {}
  bool CanLoad(const tWString& asPath, bool) override {
    // Compares the end of the path, with case. The size test comes first because the subtraction
    // is unsigned and would wrap for a path shorter than the extension. For "a.vkm" and ".vkm" the
    // comparison starts at 5 - 4 = 1.
    return asPath.size() >= msExt.size() && asPath.compare(asPath.size() - msExt.size(), msExt.size(), msExt) == 0;
  }
  void ResetSharedState() override {
    ++mlResets;
    // Runs after the count has gone up, so the callback sees its own reset included.
    if (mfnOnReset) mfnOnReset();
  }
  tWString msExt;
  int mlResets = 0;
  std::function<void()> mfnOnReset;
};

// Root "Object" with "Crate" and "Light" (child "Spot").
class cTestWorld : public iEdWorld {
 public:
  cTestWorld(iEditor* apEditor, cCrateJournal* apJournal)
      : iEdWorld(apEditor, u"Test Map", u"vkm", "TestWorld", new cPlainType(u"Object", "")) {
    AddType(new cCrateType(apJournal));
    auto* pLight = new cPlainType(u"Light", "Light");
    // The child is hung on the light before the light goes to the world, so the world receives the
    // branch complete.
    pLight->AddChildType(new cPlainType(u"Spot", "SpotLight"));
    AddType(pLight);
    AddFileFormat(new cTestFileFormat(this, "Split", u".vkm"));
    AddFileFormat(new cTestFileFormat(this, "Old", u".map"));
  }
  iEdSessionData* CreateSessionData() override { return nullptr; }
  void CheckForUnsavedChanges(iEdFunction* apFunction) override {
    // Goes ahead without asking. The function object is handed over to this method, which
    // therefore deletes it after the call.
    apFunction->Call();
    delete apFunction;
  }
  using iEdWorld::SetCurrentFile;
  using iEdWorld::SetLoading;
};

// Named as the map editor; its world is the test world. Usable without an engine.
class cWorldTestEditor : public cBareEditor {
 public:
  explicit cWorldTestEditor(cCrateJournal* apJournal) : cBareEditor("Mapwright", "World Test"), mpJournal(apJournal) {}
  cTestWorld* mpTestWorld = nullptr;

 protected:
  // The pointer is kept beside the returned document so that tests reach the world by its own
  // type; a second call would make it point to the newer world.
  iEdDocument* CreateWorld() override { return mpTestWorld = new cTestWorld(this, mpJournal); }

 private:
  cCrateJournal* mpJournal;
};

}  // namespace vyke::test
