/*
 * Implements the undergrowth areas drawn on the terrain, circles and convex polygons, as editor
 * objects that each drive an engine area. Data objects carry an area through copying, loading and
 * saving; Create turns data into a live object by copying it in two passes, with the engine area
 * made between them. The object's transform and the shape's own values describe the same thing, so
 * a change to either updates the other, and flags stop the two from calling each other without
 * end. The material comes from the terrain's undergrowth file index, whose entries count their
 * users. Drawing happens in two ways: queued in a viewport, or at once through the renderer's
 * functions.
 */
#include "editor/terrain/EdTerrainUndergrowthArea.h"

#include <algorithm>
#include <cmath>

#include "editor/editmodes/EdViewportPane.h"
#include "editor/framework/Editor.h"
#include "editor/terrain/EdEditPaneUndergrowthArea.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainOwner.h"
#include "editor/terrain/EdTerrainActions.h"
#include "editor/terrain/EdTerrainUndergrowthMaterial.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/setup/Engine.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The object's rotation about y as its world matrix applies it to ground points (x, z).
cVector2f Rotate(const cVector2f& avX, float afAngle) {
  // With an angle of 90 degrees, c is 0 and s is 1, so (1, 0) becomes (0, -1): the x axis turns
  // towards negative z. Passing the negated angle undoes the turn, which SetPoints relies on.
  const float c = std::cos(afAngle), s = std::sin(afAngle);
  return cVector2f(avX.x * c + avX.y * s, -avX.x * s + avX.y * c);
}

// Null without a current terrain; loading then finds no file.
cEdFileIndex* UndergrowthIndex() {
  cEdTerrain* pTerrain = cEdTerrain::GetCurrent();
  return pTerrain ? pTerrain->GetUndergrowthFileIndex() : nullptr;
}

}  // namespace

// ---- Types ----

cEdTerrainUndergrowthAreaType::cEdTerrainUndergrowthAreaType() : iEdScnObjType(u"Undergrowth Area", "") {
  // The material and blend type are handled by hand in iEdTerrainUndergrowthAreaData: loading
  // finds the material's path through the file index, and the blend type is stored as a word.
  AddStringProperty(eProp_Material, "Material", "", 1, false);
  AddIntProperty(eProp_FileIndex, "FileIndex", -1, 1, true);
  AddIntProperty(eProp_BlendType, "BlendType", 0, 1, false);
  AddFloatProperty(eProp_FadeBorder, "FadeBorder", 1, 1, true);
  AddFloatProperty(eProp_MaxInfluence, "MaxInfluence", 1, 1, true);
  SetTranslateManipulator(false);
  SetRotateManipulator(false);
  SetScaleManipulatorMode(0);
}

bool cEdTerrainUndergrowthAreaType::Init() {
  if (!AddChildType(new cEdTerrainUndergrowthAreaCircleType())) return false;
  AddChildType(new cEdTerrainUndergrowthAreaPolygonType());
  return true;
}

cEdTerrainUndergrowthAreaCircleType::cEdTerrainUndergrowthAreaCircleType()
    : iEdTerrainUndergrowthAreaSubType(u"Circle", "Circle") {
  // The centre and radius are properties of the circle alone. A polygon's points have no property
  // and travel in its data as a list.
  AddVec2fProperty(eProp_Center, "Center", cVector2f(0, 0), 1, true);
  AddFloatProperty(eProp_Radius, "Radius", 1, 1, true);
}

iEdObjectData* cEdTerrainUndergrowthAreaCircleType::CreateTypeSpecificData() {
  return new cEdTerrainUndergrowthAreaCircleData(this);
}

iEdObjectData* cEdTerrainUndergrowthAreaPolygonType::CreateTypeSpecificData() {
  return new cEdTerrainUndergrowthAreaPolygonData(this);
}

// ---- Data ----

void iEdTerrainUndergrowthAreaData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  auto* pArea = dynamic_cast<iEdTerrainUndergrowthArea*>(apObject);
  // An object of another kind gets only the general copy made above.
  if (pArea == nullptr) return;
  mpFile = pArea->GetFile();
  // The area reports no FileIndex of its own (GetPropertyInt returns false for it), so the number
  // is taken from the file here, with -1 for no file.
  SetInt(cEdTerrainUndergrowthAreaType::eProp_FileIndex, mpFile ? mpFile->GetNumber() : -1);
  SetString(cEdTerrainUndergrowthAreaType::eProp_Material, pArea->GetMaterialFile());
  SetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType, pArea->GetBlendType());
}

