/*
 * Assembles the level editor: it reads the command line and local settings, creates the world, the
 * edit modes, the windows and the four main viewports, and loads and saves the user's preferences.
 * The steps build on each other: the world comes before the edit modes, which add types to it, and
 * CreateMainViewports comes before LayOutViewports, which uses the rectangles it computed. The
 * preferences reach back into the editor for its viewports and option settings, and those same
 * settings serve the options window and OnPostInit. Display switches for lights and particle
 * systems live in the world's object types, with a stored flag as the fallback.
 */
#include "app/Mapwright.h"

#include "app/EdWindowLevelSettings.h"
#include "app/EdWindowOptions.h"
#include "app/MapwrightEditPaneHost.h"
#include "app/MapwrEditModes.h"
#include "app/MapwrightMenu.h"
#include "app/MapwrightToolbarSync.h"
#include "editor/browsers/EdPopUpSoundBrowser.h"
#include "editor/browsers/EdPopUpTextureBrowser.h"
#include "editor/editmodes/EdCamControllers.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdLowerToolbarLevel.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdConfigHandler.h"
#include "editor/map/EdSVNHandler.h"
#include "editor/map/EdWindowGroup.h"
#include "editor/map/EdWindowSVNRepoAuthInfo.h"
#include "engine/system/ConfigFile.h"
#include "editor/framework/EdDirectoryHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdGenericBG.h"
#include "editor/framework/EdWindowEditModeSidebar.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/panes/EdSelectionEditPane.h"
#include "editor/panes/EdWindowFind.h"
#include "editor/panes/EdWindowSelect.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdWindowMemUsage.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// Viewports are restored first and on their own, so they load even when the Performance element is
// missing. Without that element or a config handler the rest returns early and leaves the current
// settings alone. With it, an absent attribute resets its setting to the default given here: true
// for lights and particle systems, false or 0 for the others.
void cMapwrPreferences::Load(cXmlElement* apElement) {
  if (apElement) LoadViewports(apElement->GetFirstElement("Viewports"));
  cXmlElement* pPerformance = apElement ? apElement->GetFirstElement("Performance") : nullptr;
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  if (pPerformance == nullptr || pConfig == nullptr) return;
  pConfig->mbShowSSAO = pPerformance->GetAttributeBool("ShowSSAO", false);
  pConfig->mbShowFog = pPerformance->GetAttributeBool("ShowFog", false);
  pConfig->mbShowSkybox = pPerformance->GetAttributeBool("ShowSkybox", false);
  pConfig->mbDistanceCulling = pPerformance->GetAttributeBool("ToggleDistanceCulling", false);
  // Goes through the setter rather than the field, so that a Light type already in the world is
  // switched together with its objects.
  SetLightsActive(pPerformance->GetAttributeBool("LightsActive", true));
  SetParticleSystemsActive(pPerformance->GetAttributeBool("ParticleSystemsActive", true));
  pConfig->mbShowUndergrowth = pPerformance->GetAttributeBool("ShowUndergrowth", false);
  pConfig->mbCustomUndergrowthFading = pPerformance->GetAttributeBool("CustomUndergrowthFading", false);
  pConfig->mfUndergrowthFadeStart = pPerformance->GetAttributeFloat("CustomUndergrowthFadingStart", 0);
  pConfig->mfUndergrowthFadeEnd = pPerformance->GetAttributeFloat("CustomUndergrowthFadingEnd", 0);
  mbContinuousRendering = pPerformance->GetAttributeBool("ContinuousRendering", false);
  // The display switches act at once, as the options window's do.
  if (auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor)) {
    // The option settings hold their own copy of this switch, so it must be handed over before
    // ApplyAll.
    pMapwright->GetOptionsSettings().SetContinuousRendering(mbContinuousRendering);
    pMapwright->GetOptionsSettings().ApplyAll();
  } else {
    // With another kind of editor there are no option settings to apply, so the switch goes
    // straight to the viewport class.
    cEdMainEditionViewport::SetContinuousRendering(mbContinuousRendering);
  }
}

