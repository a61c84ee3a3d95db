/*
 * Runs a window that edits one undergrowth material and shows it growing on a small terrain in a
 * world of its own. The document in mpDocument is the single source: OnRefresh copies it into the
 * inputs, OnInputValueChange writes one changed input back, and ApplyPreview copies all of it into
 * the engine material that the preview area uses. OnReset must have run before any of this works,
 * as it makes the document, the material and the area; OnSetActive sees to that. The file
 * callbacks load and save the document, and a save also updates the matching material of the
 * terrain being edited.
 */
#include "editor/terrain/EdWindowUndergrowthTintwright.h"

#include <algorithm>
#include <vector>

#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdLoader.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainMaterial.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/terrain/EdUndergrowthMaterial.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/GuiMessageData.h"
#include "engine/gui/GuiPopUpFilePicker.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetMenuItem.h"
#include "engine/gui/WidgetWindow.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Side in texels of the square render target. The preview widget is 300 × 300 GUI units, so the
// rendered image is scaled to fit it.
constexpr int kTargetSize = 512;
// Side in texels of the blend layer's weight texture. It is filled with one value throughout, so a
// small size loses nothing.
constexpr int kBlendTextureSize = 64;

// Made before the viewport, which shows it.
cWorld* NewPreviewWorld(iEditor* apEditor) {
  // A missing editor, engine or scene gives a null world. CreatePreviewWorld then returns early,
  // and the methods that use the world test for null.
  cEngine* pEngine = apEditor ? apEditor->GetEngine() : nullptr;
  return pEngine && pEngine->GetScene() ? pEngine->GetScene()->CreateWorld("UndegrowthMat") : nullptr;
}

}  // namespace

// The base constructor runs before this class has any members to store into, so the world is made
// within the argument list and fetched back through GetWorld. No document or undergrowth material
// exists yet when this is done; OnReset makes them on activation.
cEdWindowUndergrowthTintwright::cEdWindowUndergrowthTintwright(iEditor* apEditor)
    : iEdViewport(apEditor, kName, NewPreviewWorld(apEditor), nullptr, false, nullptr) {
  mpPreviewWorld = GetWorld();
  CreatePreviewWorld();
  new cEdUndergrowthTintWrightMenu(this);
  cEdViewportCamera* pCamera = GetCamera();
  // No middle-button tracking or zooming: the preview orbits and wheels only.
  pCamera->AddCameraMode(new cEdCamModeSimple(0, false), true);
  pCamera->SetCurrentMode(0);
  // A first position only: OnReset moves the camera to (0, 1, 3) when the window is activated.
  pCamera->SetCameraPosition(cVector3f(0, 3, -3));
  pCamera->SetTargetPosition(cVector3f(0, 0, 0));
}

// Takes things down from user to used. The viewport lets go of the world and frame buffer, the
// world is destroyed, and then the frame buffer goes before the texture attached to it. The blend
// texture comes last, when no terrain layer refers to it.
cEdWindowUndergrowthTintwright::~cEdWindowUndergrowthTintwright() {
  cEngine* pEngine = GetEngine();
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  // The engine viewport goes with the base; until then it must not draw a world that is gone.
  if (GetEngineViewport()) {
    GetEngineViewport()->SetWorld(nullptr);
    GetEngineViewport()->SetFrameBuffer(nullptr);
  }
  // Null when CreatePreviewWorld turned the world down, and then it is not destroyed from here.
  if (mpPreviewWorld) {
    // The blend layer's texture was made here, not by the texture manager.
    if (cTerrain* pTerrain = mpPreviewWorld->GetTerrain())
      if (pTerrain->GetBlendLayerNum() > 0) pTerrain->GetBlendLayer(0)->mpWeightTexture = nullptr;
    if (pEngine && pEngine->GetScene()) pEngine->GetScene()->DestroyWorld(mpPreviewWorld);
  }
  if (pGraphics) {
    // Unbinds whatever frame buffer is current, so the preview's target is not deleted while the
    // low-level graphics still has it bound.
    if (pGraphics->GetLowLevel()) pGraphics->GetLowLevel()->SetCurrentFrameBuffer(nullptr);
    if (mpTarget) pGraphics->DestroyFrameBuffer(mpTarget);
    if (mpTargetTexture) pGraphics->DestroyTexture(mpTargetTexture);
    if (mpBlendTexture) pGraphics->DestroyTexture(mpBlendTexture);
  }
}

