/*
 * Builds the pane of an entity and keeps it in step with the entity's file. Picking a file that
 * loads sets it on the entity, after which LoadEntityInfo loads the file into a temporary world,
 * takes its notes and body names and removes what it made. Those results fill the list and decide
 * which buttons are enabled. Button presses arrive through one static callback that hands them to
 * the pane's methods, while UpdateInputs shows the entity's current state again.
 */
#include "editor/panes/EdEditPaneEntity.h"

#include "editor/panes/EdEditModeMeshPoser.h"

#include <memory>

#include "editor/framework/EdConfigHandler.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdEntityLoader.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjEntity.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/Mesh.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetCheckBox.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetItem.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Process.h"
#include "engine/system/ProcessSetupInfo.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kEntitiesCategory = 7;
constexpr float kFontSize = 12;

// Gives 0 for a missing input or one without a widget, so the layout can add it unchecked.
float Height(const iEdInput* apInput) { return apInput && apInput->GetHandle() ? apInput->GetHandle()->GetSize().y : 0; }

}  // namespace

cEdEditPaneEntity::cEdEditPaneEntity(iEditor* apEditor, cEdObjEntity* apEntity, iEdEditPaneHost* apHost)
    : iEdUserObjEditPane(apEditor, apEntity, apHost), mpEntity(apEntity) {}

// Empty when there is no editor or no configuration, which leaves the open button disabled and
// makes OnOpenWithCustomApp do nothing.
tWString cEdEditPaneEntity::GetCustomAppTemplate() const {
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  return pConfig ? pConfig->msCustomOpenWithApps : tWString();
}

void cEdEditPaneEntity::AddSpecificInputs() {
  cWidgetTabFrame* pFrame = GetTabFrame();
  cGuiSet* pSet = GetGuiSet();
  if (pFrame == nullptr || pSet == nullptr) return;
  mpGeneralTab = pFrame->AddTab(u"General");
  mpEntityTab = pFrame->AddTab(u"Entity");
  iWidget* pPage = mpGeneralTab->GetContentFrame();
  const float fPageWidth = pPage ? pPage->GetSize().x : 0;
  cVector3f vPos(5, 5, 0.1f);
  AddCompoundControls(mpGeneralTab, vPos);
  // This column sits 5 in from the page's edges, so the button spans the page less 10.
  if (cWidgetButton* pCompound = GetCompoundButton()) pCompound->SetSize(cVector2f(fPageWidth - 10, pCompound->GetSize().y));
  AddNameInput(mpGeneralTab, vPos);
  // Kept because AddActiveInput moves vPos on, and the next input goes on the same row as
  // "Active".
  const cVector3f vActive = vPos;
  AddActiveInput(mpGeneralTab, vPos);
  // Placed 10 to the right of "Active": if that is 60 wide, this one starts at 5 + 60 + 10 = 75.
  mpInpImportant = CreateInputBool(
      cVector3f(5 + (GetActiveInput()->GetHandle() ? GetActiveInput()->GetHandle()->GetSize().x : 0) + 10, vActive.y, vActive.z),
      u"Important", pPage);
  AddDistanceCullingInput(mpGeneralTab, vPos);
  AddCulledByFogInput(mpGeneralTab, vPos);
  AddPositionInput(mpGeneralTab, vPos);
  AddRotationInput(mpGeneralTab, vPos);
  AddScaleInput(mpGeneralTab, vPos);
  mpInpFile = CreateInputEntity(vPos, u"Entity File", pPage, -1, -1,
                                mpEditor ? mpEditor->GetLookupDir(kEntitiesCategory) : tWString());
  vPos.y += Height(mpInpFile) + 5;

  // Text of size 12 gives buttons 16 high, and the 8 added after each puts the next one 24 lower.
  const cVector2f vButton(fPageWidth - 10, kFontSize + 4);
  // Makes a button of the column and moves vPos below it, so the order of the calls is the order
  // on the page. All of them share ButtonCallback, which tells them apart by the pointer stored in
  // the pane; a new button needs a member and a branch there.
  auto AddButton = [&](const tWString& asText) {
    cWidgetButton* pButton = pSet->CreateWidgetButton(vPos, vButton, asText, pPage);
    pButton->SetDefaultFontSize(cVector2f(kFontSize));
    pButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneEntity::ButtonCallback);
    vPos.y += vButton.y + 8;
    return pButton;
  };
  mpOpenButton = AddButton(u"Open with custom app");
  mpOpenButton->SetEnabled(!GetCustomAppTemplate().empty());
  mpNotesButton = AddButton(u"Notes");
  mpPoseButton = AddButton(u"Pose");
  cWidgetLabel* pLabel = pSet->CreateWidgetLabel(vPos, cVector2f(-1, -1), u"Body names", pPage);
  pLabel->SetDefaultFontSize(cVector2f(kFontSize));
  vPos.y += pLabel->GetSize().y;
  mpBodyList = pSet->CreateWidgetListBox(cVector3f(vPos.x, vPos.y, 1.1f), cVector2f(fPageWidth - 10, 100), pPage);
  mpBodyList->SetDefaultFontSize(cVector2f(kFontSize));
  mpBodyList->AddCallback(eGuiMessage_SelectionChange, this, &cEdEditPaneEntity::BodySelectionCallback);
  vPos.y += 100 + 5;
  mpCopyButton = pSet->CreateWidgetButton(vPos, vButton, u"Copy name", pPage);
  mpCopyButton->SetDefaultFontSize(cVector2f(kFontSize));
  mpCopyButton->AddCallback(eGuiMessage_ButtonPressed, this, &cEdEditPaneEntity::ButtonCallback);
  mpCopyButton->SetEnabled(false);

  // Comes after the list and buttons are made, because it fills the list and sets which buttons
  // are enabled. Run earlier it would find null widgets and skip them.
  LoadEntityInfo();
  AddUserVarInputs(mpEntityTab, cVector3f(10, 10, 0.1f));
  LockTabIfObjectLocked(mpGeneralTab);
}