bool iEdTerrainUndergrowthAreaData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  cEdFileIndex* pIndex = UndergrowthIndex();
  // Each section numbers its files apart.
  const tString sSection = GetString(cEdScnObjRoot::eStrProp_Section);
  const int lFileIndex = GetInt(cEdTerrainUndergrowthAreaType::eProp_FileIndex);
  // The number is tried first. The "Filename" attribute, which is written on export, serves only
  // when the number finds nothing, and then adds the file to this section's index.
  mpFile = pIndex ? pIndex->GetFile(lFileIndex, sSection) : nullptr;
  const tString sFile = apElement->GetAttributeString("Filename", "");
  if (mpFile == nullptr && pIndex && !sFile.empty()) mpFile = pIndex->AddFile(sFile, sSection);
  if (mpFile) {
    // The path goes into the Material property because the area takes its material by file name,
    // in SetMaterial.
    SetString(cEdTerrainUndergrowthAreaType::eProp_Material, mpFile->GetPath());
  } else if (lFileIndex != -1 || !sFile.empty()) {
    // An area drawn without a material names none; one that names a file not found has lost it.
    Error("Undergrowth material file not found for object %s\n", cString::To8Char(GetName()).c_str());
  }
  // The case of the word is ignored, and whatever is not "sub", a missing attribute included,
  // becomes 0: "Sub" gives 1, an empty text gives 0.
  const tString sBlend = cString::ToLowerCase(apElement->GetAttributeString("BlendType", ""));
  SetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType, sBlend == "sub" ? 1 : 0);
  return true;
}

bool iEdTerrainUndergrowthAreaData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  const int lBlend = GetInt(cEdTerrainUndergrowthAreaType::eProp_BlendType);
  apElement->SetAttributeString("BlendType", lBlend == 0 ? "Add" : (lBlend == 1 ? "Sub" : ""));
  auto* pWorld = dynamic_cast<iEdScnWorld*>(GetType()->GetWorld());
  // A file number means something only together with its index, so an exported element carries the
  // path as well.
  if (pWorld && pWorld->IsExporting() && mpFile) apElement->SetAttributeString("Filename", mpFile->GetPath());
  return true;
}

iEdObject* cEdTerrainUndergrowthAreaCircleData::CreateTypeSpecificObject() {
  return new cEdTerrainUndergrowthAreaCircle(this);
}

void cEdTerrainUndergrowthAreaPolygonData::CopyFromObject(iEdObject* apObject) {
  iEdTerrainUndergrowthAreaData::CopyFromObject(apObject);
  // The points are kept in world coordinates, so the data does not depend on the object's rotation
  // or scale to be read.
  if (auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(apObject)) mvPoints = pPolygon->GetWorldPoints();
}

void cEdTerrainUndergrowthAreaPolygonData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdTerrainUndergrowthAreaData::CopyToObject(apObject, alPass);
  auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(apObject);
  // The points wait for pass 1, when Create has made the engine area that receives them. The base
  // copy for this pass has run too, so SetPoints works from the rotation and scale the object has
  // by then. An empty list is skipped.
  if (alPass == 1 && pPolygon && !mvPoints.empty()) pPolygon->SetPoints(mvPoints);
}

bool cEdTerrainUndergrowthAreaPolygonData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdTerrainUndergrowthAreaData::LoadSpecificFromElement(apElement)) return false;
  // Cleared first so that a second load replaces the points rather than adding to them. The
  // children's order is the order of the outline; each child element counts as a point whatever
  // its name, and one without "Coords" becomes (0, 0).
  mvPoints.clear();
  for (const iXmlNode* pNode : apElement->GetChildren()) {
    if (pNode->GetType() != eXmlNodeType_Element) continue;
    mvPoints.push_back(static_cast<const cXmlElement*>(pNode)->GetAttributeVector2f("Coords", cVector2f(0, 0)));
  }
  return true;
}

bool cEdTerrainUndergrowthAreaPolygonData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdTerrainUndergrowthAreaData::SaveSpecificToElement(apElement)) return false;
  for (const cVector2f& vPoint : mvPoints) apElement->CreateChildElement("Point")->SetAttributeVector2f("Coords", vPoint);
  return true;
}

iEdObject* cEdTerrainUndergrowthAreaPolygonData::CreateTypeSpecificObject() {
  return new cEdTerrainUndergrowthAreaPolygon(this);
}

// ---- Areas ----

iEdTerrainUndergrowthArea::iEdTerrainUndergrowthArea(iEdObjectData* apData)
    : iEdScnObject(apData), mpEdTerrain(cEdTerrain::GetCurrent()) {}