namespace {
// The world's scene object type of that name, or null.
iEdScnObjType* WorldScnType(iEditor* apEditor, const tWString& asName) {
  // A null editor or world needs no branch of its own, because dynamic_cast of a null pointer
  // gives null.
  auto* pWorld = dynamic_cast<iEdWorld*>(apEditor ? apEditor->GetWorld() : nullptr);
  return pWorld ? dynamic_cast<iEdScnObjType*>(pWorld->GetTypeByName(asName)) : nullptr;
}

// Enables or disables the type; its objects' icons and engine objects show it at once (a disabled
// type's lights go dark, its meshes fade), not only at their next edit.
void SetTypeEnabled(iEditor* apEditor, const tWString& asName, bool abX) {
  // A type found here also proves apEditor is not null, which is why the editor is used below
  // without another check.
  iEdScnObjType* pType = WorldScnType(apEditor, asName);
  if (pType == nullptr) return;
  pType->SetEnabled(abX);
  auto* pWorld = dynamic_cast<iEdWorld*>(apEditor->GetWorld());
  cEdObjectContainer* pContainer = pWorld ? pWorld->GetMainObjectContainer() : nullptr;
  cEdObjectTypeEntry* pEntry = pContainer ? pType->GetContainerEntry(pContainer) : nullptr;
  if (pEntry == nullptr) return;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<iEdScnObject*>(it.Next());
    if (pObject == nullptr) continue;
    // An object may have no engine object; its visibility is updated all the same.
    if (pObject->GetEngineObject()) pObject->GetEngineObject()->UpdateEnabledState();
    pObject->UpdateVisibility();
  }
}

// The element's children of that name, in document order.
std::vector<cXmlElement*> ChildElements(cXmlElement* apElement, const tString& asName) {
  // Looks at direct children only, not at deeper levels, and skips nodes that are not elements. A
  // null element gives an empty list, so callers can pass on a failed lookup.
  std::vector<cXmlElement*> vChildren;
  if (apElement == nullptr) return vChildren;
  for (iXmlNode* pNode : apElement->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild && pChild->GetValue() == asName) vChildren.push_back(pChild);
  }
  return vChildren;
}
}  // namespace

// Elements are matched by position, not by a name or id. With four viewports and a file holding
// two Viewport elements, the first two viewports are loaded and the last two stay as they are; the
// Mode elements within a viewport work the same way. Changing the order in which viewports or
// camera modes are created therefore changes which saved state each one receives.
void cMapwrPreferences::LoadViewports(cXmlElement* apViewports) {
  auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor);
  if (apViewports == nullptr || pMapwright == nullptr) return;
  // Walked in step with the layout order; a viewport or state past the file's elements keeps its choices.
  const std::vector<cXmlElement*> vViewportElems = ChildElements(apViewports, "Viewport");
  const auto& vViewports = pMapwright->GetMainViewports();
  for (size_t i = 0; i < vViewports.size() && i < vViewportElems.size(); ++i) {
    cEdViewportCamera* pCamera = vViewports[i]->GetCamera();
    const std::vector<cXmlElement*> vModeElems = ChildElements(vViewportElems[i], "Mode");
    for (int j = 0; j < pCamera->GetModeStateNum() && j < static_cast<int>(vModeElems.size()); ++j)
      pCamera->GetModeState(j)->LoadSpecificFromElement(vModeElems[j]);
  }
}

// Writes what LoadViewports reads back by position, so viewports and mode states must be written
// in index order with none left out. Expects a non-null element, which Save has checked. Both
// parent elements are created before the editor check, so they are present but empty when the
// editor is not a cMapwright.
void cMapwrPreferences::SaveViewports(cXmlElement* apElement) {
  auto* pMapwright = dynamic_cast<cMapwright*>(mpEditor);
  cXmlElement* pControllers = apElement->CreateChildElement("CameraControllers");
  cXmlElement* pViewports = apElement->CreateChildElement("Viewports");
  if (pMapwright == nullptr) return;
  for (iEdCameraController* pController : pMapwright->GetCameraControllers())
    pController->SavePreferences(pControllers->CreateChildElement(cString::To8Char(pController->GetName())));
  for (cEdMainEditionViewport* pViewport : pMapwright->GetMainViewports()) {
    cXmlElement* pViewportElem = pViewports->CreateChildElement("Viewport");
    cEdViewportCamera* pCamera = pViewport->GetCamera();
    for (int i = 0; i < pCamera->GetModeStateNum(); ++i)
      pCamera->GetModeState(i)->SaveSpecificToElement(pViewportElem->CreateChildElement("Mode"));
  }
}