// Allows one such window at a time. Null means either that no window handler exists or that a
// window is already open, so a caller must not read it as a failure alone.
cEdWindowUndergrowthTintwright* cEdWindowUndergrowthTintwright::Open(iEditor* apEditor) {
  cEdWindowHandler* pHandler = apEditor ? apEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return nullptr;
  // Both lists are searched because a window added a moment ago may still be pending. One that is
  // queued for destruction does not count, so the window can be reopened right after it was
  // closed.
  for (const auto* plst : {&pHandler->GetLiveWindows(), &pHandler->GetPendingWindows()})
    for (iEdWindow* pWindow : *plst)
      if (pWindow->GetName() == u"Viewport: " + tWString(kName) && !pHandler->IsQueuedForDestruction(pWindow))
        return nullptr;
  auto* pWindow = new cEdWindowUndergrowthTintwright(apEditor);
  // Closing destroys the window instead of hiding it, so a pointer returned from here must not be
  // kept past the close.
  pWindow->SetDestroyOnClose(true);
  pHandler->AddWindow(pWindow, -1, true);
  return pWindow;
}

// Asked anew at every call and not stored, so a change of the current terrain while the window is
// open is picked up. SaveToFile allows for null here.
cEdTerrain* cEdWindowUndergrowthTintwright::GetEdTerrain() const { return cEdTerrain::GetCurrent(); }

// Builds the fixed scene that the material is shown in: sky, flat terrain with one blend layer,
// force field and light. The undergrowth itself is not made here but in OnReset, since it is
// replaced with each new document.
void cEdWindowUndergrowthTintwright::CreatePreviewWorld() {
  cEngine* pEngine = GetEngine();
  cScene* pScene = pEngine ? pEngine->GetScene() : nullptr;
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  if (pScene == nullptr || pGraphics == nullptr) return;
  // Only the world made by NewPreviewWorld may be filled and later destroyed. For a world of any
  // other name the pointer is cleared, which also keeps the destructor from destroying it and
  // makes OnReset and OnGuiUpdate pass over the terrain.
  if (mpPreviewWorld == nullptr || mpPreviewWorld->GetName() != "UndegrowthMat") {
    mpPreviewWorld = nullptr;
    return;
  }
  mpPreviewWorld->SetSkyBoxActive(true);
  mpPreviewWorld->SetSkyBoxColor(cColor(1, 0.5f, 1, 1));
  if (cViewport* pViewport = GetEngineViewport()) {
    pViewport->SetWorld(mpPreviewWorld, true);
    // The preview is small and its ground flat: no ambient occlusion.
    pViewport->GetRenderSettings()->mbSSAOActive = false;
    if (cPostEffect_ToneMapping* pTone = pViewport->GetToneMappingEffect()) pTone->SetActive(true);
  }

  cTerrain* pTerrain = mpPreviewWorld->CreateTerrain(4, 4);
  if (pTerrain) {
    pTerrain->SetUnitSize(2);
    pTerrain->mpHeightMap = pGraphics->CreateHeightMap();
    pTerrain->mpHeightMap->SetSize(cVector2l(8, 8));
    // All heights are 0, which gives level ground. The patch bounds are worked out from the map,
    // so the fill has to come before UpdatePatchHeightBounds.
    pTerrain->mpHeightMap->Fill(0);
    pTerrain->SetHeightMap(pTerrain->mpHeightMap, true);
    pTerrain->UpdatePatchHeightBounds(pTerrain->mpHeightMap);
    pTerrain->SetUndergrowthGridSize(10);
    pTerrain->SetUndergrowthFadeStart(18);
    pTerrain->SetUndergrowthFadeEnd(20);
    // The editor terrain's default material, where the installation has one, as the map's terrain.
    cResources* pResources = pEngine->GetResources();
    const tString sBase = cEdTerrainMaterial::kDefaultMaterialFile;
    // The file is looked up first, so an installation without it leaves the terrain with no base
    // material set here instead of asking the manager for a file that cannot be found.
    if (pResources && pResources->GetMaterialManager() && !pResources->GetFileSearcher()->GetFilePath(sBase).empty())
      pTerrain->mpBaseMaterial = pResources->GetMaterialManager()->CreateMaterial(sBase);
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(kBlendTextureSize, kBlendTextureSize, 1), ePixelFormat_RGBA);
    // All weights are zero, so the layer exists but adds nothing over the base material.
    bitmap.Clear(cColor(0, 0, 0, 0), 0, 0);
    mpBlendTexture = pGraphics->CreateTexture("UndergrowthTintWrightBlend", eTextureType_2D, eTextureUsage_Normal);
    if (mpBlendTexture) {
      mpBlendTexture->SetWrapS(eTextureWrap_ClampToEdge);
      mpBlendTexture->SetWrapR(eTextureWrap_ClampToEdge);
      mpBlendTexture->CreateFromBitmap(&bitmap);
    }
    // The layer merely borrows the texture. This window owns it, which is why the destructor
    // clears this pointer before the world goes.
    if (cTerrainBlendLayer* pLayer = pTerrain->CreateBlendLayer()) pLayer->mpWeightTexture = mpBlendTexture;
    // The base material and blend layer were assigned after the terrain was made, so the terrain
    // is told of it here. The rectangle from (0, 0) to (1, 1) is relative and covers the whole
    // terrain.
    pTerrain->SetMaterialsChanged();
    pTerrain->InvalidateTexturesInRelativeRect(cVector2f(0, 0), cVector2f(1, 1));
    mpPreviewWorld->SetTerrainActive(true);
  }

  mpForceField = mpPreviewWorld->CreateForceField("Force01", false, false);
  if (mpForceField) {
    mpForceField->SetRadius(0.75f);
    mpForceField->SetForce(2);
    mpForceField->SetFreq(2);
    mpForceField->SetPulsateActive(true);
    mpForceField->SetPulsateForceMulMin(cVector2f(0.8f, 0.9f));
    mpForceField->SetPulsateForceMulMax(cVector2f(0.95f, 1));
    // The field starts faded out and plays no part in the preview until OnGuiMouseDown fades it
    // in.
    mpForceField->FadeOut(0);
  }

  if (cLightPoint* pLight = mpPreviewWorld->CreateLightPoint("", "", false)) {
    pLight->SetRadius(10);
    pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
    pLight->SetBrightness(3);
    pLight->SetPosition(cVector3f(0, 3, 2.5f));
  }
}