iEdTerrainUndergrowthArea::~iEdTerrainUndergrowthArea() {
  // A container emptied as a whole goes with its world's indices and engine terrain (or ahead
  // of their reset), and the editor terrain may be gone already.
  cEdObjectContainer* pContainer = GetContainer();
  if (pContainer == nullptr || pContainer->IsDestroying()) return;
  // Reached when a single area is deleted from a living container: it gives back the file user
  // taken in SetMaterial and removes its engine area from the terrain.
  if (mpFile) mpFile->Release();
  cTerrain* pTerrain = GetEngineTerrain();
  if (pTerrain && mpEngineArea) pTerrain->DestroyUndergrowthArea(mpEngineArea);
}

cTerrain* iEdTerrainUndergrowthArea::GetEngineTerrain() const {
  return mpEdTerrain ? mpEdTerrain->GetEngineTerrain() : nullptr;
}

// The order matters. Pass 0 runs before there is an engine area, and pass 1 after it, because
// setters such as the one for the fade border hand the value to the engine area and drop it when
// there is none. Without an engine terrain no area can be made and Create fails.
bool iEdTerrainUndergrowthArea::Create() {
  iEdObjectData* pData = GetData();
  if (pData == nullptr) return false;
  pData->CopyToObject(this, 0);
  if (GetEngineTerrain()) mpEngineArea = CreateEngineArea();
  if (mpEngineArea == nullptr) return false;
  // Lets code that holds the engine area find its editor object.
  mpEngineArea->mpUserData = this;
  if (!CreateAppearance()) return false;
  pData->CopyToObject(this, 1);
  return true;
}

iEdEditPane* iEdTerrainUndergrowthArea::CreateEditPane() {
  iEdWorld* pWorld = GetWorld();
  return new cEdEditPaneUndergrowthArea(pWorld ? pWorld->GetEditor() : nullptr, this, nullptr);
}

// Takes the area out of its cells and puts it back, so that they are filled again from its present
// state. It follows a change of material, blend type, fade border or influence.
void iEdTerrainUndergrowthArea::Reregister() {
  if (mpEngineArea == nullptr) return;
  mpEngineArea->RemoveFromCells();
  mpEngineArea->AddToCells();
}

void iEdTerrainUndergrowthArea::SetMaterial(const tString& asFile) {
  if (mpEdTerrain == nullptr) return;
  cEdIndexedFile* pEntry = nullptr;
  // The lookup returns both the material and its entry in the index for this object's section. If
  // it finds no material, the area keeps the one it has.
  cEdTerrainUndergrowthMaterial* pMaterial = mpEdTerrain->GetUndergrowthMaterial(asFile, &pEntry, GetSection());
  if (pMaterial == nullptr) return;
  // The entry and the material are compared apart, so setting the same file again neither shifts
  // the user counts nor registers the area anew.
  if (pEntry != mpFile) {
    if (mpFile) mpFile->Release();
    mpFile = pEntry;
    if (mpFile) mpFile->AddUser();
  }
  if (pMaterial != mpMaterial) {
    mpMaterial = pMaterial;
    if (mpEngineArea) mpEngineArea->SetMaterial(pMaterial->GetEngineMaterial());
    Reregister();
  }
}

tString iEdTerrainUndergrowthArea::GetMaterialFile() const { return mpFile ? mpFile->GetPath() : ""; }
// Without an engine area the getters here answer 0, 1 and 1, the same values the type registers
// for these properties.
int iEdTerrainUndergrowthArea::GetBlendType() const { return mpEngineArea ? mpEngineArea->GetBlendType() : 0; }
float iEdTerrainUndergrowthArea::GetMaxInfluence() const { return mpEngineArea ? mpEngineArea->GetMaxInfluence() : 1; }
float iEdTerrainUndergrowthArea::GetFadeBorder() const { return mpEngineArea ? mpEngineArea->GetFadeBorder() : 1; }

void iEdTerrainUndergrowthArea::SetTranslation(const cVector3f& avX) {
  // An area lies on the ground, so the given height is replaced: (10, 99, 20) ends at the
  // terrain's height over x 10, z 20. The given y is kept only without an editor terrain.
  const float fHeight = mpEdTerrain ? mpEdTerrain->GetHeightAtPosition(cVector2f(avX.x, avX.z)) : avX.y;
  iEdScnObject::SetTranslation(cVector3f(avX.x, fHeight, avX.z));
  // Hands the new ground position to the shape, which moves its engine area. Rotation and scale
  // below pass on only what matters on the ground: the angle about y, and the x and z scale.
  if (mpEngineArea) OnTranslationChange(cVector2f(avX.x, avX.z));
}

