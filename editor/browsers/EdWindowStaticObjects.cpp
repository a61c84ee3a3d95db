/*
 * Shows the mesh files of an object browser with their default flags, and copies those flags into
 * the data of a new static object. Selecting an entry sets the row of buttons from the entry's
 * record; pressing a button writes the flag into that same record and saves the defaults list.
 * When the application regains focus the list is loaded again, and the row is refreshed if the
 * list's date differs from the one last shown. The list comes from cTypeStaticObject and may be
 * null, so the methods that use it check for that.
 */
#include "editor/browsers/EdWindowStaticObjects.h"

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

struct cFlagButton {
  const char16_t* msCaption;
  const char16_t* msToolTip;
};

// The order has to match eFlag, since OnCreateLayout takes the caption and tooltip by the flag's
// number: index 2 is both "Oc" and eFlag_Occludes.
constexpr cFlagButton kFlagButtons[] = {
    {u"CS", u"Cast shadows"},        {u"Co", u"Collides"},      {u"Oc", u"Occludes"},
    {u"CbD", u"Culled by distance"}, {u"CbF", u"Culled by Fog"},
};

bool SameDate(const cDate& a, const cDate& b) {
  return a.seconds == b.seconds && a.minutes == b.minutes && a.hours == b.hours && a.month_day == b.month_day &&
         a.month == b.month && a.year == b.year;
}

}  // namespace

// ---- Entries ----

cEdObjectBrowserEntryStaticObject::cEdObjectBrowserEntryStaticObject(cEdVirtualFile* apFile)
    : iEdObjectBrowserEntry(apFile) {
  // Without a list or a file mpDefaults stays null, and SetUpCreationData then falls back on a
  // default record. Otherwise the address is kept for as long as the entry lives, so the list has
  // to leave its records where they are.
  cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults();
  if (pDefaults && apFile) mpDefaults = &pDefaults->GetEntry(apFile->GetFullPath());
}

// ---- The window ----

cEdWindowStaticObjects::cEdWindowStaticObjects(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs)
    : cEdWindowObjectBrowser(apMode, avRootDirs) {
  SetScaleChanged();
  SetRotationChanged();
}

// The creator attaches a cEdObjectBrowserEntryStaticObject to a file, which is the type the
// dynamic_casts in this window look for. With another entry type they would give null and the
// flags would be out of reach.
iEdObjectBrowserIndex* cEdWindowStaticObjects::CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) {
  return new iEdObjectBrowserIndex(apEditor, u"StaticObjects", u"dae", avRootDirs,
                                   new cObjectBrowserEntryStaticObjectCreator());
}

// The flag row is placed 5 below the thumbnail list, so the base layout has to run first for the
// list to have its position and size.
void cEdWindowStaticObjects::OnCreateLayout() {
  cEdWindowObjectBrowser::OnCreateLayout();
  cGuiSet* pSet = GetGuiSet();
  cEdWidgetThumbnailList* pList = GetThumbnailList();
  const cVector3f vListPos = pList->GetPosition();
  cVector3f vPos(vListPos.x, vListPos.y + pList->GetSize().y + 5, 0.1f);
  mpFlagRow = pSet->CreateWidgetDummy(vPos, GetBGWidget());
  for (int i = 0; i < eFlag_Num; ++i) {
    // Buttons are 22 wide with a gap of 4, so button 3 starts at x = 3 * 26 = 78, measured from
    // the row.
    cWidgetButton* pButton = pSet->CreateWidgetButton(cVector3f(static_cast<float>(i) * (22 + 4), 0, 0.1f), cVector2f(22, 16),
                                                      kFlagButtons[i].msCaption, mpFlagRow, true);
    pButton->SetDefaultFontSize(cVector2f(10, 10));
    pButton->SetToolTip(kFlagButtons[i].msToolTip);
    pButton->SetToolTipEnabled(true);
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdWindowStaticObjects::FlagButtonCallback);
    mvFlagButtons[static_cast<size_t>(i)] = pButton;
  }
  // Five buttons give a width of 5 * 26 = 130, the gap after the last one included. The row stays
  // disabled until OnSelectedEntryChange gets an entry.
  mpFlagRow->SetSize(cVector2f(static_cast<float>(eFlag_Num) * 26, 16));
  mpFlagRow->SetEnabled(false);
  vPos.y += 16 + 5;

  AddPlacementControls(vPos);
  // The browser already reaches the bottom of the screen, which holds the blocks below it too.
}

// Returns a reference so that showing a flag and changing it share one mapping. A number outside
// the first four cases ends at culled by fog, so callers keep to 0 up to eFlag_Num - 1.
bool& cEdWindowStaticObjects::Flag(cEdStaticObjectDefaults::tEntry& aEntry, int alFlag) {
  switch (alFlag) {
    case eFlag_CastShadows: return aEntry.mbCastShadows;
    case eFlag_Collides: return aEntry.mbCollides;
    case eFlag_Occludes: return aEntry.mbIsOccluder;
    case eFlag_CulledByDistance: return aEntry.mbCulledByDistance;
    default: return aEntry.mbCulledByFog;
  }
}