// Writes nothing at all without a config handler. The attribute names must match those in Load,
// since a name that differs would quietly load as its default. The lights and particle switches
// are read through the getters, so the file gets the state of the world's types where they exist.
void cMapwrPreferences::Save(cXmlElement* apElement) {
  cEdConfigHandler* pConfig = mpEditor ? mpEditor->GetConfigHandler() : nullptr;
  if (apElement == nullptr || pConfig == nullptr) return;
  cXmlElement* pPerformance = apElement->CreateChildElement("Performance");
  pPerformance->SetAttributeBool("LightsActive", GetLightsActive());
  pPerformance->SetAttributeBool("ParticleSystemsActive", GetParticleSystemsActive());
  pPerformance->SetAttributeBool("ShowSSAO", pConfig->mbShowSSAO);
  pPerformance->SetAttributeBool("ShowFog", pConfig->mbShowFog);
  pPerformance->SetAttributeBool("ShowSkybox", pConfig->mbShowSkybox);
  pPerformance->SetAttributeBool("ToggleDistanceCulling", pConfig->mbDistanceCulling);
  pPerformance->SetAttributeBool("ShowUndergrowth", pConfig->mbShowUndergrowth);
  pPerformance->SetAttributeBool("CustomUndergrowthFading", pConfig->mbCustomUndergrowthFading);
  pPerformance->SetAttributeFloat("CustomUndergrowthFadingStart", pConfig->mfUndergrowthFadeStart);
  pPerformance->SetAttributeFloat("CustomUndergrowthFadingEnd", pConfig->mfUndergrowthFadeEnd);
  pPerformance->SetAttributeBool("ContinuousRendering", mbContinuousRendering);
  SaveViewports(apElement);
}

// The flag is stored before the type is looked up, so the choice is kept even when the world has
// no Light type yet and SetTypeEnabled does nothing.
void cMapwrPreferences::SetLightsActive(bool abX) {
  mbLightsActive = abX;
  SetTypeEnabled(mpEditor, u"Light", abX);
}

void cMapwrPreferences::SetParticleSystemsActive(bool abX) {
  mbParticleSystemsActive = abX;
  SetTypeEnabled(mpEditor, u"Particle System", abX);
}

// The type's own state wins over the stored flag, so a change made directly on the type is
// reported and saved too; the flag answers only while no such type can be found.
bool cMapwrPreferences::GetLightsActive() const {
  const iEdScnObjType* pType = WorldScnType(mpEditor, u"Light");
  return pType ? pType->IsEnabled() : mbLightsActive;
}

bool cMapwrPreferences::GetParticleSystemsActive() const {
  const iEdScnObjType* pType = WorldScnType(mpEditor, u"Particle System");
  return pType ? pType->IsEnabled() : mbParticleSystemsActive;
}

// The command line counts only on the call that creates the instance; later calls return the
// existing editor and ignore the argument. The static_cast relies on the singleton being a
// cMapwright.
cMapwright* cMapwright::GetInstance(const tWString& asCommandLine) {
  if (GetSingleton() == nullptr) SetSingleton(new cMapwright(asCommandLine));
  return static_cast<cMapwright*>(GetSingleton());
}

cMapwright::cMapwright(const tWString& asCommandLine) : iEditor("Mapwright", "Vyke Mapwright", 3) {
  tWStringVec vWords;
  cString::GetStringVecW(asCommandLine, vWords);
  // Options and values come in pairs: only even positions hold an option.
  for (size_t i = 0; i + 1 < vWords.size(); i += 2) {
    // The words "-user mapper" on a computer named HOST give the id "mapper@HOST". A last word
    // without a partner is never looked at. In "-x -user mapper" the word "-user" stands at
    // position 1, so it is taken as the value of "-x" and sets no id.
    if (vWords[i] == u"-user") SetUserId(cString::To8Char(vWords[i + 1] + u"@" + cSystem::GetComputerName()));
  }
}

void cMapwright::SetEngineEditorMode() { gbEditorMode = true; }

