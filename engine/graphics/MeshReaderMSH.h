#pragma once

// cMeshReaderMSH: reads meshes and animations of the engine's binary MSH format from a binary
// buffer. The file is outside input: every count and size is checked against the bytes left
// before anything is made, and a file cut short or out of range is refused with a logged error.

#include <functional>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cAnimation;
class cBinaryBuffer;
class cFileReader;
class cMesh;
class cSubMesh;
class iVertexBuffer;

using tMshVertexBufferCreator = std::function<iVertexBuffer*()>;
using tMshSubMeshRead = std::function<void(cSubMesh*)>;
using tMshSubMeshesRead = std::function<void()>;

class cMeshReaderMSH {
 public:
  // Each sub-mesh gets a buffer from the creator.
  explicit cMeshReaderMSH(tMshVertexBufferCreator aVertexBufferCreator);

  // Called with each sub-mesh as soon as its record is read whole, and once after the last
  // sub-mesh, before the animations: a caller checks and completes each one in file order.
  void SetSubMeshCallbacks(tMshSubMeshRead aOnSubMesh, tMshSubMeshesRead aOnSubMeshesRead);

  // Checks magic and version 8 and reads the body into the mesh. False when the header or the
  // body is refused (the mesh then holds what was read and is for the caller to delete).
  // abBroken: the file carries animations its content flags do not allow.
  bool ReadMesh(cBinaryBuffer& aBuffer, cMesh* apMesh, bool* apBroken = nullptr);
  // ReadMesh on a file, read straight into the mesh's arrays; a chunk size of 1 or more reads in
  // pieces of that size with a pause between them, as a background load does.
  bool ReadMeshFile(const tWString& asFile, cMesh* apMesh, int alChunkSize, bool* apBroken = nullptr);
  // ReadMeshFile from a file already opened, at its start; asFile names it in the log.
  bool ReadMeshFile(cFileReader& aReader, const tWString& asFile, cMesh* apMesh, bool* apBroken = nullptr);
  // Checks magic and version 10 and reads the record into the animation.
  bool ReadAnimation(cBinaryBuffer& aBuffer, cAnimation* apAnimation);

  bool ReadMeshBody(cBinaryBuffer& aBuffer, cMesh* apMesh, bool* apBroken = nullptr);
  bool ReadAnimationRecord(cBinaryBuffer& aBuffer, cAnimation* apAnimation);

 private:
  tMshVertexBufferCreator mVertexBufferCreator;
  tMshSubMeshRead mOnSubMesh;
  tMshSubMeshesRead mOnSubMeshesRead;
};

}  // namespace vyke