void cEdWindowStaticObjects::OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry) {
  cEdWindowObjectBrowser::OnSelectedEntryChange(apEntry);
  // Before OnCreateLayout has made the row there are no buttons to set.
  if (mpFlagRow == nullptr) return;
  mpFlagRow->SetEnabled(apEntry != nullptr);
  // The date is noted even when the selection is cleared, so that OnAppGotInputFocus compares with
  // the list as it stood at the latest call.
  if (cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults()) mShownDate = pDefaults->GetDate();
  auto* pEntry = dynamic_cast<cEdObjectBrowserEntryStaticObject*>(apEntry);
  cEdStaticObjectDefaults::tEntry* pRecord = pEntry ? pEntry->GetDefaults() : nullptr;
  if (pRecord == nullptr) return;
  for (int i = 0; i < eFlag_Num; ++i) mvFlagButtons[static_cast<size_t>(i)]->SetPressed(Flag(*pRecord, i), false);
}

void cEdWindowStaticObjects::OnFlagButtonPressed(cWidgetButton* apButton) {
  auto* pEntry = dynamic_cast<cEdObjectBrowserEntryStaticObject*>(GetSelectedIndexEntry());
  cEdStaticObjectDefaults::tEntry* pRecord = pEntry ? pEntry->GetDefaults() : nullptr;
  cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults();
  if (pRecord == nullptr || pDefaults == nullptr) return;
  // The button is matched by its pointer to find the flag's number. The list is marked dirty only
  // if the record really differs from the button, so a press that changes nothing causes no write.
  for (int i = 0; i < eFlag_Num; ++i) {
    if (mvFlagButtons[static_cast<size_t>(i)] != apButton) continue;
    bool& bFlag = Flag(*pRecord, i);
    if (bFlag != apButton->IsPressed()) {
      bFlag = apButton->IsPressed();
      pDefaults->SetDirty();
    }
  }
  // Asks the list and not just this press, so a change still unsaved from before is written too.
  if (pDefaults->IsDirty()) pDefaults->Save();
}

void cEdWindowStaticObjects::OnAppGotInputFocus() {
  cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults();
  if (pDefaults == nullptr) return;
  pDefaults->Load();
  // Compared with the list this row last showed: another module may have read it first.
  if (SameDate(pDefaults->GetDate(), mShownDate)) return;
  mShownDate = pDefaults->GetDate();
  // The buttons show the record as read again.
  iEdObjectBrowserEntry* pEntry = GetSelectedIndexEntry();
  // Going through no entry and back disables the row and then fills it from the record. pEntry was
  // read beforehand, so the second call does not depend on what the first does to the selection.
  OnSelectedEntryChange(nullptr);
  OnSelectedEntryChange(pEntry);
}

bool cEdWindowStaticObjects::SetUpCreationData(iEdObjectData* apData) {
  auto* pEntry = dynamic_cast<cEdObjectBrowserEntryStaticObject*>(GetSelectedIndexEntry());
  if (pEntry == nullptr || pEntry->GetFile() == nullptr) return false;
  cEdVirtualFile* pFile = pEntry->GetFile();
  // The folders below the root, each followed by "_", then the entry's name.
  tWString sName = pFile->GetDir() ? pFile->GetDir()->GetRelativePath() : tWString();
  // The slash is added before the replacing loop so that it becomes "_" as well: folder
  // "props/barrels" and entry "oak" give "props_barrels_oak". An empty folder adds nothing, and
  // the name then starts with the entry's own.
  if (!sName.empty() && sName.back() != u'/') sName += u'/';
  for (char16_t& c : sName)
    if (c == u'/') c = u'_';
  apData->SetName(sName + pEntry->GetEntryName());

  const tString sPath = cString::To8Char(pFile->GetRelativePath());
  apData->SetString(cTypeStaticObject::kPropFilename, sPath);
  cEdFileIndex* pIndex = cTypeStaticObject::GetFileIndex();
  // The file is added under the section already stored in apData, so the section has to be set
  // before this method is called. Without an index or an indexed file the number is -1.
  cEdIndexedFile* pIndexed = pIndex ? pIndex->AddFile(sPath, apData->GetString(cEdScnObjRoot::eStrProp_Section)) : nullptr;
  apData->SetInt(cTypeStaticObject::kPropFileIndex, pIndexed ? pIndexed->GetNumber() : -1);

  // A copy, so nothing done to the new object's data reaches the file's record. Without a record
  // the values of a fresh tEntry are used.
  cEdStaticObjectDefaults::tEntry record;
  if (pEntry->GetDefaults()) record = *pEntry->GetDefaults();
  apData->SetBool(cTypeStaticObject::ePropId_Collides, record.mbCollides);
  apData->SetBool(cTypeStaticObject::ePropId_CastShadows, record.mbCastShadows);
  apData->SetBool(cTypeStaticObject::ePropId_IsOccluder, record.mbIsOccluder);
  apData->SetBool(iEdScnObject::kPropCulledByDistance, record.mbCulledByDistance);
  apData->SetBool(iEdScnObject::kPropCulledByFog, record.mbCulledByFog);
  apData->SetColor(cTypeStaticObject::kPropColorMul, GetColor());
  return true;
}

// apObject is the window passed to AddCallback in OnCreateLayout. The cast of the widget holds
// because the callback is added to cWidgetButton objects only.
bool cEdWindowStaticObjects::FlagButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  static_cast<cEdWindowStaticObjects*>(apObject)->OnFlagButtonPressed(static_cast<cWidgetButton*>(apWidget));
  return true;
}

}  // namespace vyke