// Gives the viewport a titled window as its background widget. OnCreateLayout puts the input
// groups and the preview side by side in it, and gives up if this returned null.
iWidget* cEdWindowUndergrowthTintwright::CreateBGWidget(const cVector3f& avPos, const cVector2f& avSize,
                                                        iWidget* apParent) {
  cGuiSet* pSet = GetGuiSet();
  if (pSet == nullptr) return nullptr;
  cWidgetWindow* pWindow = pSet->CreateWidgetWindow(0, avPos, avSize, u"Undergrowth Material Editor", apParent);
  return pWindow;
}

// Runs when a child of the window gets the focus and makes this the editor's focused viewport, so
// clicking an input counts as well as clicking the preview.
bool cEdWindowUndergrowthTintwright::FocusCallback(void* apObject, iWidget*, const cGuiMessageData&) {
  auto* pWindow = static_cast<cEdWindowUndergrowthTintwright*>(apObject);
  if (pWindow->mpEditor) pWindow->mpEditor->SetFocusedViewport(pWindow);
  return false;
}

// Makes the inputs first and the render target last. Without graphics the method ends between the
// two, and the inputs still work on the document.
void cEdWindowUndergrowthTintwright::OnCreateLayout() {
  iWidget* pBG = GetBGWidget();
  cGuiSet* pSet = GetGuiSet();
  if (pBG == nullptr || pSet == nullptr) return;
  iEdWindow::SetSize(cVector2f(800, 520));
  pBG->AddCallback(eGuiMessage_ChildGotFocus, this, &cEdWindowUndergrowthTintwright::FocusCallback);

  const char16_t* vGroupNames[5] = {u"Main", u"Texture", u"Size", u"Wind", u"ForceField"};
  const float vGroupHeights[5] = {60, 90, 100, 100, 60};
  // Each group starts 10 below the previous one: y runs 50, 120, 220, 330, 440. The last group is
  // 60 high and ends at 500, inside the window's 520. A taller group or a sixth one needs a higher
  // window.
  float fY = 50;
  for (int i = 0; i < 5; ++i) {
    mvGroups[i] = pSet->CreateWidgetGroup(cVector3f(10, fY, 0.1f), cVector2f(420, vGroupHeights[i]), vGroupNames[i], pBG);
    fY += vGroupHeights[i] + 10;
  }
  // Rows inside a group from (10, 10), inputs side by side within a row.
  auto Below = [](iEdInput* apInput) {
    return apInput->GetHandle()->GetLocalPosition().y + apInput->GetHandle()->GetSize().y + 5;
  };
  auto Right = [](iEdInput* apInput) {
    return apInput->GetHandle()->GetLocalPosition().x + apInput->GetHandle()->GetSize().x + 10;
  };

  // Main.
  iWidget* pMain = mvGroups[0];
  mpInpBaseMesh = CreateInputModel(cVector3f(10, 10, 0.1f), u"Base Mesh", pMain, -1, -1, u"");
  mpInpMaxDensity = CreateInputNumber(cVector3f(Right(mpInpBaseMesh), 10, 0.1f), u"Max Density", pMain, -1, 0.1f);
  // Keeps the density above zero: an entry of 0 is held at 0.001.
  mpInpMaxDensity->SetLowerBound(true, 0.001f);
  mpInpAlignToSlope =
      CreateInputNumber(cVector3f(Right(mpInpMaxDensity), 10, 0.1f), u"Align to slope amount", pMain, -1, 0.1f);

  // Texture.
  iWidget* pTexture = mvGroups[1];
  mpInpDiffuse = CreateInputTexture2D(cVector3f(10, 10, 0.1f), u"Diffuse", pTexture, -1, -1, u"");
  mpInpTransparency =
      CreateInputTexture2D(cVector3f(Right(mpInpDiffuse), 10, 0.1f), u"Transparency", pTexture, -1, -1, u"");
  // The second row starts under the taller of the two texture inputs, so neither is overlapped.
  const float fTexRow = std::max(Below(mpInpDiffuse), Below(mpInpTransparency));
  mpInpSubDivisions = CreateInputVec2(cVector3f(10, fTexRow, 0.1f), u"Subdivisions", u"U V", pTexture, -1, 1);
  // The document stores whole subdivisions, so the input shows no decimals.
  mpInpSubDivisions->SetDecimals(0);
  mpInpMinColor = CreateInputColor(cVector3f(Right(mpInpSubDivisions), fTexRow, 0.1f), u"Min Color", pTexture, false);
  mpInpMaxColor = CreateInputColor(cVector3f(Right(mpInpMinColor), fTexRow, 0.1f), u"Max Color", pTexture, false);

  // Size.
  iWidget* pSize = mvGroups[2];
  mpInpBaseSize = CreateInputVec3(cVector3f(10, 10, 0.1f), u"Base Size", u"X Y Z", pSize, 180, 0.1f);
  mpInpMinMul = CreateInputVec3(cVector3f(Right(mpInpBaseSize), 10, 0.1f), u"Min Mul", u"X Y Z", pSize, 180, 0.1f);
  // Goes on a second row: two inputs of 180 with their gaps already reach x = 380, and a third
  // would run past the group's width of 420.
  mpInpMaxMul = CreateInputVec3(cVector3f(10, Below(mpInpBaseSize), 0.1f), u"Max Mul", u"X Y Z", pSize, 180, 0.1f);

  // Wind.
  iWidget* pWind = mvGroups[3];
  mpInpWindActive = CreateInputBool(cVector3f(10, 10, 0.1f), u"Wind active", pWind);
  mpInpWindOctaveMuls =
      CreateInputVec3(cVector3f(Right(mpInpWindActive), 10, 0.1f), u"Wind octave muls", u"", pWind, -1, 0.1f);
  const float fWindRow = std::max(Below(mpInpWindActive), Below(mpInpWindOctaveMuls));
  mpInpWindFreq = CreateInputNumber(cVector3f(10, fWindRow, 0.1f), u"Wind frequency", pWind, -1, 0.1f);
  mpInpWindAmplitude =
      CreateInputNumber(cVector3f(Right(mpInpWindFreq), fWindRow, 0.1f), u"Wind amplitude", pWind, -1, 0.1f);
  mpInpWindSpeed =
      CreateInputNumber(cVector3f(Right(mpInpWindAmplitude), fWindRow, 0.1f), u"Wind speed", pWind, -1, 0.1f);

  // ForceField.
  iWidget* pForce = mvGroups[4];
  mpInpMaxForce = CreateInputNumber(cVector3f(10, 10, 0.1f), u"Max force", pForce, -1, 0.1f);
  mpInpForceMul = CreateInputNumber(cVector3f(Right(mpInpMaxForce), 10, 0.1f), u"Force mul", pForce, -1, 0.1f);
  mpInpFreqMul = CreateInputNumber(cVector3f(Right(mpInpForceMul), 10, 0.1f), u"Frequency mul", pForce, -1, 0.1f);

  // The preview, and the viewport's image inside it.
  mpPreviewGroup = pSet->CreateWidgetGroup(cVector3f(440, 50, 0.1f), cVector2f(330, 330), u"Preview", pBG);
  SetGuiPosition(cVector3f(10, 10, 0.2f));
  SetGuiSize(cVector2f(300, 300));
  CreateGuiImage(mpPreviewGroup);

  cGraphics* pGraphics = GetEngine() ? GetEngine()->GetGraphics() : nullptr;
  if (pGraphics == nullptr || pGraphics->GetLowLevel() == nullptr) return;
  mpTargetTexture = pGraphics->CreateTexture("UndergrowthTintWrightTarget", eTextureType_2D, eTextureUsage_RenderTarget);
  if (mpTargetTexture == nullptr) {
    Error("Could not create the undergrowth preview's render texture\n");
    return;
  }
  mpTargetTexture->SetWrapS(eTextureWrap_ClampToEdge);
  mpTargetTexture->SetWrapR(eTextureWrap_ClampToEdge);
  // Null data reserves the texels without filling them; the viewport's rendering supplies the
  // content.
  mpTargetTexture->CreateFromRawData(cVector3l(kTargetSize, kTargetSize, 1), ePixelFormat_RGB, nullptr);
  mpTarget = pGraphics->CreateFrameBuffer("UndergrowthTintWright");
  if (mpTarget == nullptr) return;
  mpTarget->SetTexture2D(0, mpTargetTexture);
  if (!mpTarget->CompileAndValidate()) Error("Frame buffer 'UndergrowthTintWright' did not validate\n");
  // The target, its region and then the GUI image are set in this order, so the image is updated
  // from a viewport that already has its frame buffer and size.
  SetRenderTarget(mpTarget);
  SetFrameBufferRegion(cVector2l(0, 0), cVector2l(kTargetSize, kTargetSize));
  UpdateGuiImage();
  // Called on the base by name, so the override below, with its reset of the document and its
  // centring, does not run from within the layout.
  iEdViewport::OnSetActive(true);
}