// Clears the old notes and names first, so an entity without a file, or a world without a loader,
// ends with an empty list and not with the last file's entries. The button states at the end are
// set in every case.
void cEdEditPaneEntity::LoadEntityInfo() {
  msNotes.clear();
  if (mpBodyList) mpBodyList->ClearItems();
  iEdWorld* pWorld = mpEntity ? mpEntity->GetWorld() : nullptr;
  auto* pRoot = pWorld ? dynamic_cast<cTypeRootEntity*>(pWorld->GetTypeByName(u"Entity")) : nullptr;
  cEdEntityLoader* pLoader = pRoot ? pRoot->GetLoader() : nullptr;
  // The temporary world that has physics, so the file's bodies are made.
  cWorld* pTemp = pWorld ? pWorld->GetTempWorldPhysics() : nullptr;
  // Without a physics world the plain temporary world still lets the notes be read.
  if (pTemp == nullptr && pWorld) pTemp = pWorld->GetTempWorld();
  cEdIndexedFile* pFile = mpEntity ? mpEntity->GetEntityFile() : nullptr;
  if (pLoader && pTemp && pFile) {
    iEntity3D* pLoaded = pLoader->LoadEntity("", pFile->GetPath(), pTemp, false, false, false, false, false, false,
                                             true, true);
    // Copied, as are the body names below, so the pane depends neither on the loader's later use
    // nor on the bodies, which are destroyed before this method ends.
    msNotes = pLoader->GetNotes();
    // Bodies are named after the entity, "_" and the body; the entity is nameless here.
    for (iPhysicsBody* pBody : pLoader->GetBodies()) {
      // A body called "_Lid" is listed as "Lid".
      if (pBody && mpBodyList) mpBodyList->AddItem(cString::To16Char(pBody->GetName().substr(1)));
    }
    // Takes the loaded mesh entity out of the temporary world, so that repeated loads do not pile
    // up there.
    if (auto* pMesh = dynamic_cast<cMeshEntity*>(pLoaded)) pTemp->DestroyMeshEntity(pMesh);
    if (iPhysicsWorld* pPhysics = pTemp->GetPhysicsWorld()) {
      // Empties the whole physics world, not just this file's bodies, so nothing else may keep
      // bodies in the temporary world across this call.
      pPhysics->DestroyDynamicObjects();
      pPhysics->DestroyStaticBodies(nullptr);
    }
  }
  if (mpNotesButton) mpNotesButton->SetEnabled(!msNotes.empty());
  if (mpPoseButton) mpPoseButton->SetEnabled(cEdEditModeMeshPoser::CanPose(mpEntity));
  // The list was just refilled and has no chosen row yet; OnBodySelectionChange enables the button
  // again.
  if (mpCopyButton) mpCopyButton->SetEnabled(false);
}

