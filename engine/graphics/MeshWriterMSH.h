#pragma once

// cMeshWriterMSH: writes meshes and animations in the engine's binary MSH format into a
// binary buffer. Stateless; the MSH loader and the converting loaders' caches use it.

#include <cstdint>

namespace vyke {

class cAnimation;
class cBinaryBuffer;
class cMesh;

constexpr int32_t kMshMagic = 0x76034569;
constexpr int32_t kMshMeshVersion = 8;
constexpr int32_t kMshAnimationVersion = 10;
// Bit 0 or 1 must be set for a reader to take the mesh file's animations.
constexpr int32_t kMshContentFlags = 3;

class cMeshWriterMSH {
 public:
  // Magic, version 8, content flags and the mesh body.
  static bool WriteMesh(cMesh* apMesh, cBinaryBuffer& aBuffer);
  // Magic, version 10 and one animation record.
  static bool WriteAnimation(cAnimation* apAnimation, cBinaryBuffer& aBuffer);

  static void WriteAnimationRecord(cAnimation* apAnimation, cBinaryBuffer& aBuffer);
  // Values too small to matter (or not numbers) are stored as 0.
  static float CleanFloat(float afX);
};

}  // namespace vyke
