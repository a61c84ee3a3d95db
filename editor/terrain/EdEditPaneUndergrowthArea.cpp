/*
 * Lets the user edit an undergrowth area through inputs shared by all shapes plus a part that
 * depends on the shape: centre and radius for a circle, or a button for a polygon. Values go from
 * the area to the inputs in UpdateInputs and come back as set-property actions in
 * OnInputValueChange. A polygon's points are not edited in the pane; the button starts a separate
 * edit mode for them.
 */
#include "editor/terrain/EdEditPaneUndergrowthArea.h"

#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditModeUndergrowthPolygonEdit.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr float kGap = 5;

// Adds the input's height and the fixed gap: an input 25 high at y = 10 puts the next one at 40. A
// missing input or handle adds the gap alone.
void PlaceBelow(iEdInput* apInput, cVector3f& avPos) {
  if (apInput && apInput->GetHandle()) avPos.y += apInput->GetHandle()->GetSize().y;
  avPos.y += kGap;
}

}  // namespace

cEdEditPaneUndergrowthArea::cEdEditPaneUndergrowthArea(iEditor* apEditor, iEdTerrainUndergrowthArea* apArea,
                                                       iEdEditPaneHost* apHost)
    : iEdScnObjEditPane(apEditor, apArea, apHost), mpArea(apArea) {}

cEdEditPaneUndergrowthArea::~cEdEditPaneUndergrowthArea() = default;

// The shape is read from the object's runtime type; a failed cast gives null, which converts to
// false.
bool cEdEditPaneUndergrowthArea::IsCircle() const { return dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(mpArea); }

void cEdEditPaneUndergrowthArea::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  // With no tab frame nothing is built and the input members are left unset, so UpdateInputs has
  // to check before using them.
  if (pFrame == nullptr) return;
  cWidgetTab* pGeneral = pFrame->AddTab(u"General");
  cVector3f vPos(10, 10, 0.1f);
  AddNameInput(pGeneral, vPos);
  AddPositionInput(pGeneral, vPos);
  AddRotationInput(pGeneral, vPos);
  AddScaleInput(pGeneral, vPos);

  cWidgetTab* pOwn = pFrame->AddTab(u"Undergrowth");
  iWidget* pParent = pOwn ? pOwn->GetContentFrame() : nullptr;
  // Back to the top for the second tab, which has its own content frame.
  vPos = cVector3f(10, 10, 0.1f);
  mpMaterial = CreateInputFile(vPos, u"Material", u"Undergrowth Materials", pParent, -1, -1, tWString());
  mpMaterial->AddExtension(u"tum");
  PlaceBelow(mpMaterial, vPos);
  mpBlendType = CreateInputEnum(vPos, u"BlendType", pParent);
  // The last argument is the value stored in the area, 0 for "Add" and 1 for "Sub". Reading and
  // writing go through this user value and not the item's place in the list, so new items must be
  // given the number that the area expects.
  mpBlendType->AddValue(u"Add", nullptr, 0);
  mpBlendType->AddValue(u"Sub", nullptr, 1);
  PlaceBelow(mpBlendType, vPos);
  mpMaxInfluence = CreateInputNumber(vPos, u"MaxInfluence", pParent, -1, 0.1f);
  // Keeps the influence from going below 0; the fade border gets no such bound here.
  mpMaxInfluence->SetLowerBound(true, 0);
  PlaceBelow(mpMaxInfluence, vPos);
  mpFadeBorder = CreateInputNumber(vPos, u"FadeBorder", pParent, -1, 0.1f);
  PlaceBelow(mpFadeBorder, vPos);
  // A circle gets two more inputs and a polygon gets the button. Another kind of area gets
  // neither, so mpCenter, mpRadius and mpEditPoints can't be assumed to exist.
  if (IsCircle()) {
    mpCenter = CreateInputVec2(vPos, u"Center", u"X Z", pParent, -1, 0.1f);
    PlaceBelow(mpCenter, vPos);
    mpRadius = CreateInputNumber(vPos, u"Radius", pParent, -1, 0.25f);
  } else if (dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(mpArea)) {
    mpEditPoints = GetGuiSet()->CreateWidgetButton(vPos, cVector2f(200, 25), u"Edit points", pParent);
    mpEditPoints->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneUndergrowthArea::EditPointsCallback);
  }
  LockTabIfObjectLocked(pGeneral);
}

