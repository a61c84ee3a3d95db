#pragma once

// cEdPanePropertyInputs: the inputs of a pane that each show one property of the edited object
// and turn a committed change into that property's set-property action. A pane registers each
// input with the kind and id of its property; the refresh sets them all from the object without
// change messages.

#include <vector>

#include "engine/system/MathTypes.h"

namespace vyke {

class iEdAction;
class iEdInput;
class iEdObject;

class cEdPanePropertyInputs {
 public:
  enum eKind : int {
    eKind_Bool,
    eKind_Int,
    eKind_Float,
    eKind_String,
    // An enum input whose selected item's text is the property's string.
    eKind_EnumText,
    eKind_Vector2,
    eKind_Vector3,
    eKind_Color,
  };

  // Returns the input.
  template <class T>
  T* Bind(T* apInput, eKind aKind, int alId) {
    if (apInput) mvBindings.push_back({apInput, aKind, alId});
    return apInput;
  }
  bool Has(const iEdInput* apInput) const;
  // Moves the position below the input, with the gap between them.
  static void Below(const iEdInput* apInput, cVector3f& avPos, float afGap);
  // The action for the input's value; null for an input not bound here.
  iEdAction* CreateAction(iEdObject* apObject, iEdInput* apInput) const;
  void Refresh(iEdObject* apObject) const;

 private:
  struct cBinding {
    iEdInput* mpInput;
    eKind mKind;
    int mlId;
  };
  const cBinding* Find(const iEdInput* apInput) const;
  std::vector<cBinding> mvBindings;
};

}  // namespace vyke