// Every activation starts with an empty document through OnReset, so edits that were not saved do
// not survive it. Deactivation stops after the base call.
void cEdWindowUndergrowthTintwright::OnSetActive(bool abX) {
  iEdViewport::OnSetActive(abX);
  if (!abX) return;
  OnReset();
  cGuiSet* pSet = GetGuiSet();
  iWidget* pBG = GetBGWidget();
  if (pSet && pBG) {
    const cVector2f& vVirtual = pSet->GetVirtualSize();
    const cVector2f& vSize = pBG->GetSize();
    // Half of the space left over goes on each side: a window 800 wide in a GUI set 1280 wide is
    // placed at x = 240. The depth is kept as it was.
    pBG->SetGlobalPosition(
        cVector3f((vVirtual.x - vSize.x) * 0.5f, (vVirtual.y - vSize.y) * 0.5f, pBG->GetGlobalPosition().z));
  }
  if (mpEditor) mpEditor->SetFocusedViewport(this);
  if (pSet && pBG) pSet->SetFocusedWidget(pBG);
}

// Begins a new material: fresh document, fresh engine material and a fresh area that grows it. The
// preview stays bare until a base mesh is chosen, because ApplyPreview does nothing without one.
void cEdWindowUndergrowthTintwright::OnReset() {
  iEdViewport::OnReset();
  // With no file name, the next Save asks for one and cannot overwrite the file edited before.
  msFileName.clear();
  mpDocument = std::make_unique<cEdUndergrowthMaterial>(GetEdTerrain());

  cTerrain* pTerrain = mpPreviewWorld ? mpPreviewWorld->GetTerrain() : nullptr;
  if (pTerrain) {
    // The area refers to the material: it goes first.
    if (mpPreviewArea) pTerrain->DestroyUndergrowthArea(mpPreviewArea);
    if (mpPreviewMaterial) pTerrain->DestroyUndergrowthMaterial(mpPreviewMaterial);
    mpPreviewMaterial = pTerrain->CreateUndergrowthMaterial("Preview");
    // The area is tied to the material just made, so the two are always replaced together. It is a
    // circle of radius 4 around the origin.
    mpPreviewArea = pTerrain->CreateUndergrowthAreaCircle(mpPreviewMaterial);
    if (mpPreviewArea) {
      mpPreviewArea->SetCenter(cVector2f(0, 0));
      mpPreviewArea->SetRadius(4);
    }
  }
  GetCamera()->SetCameraPosition(cVector3f(0, 1, 3));
  GetCamera()->UpdateEngineCamera();
  RequestRefresh();
}

