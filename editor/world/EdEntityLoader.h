#pragma once

// cEdEntityLoader: loads entity files for the editor's display only — the entity objects of a
// level, browser thumbnails and the notes shown in the entity pane. It builds the engine's
// display objects and no game-side ones, and tells whether the mesh is to be shown. Made and
// owned by the root type of the entity classes.

#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/SystemTypes.h"
#include "engine/world_loading/EntityLoader_Object.h"

namespace vyke {

class cResources;
class cWorld;
class iEntity3D;

class cEdEntityLoader : public cEntityLoader_Object {
 public:
  explicit cEdEntityLoader(cResources* apResources);

  // The mesh entity built in the world from the file, with only the asked kinds of objects;
  // null when the file is not found or read, or when abCreate is false. The notes are read when
  // abReadNotes is set, and cleared otherwise. The entity takes the ID alID when it is not -1 and
  // free in the world, so the objects it attaches get IDs derived from it.
  iEntity3D* LoadEntity(const tString& asName, const tString& asFile, cWorld* apWorld, bool abAnimations,
                        bool abParticleSystems, bool abBillboards, bool abSounds, bool abLights, bool abLensFlares,
                        bool abCreate, bool abReadNotes, int alID = -1);

  // Of the last file read.
  const tWString& GetNotes() const { return msNotes; }
  bool GetShowMesh() const { return mbShowMesh; }

 protected:
  void OnLoadBegin(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}
  void OnLoadEnd(cXmlElement*, const cMatrixf&, cWorld*, cResourceVarsObject*) override {}

 private:
  tWString msNotes;
  bool mbShowMesh = true;
  cResources* mpResources;
  cResourceVarsObject mInstanceVars;
};

}  // namespace vyke