void cEdEditPaneEntity::OnPose() { cEdEditModeMeshPoser::Open(mpEditor, mpEntity); }

bool cEdEditPaneEntity::OnInputValueChange(iEdInput* apInput) {
  if (mpEntity == nullptr) return false;
  if (apInput == mpInpFile) {
    const tWString& sFull = mpInpFile->GetFullPath();
    // The full path goes first, and the typed text serves only when there is none.
    const tString sFile = cString::To8Char(sFull.empty() ? mpInpFile->GetValueText() : sFull);
    // The mesh is loaded as a test before the entity is touched. An empty name fails the test too,
    // so the file cannot be cleared from this input.
    if (!sFile.empty() && cEdLoader::LoadEntityMesh(sFile)) {
      AddAction(mpEntity->CreateSetPropertyActionString(cTypeRootEntity::kPropFile, sFile));
      // Reads the file from the entity and not from the input, so it has to follow the action that
      // sets it.
      LoadEntityInfo();
    } else {
      // A file that does not load leaves the entity's own.
      tString sCurrent;
      mpEntity->GetPropertyString(cTypeRootEntity::kPropFile, sCurrent);
      const bool bCheck = mpInpFile->GetCheckFile();
      // The check is off only while the entity's own name is put back, so the name shows even if
      // that file does not load either; then the earlier setting returns.
      mpInpFile->SetCheckFile(false);
      mpInpFile->SetValueString(cString::To16Char(sCurrent), false);
      mpInpFile->SetCheckFile(bCheck);
    }
    return true;
  }
  if (apInput == mpInpImportant) {
    AddAction(mpEntity->CreateSetPropertyActionBool(cTypeRootEntity::kPropFile, mpInpImportant->GetValue()));
    return true;
  }
  return iEdUserObjEditPane::OnInputValueChange(apInput);
}

void cEdEditPaneEntity::UpdateInputs() {
  iEdUserObjEditPane::UpdateInputs();
  if (mpEntity == nullptr) return;
  tString sFile;
  mpEntity->GetPropertyString(cTypeRootEntity::kPropFile, sFile);
  if (mpInpFile) {
    // A stored file that no longer loads still shows.
    const bool bCheck = mpInpFile->GetCheckFile();
    mpInpFile->SetCheckFile(false);
    mpInpFile->SetValueString(cString::To16Char(sFile), false);
    mpInpFile->SetCheckFile(bCheck);
    mpInpFile->SetToolTip(mpEditor ? mpEditor->GetRelativePath(cString::To16Char(sFile)) : cString::To16Char(sFile));
  }
  const bool bImportant = mpEntity->IsImportant();
  if (mpInpImportant) mpInpImportant->SetValue(bImportant, false);
  if (cWidgetTabFrame* pFrame = GetTabFrame()) {
    // Both colours are set, so taking the mark away turns the captions black again.
    pFrame->SetDefaultFontColor(bImportant ? cColor(1, 0, 0, 1) : cColor(0, 0, 0, 1));
  }
  // Asked again at each refresh, as the mesh may have changed with the file.
  if (mpPoseButton) mpPoseButton->SetEnabled(cEdEditModeMeshPoser::CanPose(mpEntity));
}