// Copies the document into the inputs. OnCreateLayout makes the base mesh input first and has no
// early return before the last input, so that one pointer stands for all of them in the test.
void cEdWindowUndergrowthTintwright::OnRefresh() {
  if (mpDocument == nullptr || mpInpBaseMesh == nullptr) return;
  const cEdUndergrowthMaterial& doc = *mpDocument;
  mpInpBaseMesh->SetValueString(cString::To16Char(doc.msBaseMesh), false);
  mpInpDiffuse->SetValueString(cString::To16Char(doc.msDiffuseTexture), false);
  mpInpTransparency->SetValueString(cString::To16Char(doc.msTranslucencyTexture), false);
  mpInpMaxDensity->SetValue(doc.mfMaxDensity, false);
  mpInpBaseSize->SetValue(doc.mvBaseSize, false);
  mpInpMinMul->SetValue(doc.mvMinSizeMul, false);
  mpInpMaxMul->SetValue(doc.mvMaxSizeMul, false);
  mpInpMinColor->SetValue(doc.mMinColor, false);
  mpInpMaxColor->SetValue(doc.mMaxColor, false);
  mpInpSubDivisions->SetValue(doc.mvTextureSubDivisions, false);
  mpInpWindActive->SetValue(doc.mbWindActive, false);
  mpInpWindFreq->SetValue(doc.mfWindFreq, false);
  mpInpWindAmplitude->SetValue(doc.mfWindAmplitude, false);
  mpInpWindSpeed->SetValue(doc.mfWindSpeed, false);
  mpInpWindOctaveMuls->SetValue(doc.mvWindOctaveMuls, false);
  mpInpMaxForce->SetValue(doc.mfMaxForceFieldForce, false);
  mpInpForceMul->SetValue(doc.mfForceFieldForceMul, false);
  mpInpFreqMul->SetValue(doc.mfForceFieldFreqMul, false);
  mpInpAlignToSlope->SetValue(doc.mfAlignToSlopeAmount, false);
  // Set after a file was loaded. Other refreshes leave the preview as it is and spare loading the
  // mesh and textures again.
  if (mbReloadPreview) {
    ApplyPreview();
    mbReloadPreview = false;
  }
}

