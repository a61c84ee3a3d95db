/*
 * Builds the shared controls of the creator windows and turns their inputs into the scale,
 * rotation and colour of the next object to place. A concrete window calls the Add methods it
 * needs and positions the results; inputs it leaves out stay null, which the rolling and message
 * code allows for. A changed input arrives in OnInputValueChange, which passes it to the creating
 * mode or raises a changed flag. GetScale, GetRotation and GetColor then run the matching Roll
 * method, which reads the inputs if a new value is due and otherwise leaves the stored one.
 */
#include "editor/panes/EdScnObjCreatorPane.h"

#include <algorithm>
#include <map>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/input/InputTypes.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// A missing input or handle counts as height 0, so the stacking in AddRangeBlock goes on without
// it.
float HandleHeight(iEdInput* apInput) {
  return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0;
}

// Null without a mode, or when the mode's world is not a scene world; dynamic_cast passes a null
// world through as null.
cEdSurfacePicker* SurfacePickerOf(iEdEditMode* apMode) {
  auto* pWorld = apMode ? dynamic_cast<iEdScnWorld*>(apMode->GetWorld()) : nullptr;
  return pWorld ? pWorld->GetSurfacePicker() : nullptr;
}

}  // namespace

iEdScnObjCreatorPane::iEdScnObjCreatorPane(iEdEditModeScnObjCreator* apMode)
    : iEdEditModePane(apMode), mpCreatorMode(apMode) {}

iEdScnObjCreatorPane::~iEdScnObjCreatorPane() = default;

// ---- Building blocks ----

void iEdScnObjCreatorPane::AddSubTypeInput() {
  if (mpSubType) return;
  iEdObjectType* pType = mpCreatorMode->GetType();
  if (pType == nullptr) FatalError("Type for %s is NULL. And that is bad!\n", cString::To8Char(GetName()).c_str());
  mpSubType = CreateInputEnum(cVector3f(0, 0, 0), pType->GetName());
  // The values go in by child order, so the chooser's index is also the child type's index, which
  // OnInputValueChange hands to the mode.
  for (int i = 0; i < pType->GetChildTypeNum(); ++i) {
    iEdObjectType* pChild = pType->GetChildType(i);
    mpSubType->AddValue(pChild->GetName(), pChild);
  }
}

void iEdScnObjCreatorPane::AddBaseNameInput() {
  if (mpBaseName) return;
  mpBaseName = CreateInputString(cVector3f(0, 0, 0), u"Base Name");
}

void iEdScnObjCreatorPane::AddSurfaceControls() {
  // The block pointer marks the controls as made; a second call would otherwise add the type
  // buttons to the two vectors again.
  if (mpSurfaceBlock) return;
  cGuiSet* pSet = GetGuiSet();
  mpSurfaceBlock = pSet->CreateWidgetDummy(cVector3f(0, 0, 0), GetBGWidget());
  mpCreateOnSurface = CreateInputBool(cVector3f(0, 0, 0), u"Create on surface", mpSurfaceBlock);
  cEdSurfacePicker* pPicker = SurfacePickerOf(mpCreatorMode);
  const auto AddButton = [&](const cVector3f& avPos, const tWString& asText) {
    cWidgetButton* pButton = pSet->CreateWidgetButton(avPos, cVector2f(12, 12), asText, mpSurfaceBlock, true);
    pButton->SetDefaultFontSize(cVector2f(10, 10));
    return pButton;
  };
  // The buttons run to the right of the check box. With a box 100 wide the terrain button starts
  // at x 105, and at 12 wide it puts the first type button at 119.
  cVector3f vPos(mpCreateOnSurface->GetHandle()->GetSize().x + 5, 0, 0.1f);
  mpTerrainButton = AddButton(vPos, u"Te");
  // Without a picker the button starts pressed. The state is set before the callback is added, so
  // this first setting does not reach TerrainButtonCallback.
  mpTerrainButton->SetPressed(pPicker == nullptr || pPicker->GetIncludeTerrain(), false);
  mpTerrainButton->AddCallback(eGuiMessage_ButtonPressed, this, &iEdScnObjCreatorPane::TerrainButtonCallback);
  vPos.x += mpTerrainButton->GetSize().x + 2;
  if (pPicker == nullptr) return;
  for (const auto& [pType, bAccepted] : pPicker->GetSurfaceTypes()) {
    if (pType == nullptr) continue;
    // The button has room for the first two letters of the type's name; the tool tip carries the
    // full name.
    cWidgetButton* pButton = AddButton(vPos, pType->GetName().substr(0, 2));
    pButton->SetToolTip(pType->GetName());
    pButton->SetToolTipEnabled(true);
    pButton->SetPressed(bAccepted, false);
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &iEdScnObjCreatorPane::TypeButtonCallback);
    // Both vectors grow together and skip null types together. TypeButtonCallback finds a button's
    // type by its index, so neither may change without the other.
    mvSurfaceTypeButtons.push_back(pButton);
    mvSurfaceTypes.push_back(pType);
    vPos.x += pButton->GetSize().x + 2;
  }
}

