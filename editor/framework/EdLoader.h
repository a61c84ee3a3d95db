#pragma once

// cEdLoader: loads a resource through the engine's managers, either to check that a chosen file
// is usable or to keep what was loaded. Given an out pointer, the result (or none) is stored
// there and the caller owns the reference; without one an obtained resource is released at once.
// The managers log their own failures; the engine is the editor singleton's.

#include <memory>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cMaterial;
class cMesh;
class cParticleSystem;
class cResourceReadAhead;
class cResources;
class cSoundEntity;
class iTexture;

class cEdLoader {
 public:
  // Kinds: 0 1D, 1 2D, 2 cube map, 3 3D. An animation mode other than "none" loads the numbered
  // frames and falls back to a still texture when they don't load.
  static bool LoadTexture(const tString& asFile, int alKind, iTexture** apOut = nullptr, bool abMipMaps = true,
                          const tString& asAnimMode = "none", bool abDownScale = false);
  static bool LoadTexture2D(const tString& asFile, iTexture** apOut = nullptr, bool abMipMaps = true,
                            const tString& asAnimMode = "none", bool abDownScale = false);
  static bool LoadCubeMap(const tString& asFile, iTexture** apOut = nullptr, bool abMipMaps = true,
                          const tString& asAnimMode = "none");
  static bool LoadTexture3D(const tString& asFile, iTexture** apOut = nullptr, bool abMipMaps = true);
  // A material or texture that is on disk where its name points but in no resource folder has its
  // folder made one first (FindableWhereStored), so what a map names loads in every run.
  static bool LoadMaterial(const tString& asFile, cMaterial** apOut = nullptr);
  static bool LoadMesh(const tString& asFile, cMesh** apOut = nullptr);
  // Starts reading the mesh files of the names ahead on worker threads, for LoadMesh calls of
  // the same names while it lives (files of other kinds are left out); null without an engine.
  static std::unique_ptr<cResourceReadAhead> ReadMeshesAhead(const tStringVec& avFiles);
  // In the engine world of the editor's world.
  static bool LoadParticleSystem(const tString& asFile, cParticleSystem** apOut = nullptr);
  // Status: 0 sound-entity data ("snt"), 1 a sound event (no extension), 2 anything else or
  // nothing created.
  static bool LoadSound(const tString& asFile, cSoundEntity** apOut = nullptr, int* apStatus = nullptr);
  // Loads the mesh the entity file names under ModelData/Mesh "Filename", then releases both.
  static bool LoadEntityMesh(const tString& asFile);

  // Makes the file at asFound the one the resource folders give for asName: unless they already
  // do, its folder becomes a resource folder of its own (no sub-folders, every file), as browsing
  // that folder made it in the run that picked the file. The files a material names beside it are
  // found with it. True when a folder was added.
  static bool MakeFolderFindable(cResources* apResources, const tString& asName, const tWString& asFound);
  // The same for a stored name: the file as written (from the working folder) or below the open
  // map's folder. False when the resource folders already give it or it is on disk at neither.
  static bool FindableWhereStored(const tString& asName);
};

}  // namespace vyke