void iEdTerrainUndergrowthArea::SetRotation(const cVector3f& avX) {
  iEdScnObject::SetRotation(avX);
  if (mpEngineArea) OnRotationChange(GetRotation().y);
}

void iEdTerrainUndergrowthArea::SetScale(const cVector3f& avX) {
  iEdScnObject::SetScale(avX);
  if (mpEngineArea) OnScaleChange(cVector2f(GetScale().x, GetScale().z));
}

bool iEdTerrainUndergrowthArea::CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos,
                                                  std::vector<cVector3f>* apTriangle, float* apDistance) {
  (void)apViewport, (void)apTriangle, (void)apDistance;
  // No ray is cast here. The world already holds the point where the latest pick met the terrain,
  // and the area only asks whether that point lies inside it.
  auto* pOwner = dynamic_cast<iEdTerrainOwner*>(GetWorld());
  cVector3f vPoint;
  if (pOwner == nullptr || mpEngineArea == nullptr || !pOwner->GetTerrainPickPoint(vPoint)) return false;
  const cVector2f vGround(vPoint.x, vPoint.z);
  const cVector2f vMin = mpEngineArea->GetBoundsMin(), vMax = mpEngineArea->GetBoundsMax();
  // The bounds are a quick refusal before the shape's exact test. In these two-part vectors y
  // stands for the world's z.
  if (vGround.x < vMin.x || vGround.x > vMax.x || vGround.y < vMin.y || vGround.y > vMax.y) return false;
  if (!mpEngineArea->IsPointInside(vGround)) return false;
  if (apPos) *apPos = vPoint;
  return true;
}

bool iEdTerrainUndergrowthArea::CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) {
  if (apViewport == nullptr || apViewport->GetCamera() == nullptr) return false;
  // The volume is fitted to the terrain again before use, as the screen rectangle below is worked
  // out from it.
  UpdateBoundingVolume();
  cFrustum* pFrustum = apViewport->GetCamera()->GetFrustum();
  cRect2l rect;
  // Nothing in front of the camera is under no rectangle; a tangent of 0 takes the frustum's own
  // field of view.
  if (pFrustum == nullptr || !cMath::GetClipRectFromBV(rect, mBoundingVolume, *pFrustum, apViewport->GetSize(), 0))
    return false;
  // Touching the selection box is enough; the area need not lie wholly within it.
  return cMath::CheckRectIntersection(rect, aRect);
}

bool iEdTerrainUndergrowthArea::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cEdTerrainUndergrowthAreaType::eProp_Material) return iEdScnObject::SetPropertyString(alId, asValue);
  SetMaterial(asValue);
  return true;
}

bool iEdTerrainUndergrowthArea::GetPropertyString(int alId, tString& asValue) {
  if (alId != cEdTerrainUndergrowthAreaType::eProp_Material) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = GetMaterialFile();
  return true;
}

bool iEdTerrainUndergrowthArea::SetPropertyInt(int alId, int alValue) {
  switch (alId) {
    // The number follows from the file, which SetMaterial chooses, so a value set here is accepted
    // and ignored.
    case cEdTerrainUndergrowthAreaType::eProp_FileIndex: return true;
    case cEdTerrainUndergrowthAreaType::eProp_BlendType:
      if (mpEngineArea) mpEngineArea->SetBlendType(static_cast<eUndergrowthBlendType>(alValue));
      Reregister();
      return true;
    default: return iEdScnObject::SetPropertyInt(alId, alValue);
  }
}

bool iEdTerrainUndergrowthArea::GetPropertyInt(int alId, int& alValue) {
  switch (alId) {
    // Returning false leaves alValue untouched; the data object fills in the number itself in
    // CopyFromObject.
    case cEdTerrainUndergrowthAreaType::eProp_FileIndex: return false;
    case cEdTerrainUndergrowthAreaType::eProp_BlendType: alValue = GetBlendType(); return true;
    default: return iEdScnObject::GetPropertyInt(alId, alValue);
  }
}

