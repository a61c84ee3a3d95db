/*
 * Keeps a table that ties inputs to property ids of the edited object and moves values both ways
 * through it. A pane fills the table with Bind. For a committed input CreateAction looks up the
 * binding and wraps the input's current value in a set-property action, while Refresh walks the
 * table the other way and writes the object's values into the inputs. The kind stored with a
 * binding picks both the typed property call and the class the input is cast to without a check,
 * so it must match the input's real class.
 */
#include "editor/panes/EdPanePropertyInputs.h"

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObject.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

// A linear search that stops at the first match: an input bound twice creates actions for its
// first binding, though Refresh writes it for both. Bind drops null inputs, so null is not found
// here.
const cEdPanePropertyInputs::cBinding* cEdPanePropertyInputs::Find(const iEdInput* apInput) const {
  for (const cBinding& binding : mvBindings) {
    if (binding.mpInput == apInput) return &binding;
  }
  return nullptr;
}

void cEdPanePropertyInputs::Below(const iEdInput* apInput, cVector3f& avPos, float afGap) {
  // An input that is null or has no handle adds nothing, not even the gap, so an absent input
  // leaves no hole in a layout. With y at 5, a height of 20 and a gap of 5, the next input starts
  // at 30.
  if (apInput && apInput->GetHandle()) avPos.y += apInput->GetHandle()->GetSize().y + afGap;
}

bool cEdPanePropertyInputs::Has(const iEdInput* apInput) const { return Find(apInput) != nullptr; }

iEdAction* cEdPanePropertyInputs::CreateAction(iEdObject* apObject, iEdInput* apInput) const {
  const cBinding* pBinding = Find(apInput);
  if (pBinding == nullptr || apObject == nullptr) return nullptr;
  const int lId = pBinding->mlId;
  switch (pBinding->mKind) {
    case eKind_Bool:
      return apObject->CreateSetPropertyActionBool(lId, static_cast<cEdInputBool*>(apInput)->GetValue());
    case eKind_Int:
      // The number input holds a float; the cast cuts the fraction toward zero, so 2.9 is stored
      // as 2 and -2.9 as -2.
      return apObject->CreateSetPropertyActionInt(lId,
                                                  static_cast<int>(static_cast<cEdInputNumber*>(apInput)->GetValue()));
    case eKind_Float:
      return apObject->CreateSetPropertyActionFloat(lId, static_cast<cEdInputNumber*>(apInput)->GetValue());
    case eKind_String:
      return apObject->CreateSetPropertyActionString(lId, cString::To8Char(apInput->GetValueText()));
    case eKind_EnumText:
      // The property gets the item's text, not its index, so it does not depend on the order of
      // the items.
      return apObject->CreateSetPropertyActionString(lId,
                                                     static_cast<cEdInputEnum*>(apInput)->GetSelectedValueString8());
    case eKind_Vector2:
      return apObject->CreateSetPropertyActionVector2f(lId, static_cast<cEdInputVec2*>(apInput)->GetValue());
    case eKind_Vector3:
      return apObject->CreateSetPropertyActionVector3f(lId, static_cast<cEdInputVec3*>(apInput)->GetValue());
    case eKind_Color:
      return apObject->CreateSetPropertyActionColor(lId, static_cast<cEdInputColor*>(apInput)->GetValue());
  }
  return nullptr;
}

void cEdPanePropertyInputs::Refresh(iEdObject* apObject) const {
  if (apObject == nullptr) return;
  for (const cBinding& binding : mvBindings) {
    iEdInput* pInput = binding.mpInput;
    switch (binding.mKind) {
      case eKind_Bool: {
        bool bValue = false;
        // When the object does not give the property, the getter's false leaves the input showing
        // what it showed before. The other kinds follow the same rule.
        if (apObject->GetPropertyBool(binding.mlId, bValue)) static_cast<cEdInputBool*>(pInput)->SetValue(bValue, false);
        break;
      }
      case eKind_Int: {
        int lValue = 0;
        if (apObject->GetPropertyInt(binding.mlId, lValue)) {
          static_cast<cEdInputNumber*>(pInput)->SetValue(static_cast<float>(lValue), false);
        }
        break;
      }
      case eKind_Float: {
        float fValue = 0;
        if (apObject->GetPropertyFloat(binding.mlId, fValue)) static_cast<cEdInputNumber*>(pInput)->SetValue(fValue, false);
        break;
      }
      case eKind_String: {
        tString sValue;
        if (apObject->GetPropertyString(binding.mlId, sValue)) pInput->SetValueString(cString::To16Char(sValue), false);
        break;
      }
      case eKind_EnumText: {
        tString sValue;
        if (!apObject->GetPropertyString(binding.mlId, sValue)) break;
        auto* pEnum = static_cast<cEdInputEnum*>(pInput);
        // Index 0 is also the fallback: a text that matches no item shows the first one, and the
        // object keeps its own string.
        int lIndex = 0;
        for (int i = 0; i < pEnum->GetNumValues(); ++i) {
          if (pEnum->GetValueString(i) == cString::To16Char(sValue)) {
            lIndex = i;
            break;
          }
        }
        pEnum->SetValue(lIndex, false);
        break;
      }
      case eKind_Vector2: {
        cVector2f vValue;
        if (apObject->GetPropertyVector2f(binding.mlId, vValue)) static_cast<cEdInputVec2*>(pInput)->SetValue(vValue, false);
        break;
      }
      case eKind_Vector3: {
        cVector3f vValue;
        if (apObject->GetPropertyVector3f(binding.mlId, vValue)) static_cast<cEdInputVec3*>(pInput)->SetValue(vValue, false);
        break;
      }
      case eKind_Color: {
        cColor value;
        if (apObject->GetPropertyColor(binding.mlId, value)) static_cast<cEdInputColor*>(pInput)->SetValue(value, false);
        break;
      }
    }
  }
}

}  // namespace vyke
