#pragma once

// cFbxImporterAssimp: FBX files read into a cFbxScene through the assimp import library. The
// library splits a mesh per material and gives no visibility curves; this importer joins the
// parts again, so each mesh node holds one mesh whose polygons carry their material index.
// Each import runs in a forked child process, since the library aborts on some malformed files:
// the scene comes back as cFbxSceneRecords, and a child that dies or sends anything malformed
// is a refused file (logged, false).

#include "engine/resources/FbxImporter.h"

namespace vyke {

class cFbxImporterAssimp : public iFbxImporter {
 public:
  bool Import(const tString& asFile, cFbxScene& aScene) override;
  // The same from a file held in memory, for callers without a file.
  bool ImportMemory(const void* apData, size_t alSize, cFbxScene& aScene);
};

// Writes a scene as an ASCII FBX file through the library's exporter. The project never writes
// FBX files itself: tests and fuzz seeds use this to get files as a real writer makes them.
bool WriteFbxAsciiFile(const cFbxScene& aScene, const tString& asFile);

}  // namespace vyke
