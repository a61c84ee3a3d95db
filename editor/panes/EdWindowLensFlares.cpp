/*
 * Stacks one group of inputs per flare kind below the base name, and copies their values into the
 * data of each new flare. The block index ties the two halves together: it picks the inputs, the
 * label and the property id.
 */
#include "editor/panes/EdWindowLensFlares.h"

#include <cstdlib>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjLensFlare.h"
#include "editor/world/EdObjectData.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kBillboardsCategory = 2;

// Gives 0 for a missing input or handle, so the layout can go on stacking without it.
float Height(const iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0; }

}  // namespace

void cEdWindowLensFlares::OnCreateLayout() {
  iEdScnObjCreatorPane::OnCreateLayout();
  cVector3f vPos(15, 15, 0.1f);
  AddBaseNameInput();
  GetBaseNameInput()->SetPosition(vPos);
  vPos.y += Height(GetBaseNameInput()) + 10;
  const tWString sBillboards = mpEditor ? mpEditor->GetLookupDir(kBillboardsCategory) : tWString();
  for (int i = 0; i < kBlocks; ++i) {
    vPos.y += 10;
    tString sName = LensFlareSubTypeName(i);
    // Just the label changes; the block keeps its index and therefore its property id.
    if (sName == "Flare") sName = "Halo";
    mvActive[i] = CreateInputBool(vPos, cString::To16Char(sName));
    mvActive[i]->SetValue(false);
    cVector3f vIn(vPos.x + 10, vPos.y + Height(mvActive[i]) + 5, vPos.z);
    mvMaterial[i] = CreateInputMaterial(vIn, u"Material", nullptr, -1, -1, sBillboards);
    vIn.y += Height(mvMaterial[i]) + 5;
    mvColor[i] = CreateInputColor(vIn, u"Color");
    mvColor[i]->SetValue(cColor(1, 1, 1, 1));
    vIn.y += Height(mvColor[i]) + 5;
    mvSize[i] = CreateInputVec2(vIn, u"Size", u"", nullptr, -1, 0.1f);
    mvSize[i]->SetValue(cVector2f(0.125f, 0.125f));
    // With the 10 added at the start of the next round, blocks stand 35 apart.
    vPos.y = vIn.y + Height(mvSize[i]) + 25;
  }
}

bool cEdWindowLensFlares::SetUpCreationData(iEdObjectData* apData) {
  if (apData == nullptr) return false;
  for (int i = 0; i < kBlocks; ++i) {
    // One id serves all four setters of a block, so the flag, material, colour and size differ by
    // value type alone. Block 2 writes under eProp_SubType + 2.
    const int lId = cTypeLensFlare::eProp_SubType + i;
    if (mvActive[i]) apData->SetBool(lId, mvActive[i]->GetValue());
    if (mvMaterial[i]) apData->SetString(lId, cString::To8Char(mvMaterial[i]->GetValueText()));
    if (mvColor[i]) apData->SetColor(lId, mvColor[i]->GetValue());
    if (mvSize[i]) apData->SetVec2f(lId, mvSize[i]->GetValue());
  }
  // Drawn on each call, so flares made with the same inputs can still differ.
  apData->SetInt(cTypeLensFlare::eProp_MultiIrisSeed, std::rand());
  return true;
}

}  // namespace vyke
