/*
 * Brings the Static Object and Detail Mesh Entity types into the world as their edit modes are
 * constructed, then serves the detail mesh mode its type and its browser window. Both constructors
 * ask the world for the type by name first, so a world that has it gets no duplicate.
 */
#include "app/MapwrEditModes.h"

#include "editor/framework/Editor.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/EdWindowDetailMeshes.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdWorld.h"

namespace vyke {

namespace {
// The lookup folders of the detail meshes' object category.
constexpr int kDetailMeshCategory = 8;
}  // namespace

cEdEditModeStaticObjects::cEdEditModeStaticObjects(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Static Objects") {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  if (pWorld && pWorld->GetTypeByName(u"Static Object") == nullptr) pWorld->AddType(new cTypeStaticObject());
}

cEdEditModeDetailMeshes::cEdEditModeDetailMeshes(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Detail Meshes") {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  if (pWorld && pWorld->GetTypeByName(u"Detail Mesh Entity") == nullptr) pWorld->AddType(new cTypeDetailMeshEntity());
}

// Prefers the instance the constructor put into the world, so placed objects share the type found
// by name; a fresh one is made when there is no world or it lacks the type.
iEdObjectType* cEdEditModeDetailMeshes::CreateType() {
  iEdWorld* pWorld = GetEdWorld();
  iEdObjectType* pType = pWorld ? pWorld->GetTypeByName(u"Detail Mesh Entity") : nullptr;
  return pType ? pType : new cTypeDetailMeshEntity();
}

iEdWindow* cEdEditModeDetailMeshes::CreateWindow() {
  return new cEdWindowDetailMeshes(this, GetEditor()->GetLookupDirs(kDetailMeshCategory));
}

}  // namespace vyke
