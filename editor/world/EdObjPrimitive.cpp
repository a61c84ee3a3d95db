/*
 * Holds what primitives have in common: their properties, their material and the step from a built
 * mesh to an engine object, while each kind supplies its geometry through CreateMesh. Setters
 * store the value in the object first and then pass it to the engine mesh if there is one, so a
 * value set before the mesh exists is still kept. Property ids are told apart by value type as
 * well as number: 110 is the material as a string, the shadow switch as a bool and the tint as a
 * colour.
 */
#include "editor/world/EdObjPrimitive.h"

#include "editor/framework/EdLoader.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdSurfacePicker.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

// Null when the editor, its engine or the resources are not there, so callers have to test the
// result.
cMaterialManager* EditorMaterials() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine && pEngine->GetResources() ? pEngine->GetResources()->GetMaterialManager() : nullptr;
}

}  // namespace

// Writes just the values that do not depend on the picked points. A kind that overrides this to
// add its geometry has to call it as well, or the new object falls back to the type's defaults for
// them.
void iPrimitiveMeshCreator::SetUpCreationData(iEdObjectData* apData) {
  if (apData == nullptr) return;
  apData->SetString(cTypePrimitive::eProp_Material, msMaterial);
  apData->SetBool(cTypePrimitive::eProp_CastShadows, mbCastShadows);
  apData->SetBool(cTypePrimitive::eProp_Collides, mbCollides);
}

// ---- Types ----

cTypePrimitive::cTypePrimitive() : iEdScnObjType(u"Primitive", "") {
  AddStringProperty(eProp_Material, "Material", "", 0, true);
  AddBoolProperty(eProp_CastShadows, "CastShadows", false, 1, true);
  AddBoolProperty(eProp_Collides, "Collides", true, 1, true);
  AddColorProperty(eProp_DiffuseColorMul, "DiffuseColorMul", cColor(1, 1, 1, 1), 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", true, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
}

// The child count is tested so that a second Init does not add a second plane. The registration
// with the surface picker runs on each call, whatever the base returned, and is skipped when the
// world is not a scene world.
bool cTypePrimitive::Init() {
  bool bDone = iEdScnObjType::Init();
  if (bDone && GetChildTypeNum() == 0) bDone = AddChildType(new cTypePlane());
  if (auto* pWorld = dynamic_cast<iEdScnWorld*>(GetWorld())) pWorld->GetSurfacePicker()->AddSurfaceType(this);
  return bDone;
}

// Takes ownership of the creator, which is deleted with the type; GetMeshCreator hands out a plain
// pointer that must not outlive it.
iPrimitiveSubType::iPrimitiveSubType(const tWString& asName, const tString& asXmlElementName,
                                     iPrimitiveMeshCreator* apCreator)
    : iEdScnObjType(asName, asXmlElementName), mpMeshCreator(apCreator) {}

// ---- Objects ----

iEngineMesh* iEdScnObjPrimitive::GetEngineMesh() const { return dynamic_cast<iEngineMesh*>(GetEngineObject()); }

// CreateMesh runs first, and its result goes to the wrapper unchecked, null included.
iEngineObject* iEdScnObjPrimitive::BuildEngineObject() { return new cEngineGeneratedMesh(this, CreateMesh()); }

// An unknown colour id ends here with false, while unknown string and bool ids are passed on to
// the base class.
bool iEdScnObjPrimitive::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypePrimitive::eProp_DiffuseColorMul) return false;
  mDiffuseColorMul = aValue;
  iEngineMesh* pMesh = GetEngineMesh();
  if (pMesh) pMesh->SetDiffuseColorMul(aValue);
  return true;
}

bool iEdScnObjPrimitive::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypePrimitive::eProp_DiffuseColorMul) return false;
  aValue = mDiffuseColorMul;
  return true;
}

bool iEdScnObjPrimitive::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypePrimitive::eProp_Material) return iEdScnObject::SetPropertyString(alId, asValue);
  SetMaterial(asValue);
  return true;
}

bool iEdScnObjPrimitive::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypePrimitive::eProp_Material) return iEdScnObject::GetPropertyString(alId, asValue);
  asValue = msMaterial;
  return true;
}

bool iEdScnObjPrimitive::SetPropertyBool(int alId, bool abValue) {
  if (alId == cTypePrimitive::eProp_CastShadows) {
    mbCastShadows = abValue;
    iEngineMesh* pMesh = GetEngineMesh();
    if (cMeshEntity* pEntity = pMesh ? pMesh->GetMeshEntity() : nullptr) {
      // The shadow flag sits on each sub mesh entity rather than on the mesh entity, so it has to
      // be set on them one by one.
      for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i)
        pEntity->GetSubMeshEntity(i)->SetRenderFlagBit(eRenderableFlag_ShadowCaster, abValue);
    }
    return true;
  }
  if (alId == cTypePrimitive::eProp_Collides) {
    // Nothing in the engine mesh depends on this switch, so storing it is enough.
    mbCollides = abValue;
    return true;
  }
  return iEdScnObject::SetPropertyBool(alId, abValue);
}

bool iEdScnObjPrimitive::GetPropertyBool(int alId, bool& abValue) {
  if (alId == cTypePrimitive::eProp_CastShadows) abValue = mbCastShadows;
  else if (alId == cTypePrimitive::eProp_Collides) abValue = mbCollides;
  else return iEdScnObject::GetPropertyBool(alId, abValue);
  return true;
}

void iEdScnObjPrimitive::SetMaterial(const tString& asPath) {
  iEditor* pEditor = iEditor::GetSingleton();
  const tWString sWide = cString::To16Char(asPath);
  // The stored name is the editor's relative form, while loading below uses the path as it was
  // given. Without an editor the path is stored unshortened.
  const tString sStored = asPath.empty() ? tString() : cString::To8Char(pEditor ? pEditor->GetRelativePath(sWide) : sWide);
  // An empty path takes this branch too: it clears the name without a warning and leaves the
  // mesh's materials alone.
  if (asPath.empty() || !cEdLoader::LoadMaterial(asPath)) {
    // The name stays, so that the map still names the material it was made with.
    if (!asPath.empty()) {
      Warning("Material '%s' of %s could not be loaded; its name is kept\n", asPath.c_str(),
              cString::To8Char(GetName()).c_str());
    }
    msMaterial = sStored;
    return;
  }
  msMaterial = sStored;
  iEngineMesh* pEngine = GetEngineMesh();
  cMesh* pMesh = pEngine ? pEngine->GetMesh() : nullptr;
  cMaterialManager* pManager = EditorMaterials();
  // Without a mesh the call still succeeds, as the name was stored above.
  if (pMesh == nullptr || pManager == nullptr) return;
  for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
    // The material is asked for once per sub mesh, so each SetMaterial gets the result of its own
    // CreateMaterial call. A null result leaves that sub mesh with the material it had.
    if (cMaterial* pMaterial = pManager->CreateMaterial(asPath))
      pMesh->GetSubMesh(static_cast<unsigned>(i))->SetMaterial(pMaterial);
  }
}

}  // namespace vyke