bool iEdTerrainUndergrowthArea::SetPropertyFloat(int alId, float afValue) {
  switch (alId) {
    case cEdTerrainUndergrowthAreaType::eProp_FadeBorder:
      // The border and the influence live in the engine area alone. Each change is followed by a
      // new registration in the cells.
      if (mpEngineArea) mpEngineArea->SetFadeBorder(afValue);
      Reregister();
      return true;
    case cEdTerrainUndergrowthAreaType::eProp_MaxInfluence:
      if (mpEngineArea) mpEngineArea->SetMaxInfluence(afValue);
      Reregister();
      return true;
    default: return iEdScnObject::SetPropertyFloat(alId, afValue);
  }
}

bool iEdTerrainUndergrowthArea::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cEdTerrainUndergrowthAreaType::eProp_FadeBorder: afValue = GetFadeBorder(); return true;
    case cEdTerrainUndergrowthAreaType::eProp_MaxInfluence: afValue = GetMaxInfluence(); return true;
    default: return iEdScnObject::GetPropertyFloat(alId, afValue);
  }
}

// ---- Drawing ----

namespace {

// The two colours swap roles: DrawNormal uses cyan and DrawSelected white, while DrawObjectHelpers
// draws a selected area in cyan and the others in white.
const cColor kCyan(0, 1, 1, 1);
const cColor kWhite(1, 1, 1, 1);

// A horizontal circle of 32 segments around the centre, queued in the viewport's helper lines.
void QueueCircle(cEdViewport* apViewport, const cVector3f& avCentre, float afRadius, const cColor& aColor) {
  constexpr int kSegments = 32;
  // Starts on the x axis and steps round by 1/32 of a turn: segment 8 ends a quarter turn on, at
  // +z, and segment 32 comes back to the start and closes the ring.
  cVector3f vPrev = avCentre + cVector3f(afRadius, 0, 0);
  for (int i = 1; i <= kSegments; ++i) {
    const float fAngle = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
    const cVector3f vNext = avCentre + cVector3f(std::cos(fAngle) * afRadius, 0, std::sin(fAngle) * afRadius);
    apViewport->DrawLine(vPrev, vNext, aColor);
    vPrev = vNext;
  }
}

// A horizontal circle of 32 segments drawn now.
void DrawCircleNow(iLowLevelGraphics* apGfx, const cVector3f& avCentre, float afRadius, const cColor& aColor) {
  // The same ring as QueueCircle, but it goes straight to the low-level graphics, so the matrix
  // set at that moment applies to it.
  constexpr int kSegments = 32;
  cVector3f vPrev = avCentre + cVector3f(afRadius, 0, 0);
  for (int i = 1; i <= kSegments; ++i) {
    const float fAngle = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
    const cVector3f vNext = avCentre + cVector3f(std::cos(fAngle) * afRadius, 0, std::sin(fAngle) * afRadius);
    apGfx->DrawLine(vPrev, vNext, aColor);
    vPrev = vNext;
  }
}

// Clears what the helpers may have left bound, the program and texture units 0 to 15, so that
// later drawing does not pick it up.
void UnbindProgramAndTextures(cRendererCallbackFunctions* apFunctions) {
  apFunctions->SetProgram(nullptr);
  for (int i = 0; i < 16; ++i) apFunctions->SetTexture(i, nullptr);
}

// Each link may be missing, and the result is then null; a polygon can therefore live without an
// outline buffer, and its drawing tests for that.
iLowLevelGraphics* EditorLowLevelGraphics() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  return pGraphics ? pGraphics->GetLowLevel() : nullptr;
}

// The buffer holds positions only and is drawn as lines. The caller owns it and must delete it; a
// new outline gets a new buffer.
iVertexBuffer* CreateOutlineBuffer() {
  iLowLevelGraphics* pLow = EditorLowLevelGraphics();
  if (pLow == nullptr) return nullptr;
  iVertexBuffer* pBuffer = pLow->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Line,
                                                    eVertexBufferUsage_Static, false, 0, 0);
  if (pBuffer) pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  return pBuffer;
}

}  // namespace

// ---- Circle ----

cUndergrowthArea_Circle* cEdTerrainUndergrowthAreaCircle::Circle() const {
  // The cast holds because this class's CreateEngineArea makes a circle. A null area stays null,
  // which the callers test for.
  return static_cast<cUndergrowthArea_Circle*>(mpEngineArea);
}

iUndergrowthArea* cEdTerrainUndergrowthAreaCircle::CreateEngineArea() {
  // Create has checked that the engine terrain exists before it calls this. The area starts
  // without a material, which SetMaterial supplies.
  return GetEngineTerrain()->CreateUndergrowthAreaCircle(nullptr);
}