// Splits the template before putting the path in, so a path with spaces stays one argument:
// "viewer -f %file" with "my maps/a.ent" gives "viewer", "-f" and "my maps/a.ent". The template
// "viewer" alone gives "viewer" and the path.
tWStringVec cEdEditPaneEntity::BuildCustomAppCommand(const tWString& asTemplate, const tWString& asPath) {
  tWStringVec vArgs = cSystem::SplitArguments(asTemplate);
  if (vArgs.empty()) return vArgs;
  bool bPlaced = false;
  for (tWString& sArg : vArgs) {
    // The search goes on behind the inserted path. If it started over, a path that itself contains
    // "%file" would be replaced without end.
    for (size_t lAt = sArg.find(u"%file"); lAt != tWString::npos; lAt = sArg.find(u"%file", lAt + asPath.size())) {
      sArg.replace(lAt, 5, asPath);
      bPlaced = true;
    }
  }
  if (!bPlaced) vArgs.push_back(asPath);
  return vArgs;
}

// Resolves the file through the file searcher and falls back to the path stored in the index when
// nothing is found. The first part of the command is the program and the rest are its arguments.
void cEdEditPaneEntity::OnOpenWithCustomApp() {
  cEdIndexedFile* pFile = mpEntity ? mpEntity->GetEntityFile() : nullptr;
  if (pFile == nullptr) return;
  cResources* pResources = mpEditor && mpEditor->GetEngine() ? mpEditor->GetEngine()->GetResources() : nullptr;
  tWString sPath = cString::To16Char(pFile->GetPath());
  if (pResources && pResources->GetFileSearcher()) {
    const tWString sFound = pResources->GetFileSearcher()->GetFilePath(pFile->GetPath());
    if (!sFound.empty()) sPath = sFound;
  }
  tWStringVec vArgs = BuildCustomAppCommand(GetCustomAppTemplate(), sPath);
  // A blank template ends here, which also keeps front() off an empty list.
  if (vArgs.empty()) return;
  const tWString sProgram = vArgs.front();
  vArgs.erase(vArgs.begin());
  Log("Opening '%s' with '%s'\n", cString::To8Char(sPath).c_str(), cString::To8Char(sProgram).c_str());
  std::unique_ptr<iProcessSetupInfo> pSetup(cSystem::CreateProcessSetupInfo());
  // Not waited for: the process object goes, the program keeps running.
  std::unique_ptr<iProcess> pProcess(pSetup ? pSetup->StartProcess(sProgram, vArgs, u".") : nullptr);
  // Also reached when no setup object could be made, since the process pointer is null then as
  // well.
  if (pProcess == nullptr) Error("Could not start '%s'\n", cString::To8Char(sProgram).c_str());
}

void cEdEditPaneEntity::OnShowNotes() {
  if (cGuiSet* pSet = GetGuiSet()) pSet->CreatePopUpMessageBox(u"Notes", msNotes, u"Ok", u"", nullptr, nullptr);
}

void cEdEditPaneEntity::OnBodySelectionChange() {
  // A negative index means that no row is chosen.
  if (mpCopyButton && mpBodyList) mpCopyButton->SetEnabled(mpBodyList->GetSelectedItem() >= 0);
}

void cEdEditPaneEntity::OnCopyBodyName() {
  if (mpBodyList == nullptr || mpEntity == nullptr) return;
  const int lRow = mpBodyList->GetSelectedItem();
  // Checked here as well as through the button's state, because this method is public and can be
  // called without a press.
  if (lRow < 0) return;
  cSystem::CopyTextToClipboard(mpEntity->GetName() + mpBodyList->GetItem(lRow)->GetText());
}

// The pane was registered as a void pointer to this class, so the cast must name the same class.
// Each branch compares with a stored button, and at most one matches.
bool cEdEditPaneEntity::ButtonCallback(void* apObject, iWidget* apWidget, const cGuiMessageData&) {
  auto* pPane = static_cast<cEdEditPaneEntity*>(apObject);
  if (apWidget == pPane->mpOpenButton) pPane->OnOpenWithCustomApp();
  if (apWidget == pPane->mpNotesButton) pPane->OnShowNotes();
  if (apWidget == pPane->mpCopyButton) pPane->OnCopyBodyName();
  // Last: the poser takes over the editor.
  if (apWidget == pPane->mpPoseButton) pPane->OnPose();
  return true;
}

bool cEdEditPaneEntity::BodySelectionCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  static_cast<cEdEditPaneEntity*>(apObject)->OnBodySelectionChange();
  return true;
}

}  // namespace vyke