// Does nothing until the engine has its resources and a material manager. The config handler is
// used unchecked, so it must exist before this is called with a working engine.
void cMapwright::ApplyEngineSettings(cEngine* apEngine) {
  cMaterialManager* pMaterials =
      apEngine && apEngine->GetResources() ? apEngine->GetResources()->GetMaterialManager() : nullptr;
  if (pMaterials == nullptr) return;
  pMaterials->SetTextureSizeDownScaleLevel(GetConfigHandler()->mlTextureQuality);
  pMaterials->SetTextureAnisotropy(GetConfigHandler()->mfTextureAnisotropy);
  pMaterials->SetTextureFilter(eTextureFilter_Trilinear);
}

// Splits the screen into a side bar, a right column, a lower tool bar and the viewport area
// between them. On a 1920 by 1080 screen, if the blocks keep the values passed in, the column is
// 384 wide and starts at x 1536, the tool bar starts at y 1030, and the viewport area starts at
// (38, 22) and measures 1498 by 1008.
void cMapwright::CreateViewports() {
  cEdWindowHandler* pWindows = GetWindowHandler();
  if (pWindows == nullptr) return;
  pWindows->SetMainWindow(new cGenericBG(this));
  cEdLayoutBlock* pScreen = pWindows->GetLayoutBlock(0);
  if (pScreen == nullptr) return;
  const float fW = pScreen->mvSize.x, fH = pScreen->mvSize.y;

  cEdLayoutBlock* pSide = pWindows->AddLayoutBlock(1, false, false, cVector3f(0, 22, 1), false, false, cVector2f(38, 0));
  const float fColumn = GetRightColumnWidth(fW);
  cEdLayoutBlock* pColumn =
      pWindows->AddLayoutBlock(2, false, false, cVector3f(fW - fColumn, 22, 1), false, false, cVector2f(fColumn, -1));
  if (pSide == nullptr || pColumn == nullptr) return;
  // The blocks live in a list: these pointers stay good while more are added.
  const cVector3f vSidePos = pSide->mvPos;
  // Positions and sizes are read back from the blocks instead of reusing the arguments, so the
  // later blocks follow whatever the window handler actually set.
  const cVector2f vSideSize = pSide->mvSize;
  const float fColumnX = pColumn->mvPos.x;
  cEdLayoutBlock* pToolbar = pWindows->AddLayoutBlock(5, false, false, cVector3f(vSidePos.x + vSideSize.x, fH - 50, 1),
                                                      false, false, cVector2f(fColumnX - vSideSize.x, -1));
  const float fToolbarY = pToolbar ? pToolbar->mvPos.y : fH - 50;
  cEdLayoutBlock* pArea =
      pWindows->AddLayoutBlock(3, false, false, cVector3f(vSidePos.x + vSideSize.x, vSidePos.y, vSidePos.z), false,
                               false, cVector2f(fColumnX - vSideSize.x, fToolbarY - vSideSize.y - 22));
  pWindows->AddWindow(new cEdWindowEditModeSidebar(this), 1);
  auto* pToolbarPane = new cEdLowerToolbarLevel(this);
  // The handler is checked once, while the pane is built, so the local settings that create it
  // must be loaded before this point for the tool bar to get its sync.
  if (GetSVNHandler()) pToolbarPane->SetSync(std::make_unique<cMapwrightToolbarSync>(this));
  pWindows->AddWindow(pToolbarPane, 5);
  // The viewports go into block 3, so they are made only if that block could be added; the
  // rectangles come from its actual position and size.
  if (pArea) CreateMainViewports(pArea->mvPos, pArea->mvSize);
  // Hidden until the menu shows it; it follows the world's objects from the start. Made with the
  // viewports, once the edit modes and the editor's GUI set exist.
  mpFindWindow = new cEdWindowFind(this);
  pWindows->AddPopUp(mpFindWindow, false, true);
}

void cMapwright::ShowFindWindow() {
  // The window is null until CreateViewports has reached its end, and the call then does nothing.
  // It is one lasting window that is shown again, not rebuilt.
  if (mpFindWindow) mpFindWindow->SetActive(true);
}

// Unlike the find window, this one, the level settings and the memory usage are built anew for
// each call.
void cMapwright::ShowGroupBrowser() { ShowPopUp(new cEdWindowGroup(this), true); }