// Finds the changed input by its address and stores its value in the matching document field. An
// input that is not listed returns false and leaves the preview alone. Before the first reset
// there is no document to write to, so the change is not taken. A new input needs a branch here as
// well as lines in OnRefresh and ApplyPreview.
bool cEdWindowUndergrowthTintwright::OnInputValueChange(iEdInput* apInput) {
  if (mpDocument == nullptr) return false;
  cEdUndergrowthMaterial& doc = *mpDocument;
  auto Narrow = [](iEdInput* apFile) { return cString::To8Char(apFile->GetValueText()); };
  if (apInput == mpInpBaseMesh) doc.msBaseMesh = Narrow(mpInpBaseMesh);
  else if (apInput == mpInpDiffuse) doc.msDiffuseTexture = Narrow(mpInpDiffuse);
  else if (apInput == mpInpTransparency) doc.msTranslucencyTexture = Narrow(mpInpTransparency);
  else if (apInput == mpInpMaxDensity) doc.mfMaxDensity = mpInpMaxDensity->GetValue();
  else if (apInput == mpInpBaseSize) doc.mvBaseSize = mpInpBaseSize->GetValue();
  else if (apInput == mpInpMinMul) doc.mvMinSizeMul = mpInpMinMul->GetValue();
  else if (apInput == mpInpMaxMul) doc.mvMaxSizeMul = mpInpMaxMul->GetValue();
  else if (apInput == mpInpMinColor) doc.mMinColor = mpInpMinColor->GetValue();
  else if (apInput == mpInpMaxColor) doc.mMaxColor = mpInpMaxColor->GetValue();
  else if (apInput == mpInpSubDivisions) {
    const cVector2f v = mpInpSubDivisions->GetValue();
    // The casts cut off the fraction: 2.9 becomes 2.
    doc.mvTextureSubDivisions = cVector2l(static_cast<int>(v.x), static_cast<int>(v.y));
  } else if (apInput == mpInpWindActive) doc.mbWindActive = mpInpWindActive->GetValue();
  else if (apInput == mpInpWindFreq) doc.mfWindFreq = mpInpWindFreq->GetValue();
  else if (apInput == mpInpWindAmplitude) doc.mfWindAmplitude = mpInpWindAmplitude->GetValue();
  else if (apInput == mpInpWindSpeed) doc.mfWindSpeed = mpInpWindSpeed->GetValue();
  else if (apInput == mpInpWindOctaveMuls) doc.mvWindOctaveMuls = mpInpWindOctaveMuls->GetValue();
  else if (apInput == mpInpMaxForce) doc.mfMaxForceFieldForce = mpInpMaxForce->GetValue();
  else if (apInput == mpInpForceMul) doc.mfForceFieldForceMul = mpInpForceMul->GetValue();
  else if (apInput == mpInpFreqMul) doc.mfForceFieldFreqMul = mpInpFreqMul->GetValue();
  else if (apInput == mpInpAlignToSlope) doc.mfAlignToSlopeAmount = mpInpAlignToSlope->GetValue();
  else return false;
  // The whole document is applied, whichever field changed, so even a new number loads the mesh
  // and textures again.
  ApplyPreview();
  return true;
}

// Gives one use of the texture back to the texture manager. The pointer is taken by reference and
// set to null in every case, so the material is not left pointing at a texture it has given up.
void cEdWindowUndergrowthTintwright::ReleasePreviewTexture(iTexture*& apTexture) {
  cResources* pResources = GetEngine() ? GetEngine()->GetResources() : nullptr;
  if (apTexture && pResources && pResources->GetTextureManager()) pResources->GetTextureManager()->Destroy(apTexture);
  apTexture = nullptr;
}

