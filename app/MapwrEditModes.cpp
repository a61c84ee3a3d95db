#include "app/MapwrEditModes.h"

#include "editor/framework/Editor.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdWorld.h"

namespace vyke {

cEdEditModeStaticObjects::cEdEditModeStaticObjects(iEditor* apEditor) : iEdEditModeScnObjCreator(apEditor, u"Static Objects") {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  if (pWorld && pWorld->GetTypeByName(u"Static Object") == nullptr) pWorld->AddType(new cTypeStaticObject());
}

cEdEditModeDetailMeshes::cEdEditModeDetailMeshes(iEditor* apEditor) : iEdEditMode(apEditor, u"Detail Meshes") {
  auto* pWorld = apEditor ? dynamic_cast<iEdWorld*>(apEditor->GetWorld()) : nullptr;
  if (pWorld && pWorld->GetTypeByName(u"Detail Mesh Entity") == nullptr) pWorld->AddType(new cTypeDetailMeshEntity());
}

}  // namespace vyke