cVector2f cEdTerrainUndergrowthAreaCircle::GetCenter() const { return Circle() ? Circle()->GetCenter() : cVector2f(0, 0); }
float cEdTerrainUndergrowthAreaCircle::GetRadius() const { return Circle() ? Circle()->GetRadius() : 0; }

void cEdTerrainUndergrowthAreaCircle::SetCircleCenter(const cVector2f& avX) {
  // The flag breaks the circle of calls. SetCircleCenter((3, 4)) calls SetTranslation((3, 0, 4)),
  // whose OnTranslationChange would call back here but sees the flag and stops. The 0 for the
  // height is replaced by the terrain's height.
  mbSettingCenter = true;
  if (Circle()) Circle()->SetCenter(avX);
  SetTranslation(cVector3f(avX.x, 0, avX.y));
  mbSettingCenter = false;
}

void cEdTerrainUndergrowthAreaCircle::SetCircleRadius(float afX) {
  mbSettingRadius = true;
  if (Circle()) Circle()->SetRadius(afX);
  // The radius doubles as the object's scale, equal on all axes.
  SetScale(cVector3f(afX, afX, afX));
  mbSettingRadius = false;
}

void cEdTerrainUndergrowthAreaCircle::OnTranslationChange(const cVector2f& avPos) {
  if (!mbSettingCenter) SetCircleCenter(avPos);
}

void cEdTerrainUndergrowthAreaCircle::OnScaleChange(const cVector2f& avScale) {
  // Only the x scale counts: scaling to (2, 5, 7) gives radius 2, and SetCircleRadius then sets
  // the scale to (2, 2, 2).
  if (!mbSettingRadius) SetCircleRadius(avScale.x);
}

void cEdTerrainUndergrowthAreaCircle::UpdateBoundingVolume() {
  if (mpEdTerrain == nullptr) return;
  const cVector2f vCenter = GetCenter();
  const float fRadius = GetRadius();
  // The ground square around the circle: centre (10, 20) with radius 5 spans (5, 15) to (15, 25).
  mpEdTerrain->FitBoundingVolumeToArea(&mBoundingVolume, vCenter - cVector2f(fRadius, fRadius),
                                       vCenter + cVector2f(fRadius, fRadius));
}

void cEdTerrainUndergrowthAreaCircle::DrawCircles(const cEdViewportDrawData* apData, const cColor& aColor) {
  if (apData == nullptr || apData->mpViewport == nullptr) return;
  const float fRadius = GetRadius();
  QueueCircle(apData->mpViewport, GetTranslation(), fRadius, aColor);
  // The inner ring marks where the fade border begins. A border wider than the radius, such as 5
  // on radius 3, would give -2 and is held at 0.
  QueueCircle(apData->mpViewport, GetTranslation(), std::max(fRadius - GetFadeBorder(), 0.0f), aColor);
}

void cEdTerrainUndergrowthAreaCircle::DrawNormal(const cEdViewportDrawData* apData) {
  iEdTerrainUndergrowthArea::DrawNormal(apData);
  DrawCircles(apData, kCyan);
}

void cEdTerrainUndergrowthAreaCircle::DrawSelected(const cEdViewportDrawData* apData) {
  iEdTerrainUndergrowthArea::DrawSelected(apData);
  DrawCircles(apData, kWhite);
}

void cEdTerrainUndergrowthAreaCircle::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  const cVector2f vCenter = GetCenter();
  const cVector3f vGround(vCenter.x, 0, vCenter.y);
  const float fRadius = GetRadius();
  // The ring is given in world coordinates, so no matrix may be applied. It is drawn flat at
  // height 0, unlike the viewport rings, which use the object's own height.
  pFunctions->SetMatrix(nullptr);
  DrawCircleNow(pGfx, vGround, fRadius, IsSelected() ? kCyan : kWhite);
  if (IsSelected()) DrawCircleNow(pGfx, vGround, std::max(fRadius - GetFadeBorder(), 0.0f), kCyan);
  UnbindProgramAndTextures(pFunctions);
}

bool cEdTerrainUndergrowthAreaCircle::SetPropertyVector2f(int alId, const cVector2f& avValue) {
  if (alId != cEdTerrainUndergrowthAreaCircleType::eProp_Center)
    return iEdTerrainUndergrowthArea::SetPropertyVector2f(alId, avValue);
  SetCircleCenter(avValue);
  return true;
}

bool cEdTerrainUndergrowthAreaCircle::GetPropertyVector2f(int alId, cVector2f& avValue) {
  if (alId != cEdTerrainUndergrowthAreaCircleType::eProp_Center)
    return iEdTerrainUndergrowthArea::GetPropertyVector2f(alId, avValue);
  avValue = GetCenter();
  return true;
}

