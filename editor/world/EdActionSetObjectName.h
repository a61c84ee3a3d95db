#pragma once

// cEdActionSetObjectName: the undoable renaming of one object. It finds the object by ID at
// every step and is refused when the name is unchanged, blank or taken in the object's name
// registry, so a refused name leaves no undo step.

#include <cstdint>

#include "editor/world/EdActionWorldModifier.h"

namespace vyke {

class iEdObject;

class cEdActionSetObjectName : public iEdActionWorldModifier {
 public:
  cEdActionSetObjectName(iEdObject* apObject, const tWString& asName);

  bool Create() override;
  void DoModify() override { Apply(msNewName); }
  void UndoModify() override { Apply(msOldName); }

  // Empty or blanks only.
  static bool IsBlank(const tWString& asName);

 private:
  void Apply(const tWString& asName);

  uint32_t mlObjectID;
  tWString msOldName;
  tWString msNewName;
};

}  // namespace vyke