void cMapwright::ShowLevelSettings() { ShowPopUp(new cEdWindowLevelSettings(this), true); }

void cMapwright::ShowMemoryUsage() { ShowPopUp(new cEdWindowMemUsage(this), true); }

// Defined here, where the included headers make the types held by unique_ptr complete, as deleting
// them requires.
cMapwright::~cMapwright() = default;

// Hands out plain pointers in creation order; the editor keeps ownership, so they must not be
// deleted or kept beyond its life.
std::vector<iEdCameraController*> cMapwright::GetCameraControllers() const {
  std::vector<iEdCameraController*> vControllers;
  for (const auto& pController : mvControllers) vControllers.push_back(pController.get());
  return vControllers;
}

// Meant to run once: it appends to the member lists and then picks entries by fixed index, so the
// order of the push_back calls matters. Camera modes receive plain pointers to render modes and
// controllers. Those stay valid while the lists grow, because the lists hold unique_ptr and only
// the owners move, not the objects.
void cMapwright::CreateMainViewports(const cVector3f& avAreaPos, const cVector2f& avAreaSize) {
  cEdWindowHandler* pWindows = GetWindowHandler();
  mvRenderModes.push_back(std::make_unique<cEdRenderModeEntry>(cEdRenderModeEntry{u"Shaded", 0}));
  mvRenderModes.push_back(std::make_unique<cEdRenderModeEntry>(cEdRenderModeEntry{u"Wireframe", 1}));
  mvRenderModes.push_back(std::make_unique<cEdRenderModeEntry>(cEdRenderModeEntry{u"Solid", 2}));
  cEdRenderModeEntry* pShaded = mvRenderModes[0].get();
  cEdRenderModeEntry* pWireframe = mvRenderModes[1].get();
  mvControllers.push_back(std::make_unique<cCamControllerOrtho>());
  mvControllers.push_back(std::make_unique<cCamControllerMaya>());
  mvControllers.push_back(std::make_unique<cCamControllerFly>(GetEngine() ? GetEngine()->GetInput() : nullptr));
  mvCameraModes.push_back(std::make_unique<cCamModeOrthoFront>());
  mvCameraModes.push_back(std::make_unique<cCamModeOrthoRight>());
  mvCameraModes.push_back(std::make_unique<cCamModeOrthoTop>());
  // Runs while the list holds just the three orthographic modes. Adding the perspective mode
  // before this loop would give it the orthographic controller as well.
  for (auto& pMode : mvCameraModes) {
    pMode->AddRenderMode(pWireframe);
    pMode->AddController(mvControllers[0].get(), false);
  }
  auto pPerspective = std::make_unique<cCamModePerspective>();
  pPerspective->AddRenderMode(pShaded);
  pPerspective->AddRenderMode(pWireframe);
  pPerspective->AddController(mvControllers[1].get(), false);
  pPerspective->AddController(mvControllers[2].get(), false);
  mvCameraModes.push_back(std::move(pPerspective));

  // An area of 1498 by 1008 gives halves of 749 by 504, and offsets (0, 0), (749, 0), (0, 504) and
  // (749, 504). Each window is 4 units smaller than its half in both directions, here 745 by 500,
  // which leaves a gap between neighbours. The integer versions drop fractions, so a width of 1499
  // still gives a region width of 749.
  const cVector2f vHalf = avAreaSize * 0.5f;
  const cVector2l vHalfInt(static_cast<int>(vHalf.x), static_cast<int>(vHalf.y));
  const cVector2f vOffsets[4] = {cVector2f(0, 0), cVector2f(vHalf.x, 0), cVector2f(0, vHalf.y), vHalf};
  for (int i = 0; i < 4; ++i) {
    auto* pViewport = new cEdMainEditionViewport(this, nullptr);
    // The four cameras are handed the same mode objects in the same order, so the modes must
    // outlive the viewports' use of them.
    for (auto& pMode : mvCameraModes) pViewport->GetCamera()->AddCameraMode(pMode.get(), false);
    pViewport->SetLayoutViewport(true);
    pViewport->SetDefaultCameraModeType(i);
    const cVector2l vOffset(static_cast<int>(vOffsets[i].x), static_cast<int>(vOffsets[i].y));
    // Pushed in step with the viewport below, because LayOutViewports uses one index for both
    // lists.
    mvViewportRects.push_back({cVector3f(avAreaPos.x + vOffsets[i].x, avAreaPos.y + vOffsets[i].y, avAreaPos.z),
                               vHalf - cVector2f(4, 4), vOffset, vHalfInt});
    mvViewports.push_back(pViewport);
    AddLayoutViewport(pViewport);
    pWindows->AddWindow(pViewport, 3);
  }
}

