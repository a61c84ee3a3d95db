/*
 * Reads an entity file through the engine's resources and builds its display entity at the origin
 * with unit scale, optionally picking up the notes as well. The caller's switches go into
 * inherited flags, and stale type and variables are cleared, before the inherited Load runs. What
 * Load gathers then decides whether the mesh is shown. The XML document stays open until both the
 * entity and the notes are done.
 */
#include "editor/world/EdEntityLoader.h"

#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/system/ID.h"
#include "engine/system/IDManager.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cEdEntityLoader::cEdEntityLoader(cResources* apResources)
    : cEntityLoader_Object("EditorEntityLoader"), mpResources(apResources) {}

iEntity3D* cEdEntityLoader::LoadEntity(const tString& asName, const tString& asFile, cWorld* apWorld,
                                       bool abAnimations, bool abParticleSystems, bool abBillboards, bool abSounds,
                                       bool abLights, bool abLensFlares, bool abCreate, bool abReadNotes,
                                       int alID) {
  if (mpResources == nullptr || mpResources->GetFileSearcher() == nullptr) return nullptr;
  const tWString sFullPath = mpResources->GetFileSearcher()->GetFilePath(asFile);
  iXmlDocument* pDoc = mpResources->LoadXmlDocument(asFile);
  if (pDoc == nullptr) return nullptr;

  iEntity3D* pEntity = nullptr;
  if (abCreate) {
    mbLoadAnimations = abAnimations;
    mbLoadParticleSystems = abParticleSystems;
    mbLoadBillboards = abBillboards;
    mbLoadSounds = abSounds;
    mbLoadLights = abLights;
    mbLoadLensFlares = abLensFlares;
    // A file without variables must not show the mesh by those of the file read before it.
    msEntityType.clear();
    cXmlElement noVariables("UserDefinedVariables", nullptr);
    LoadVariables(&noVariables);
    const tID id = alID < 0 ? tID_Invalid : tID(eIDSpace_Default, static_cast<uint32_t>(alID), 0xFFFFFFFFu);
    pEntity = Load(asName, id, true, pDoc, cMatrixf_Identity, cVector3f(1, 1, 1), apWorld, asFile, sFullPath,
                   &mInstanceVars, 0, {});
    // Asked after Load, which fills in the type and variables. Without a ShowMesh variable the
    // mesh shows, except for type StaticCollider.
    mbShowMesh = GetVarBool("ShowMesh", GetEntityType() != "StaticCollider");
  }

  // Cleared first, so a file without a Notes element does not keep the previous file's text.
  msNotes.clear();
  if (abReadNotes) {
    if (cXmlElement* pNotes = pDoc->GetFirstElement("Notes"))
      msNotes = cSystem::Utf8ToWide(pNotes->GetAttributeString("Content", ""));
  }
  mpResources->DestroyXmlDocument(pDoc);
  return pEntity;
}

}  // namespace vyke