bool cEdTerrainUndergrowthAreaCircle::SetPropertyFloat(int alId, float afValue) {
  // The circle answers for its radius; the other ids, such as the fade border, pass on to the
  // shared area class.
  if (alId != cEdTerrainUndergrowthAreaCircleType::eProp_Radius)
    return iEdTerrainUndergrowthArea::SetPropertyFloat(alId, afValue);
  SetCircleRadius(afValue);
  return true;
}

bool cEdTerrainUndergrowthAreaCircle::GetPropertyFloat(int alId, float& afValue) {
  if (alId != cEdTerrainUndergrowthAreaCircleType::eProp_Radius)
    return iEdTerrainUndergrowthArea::GetPropertyFloat(alId, afValue);
  afValue = GetRadius();
  return true;
}

// ---- Polygon ----

cEdTerrainUndergrowthAreaPolygon::cEdTerrainUndergrowthAreaPolygon(iEdObjectData* apData)
    : iEdTerrainUndergrowthArea(apData), mpOutline(CreateOutlineBuffer()) {}

cEdTerrainUndergrowthAreaPolygon::~cEdTerrainUndergrowthAreaPolygon() { delete mpOutline; }

void cEdTerrainUndergrowthAreaPolygon::RebuildOutline() {
  // The buffer is built anew from the local points. It needs this only when those change, as
  // moving, turning or scaling the object is left to the world matrix at drawing time.
  delete mpOutline;
  mpOutline = CreateOutlineBuffer();
  if (mpOutline == nullptr) return;
  for (const cVector2f& v : mvLocalPoints) {
    const cVector3f vPos(v.x, 0, v.y);
    mpOutline->AddVertexVec3f(eVertexBufferElement_Position, &vPos.x);
  }
  const auto lCount = static_cast<uint32_t>(mvLocalPoints.size());
  // Lines are pairs of indices: four points give 0-1, 1-2, 2-3, and the closing 3-0 is added
  // below. Writing i + 1 < lCount keeps an empty list from wrapping below zero, as lCount - 1
  // would.
  for (uint32_t i = 0; i + 1 < lCount; ++i) {
    mpOutline->AddIndex(i);
    mpOutline->AddIndex(i + 1);
  }
  if (lCount > 0) {
    mpOutline->AddIndex(lCount - 1);
    mpOutline->AddIndex(0);
  }
  mpOutline->Compile(0);
}

void cEdTerrainUndergrowthAreaPolygon::DrawNormal(const cEdViewportDrawData* apData) {
  iEdTerrainUndergrowthArea::DrawNormal(apData);
  // The outline is in local coordinates, so the world matrix puts it in place.
  if (apData && apData->mpViewport && mpOutline)
    apData->mpViewport->AddDrawCall(nullptr, mpOutline, GetWorldMatrix(), kCyan, 0, -1, 0, eVertexBufferDrawType_Line);
}

void cEdTerrainUndergrowthAreaPolygon::DrawSelected(const cEdViewportDrawData* apData) {
  iEdTerrainUndergrowthArea::DrawSelected(apData);
  if (apData && apData->mpViewport && mpOutline)
    apData->mpViewport->AddDrawCall(nullptr, mpOutline, GetWorldMatrix(), kWhite, 0, -1, 0, eVertexBufferDrawType_Line);
}

void cEdTerrainUndergrowthAreaPolygon::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  const cColor color = IsSelected() ? kCyan : kWhite;
  if (mpOutline) {
    // A local copy, because SetMatrix takes a pointer that must stay valid while the outline is
    // drawn.
    cMatrixf mtxWorld = GetWorldMatrix();
    pFunctions->SetMatrix(&mtxWorld);
    pFunctions->SetVertexBuffer(mpOutline);
    pFunctions->DrawCurrent(eVertexBufferDrawType_Line);
  }
  // The edges that follow use world points, so the outline's matrix must be taken off first or
  // they would be moved twice.
  pFunctions->SetMatrix(nullptr);
  const size_t lCount = mvWorldPoints.size();
  for (size_t i = 0; i < lCount; ++i) {
    const cVector2f& vA = mvWorldPoints[i];
    // The remainder joins the last point to the first. With no points the loop does not run, so
    // there is no division by zero.
    const cVector2f& vB = mvWorldPoints[(i + 1) % lCount];
    iEdViewport::DrawSegmentedLine(pGfx, cVector3f(vA.x, 0, vA.y), cVector3f(vB.x, 0, vB.y), 10, color);
  }
  UnbindProgramAndTextures(pFunctions);
}