void cEdWindowUndergrowthTintwright::ApplyPreview() {
  // While the base mesh is empty, edits gather in the document alone. They are not lost: the first
  // call with a mesh copies every field.
  if (mpDocument == nullptr || mpPreviewMaterial == nullptr || mpDocument->msBaseMesh.empty()) return;
  const cEdUndergrowthMaterial& doc = *mpDocument;
  cUndergrowthMaterial* pMaterial = mpPreviewMaterial;
  pMaterial->LoadBaseMesh(doc.msBaseMesh);
  // Each load takes one user of the texture; the one it replaces is given back.
  iTexture* pDiffuse = nullptr;
  // A failed load ends as null, so the preview then has no diffuse texture and does not go on
  // showing the previous one.
  if (!cEdLoader::LoadTexture2D(doc.msDiffuseTexture, &pDiffuse, true, "none")) pDiffuse = nullptr;
  // The old texture is released only after the new one is loaded. If both are the same file, its
  // users go 1, 2, 1 and never reach 0 in between.
  ReleasePreviewTexture(pMaterial->mpDiffuseTexture);
  pMaterial->mpDiffuseTexture = pDiffuse;
  iTexture* pTrans = nullptr;
  if (!cEdLoader::LoadTexture2D(doc.msTranslucencyTexture, &pTrans, true, "none")) pTrans = nullptr;
  ReleasePreviewTexture(pMaterial->mpTransparencyTexture);
  pMaterial->mpTransparencyTexture = pTrans;

  pMaterial->mfMaxDensity = doc.mfMaxDensity;
  pMaterial->mvBaseSize = doc.mvBaseSize;
  pMaterial->mvMinSizeMul = doc.mvMinSizeMul;
  pMaterial->mvMaxSizeMul = doc.mvMaxSizeMul;
  pMaterial->mMinColor = doc.mMinColor;
  pMaterial->mMaxColor = doc.mMaxColor;
  pMaterial->SetTextureSubDivisions(doc.mvTextureSubDivisions);
  pMaterial->mbWindActive = doc.mbWindActive;
  pMaterial->mfWindFrequency = doc.mfWindFreq;
  pMaterial->mfWindAmplitude = doc.mfWindAmplitude;
  pMaterial->mfWindSpeed = doc.mfWindSpeed;
  pMaterial->mvWindOctaveMuls = doc.mvWindOctaveMuls;
  pMaterial->mfMaxForceFieldForce = doc.mfMaxForceFieldForce;
  pMaterial->mfForceFieldForceMul = doc.mfForceFieldForceMul;
  pMaterial->mfForceFieldFreqMul = doc.mfForceFieldFreqMul;
  pMaterial->mfAlignToSlopeAmount = doc.mfAlignToSlopeAmount;
  if (mpPreviewArea) {
    // Taken out of its cells and put back once all values are in place, so the area is entered
    // anew with the changed material. Moving this above the assignments would enter it with the
    // old values.
    mpPreviewArea->RemoveFromCells();
    mpPreviewArea->AddToCells();
  }
  SetNeedsRedraw();
}

// ---- Mouse ----

bool cEdWindowUndergrowthTintwright::OnGuiMouseDown(const cGuiMessageData& aData) {
  if ((aData.mlVal & eGuiMouseButton_Right) != 0) {
    mbMouseHeld = true;
    if (mpForceField) mpForceField->FadeIn(1);
  }
  return true;
}

bool cEdWindowUndergrowthTintwright::OnGuiMouseUp(const cGuiMessageData& aData) {
  // A release counts only after a press seen by this window; one that began elsewhere does not
  // fade the field.
  if ((aData.mlVal & eGuiMouseButton_Right) != 0 && mbMouseHeld) {
    mbMouseHeld = false;
    if (mpForceField) mpForceField->FadeOut(1);
  }
  return true;
}

// While the button is held, moves the force field to the point where the mouse ray meets the
// terrain. If the ray misses, the field stays at its last position.
bool cEdWindowUndergrowthTintwright::OnGuiUpdate() {
  if (!mbMouseHeld || mpForceField == nullptr || mpPreviewWorld == nullptr) return true;
  cTerrain* pTerrain = mpPreviewWorld->GetTerrain();
  if (pTerrain == nullptr) return true;
  cVector3f vHit;
  if (pTerrain->GetRayIntersection(pTerrain->mpHeightMap, GetMouseRayStart(), GetMouseRayEnd(), 1, &vHit, nullptr))
    mpForceField->SetPosition(vHit);
  return true;
}

// ---- Files ----

bool cEdWindowUndergrowthTintwright::OpenCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  static_cast<cEdWindowUndergrowthTintwright*>(apObject)->OnOpenResult(aData.mlVal);
  return true;
}

bool cEdWindowUndergrowthTintwright::SaveCallback(void* apObject, iWidget*, const cGuiMessageData& aData) {
  static_cast<cEdWindowUndergrowthTintwright*>(apObject)->OnSaveAsResult(aData.mlVal);
  return true;
}

// Any result but 1 leaves the file name as it was, so a cancelled dialog does not change where the
// next Save goes.
void cEdWindowUndergrowthTintwright::OnSaveAsResult(int alResult) {
  if (alResult != 1 || msPickedPath.empty()) return;
  msFileName = msPickedPath;
  SaveToFile(alResult);
}

cGuiPopUpFilePicker* cEdWindowUndergrowthTintwright::ShowOpenDialog() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return nullptr;
  // The picker's choice arrives through OpenCallback after this method has returned, so the list
  // is a member and not a local. It is emptied so that an earlier choice cannot be loaded again.
  mvPickedFiles.clear();
  return pHandler->CreateLoadFilePicker(mvPickedFiles, msFileName, this, &cEdWindowUndergrowthTintwright::OpenCallback,
                                 u"Undergrowth Materials", {u"*.tum"});
}