// Makes a check box and two vectors in a container of their own and hands the inputs back through
// the three out pointers, which must not be null. Both vectors start at the same value, so a range
// switched on before it is edited yields just that value.
iWidget* iEdScnObjCreatorPane::AddRangeBlock(const tWString& asCheck, const tWString& asMin, const tWString& asMax,
                                             float afStep, const cVector3f& avStart, cEdInputBool** apCheck,
                                             cEdInputVec3** apMin, cEdInputVec3** apMax) {
  iWidget* pBlock = GetGuiSet()->CreateWidgetDummy(cVector3f(0, 0, 0), GetBGWidget());
  *apCheck = CreateInputBool(cVector3f(0, 0, 0), asCheck, pBlock);
  // Stacked by measured heights: a check box 20 high puts the minimum at y 25, and a minimum 40
  // high puts the maximum at y 70.
  cVector3f vPos(0, HandleHeight(*apCheck) + 5, 0);
  *apMin = CreateInputVec3(vPos, asMin, u"", pBlock, -1, afStep);
  vPos.y += HandleHeight(*apMin) + 5;
  *apMax = CreateInputVec3(vPos, asMax, u"", pBlock, -1, afStep);
  (*apMin)->SetValue(avStart);
  (*apMax)->SetValue(avStart);
  (*apCheck)->SetValue(false, true);
  return pBlock;
}

void iEdScnObjCreatorPane::AddRandomRotationControls() {
  // Q and W step the y angle only in a window without shortcuts of its own so far.
  const bool bFirstShortcuts = GetShortcutNum() == 0;
  mpRandRotateBlock = AddRangeBlock(u"Rand. rotate", u"Min rotate", u"Max rotate", 15, cVector3f(0, 0, 0),
                                    &mpRandRotate, &mpMinRotate, &mpMaxRotate);
  if (!bFirstShortcuts) return;
  // The keys act on the minimum, which is the angle used while random rotation is off.
  iWidget* pY = mpMinRotate->GetInputWidget(1);
  AddShortcut(pY->AddShortcut(0, eKey_Q, eGuiMessage_TextBoxValueDown, cGuiMessageData(), false, false));
  AddShortcut(pY->AddShortcut(0, eKey_W, eGuiMessage_TextBoxValueUp, cGuiMessageData(), false, false));
}

void iEdScnObjCreatorPane::AddRandomScaleControls() {
  // The start of 1 on all axes leaves an object at its own size until the user changes it.
  mpRandScaleBlock = AddRangeBlock(u"Rand. scale", u"Min scale", u"Max scale", 0.25f, cVector3f(1, 1, 1),
                                   &mpRandScale, &mpMinScale, &mpMaxScale);
}

void iEdScnObjCreatorPane::AddColorRangeControls() {
  mpColorRange = CreateInputBool(cVector3f(0, 0, 0), u"Color range");
  mpMinColor = CreateInputColor(cVector3f(0, 0, 0), u"Min");
  mpMaxColor = CreateInputColor(cVector3f(0, 0, 0), u"Max");
}

// ---- Values ----

cVector3f iEdScnObjCreatorPane::GetScale() {
  RollScale();
  return mvNextScale;
}

cVector3f iEdScnObjCreatorPane::GetRotation() {
  RollRotation();
  return mvNextRotation;
}

cColor iEdScnObjCreatorPane::GetColor() {
  RollColor();
  return mNextColor;
}

void iEdScnObjCreatorPane::RollScale() {
  // With the random block present every call goes on, whether the box is on or off, so changes to
  // the box or the maximum need no flag. Without the block the stored scale stays until
  // SetScaleChanged or a new minimum asks for another.
  if (!mbScaleChanged && mpRandScaleBlock == nullptr) return;
  mbScaleChanged = false;
  if (mpMinScale == nullptr || mpMaxScale == nullptr) return;
  // With the box off, or with no box at all, the minimum serves as the plain scale.
  mvNextScale = mpRandScale && mpRandScale->GetValue()
                    ? cMath::RandRectVector3f(mpMinScale->GetValue(), mpMaxScale->GetValue())
                    : mpMinScale->GetValue();
}