cUndergrowthArea_ConvexPoly* cEdTerrainUndergrowthAreaPolygon::Polygon() const {
  return static_cast<cUndergrowthArea_ConvexPoly*>(mpEngineArea);
}

iUndergrowthArea* cEdTerrainUndergrowthAreaPolygon::CreateEngineArea() {
  return GetEngineTerrain()->CreateUndergrowthAreaConvexPoly(nullptr);
}

void cEdTerrainUndergrowthAreaPolygon::SetPoints(const std::vector<cVector2f>& avPoints) {
  // Holds back OnTranslationChange during the SetTranslation below, which would otherwise have
  // Place work the points out again and replace the exact ones given here.
  mbSettingPoints = true;
  if (Polygon()) Polygon()->SetPoints(avPoints);
  cVector2f vCentroid(0, 0);
  for (const cVector2f& v : avPoints) vCentroid += v;
  // The middle is the plain average of the corners, and it becomes the object's position. An empty
  // list keeps (0, 0) and avoids dividing by zero.
  if (!avPoints.empty()) vCentroid = vCentroid / static_cast<float>(avPoints.size());
  const float fAngle = GetRotation().y;
  const cVector2f vScale(GetScale().x, GetScale().z);
  mvWorldPoints = avPoints;
  mvLocalPoints.clear();
  for (const cVector2f& v : avPoints) {
    // Undoes position, rotation and scale, the reverse of Place. For corners (0, 0), (4, 0), (4,
    // 2), (0, 2) with no rotation and scale (2, 1), the middle is (2, 1), and the first corner
    // becomes (-2, -1), then (-1, -1). A scale of 0 cannot be undone, so that coordinate becomes
    // 0.
    const cVector2f vUnrotated = Rotate(v - vCentroid, -fAngle);
    mvLocalPoints.push_back(cVector2f(vScale.x != 0 ? vUnrotated.x / vScale.x : 0,
                                      vScale.y != 0 ? vUnrotated.y / vScale.y : 0));
  }
  RebuildOutline();
  // The height passed on gives way to the terrain's height at the middle, if there is a terrain.
  SetTranslation(cVector3f(vCentroid.x, GetTranslation().y, vCentroid.y));
  mbSettingPoints = false;
}

// Works out the world points from the local ones: scale first, then rotate, then move. A local
// (-1, -1) with scale (2, 1), no rotation and position (2, 1) gives (0, 0). The outline buffer is
// not touched, since the local points stay as they are.
void cEdTerrainUndergrowthAreaPolygon::Place(const cVector2f& avPos, float afAngle, const cVector2f& avScale) {
  mvWorldPoints.clear();
  for (const cVector2f& v : mvLocalPoints)
    mvWorldPoints.push_back(avPos + Rotate(cVector2f(v.x * avScale.x, v.y * avScale.y), afAngle));
  // The engine area takes world points, so it needs the whole list again after each move, turn or
  // scaling.
  if (Polygon()) Polygon()->SetPoints(mvWorldPoints);
}

void cEdTerrainUndergrowthAreaPolygon::OnTranslationChange(const cVector2f& avPos) {
  if (!mbSettingPoints) Place(avPos, GetRotation().y, cVector2f(GetScale().x, GetScale().z));
}

void cEdTerrainUndergrowthAreaPolygon::OnRotationChange(float afAngle) {
  // No flag is needed here or for the scale, because SetPoints changes neither; it only moves the
  // object.
  Place(cVector2f(GetTranslation().x, GetTranslation().z), afAngle, cVector2f(GetScale().x, GetScale().z));
}

void cEdTerrainUndergrowthAreaPolygon::OnScaleChange(const cVector2f& avScale) {
  Place(cVector2f(GetTranslation().x, GetTranslation().z), GetRotation().y, avScale);
}

void cEdTerrainUndergrowthAreaPolygon::UpdateBoundingVolume() {
  // The bounds come from the engine area, so they follow the latest points handed to it.
  if (mpEdTerrain && mpEngineArea)
    mpEdTerrain->FitBoundingVolumeToArea(&mBoundingVolume, mpEngineArea->GetBoundsMin(), mpEngineArea->GetBoundsMax());
}

iEdAction* cEdTerrainUndergrowthAreaPolygon::CreateSetPointsAction(const std::vector<cVector2f>& avPoints) {
  return new cEdActionTerrainUndergrowthPolygonSetPoints(this, avPoints);
}

}  // namespace vyke