void cEdEditPaneUndergrowthArea::UpdateInputs() {
  iEdScnObjEditPane::UpdateInputs();
  // The material input is the first of this tab's inputs to be created, so null here means that
  // the tab was not built.
  if (mpMaterial == nullptr) return;
  mpMaterial->SetValueString(cString::To16Char(mpArea->GetMaterialFile()), false);
  mpBlendType->SetValueByUserValue(mpArea->GetBlendType(), false);
  mpMaxInfluence->SetValue(mpArea->GetMaxInfluence(), false);
  mpFadeBorder->SetValue(mpArea->GetFadeBorder(), false);
  // The cast is needed to reach the circle's own getters. Checking mpCenter covers mpRadius as
  // well, since the two are created together.
  if (auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(mpArea); pCircle && mpCenter) {
    mpCenter->SetValue(pCircle->GetCenter(), false);
    mpRadius->SetValue(pCircle->GetRadius(), false);
  }
}

bool cEdEditPaneUndergrowthArea::OnInputValueChange(iEdInput* apInput) {
  // Rules out null before the comparisons, since an input that was not built is null too and would
  // match.
  if (apInput == nullptr) return false;
  iEdAction* pAction = nullptr;
  if (apInput == mpMaterial) {
    pAction = mpArea->CreateSetPropertyActionString(cEdTerrainUndergrowthAreaType::eProp_Material,
                                                    cString::To8Char(mpMaterial->GetValueText()));
  } else if (apInput == mpBlendType) {
    // Sends the item's user value, the counterpart of SetValueByUserValue in UpdateInputs.
    pAction = mpArea->CreateSetPropertyActionInt(cEdTerrainUndergrowthAreaType::eProp_BlendType,
                                                 mpBlendType->GetSelectedUserValue());
  } else if (apInput == mpMaxInfluence) {
    pAction = mpArea->CreateSetPropertyActionFloat(cEdTerrainUndergrowthAreaType::eProp_MaxInfluence,
                                                   mpMaxInfluence->GetValue());
  } else if (apInput == mpFadeBorder) {
    pAction = mpArea->CreateSetPropertyActionFloat(cEdTerrainUndergrowthAreaType::eProp_FadeBorder,
                                                   mpFadeBorder->GetValue());
  } else if (mpCenter && apInput == mpCenter) {
    pAction = mpArea->CreateSetPropertyActionVector2f(cEdTerrainUndergrowthAreaCircleType::eProp_Center,
                                                      mpCenter->GetValue());
  } else if (mpRadius && apInput == mpRadius) {
    pAction = mpArea->CreateSetPropertyActionFloat(cEdTerrainUndergrowthAreaCircleType::eProp_Radius,
                                                   mpRadius->GetValue());
  } else {
    // Inputs not compared above, such as those for name, position, rotation and scale, are handled
    // by the base class, so no action is added here for them.
    return iEdScnObjEditPane::OnInputValueChange(apInput);
  }
  AddAction(pAction);
  return true;
}

// Starts point editing for a polygon; for another shape, or without an editor or mode handler, it
// does nothing.
void cEdEditPaneUndergrowthArea::OnEditPointsPressed() {
  auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(mpArea);
  iEditor* pEditor = GetEditor();
  cEdEditModeHandler* pModes = pEditor ? pEditor->GetEditModeHandler() : nullptr;
  if (pPolygon == nullptr || pModes == nullptr) return;
  // The constructor copies the polygon's points into the mode, so the area itself stays as it is
  // until the mode applies them.
  auto* pMode = new cEdEditModeUndergrowthPolygonEdit(pEditor, pPolygon);
  // The handler deletes the temporary mode when it is popped; one it refused is not its own.
  if (pModes->SetActiveEditMode(pMode) != pMode) delete pMode;
}

bool cEdEditPaneUndergrowthArea::EditPointsCallback(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget, (void)aData;
  // The object is the pane that was registered with AddCallback; a static function has no other
  // way to reach it.
  static_cast<cEdEditPaneUndergrowthArea*>(apObject)->OnEditPointsPressed();
  return true;
}

}  // namespace vyke
