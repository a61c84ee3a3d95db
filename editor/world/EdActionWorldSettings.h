#pragma once

// Undoable changes of one level setting each. They work on the world's main object container,
// so doing or undoing one moves its stamp and tells the modules the world was modified.

#include <cmath>

#include "editor/world/EdActionWorldModifier.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdScnWorld;

template <class T>
class iEdActionWorldSetting : public iEdActionWorldModifier {
 public:
  // abCompare: Create refuses a value equal to the old one. abOldInCreate: the old value is read
  // just before the action is done rather than when it is made.
  iEdActionWorldSetting(const tWString& asLabel, iEdScnWorld* apWorld, int alKind, bool abSecondary, const T& aNew,
                        bool abCompare, bool abOldInCreate);

  bool Create() override {
    if (mbOldInCreate) mOld = Read();
    return !mbCompare || Differs(mOld, mNew);
  }
  void DoModify() override { Apply(mNew); }
  void UndoModify() override { Apply(mOld); }

  const T& GetNewValue() const { return mNew; }
  const T& GetOldValue() const { return mOld; }

 protected:
  virtual T Read() const = 0;
  virtual void Apply(const T& aX) = 0;
  // Constructors of the classes that take the old value when made call this last.
  void TakeOldValue() {
    if (!mbOldInCreate) mOld = Read();
  }

  iEdScnWorld* mpWorld;
  int mlKind;
  bool mbSecondary;

 private:
  // Exact, so a NaN always counts as a change.
  static bool Differs(const T& a, const T& b) { return !(a == b); }

  T mNew;
  T mOld{};
  bool mbCompare;
  bool mbOldInCreate;
};

#define VYKE_WORLD_SETTING_ACTION(Class, Type)                                              \
  class Class : public iEdActionWorldSetting<Type> {                                       \
   public:                                                                                 \
    Class(iEdScnWorld* apWorld, int alKind, const Type& aNew, bool abSecondary = false);   \
                                                                                           \
   protected:                                                                              \
    Type Read() const override;                                                            \
    void Apply(const Type& aX) override;                                                   \
  };

VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetFogBool, bool)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetFogFloat, float)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetFogVec3, cVector3f)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetFogColor, cColor)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSkyboxActive, bool)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSkyboxTexture, tString)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSkyboxColor, cColor)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSkyboxFloat, float)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightBool, bool)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightDirection, cVector3f)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightFloat, float)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightVec2, cVector2f)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightStr, tString)
VYKE_WORLD_SETTING_ACTION(cEdActionSetDirLightCol, cColor)
VYKE_WORLD_SETTING_ACTION(cEdActionSetToneMappingFloat, float)
VYKE_WORLD_SETTING_ACTION(cEdActionSetColorGradingTexture, tString)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSSAOBool, bool)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSSAOFloat, float)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetSSAOInt, int)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetDistanceCullActive, bool)
VYKE_WORLD_SETTING_ACTION(cEdActionWorldSetDistanceCullFloat, float)

#undef VYKE_WORLD_SETTING_ACTION

}  // namespace vyke
