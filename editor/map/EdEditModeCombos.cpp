/*
 * Lets the user browse combo files, see where one would go and place it in the map. Selecting an
 * entry makes the window parse its file and keep both the document and its bounding box. The mode
 * asks the window for that document: while there is one, it draws the box at the creation
 * transform, and on releasing the left button it turns the document into a transaction for the
 * editor. Browser entries build their thumbnails from the meshes listed in the same files, and a
 * listener refreshes the window when a combo file is written.
 */
#include "editor/map/EdEditModeCombos.h"

#include "editor/browsers/EdVirtualFileSystem.h"
#include "editor/browsers/EdWidgetThumbnailList.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/EdThumbnailBuilder.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdComboFile.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdTransaction.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/gui/Widget.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// ---- The browser entry ----

iEntity3D* cEdObjectBrowserEntryCombo::CreateEntity(cWorld* apWorld) {
  cEdVirtualFile* pFile = GetFile();
  if (apWorld == nullptr || pFile == nullptr) return nullptr;
  cXmlDocumentTiny doc;
  // The root element has to be called "Combo", so another XML document under this entry yields no
  // entity.
  if (!doc.ParseFile(pFile->GetFullPath()) || doc.GetValue() != "Combo") return nullptr;
  // The entity is an inactive dummy named after the file; the combo's meshes are not loaded for
  // it.
  cDummyRenderable* pEntity = apWorld->CreateDummyRenderable("TempObject_" + cString::To8Char(pFile->GetName()), false);
  if (pEntity) pEntity->SetActive(false);
  return pEntity;
}

// Stages one mesh entity for each usable child of the file's "Thumbnail" element, then has the
// builder make one picture of them all. A file that does not parse or has no such element stages
// nothing.
void cEdObjectBrowserEntryCombo::BuildThumbnail(cEdThumbnailBuilder* apBuilder, const tWString& asPath) {
  cEdVirtualFile* pFile = GetFile();
  iEditor* pEditor = apBuilder ? apBuilder->GetEditor() : nullptr;
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cWorld* pWorld = apBuilder ? apBuilder->GetWorld() : nullptr;
  if (pFile == nullptr || pEngine == nullptr || pWorld == nullptr) return;
  cMeshManager* pMeshes = pEngine->GetResources()->GetMeshManager();
  cXmlDocumentTiny doc;
  const tWString sFile = pFile->GetFullPath();
  if (doc.ParseFile(sFile)) {
    if (cXmlElement* pThumbnail = doc.GetFirstElement("Thumbnail")) {
      for (iXmlNode* pNode : pThumbnail->GetChildren()) {
        cXmlElement* pElem = pNode->ToElement();
        if (pElem == nullptr) continue;
        // Meshes that cannot be loaded are left out of the picture. Older combo files may name
        // the engine's converted cache ("crate.dae.msh") rather than its source: the source is
        // read in its place.
        tString sMeshFile = pElem->GetAttributeString("File", "");
        // The ending is cut only if another extension remains: "crate.dae.msh" becomes
        // "crate.dae", but "crate.msh" would leave just "crate" and is kept. The length test keeps
        // the subtraction from wrapping on short names.
        if (sMeshFile.size() > 4 && sMeshFile.compare(sMeshFile.size() - 4, 4, ".msh") == 0 &&
            !cString::GetFileExt(sMeshFile.substr(0, sMeshFile.size() - 4)).empty()) {
          sMeshFile.resize(sMeshFile.size() - 4);
        }
        cMesh* pMesh = pMeshes->CreateMesh(sMeshFile, 0);
        if (pMesh == nullptr) continue;
        cMeshEntity* pEntity = pWorld->CreateMeshEntity("", pMesh, true);
        if (pEntity == nullptr) continue;
        cMatrixf mtxWorld = cMatrixf_Identity;
        // Each attribute fills one row of the upper 3x3 part, in this order.
        const char* vRows[3] = {"MatrixRight", "MatrixUp", "MatrixForward"};
        for (int lRow = 0; lRow < 3; ++lRow) {
          const cVector3f vRow = pElem->GetAttributeVector3f(vRows[lRow], cVector3f(0, 0, 0));
          for (int lCol = 0; lCol < 3; ++lCol) mtxWorld.m[lRow][lCol] = vRow[lCol];
        }
        const cVector3f vTranslation = pElem->GetAttributeVector3f("MatrixTranslation", cVector3f(0, 0, 0));
        // The translation goes into the fourth column: (4, 0, 2) sets m[0][3] to 4, m[1][3] to 0
        // and m[2][3] to 2. The last row stays that of the identity.
        for (int lRow = 0; lRow < 3; ++lRow) mtxWorld.m[lRow][3] = vTranslation[lRow];
        pEntity->SetMatrix(mtxWorld);
        pEntity->SetWorldPosition(vTranslation);
        apBuilder->StageEntity(pEntity);
      }
    }
  }
  // Saved under the thumbnail path of the combo file, the one asked for.
  (void)asPath;
  apBuilder->BuildStagedThumbnail(sFile);
  apBuilder->CleanUp();
}