cGuiPopUpFilePicker* cEdWindowUndergrowthTintwright::ShowSaveAsDialog() {
  cEdWindowHandler* pHandler = mpEditor ? mpEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return nullptr;
  // The picker works on a separate path, and OnSaveAsResult takes it over only when the dialog is
  // confirmed.
  msPickedPath = msFileName;
  return pHandler->CreateSaveFilePicker(msPickedPath, msFileName, this, &cEdWindowUndergrowthTintwright::SaveCallback,
                                 u"Terrain Undergrowth Material", u"*.tum");
}

// Returns the picker shown for a material without a file name. After a direct write it returns
// null whether or not the write worked, since SaveToFile reports a failure itself.
cGuiPopUpFilePicker* cEdWindowUndergrowthTintwright::Save() {
  if (msFileName.empty()) return ShowSaveAsDialog();
  SaveToFile(1);
  return nullptr;
}

void cEdWindowUndergrowthTintwright::OnOpenResult(int alResult) {
  if (alResult != 1 || mvPickedFiles.empty() || mpDocument == nullptr) return;
  // Only the first file is opened, even if several were picked.
  const tWString sPath = mvPickedFiles.front();
  // A file that does not read is said so in the log, and the material in the window stays.
  if (!mpDocument->Load(sPath)) {
    Error("Could not load undergrowth material %s\n", cSystem::WideToUtf8(sPath).c_str());
    return;
  }
  // Set before the refresh is requested, because OnRefresh reads it to decide whether to rebuild
  // the preview.
  mbReloadPreview = true;
  RequestRefresh();
  // Taken over only after a successful load, so a failed one leaves Save pointing at the earlier
  // file.
  msFileName = sPath;
}

// Writes the document, then carries it over to the edited terrain if that uses the same file. True
// means that the file was written, also when no terrain or no matching material was there to
// update.
bool cEdWindowUndergrowthTintwright::SaveToFile(int alResult) {
  if (alResult != 1 || mpDocument == nullptr || msFileName.empty()) return false;
  // A failed write is told to the designer rather than passed over: the old file is still whole.
  if (!mpDocument->Save(msFileName)) {
    if (cGuiSet* pSet = GetGuiSet())
      pSet->CreatePopUpMessageBox(u"Error", u"Could not save file " + msFileName, u"OK", u"", nullptr, nullptr);
    return false;
  }
  // The match is made by the document's own file name, not by the window's path.
  cEdTerrain* pEdTerrain = GetEdTerrain();
  cEdTerrainUndergrowthMaterial* pRecord =
      pEdTerrain ? pEdTerrain->FindUndergrowthMaterial(mpDocument->msFileName) : nullptr;
  if (pRecord == nullptr) return true;
  mpDocument->ApplyTo(pRecord);
  cTerrain* pTerrain = pEdTerrain->GetEngineTerrain();
  if (pTerrain == nullptr || pRecord->GetEngineMaterial() == nullptr) return true;
  for (const auto& pArea : pTerrain->GetUndergrowthAreas()) {
    // Areas are matched by the address of their engine material. Those with another material keep
    // their cells; the others re-enter them to take up the new values, as the preview area does in
    // ApplyPreview.
    if (pArea->GetMaterial() != pRecord->GetEngineMaterial()) continue;
    pArea->RemoveFromCells();
    pArea->AddToCells();
  }
  return true;
}

// ---- Menu ----

void cEdUndergrowthTintWrightMenu::OnCreateLayout() {
  iEdMenu::OnCreateLayout();
  cWidgetMenuItem* pFile = AddItem(u"File", nullptr, nullptr, nullptr, eKeyModifier_None, eKey_None);
  if (pFile == nullptr) return;
  AddNewItem(pFile, eKeyModifier_None, eKey_None);
  pFile->AddSeparator();
  AddOpenItem(pFile, eKeyModifier_None, eKey_None);
  AddSaveItem(pFile, eKeyModifier_None, eKey_None);
  AddSaveAsItem(pFile, eKeyModifier_None, eKey_None);
  pFile->AddSeparator();
  AddQuitItem(pFile, eKeyModifier_None, eKey_None);
}

// Sends a reset message through the window instead of calling OnReset itself.
void cEdUndergrowthTintWrightMenu::OnNew() { mpTintwright->DispatchMessage(eEdModuleMsg_Reset, nullptr); }
void cEdUndergrowthTintWrightMenu::OnOpen() { mpTintwright->ShowOpenDialog(); }
void cEdUndergrowthTintWrightMenu::OnSave() { mpTintwright->Save(); }
void cEdUndergrowthTintWrightMenu::OnSaveAs() { mpTintwright->ShowSaveAsDialog(); }
// Deactivates the window; as Open set it to be destroyed on close, this ends it.
void cEdUndergrowthTintWrightMenu::OnQuit() { mpTintwright->SetActive(false); }

}  // namespace vyke