// Applies the rectangles computed by CreateMainViewports; called before it, the loop has nothing
// to lay out. Both the normal and the enlarged layout are set before the viewport is put into its
// normal state.
void cMapwright::LayOutViewports() {
  for (size_t i = 0; i < mvViewports.size(); ++i) {
    cEdMainEditionViewport* pViewport = mvViewports[i];
    const cViewportRect& rect = mvViewportRects[i];
    pViewport->SetRenderTarget(GetMainRenderTarget());
    pViewport->SetNormalLayout(rect.mvPos, rect.mvSize, rect.mvRegionPos, rect.mvRegionSize);
    // Enlarged, a viewport covers the whole viewport area, above the other viewports there.
    pViewport->SetEnlargedLayout(GetViewportAreaPosition(), GetViewportAreaSize());
    pViewport->OnSetActive(true);
    pViewport->SetEnlarged(false);
  }
  // A viewport that already has the focus keeps it; otherwise the first one, at the top left,
  // takes it.
  if (GetFocusedViewport() == nullptr && !mvViewports.empty()) SetFocusedViewport(mvViewports[0]);
}

iEdModule* cMapwright::CreateMenu() {
  iEdWindow* pMain = GetWindowHandler() ? GetWindowHandler()->GetMainWindow() : nullptr;
  if (pMain == nullptr) return nullptr;
  // The main window owns its menu; the editor only keeps the pointer.
  return new cMapwrightMenu(pMain);
}

// A fifth of the screen width, but at least 200: a width of 1920 gives 384, while 800 would give
// 160 and so yields 200.
float cMapwright::GetRightColumnWidth(float afScreenWidth) {
  const float fFifth = afScreenWidth * 0.2f;
  return fFifth > 200 ? fFifth : 200;
}

// The world must already exist, because the static object and detail mesh modes add their types to
// it in their constructors and skip that step without one. The browser makers are set on the input
// classes themselves, not on single inputs, so they are in place before the modes are made.
void cMapwright::CreateEditModes() {
  // The object types hand the select mode these handles, drawn with the editor's meshes.
  cResources* pResources = GetEngine() ? GetEngine()->GetResources() : nullptr;
  cEdManipulatorMaker::Install(pResources ? pResources->GetMeshManager() : nullptr);
  // The texture and material inputs browse with thumbnails.
  cEdInputTexture::SetBrowserMaker(&cEdPopUpTextureBrowser::MakeForInput);
  cEdInputSound::SetBrowserMaker(&cEdPopUpSoundBrowser::MakeForInput);
  cEdEditModeHandler* pModes = GetEditModeHandler();
  auto* pSelect = new cEdEditModeSelect(this);
  pModes->AddEditMode(pSelect);
  mpEditPaneHost = std::make_unique<cMapwrightEditPaneHost>(pSelect, GetWindowHandler());
  cMapwrightEditPaneHost* pHost = mpEditPaneHost.get();
  // The builder captures a plain pointer to the host, which the editor owns; the host must stay
  // alive as long as the select mode can build a pane.
  pSelect->SetEditPaneBuilder([pHost](cEdEditModeSelect* apMode) { return BuildSelectionEditPane(apMode, pHost); });
  pSelect->SetWindowBuilder([](cEdEditModeSelect* apMode) -> iEdWindow* { return new cEdWindowSelect(apMode); });
  pModes->AddEditMode(new cEdEditModeLights(this));
  pModes->AddEditMode(new cEdEditModeLightMasks(this));
  pModes->AddEditMode(new cEdEditModeBillboards(this));
  pModes->AddEditMode(new cEdEditModeLensFlares(this));
  pModes->AddEditMode(new cEdEditModeParticleSystems(this));
  pModes->AddEditMode(new cEdEditModeSounds(this));
  pModes->AddEditMode(new cEdEditModeStaticObjects(this));
  pModes->AddEditMode(new cEdEditModeEntities(this));
  pModes->AddEditMode(new cEdEditModeAreas(this));
  pModes->AddEditMode(new cEdEditModePrimitives(this));
  pModes->AddEditMode(new cEdEditModeDecals(this));
  pModes->AddEditMode(new cEdEditModeFogAreas(this));
  pModes->AddEditMode(new cEdEditModeStaticObjectBatcher(this));
  pModes->AddEditMode(new cEdEditModeTerrain(this));
  pModes->AddEditMode(new cEdEditModeExposureAreas(this));
  pModes->AddEditMode(new cEdEditModeCombos(this));
  pModes->AddEditMode(new cEdEditModeDetailMeshes(this));
  // After the modes, which add the object types the panes are installed on.
  InstallEditPaneMakers(dynamic_cast<iEdWorld*>(GetWorld()));
}