// ---- The window ----

cEdWindowCombos::cEdWindowCombos(iEdEditModeScnObjCreator* apMode, const tWStringVec& avRootDirs)
    : cEdWindowObjectBrowser(apMode, avRootDirs) {
  // The first placement reads the scale and rotation inputs rather than the defaults.
  SetScaleChanged();
  SetRotationChanged();
  // There is one listener slot for all windows. A window that finds it taken leaves it alone, and
  // mbListening stays false.
  if (cEdComboFile::HasWrittenListener()) return;
  mbListening = true;
  // The callback holds a plain pointer to this window, so it must be removed before the window is
  // gone.
  cEdComboFile::SetWrittenListener([this](const tWString& asPath) {
    (void)asPath;
    // The index goes first, so that the window's own refresh works from the updated entries.
    if (GetIndex()) GetIndex()->Refresh();
    Refresh();
  });
}

// Clears the slot only if this window filled it. With windows A and B open and A listening,
// closing B leaves A's listener in place.
cEdWindowCombos::~cEdWindowCombos() {
  if (mbListening) cEdComboFile::SetWrittenListener(nullptr);
}

// Stacks two blocks under the thumbnail list and fits the window to them. If the list ends at 340,
// the scale block sits at 345; if that is 60 high, the rotation block sits at 415, and with 90 for
// its height the window becomes 515 high.
void cEdWindowCombos::OnCreateLayout() {
  cEdWindowObjectBrowser::OnCreateLayout();
  // Below the thumbnails: the random scale, then the random rotation.
  cEdWidgetThumbnailList* pList = GetThumbnailList();
  const float fBelow = pList ? pList->GetPosition().y + pList->GetSize().y : 0;
  // Room for the random scale and rotation below the browser.
  SetHeight(fBelow + 200);
  AddRandomScaleControls();
  AddRandomRotationControls();
  iWidget* pScale = GetRandomScaleBlock();
  iWidget* pRotation = GetRandomRotationBlock();
  // Without both blocks the provisional height set above remains.
  if (pScale == nullptr || pRotation == nullptr) return;
  pScale->SetPosition(cVector3f(5, fBelow + 5, 0.1f));
  pRotation->SetPosition(cVector3f(5, fBelow + 5 + pScale->GetSize().y + 10, 0.1f));
  // Tall enough for the last row of the rotation block.
  SetHeight(pRotation->GetLocalPosition().y + pRotation->GetSize().y + 10);
}

// Keeps what the mode needs to preview and place the selected combo. With no file selected the
// document is dropped; the old box may stay, because drawing asks for the document first.
void cEdWindowCombos::OnSelectedEntryChange(iEdObjectBrowserEntry* apEntry) {
  cEdVirtualFile* pFile = apEntry ? apEntry->GetFile() : nullptr;
  if (pFile == nullptr) {
    mpCombo.reset();
    return;
  }
  auto pDoc = std::make_unique<cXmlDocumentTiny>();
  // A file that does not load leaves the previous box and nothing to place.
  if (!pDoc->ParseFile(pFile->GetFullPath())) {
    mpCombo.reset();
    return;
  }
  if (cXmlElement* pCompound = pDoc->GetFirstElement("Compound")) {
    mvPreviewMin = pCompound->GetAttributeVector3f("BVMin", cVector3f(0, 0, 0));
    mvPreviewMax = pCompound->GetAttributeVector3f("BVMax", cVector3f(0, 0, 0));
  }
  // The new document replaces the old one only now, after it has parsed. Pointers from an earlier
  // GetComboDocument call end here.
  mpCombo = std::move(pDoc);
}