void iEdScnObjCreatorPane::RollRotation() {
  // The same rule as in RollScale: a random block means a new reading on each call, otherwise the
  // flag decides.
  if (!mbRotationChanged && mpRandRotateBlock == nullptr) return;
  mbRotationChanged = false;
  if (mpMinRotate == nullptr || mpMaxRotate == nullptr) return;
  const cVector3f vDegrees = mpRandRotate && mpRandRotate->GetValue()
                                 ? cMath::RandRectVector3f(mpMinRotate->GetValue(), mpMaxRotate->GetValue())
                                 : mpMinRotate->GetValue();
  // The inputs hold degrees and the mode gets radians, so 90 becomes about 1.57.
  mvNextRotation = cMath::Vector3ToRad(vDegrees);
}

void iEdScnObjCreatorPane::RollColor() {
  if (!mbColorChanged || mpMinColor == nullptr) return;
  mbColorChanged = false;
  mNextColor = mpMinColor->GetValue();
  // The maximum counts while the range box is on; otherwise the minimum set above is the colour.
  if (mpColorRange && mpColorRange->GetValue() && mpMaxColor) {
    mNextColor = cMath::RandRectColor(mpMinColor->GetValue(), mpMaxColor->GetValue());
  }
}

// ---- Messages ----

void iEdScnObjCreatorPane::OnReset() {
  // The window is hidden at a reset: the message skips the visibility checks so the mode follows.
  if (mpSubType) mpSubType->SetValue(0, true, true, true);
}

// Returns true for an input handled here and false for one it does not know, so a derived window
// can try its own inputs first and pass the rest on. The range boxes and the maximum vectors also
// give false; the next roll reads them directly.
bool iEdScnObjCreatorPane::OnInputValueChange(iEdInput* apInput) {
  if (apInput == nullptr) return false;
  if (apInput == mpSubType) {
    mpCreatorMode->SetSelectedTypeIndex(mpSubType->GetValue());
  } else if (apInput == mpBaseName) {
    mpCreatorMode->SetBaseName(mpBaseName->GetValueText());
  } else if (apInput == mpCreateOnSurface) {
    mpCreatorMode->SetCreateOnSurface(mpCreateOnSurface->GetValue());
  } else if (apInput == mpMinRotate) {
    // Raised before the mode is told, so that a GetRotation made during the update already reads
    // the new angle.
    mbRotationChanged = true;
    mpCreatorMode->UpdateCreationRotation();
  } else if (apInput == mpMinScale) {
    mbScaleChanged = true;
    mpCreatorMode->UpdateCreationScale();
  } else if (apInput == mpColorRange) {
    if (mpMaxColor) mpMaxColor->SetEnabled(mpColorRange->GetValue());
    mbColorChanged = true;
  } else if (apInput == mpMinColor || apInput == mpMaxColor) {
    mbColorChanged = true;
  } else {
    return false;
  }
  return true;
}

bool iEdScnObjCreatorPane::TerrainButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  // The callbacks are static; apObject is the pane that was given to AddCallback.
  auto* pPane = static_cast<iEdScnObjCreatorPane*>(apObject);
  pPane->mpCreatorMode->SetTerrainIsSurface(static_cast<cWidgetButton*>(apWidget)->IsPressed());
  return true;
}

bool iEdScnObjCreatorPane::TypeButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<iEdScnObjCreatorPane*>(apObject);
  // The button's position in its vector is the position of its type in mvSurfaceTypes. A widget
  // that is not among the buttons is left unhandled.
  const auto it = std::find(pPane->mvSurfaceTypeButtons.begin(), pPane->mvSurfaceTypeButtons.end(), apWidget);
  if (it == pPane->mvSurfaceTypeButtons.end()) return false;
  auto* pButton = static_cast<cWidgetButton*>(apWidget);
  pPane->mpCreatorMode->SetSurfaceTypeEnabled(pPane->mvSurfaceTypes[static_cast<size_t>(it - pPane->mvSurfaceTypeButtons.begin())],
                                              pButton->IsPressed());
  return true;
}

}  // namespace vyke