iEdDocument* cMapwright::CreateWorld() { return new cVykeMap(this); }

// The window gets a pointer to the editor's own settings, the ones Load and OnPostInit apply, so
// changes made there need no copying back. The editor must outlive the window.
iEdPopUp* cMapwright::CreateOptionsWindow() { return new iEdWindowOptions(this, &mOptionsSettings); }

// The base class is called first and also sees a null config. Loading again refreshes the client
// name but keeps a handler that already exists, so a changed name does not replace it.
void cMapwright::OnLoadLocalConfig(cConfigFile* apConfig) {
  iEditor::OnLoadLocalConfig(apConfig);
  if (apConfig == nullptr) return;
  msSVNClientProgram = apConfig->GetStringW("VersionControl", "ClientProgram", tWString());
  // Without a client named in the local settings the editor has no handler and version control
  // stays off, as it always did; naming one is how a user with a working copy turns it on.
  if (msSVNClientProgram.empty() || GetSVNHandler()) return;
  auto pHandler = std::make_shared<cEdSVNHandler>(msSVNClientProgram);
  // The first authentication failure asks for the repository's credentials.
  pHandler->SetCredentialsAsker([this](cEdSVNRepository* apRepository) {
    // The window handler is checked when the question comes up, not when the asker is set, since
    // the local settings may be loaded before any windows exist. The captured editor must still be
    // alive at that time.
    if (GetWindowHandler()) GetWindowHandler()->AddPopUp(new cEdWindowSVNRepoAuthInfo(this, apRepository), true, true);
  });
  SetSVNHandler(std::move(pHandler));
}

void cMapwright::OnSaveLocalConfig(cConfigFile* apConfig) {
  iEditor::OnSaveLocalConfig(apConfig);
  // An empty name is not written, so users without version control get no such entry. The wide
  // name is converted to UTF-8 for the file.
  if (apConfig && !msSVNClientProgram.empty())
    apConfig->SetString("VersionControl", "ClientProgram", cSystem::WideToUtf8(msSVNClientProgram));
}

void cMapwright::OnPostInit() {
  // The settings reach the world and the viewports whether or not a preferences file set them.
  mOptionsSettings.ApplyAll();
}

// The ids are keys shared with code that asks for lookup folders: the detail mesh mode passes 8 to
// GetLookupDirs, so its constant and this table must change together.
void cMapwright::SetUpObjectIndexCategories() {
  struct cCategory {
    int mlId;
    const char* msName;
    const char16_t* msFolder;
  };
  static const cCategory kCategories[] = {
      {6, "StaticObjects", u"static_objects"}, {7, "Entities", u"entities"}, {8, "DetailMeshes", u"detail_meshes"},
      {5, "Particles", u"particles"},          {4, "Sounds", u"sounds"},     {2, "Billboards", u"billboards"},
  };
  cEdDirectoryHandler* pDirs = GetDirectoryHandler();
  for (const cCategory& category : kCategories) pDirs->RegisterCategory(category.mlId, category.msName);
  // A second pass, so that all categories are registered before the first folder refers to one.
  // The files are loaded once at the end, when the folders of all categories are known.
  for (const cCategory& category : kCategories) pDirs->AddLookupDir(category.mlId, category.msFolder, true, false);
  pDirs->LoadLookupDirFiles();
}

}  // namespace vyke