iEdObjectBrowserIndex* cEdWindowCombos::CreateSpecificIndex(iEditor* apEditor, const tWStringVec& avRootDirs) {
  return new iEdObjectBrowserIndex(apEditor, u"Combos", u"cmb", avRootDirs, new cObjectBrowserEntryComboCreator());
}

// Both placing and preview go through this test, so a document without children counts as no
// combo. The window keeps ownership, and the pointer is good only until the selection changes.
cXmlElement* cEdWindowCombos::GetComboDocument() const {
  return mpCombo && !mpCombo->GetChildren().empty() ? mpCombo.get() : nullptr;
}

// ---- The mode ----

cEdEditModeCombos::cEdEditModeCombos(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Combos") {}

// The window is also remembered in mpWindow, from which placing and drawing get the document and
// box.
iEdWindow* cEdEditModeCombos::CreateWindow() { return mpWindow = NewWindow(mvRootDirs); }

// Placing goes through CreatePlaceAction, which takes no object type, so a dummy is enough here.
iEdObjectType* cEdEditModeCombos::CreateType() { return new cEdDummyType(); }

void cEdEditModeCombos::OnViewportMouseUp(const cEdViewportClick* apClick) {
  if (apClick == nullptr || !apClick->mbLeft) return;
  // Done before the checks below, so the pressed state ends even when there is nothing to place.
  SetPressed(false);
  cXmlElement* pCombo = mpWindow ? mpWindow->GetComboDocument() : nullptr;
  iEdWorld* pWorld = GetEdWorld();
  cEdObjectContainer* pContainer = pWorld ? pWorld->GetActiveObjectContainer() : nullptr;
  if (pCombo == nullptr || pContainer == nullptr) return;
  cEdTransaction* pPlace =
      cEdComboFile::CreatePlaceAction(pWorld, pContainer, pCombo, GetCreationPosition(), GetFinalRotation());
  if (pPlace && GetEditor()) GetEditor()->AddAction(pPlace);
  // The action above has already been given its rotation, so these updates count for the next
  // placement.
  UpdateCreationRotation();
  UpdateCreationScale();
}

// Draws the combo's bounding box, not its meshes. The box is in the combo's own space and
// a_mtxTransform puts it in the world.
void cEdEditModeCombos::DrawObjectPreview(iEdViewport* apViewport, cRendererCallbackFunctions* apFunctions,
                                          const cMatrixf& a_mtxTransform, bool abPressed) {
  (void)apViewport;
  if (apFunctions == nullptr || mpWindow == nullptr || mpWindow->GetComboDocument() == nullptr) return;
  iLowLevelGraphics* pGfx = apFunctions->GetLowLevelGfx();
  if (pGfx == nullptr) return;
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  apFunctions->SetTextureRange(nullptr, 0, 15);
  apFunctions->SetProgram(nullptr);
  apFunctions->SetDepthTest(true);
  // The box is tested against the scene's depth but leaves none of its own, so the two passes
  // below do not hide each other.
  apFunctions->SetDepthWrite(false);
  // This copy lives to the end of the function, and the matrix is reset to null before it goes.
  cMatrixf mtxModel = a_mtxTransform;
  apFunctions->SetMatrix(&mtxModel);
  const cVector3f& vMin = mpWindow->GetPreviewMin();
  const cVector3f& vMax = mpWindow->GetPreviewMax();
  // While pressed, the box is drawn twice: red where the scene lies in front of it, green where it
  // is in plain view. Otherwise only the visible part is drawn, in white. Both branches leave the
  // depth function at Less.
  if (abPressed) {
    apFunctions->SetDepthTestFunc(eDepthTestFunc_Greater);
    pGfx->DrawBoxMinMax(vMin, vMax, cColor(1, 0, 0, 0.6f));
    apFunctions->SetDepthTestFunc(eDepthTestFunc_Less);
    pGfx->DrawBoxMinMax(vMin, vMax, cColor(0, 1, 0, 0.6f));
  } else {
    apFunctions->SetDepthTestFunc(eDepthTestFunc_Less);
    pGfx->DrawBoxMinMax(vMin, vMax, cColor(1, 1, 1, 0.6f));
  }
  apFunctions->SetMatrix(nullptr);
}

}  // namespace vyke
