// The map cache: the combined static geometry of a load stored beside the map and restored by
// later loads.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

namespace {

// Saves the combined static geometry of a loaded map as one binary file and restores it on a later
// load. WriteMapCache lays out a header, six counts and then the records; ReadMapCache checks
// dates and header and hands the same buffer to the LoadCached functions, which consume it
// strictly in the order it was written. Nothing in the file marks where a record starts, so a
// change to a field on one side needs the same change on the other and a new version number. Later
// records refer to earlier ones by index: meshes to vertex buffers, entities to meshes. A file
// that fails a check while its records are read has its objects destroyed, and false tells the
// caller to build the geometry itself.
constexpr int kMapErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160
constexpr int32_t kCacheMagic = static_cast<int32_t>(0xF441451F);
// 21: a shape-body record carries, after its four flag bytes, whether its cylinders and capsules
// were turned when the body was built, so that a body of a mesh collider and one of an entity
// file both come back as they were made. A file of an earlier version is refused and rebuilt.
constexpr int32_t kCacheVersion = 21;

// Smallest bytes of each record, to hold every count against what the file has left.
constexpr uint64_t kMinString = 1;
// Two strings that may be empty, one byte each for the NUL, and three flag bytes make 5. The shape
// data that follows has no known minimum here and is not counted.
constexpr uint64_t kMinBody = 2 * kMinString + 3;
// Material string, 64 bytes of matrix, five flags and the shape count: 1 + 64 + 5 + 4 = 74 bytes
// for a body without shapes.
constexpr uint64_t kMinShapeBody = kMinString + 64 + 5 + 4;
// Type, size vector and offset matrix, 80 bytes; this is an exact size, not a minimum.
constexpr uint64_t kShapeBytes = 4 + 12 + 64;
// Vertex count, element count and index count, which are present even in an empty buffer.
constexpr uint64_t kMinVertexBuffer = 12;
// Type and format as 16-bit values, then program variable index, component count and packing as
// 32-bit ones: 16 bytes.
constexpr uint64_t kElementHeader = 2 + 2 + 4 + 4 + 4;
constexpr uint64_t kMinMesh = kMinString + 4;
// The 24 bytes are the two bounding corners, the 12 are buffer index, first index and index count.
constexpr uint64_t kSubMeshBytes = kMinString + 24 + 12;
// An entity that was not stored takes up a single false byte, so one byte is all a record is sure
// to have.
constexpr uint64_t kMinMeshEntity = 1;
// Five flags, the decal order byte, two colours and a matrix: 102 bytes, with no part of varying
// length.
constexpr uint64_t kSubMeshEntityBytes = 5 + 1 + 16 + 16 + 64;

// The sizes are unsigned, so a position at or past the end is answered with 0 instead of a
// difference that would wrap to a huge number.
uint64_t BytesLeft(cBinaryBuffer* apBuffer) {
  return apBuffer->GetPos() >= apBuffer->GetSize() ? 0 : apBuffer->GetSize() - apBuffer->GetPos();
}

// A count from the file that a list of records of at least alRecordBytes each can hold.
bool CountFits(cBinaryBuffer* apBuffer, int32_t alCount, uint64_t alRecordBytes) {
  // Dividing the remaining bytes avoids the overflow that multiplying the count could cause. With
  // 100 bytes left and records of 74, 100 / 74 gives 1, so a count of 2 is refused before anything
  // is allocated for it.
  return alCount >= 0 && static_cast<uint64_t>(alCount) <= BytesLeft(apBuffer) / alRecordBytes;
}

// A string that ends with its NUL inside the file.
bool ReadString(cBinaryBuffer* apBuffer, tString& asString) {
  // A string without its NUL runs to the end of the file and consumes one byte less than it holds.
  const uint64_t lStart = apBuffer->GetPos();
  // For "abc" with its NUL the position moves 4 bytes and the size is 3, so the test below holds;
  // if the file ends right after the "c" it moves only 3 and the string is refused.
  asString = apBuffer->GetString();
  return apBuffer->GetPos() - lStart == asString.size() + 1;
}

// Compares field by field from year down to second, the first difference deciding. Equal dates are
// not older, so a cache written in the same second as its source still counts as current.
bool DateOlder(const cDate& aA, const cDate& aB) {
  return std::make_tuple(aA.year, aA.month, aA.month_day, aA.hours, aA.minutes, aA.seconds) <
         std::make_tuple(aB.year, aB.month, aB.month_day, aB.hours, aB.minutes, aB.seconds);
}

// Float and int values both take four bytes; only the byte format takes one.
int ValueBytes(int alFormat) { return alFormat == eVertexBufferElementFormat_Byte ? 1 : 4; }

// Picks how a float element is stored: 2 is one signed byte per value for normals and tangents, 1
// is one unsigned byte for colours, 0 leaves the values as they are. LoadCachedVertexBuffer reads
// the same codes.
int Packing(int alType) {
  if (alType == eVertexBufferElement_Normal || alType == eVertexBufferElement_Tangent) return 2;
  if (alType == eVertexBufferElement_Color0) return 1;
  return 0;
}

// Everything a cache read made, taken back when the file turns out to be damaged.
struct cCacheReadObjects {
  // The lists are filled as records are read, so at a failure they hold just what was made so far.
  // The buffer and mesh lists also resolve the indices in later records, so their order must stay
  // that of the file.
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<iVertexBuffer*> mvBuffers;
  std::vector<cMesh*> mvMeshes;
  std::vector<cMeshEntity*> mvEntities;

  // Undoes a partial read. The buffers come last because meshes deleted before them give up their
  // shares, and the user count then tells whether the loader's own share was the last one.
  void Destroy(cWorld* apWorld, iPhysicsWorld* apPhysicsWorld) {
    // Meshes no entity took first: destroying an entity deletes the mesh it took.
    for (cMesh* pMesh : mvMeshes)
      if (pMesh->GetUserCount() == 0) delete pMesh;
    // An entity is in this list only if the world created it, so the world is not tested for null
    // here, unlike the physics world below.
    for (cMeshEntity* pEntity : mvEntities) apWorld->DestroyMeshEntity(pEntity);
    for (iPhysicsBody* pBody : mvBodies)
      if (apPhysicsWorld) apPhysicsWorld->DestroyBody(pBody);
    // Buffers a mesh took went with it.
    for (iVertexBuffer* pBuffer : mvBuffers)
      if (pBuffer->DecUserCount()) delete pBuffer;
  }
};

}  // namespace

// The cache sits beside the map under the same base name, with msCacheFileName used as the
// extension.
tWString iVykeMapLoader::GetMapCachePath(const tWString& asMapPath) const {
  return cString::SetFileExtW(asMapPath, msCacheFileName);
}

// Replaces the content of avStrings with alCount strings read from the current position. On false
// the list may be partly filled and the position is somewhere inside the damaged data, so the
// caller has to give up the read.
bool iVykeMapLoader::ReadCacheStrings(cBinaryBuffer* apBuffer, int alCount, std::vector<tString>& avStrings) {
  avStrings.clear();
  if (!CountFits(apBuffer, alCount, kMinString)) return false;
  avStrings.resize(static_cast<size_t>(alCount));
  for (tString& sString : avStrings)
    if (!ReadString(apBuffer, sString)) return false;
  return true;
}

// Gathers the distinct meshes, buffers and material names first, because the counts and indices
// must be known before the records are written. The whole file is built in memory and reaches the
// disk only at the end. Returns false only when saving or renaming fails.
bool iVykeMapLoader::WriteMapCache(const tWString& asMapPath) {
  // Geometry that came out of the cache needs no second save, and this counts as success.
  if (mbBodiesFromCache) return true;
  const tString sMapPath = cString::To8Char(asMapPath);
  Log("Saving cache file for '%s'\n", sMapPath.c_str());

  std::vector<cMesh*> vMeshes;
  std::map<cMesh*, int> mapMeshIndex;
  std::vector<iVertexBuffer*> vBuffers;
  std::map<iVertexBuffer*, int> mapBufferIndex;
  std::set<tString> setMaterials;
  // An entity is worth storing if at least one of its submesh entities is visible; one without
  // submesh entities counts as hidden.
  auto hasVisible = [](cMeshEntity* apEntity) {
    for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i)
      if (apEntity->GetSubMeshEntity(i)->GetVisibleVar()) return true;
    return false;
  };
  // Numbers meshes and buffers in the order they are first met. Two entities sharing one mesh add
  // it once, and later both write the same index; the same goes for submeshes sharing a buffer.
  for (cMeshEntity* pEntity : mvCombinedMeshes) {
    cMesh* pMesh = pEntity->GetMesh();
    if (!hasVisible(pEntity) || pMesh == nullptr || mapMeshIndex.count(pMesh)) continue;
    mapMeshIndex[pMesh] = static_cast<int>(vMeshes.size());
    vMeshes.push_back(pMesh);
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSubMesh = pMesh->GetSubMesh(i);
      // The set drops duplicate names and sorts them, so the list does not depend on the order of
      // the meshes.
      setMaterials.insert(pSubMesh->GetMaterialName());
      iVertexBuffer* pBuffer = pSubMesh->GetVertexBuffer();
      if (pBuffer && !mapBufferIndex.count(pBuffer)) {
        mapBufferIndex[pBuffer] = static_cast<int>(vBuffers.size());
        vBuffers.push_back(pBuffer);
      }
    }
  }

  cBinaryBuffer buffer;
  buffer.AddInt32(kCacheMagic);
  buffer.AddInt32(kCacheVersion);
  // Bodies whose shape the physics world cannot store are left out of the file.
  std::vector<cBinaryBuffer*> vUnused;
  cBinaryBuffer bodies;
  int lBodyCount = 0;
  // Each body is built in a buffer of its own, since its name and flags are already added when the
  // shape turns out not to be storable. Dropping that buffer leaves no half record among the
  // collected bodies.
  for (iPhysicsBody* pBody : mvBodies) {
    cBinaryBuffer record;
    record.AddString(pBody->GetName());
    // The body's physics material, which a load from the cache gives it back.
    record.AddString(pBody->GetMaterial() ? pBody->GetMaterial()->GetName() : tString());
    record.AddBool(pBody->GetBlocksLight());
    record.AddBool(pBody->GetCollideCharacter());
    record.AddBool(pBody->GetCollide());
    if (mpPhysicsWorld == nullptr || !mpPhysicsWorld->SaveMeshShapeToBuffer(pBody->GetShape(), &record)) continue;
    // Adding the fields left the position at the end; it has to go back to the start for the bytes
    // to be copied out.
    record.SetPos(0);
    std::vector<unsigned char> vBytes(record.GetSize());
    record.GetData(vBytes.data(), vBytes.size());
    bodies.AddData(vBytes.data(), vBytes.size());
    ++lBodyCount;
  }
  // The six counts are read back in this same order by ReadMapCache. The body count is that of the
  // stored records, which can be smaller than mvBodies, and is the reason the bodies were
  // collected before this point.
  buffer.AddInt32(lBodyCount);
  buffer.AddInt32(static_cast<int32_t>(mvShapeBodies.size()));
  // Counts all the combined entities, hidden ones included, because those still write their one
  // false byte.
  buffer.AddInt32(static_cast<int32_t>(mvCombinedMeshes.size()));
  buffer.AddInt32(static_cast<int32_t>(setMaterials.size()));
  buffer.AddInt32(static_cast<int32_t>(vBuffers.size()));
  buffer.AddInt32(static_cast<int32_t>(vMeshes.size()));
  for (const tString& sMaterial : setMaterials) buffer.AddString(sMaterial);
  // An empty collection is skipped; otherwise the finished body records go in right after the
  // material names.
  if (bodies.GetSize() > 0) {
    bodies.SetPos(0);
    std::vector<unsigned char> vBytes(bodies.GetSize());
    bodies.GetData(vBytes.data(), vBytes.size());
    buffer.AddData(vBytes.data(), vBytes.size());
  }

  for (const auto& pDesc : mvShapeBodies) {
    buffer.AddString(pDesc->msMaterial);
    buffer.AddMatrixf(pDesc->m_mtxTransform);
    buffer.AddBool(pDesc->mbCollideCharacter);
    buffer.AddBool(pDesc->mbCollideNonCharacter);
    buffer.AddBool(pDesc->mbBlocksLight);
    buffer.AddBool(pDesc->mbBlocksSound);
    // The turn flag is the last of five flag bytes, between the sound flag and the shape count;
    // ReadCachedShapeBody relies on that order.
    buffer.AddBool(pDesc->mbTurnAxis);
    buffer.AddInt32(static_cast<int32_t>(pDesc->mvShapes.size()));
    for (const cShapeDesc& shape : pDesc->mvShapes) {
      buffer.AddInt32(shape.mType);
      buffer.AddVector3f(shape.mvSize);
      buffer.AddMatrixf(shape.m_mtxOffset);
    }
  }

  for (iVertexBuffer* pBuffer : vBuffers) {
    // The arrays are read on the CPU side, so their data must be there before any count or pointer
    // is used. DestroyCpuDataIfEnabled at the end of the loop is the counterpart.
    pBuffer->EnsureCpuData();
    const int lVertexNum = pBuffer->GetVertexNum();
    buffer.AddInt32(lVertexNum);
    std::vector<int> vTypes;
    // An element type with no components is absent from the buffer and gets no header.
    for (int lType = 0; lType < eVertexBufferElement_LastEnum; ++lType)
      if (pBuffer->GetElementNum(static_cast<eVertexBufferElement>(lType)) > 0) vTypes.push_back(lType);
    buffer.AddInt32(static_cast<int32_t>(vTypes.size()));
    for (int lType : vTypes) {
      const auto type = static_cast<eVertexBufferElement>(lType);
      const int lComponents = pBuffer->GetElementNum(type);
      int lFormat = pBuffer->GetElementFormat(type);
      // A format outside the known range is written as float, since the reader refuses a record
      // with an unknown format.
      if (lFormat < 0 || lFormat > eVertexBufferElementFormat_Byte) lFormat = eVertexBufferElementFormat_Float;
      // Only float values are packed; int and byte elements keep code 0, and the reader refuses
      // any other pairing.
      const int lPacking = lFormat == eVertexBufferElementFormat_Float ? Packing(lType) : 0;
      buffer.AddInt16(lType);
      buffer.AddInt16(lFormat);
      buffer.AddInt32(pBuffer->GetElementProgramVarIndex(type));
      buffer.AddInt32(lComponents);
      buffer.AddInt32(lPacking);
      // Both factors are widened before multiplying, so a large buffer does not overflow int.
      const size_t lValues = static_cast<size_t>(lVertexNum) * static_cast<size_t>(lComponents);
      // With packing 1 a value of 1.2 becomes 306 and is held at 255; with packing 2 a value of
      // 0.25 becomes 31.75 and is stored as 32. A missing array is written as zeros, so the number
      // of bytes still matches the header.
      if (lFormat == eVertexBufferElementFormat_Float) {
        const float* pValues = pBuffer->GetFloatArray(type);
        for (size_t i = 0; i < lValues; ++i) {
          const float fValue = pValues ? pValues[i] : 0.0f;
          // A value beyond the unit range is held at the byte's end: turning it into a byte
          // unclamped would wrap it (or be undefined) and store another value.
          if (lPacking == 1)
            buffer.AddInt8(static_cast<uint8_t>(std::clamp(std::nearbyint(fValue * 255.0f), 0.0f, 255.0f)));
          else if (lPacking == 2)
            buffer.AddInt8(static_cast<int8_t>(std::clamp(std::nearbyint(fValue * 127.0f), -127.0f, 127.0f)));
          else
            buffer.AddFloat32(fValue);
        }
      } else if (lFormat == eVertexBufferElementFormat_Int) {
        const int* pValues = pBuffer->GetIntArray(type);
        for (size_t i = 0; i < lValues; ++i) buffer.AddInt32(pValues ? pValues[i] : 0);
      } else {
        const unsigned char* pValues = pBuffer->GetByteArray(type);
        for (size_t i = 0; i < lValues; ++i) buffer.AddInt8(pValues ? pValues[i] : 0);
      }
    }
    const int lIndexNum = pBuffer->GetIndexNum();
    buffer.AddInt32(lIndexNum);
    const uint32_t* pIndices = pBuffer->GetIndices();
    // Indices are written as 32-bit values, with zeros for a missing array, so that the count
    // written before them stays true.
    for (int i = 0; i < lIndexNum; ++i) buffer.AddInt32(pIndices ? static_cast<int32_t>(pIndices[i]) : 0);
    pBuffer->DestroyCpuDataIfEnabled();
  }

  for (cMesh* pMesh : vMeshes) {
    buffer.AddString(pMesh->GetName());
    buffer.AddInt32(pMesh->GetSubMeshNum());
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      cSubMesh* pSubMesh = pMesh->GetSubMesh(i);
      buffer.AddString(pSubMesh->GetMaterialName());
      buffer.AddVector3f(pSubMesh->GetBoundingMin());
      buffer.AddVector3f(pSubMesh->GetBoundingMax());
      iVertexBuffer* pBuffer = pSubMesh->GetVertexBuffer();
      // A submesh stores the position of its buffer in vBuffers instead of the data, so a buffer
      // used by several submeshes is in the file once.
      buffer.AddInt32(pBuffer ? mapBufferIndex[pBuffer] : -1);
      buffer.AddInt32(pSubMesh->GetFirstIndex());
      buffer.AddInt32(pSubMesh->GetIndexNum());
    }
  }

  for (cMeshEntity* pEntity : mvCombinedMeshes) {
    // This must stay the same test as in the gathering loop above. An entity that passes here but
    // was left out there would have no entry in mapMeshIndex, and the lookup would insert index 0,
    // another mesh.
    if (!hasVisible(pEntity) || pEntity->GetMesh() == nullptr) {
      buffer.AddBool(false);
      continue;
    }
    buffer.AddBool(true);
    buffer.AddString(pEntity->GetName());
    buffer.AddInt32(mapMeshIndex[pEntity->GetMesh()]);
    buffer.AddMatrixf(pEntity->GetLocalMatrix());
    buffer.AddInt32(pEntity->GetSubMeshEntityNum());
    for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(i);
      // The reader assigns these bytes by position: shadow caster, occluder, distance culling, fog
      // culling, visible, then the decal order.
      buffer.AddBool(pSub->GetRenderFlagBit(eRenderableFlag_ShadowCaster));
      buffer.AddBool(pSub->IsOccluder());
      buffer.AddBool(pSub->IsCulledByDistance());
      buffer.AddBool(pSub->IsCulledByFog());
      buffer.AddBool(pSub->GetVisibleVar());
      buffer.AddInt8(pSub->mlDecalOrder);
      buffer.AddColor(pSub->GetDiffuseColorMul());
      buffer.AddColor(pSub->GetIlluminationColor());
      buffer.AddMatrixf(pSub->GetLocalMatrix());
    }
  }

  // Written beside the old file and renamed over it, so a failed save never leaves half a cache.
  const tWString sCachePath = GetMapCachePath(asMapPath);
  const tWString sTempPath = sCachePath + u".tmp";
  std::error_code error;
  if (!buffer.SaveToFile(sTempPath)) {
    // Removes whatever part of the temporary file was written; its outcome is ignored, as the save
    // has failed already.
    std::filesystem::remove(cString::To8Char(sTempPath), error);
    Error(kMapErrorLabel, "Couldn't save map cache to '%s'", cString::To8Char(sCachePath).c_str());
    return false;
  }
  // The overload with an error code reports a failed rename through the variable instead of
  // throwing, so the temporary file can be removed below.
  std::filesystem::rename(cString::To8Char(sTempPath), cString::To8Char(sCachePath), error);
  if (error) {
    std::filesystem::remove(cString::To8Char(sTempPath), error);
    Error(kMapErrorLabel, "Couldn't save map cache to '%s'", cString::To8Char(sCachePath).c_str());
    return false;
  }
  return true;
}

// Returns false as soon as one source file, or the entity file of the same base name beside it, is
// newer than the cache.
bool iVykeMapLoader::SourcesNotNewerThan(const cDate& aCacheDate, const std::vector<tString>& avSourceFiles) const {
  // The files the static objects were made of, and the entity files beside their meshes.
  cFileSearcher* pSearcher = GetResources() ? GetResources()->GetFileSearcher() : nullptr;
  // Without a file searcher the names cannot be resolved to paths, so the cache is not held
  // against them.
  if (pSearcher == nullptr) return true;
  for (const tString& sName : avSourceFiles) {
    const tWString sPath = pSearcher->GetFilePath(sName);
    // A name that resolves to no file has no date to compare and does not make the cache stale.
    if (sPath.empty()) continue;
    if (DateOlder(aCacheDate, cSystem::FileModifiedDate(sPath))) return false;
    // An entity file is its own companion, and its date was compared just above.
    if (cString::ToLowerCase(cString::GetFileExt(sName)) == "ent") continue;
    const tWString sEntPath = cString::SetFileExtW(sPath, u"ent");
    if (cSystem::FileExists(sEntPath) && DateOlder(aCacheDate, cSystem::FileModifiedDate(sEntPath))) return false;
  }
  return true;
}

// Returns true only if the whole cache was restored. A missing or stale cache gives false without
// a message, an unreadable or damaged one logs an error. The dates are checked before the file is
// loaded, so a stale cache costs no read.
bool iVykeMapLoader::ReadMapCache(const tWString& asMapPath, const std::vector<tWString>& avDependencies) {
  const tString sMapPath = cString::To8Char(asMapPath);
  // The newest date among the dependencies is what the cache must match; the map file stands in
  // when the list is empty.
  cDate newest = cSystem::FileModifiedDate(avDependencies.empty() ? asMapPath : avDependencies.front());
  for (size_t i = 1; i < avDependencies.size(); ++i) {
    const cDate date = cSystem::FileModifiedDate(avDependencies[i]);
    if (DateOlder(newest, date)) newest = date;
  }
  const tWString sCachePath = GetMapCachePath(asMapPath);
  if (!cSystem::FileExists(sCachePath)) return false;
  const cDate cacheDate = cSystem::FileModifiedDate(sCachePath);
  if (DateOlder(cacheDate, newest)) return false;
  if (!SourcesNotNewerThan(cacheDate, GetSourceFiles())) return false;

  cBinaryBuffer buffer;
  if (!buffer.LoadFromFile(sCachePath)) {
    Error(kMapErrorLabel, "Could not map cache file '%s'.\n", sMapPath.c_str());
    return false;
  }
  buffer.SetPos(0);
  // Eight bytes are the magic number and the version, which are checked before anything else is
  // interpreted.
  if (BytesLeft(&buffer) < 8) {
    Error(kMapErrorLabel, "Map cache of '%s' is too short for its header!\n", sMapPath.c_str());
    return false;
  }
  const int32_t lMagic = buffer.GetInt32();
  const int32_t lVersion = buffer.GetInt32();
  if (lMagic != kCacheMagic) {
    Error(kMapErrorLabel, "File '%s' does not have right MAP_CACHE magic number (%X instead of %X)! Invalid header!\n",
          sMapPath.c_str(), static_cast<unsigned>(lMagic), static_cast<unsigned>(kCacheMagic));
    return false;
  }
  if (lVersion != kCacheVersion) {
    Error(kMapErrorLabel, "File '%s' does not have right MAP_CACHE version! Is %d, newest is %d\n", sMapPath.c_str(),
          lVersion, kCacheVersion);
    return false;
  }

  const uint32_t lStart = cSystem::GetApplicationTime();
  cCacheReadObjects objects;
  // Reports what was damaged, destroys everything made so far and returns false, so that each
  // check below can leave in one statement. It holds objects by reference and sees the lists as
  // they are at the moment of failure.
  auto fail = [&](const char* asWhat) {
    Error(kMapErrorLabel, "Map cache of '%s' is damaged (%s); the static geometry is built again\n",
          sMapPath.c_str(), asWhat);
    objects.Destroy(mpWorld, mpPhysicsWorld);
    return false;
  };
  // Six counts of four bytes each.
  if (BytesLeft(&buffer) < 24) return fail("counts");
  int32_t vCounts[6];
  for (int32_t& lCount : vCounts) lCount = buffer.GetInt32();
  const auto [lBodies, lShapeBodies, lEntities, lMaterials, lBuffers, lMeshes] =
      std::tuple(vCounts[0], vCounts[1], vCounts[2], vCounts[3], vCounts[4], vCounts[5]);
  if (!CountFits(&buffer, lMaterials, kMinString)) return fail("material count");
  std::vector<tString> vMaterials;
  // The names have to be consumed here even though the submesh records carry their own, because
  // the body records start right behind them.
  if (!ReadCacheStrings(&buffer, lMaterials, vMaterials)) return fail("materials");

  if (!CountFits(&buffer, lBodies, kMinBody)) return fail("body count");
  for (int i = 0; i < lBodies; ++i) {
    bool bOk = true;
    // A null physics world makes this fail, so a cache holding such bodies is refused when there
    // is no physics world.
    iPhysicsBody* pBody = LoadCachedBody(&buffer, mpPhysicsWorld, bOk);
    if (!bOk) return fail("body");
    if (pBody) objects.mvBodies.push_back(pBody);
  }
  if (!CountFits(&buffer, lShapeBodies, kMinShapeBody)) return fail("shape-body count");
  for (int i = 0; i < lShapeBodies; ++i) {
    bool bOk = true;
    iPhysicsBody* pBody = LoadCachedShapeBody(&buffer, mpPhysicsWorld, bOk);
    if (!bOk) return fail("shape body");
    // A null body with bOk still true is no damage: the record was read whole and the position is
    // at the next one.
    if (pBody) objects.mvBodies.push_back(pBody);
  }
  if (!CountFits(&buffer, lBuffers, kMinVertexBuffer)) return fail("vertex-buffer count");
  for (int i = 0; i < lBuffers; ++i) {
    iVertexBuffer* pBuffer = LoadCachedVertexBuffer(&buffer, mlLoadFlags, true);
    if (pBuffer == nullptr) return fail("vertex buffer");
    // The loader holds one share of each buffer while reading, so a buffer stays alive whether or
    // not a mesh takes it. The share is given back after the last record, or in Destroy.
    pBuffer->IncUserCount();
    objects.mvBuffers.push_back(pBuffer);
  }
  if (!CountFits(&buffer, lMeshes, kMinMesh)) return fail("mesh count");
  for (int i = 0; i < lMeshes; ++i) {
    cMesh* pMesh = LoadCachedMesh(&buffer, objects.mvBuffers, mlLoadFlags);
    if (pMesh == nullptr) return fail("mesh");
    objects.mvMeshes.push_back(pMesh);
  }
  if (!CountFits(&buffer, lEntities, kMinMeshEntity)) return fail("mesh-entity count");
  for (int i = 0; i < lEntities; ++i) {
    bool bOk = true;
    cMeshEntity* pEntity = LoadCachedMeshEntity(&buffer, objects.mvMeshes, mpWorld, bOk);
    if (!bOk) return fail("mesh entity");
    // Null with bOk true is the entity that was stored as a single false byte.
    if (pEntity) objects.mvEntities.push_back(pEntity);
  }

  // The whole file was read: the static pass is not needed.
  mbBodiesFromCache = true;
  // This is the number of entity records, including those stored as hidden that created nothing.
  mlMeshesCreated = lEntities;
  mlBodiesCreated = lBodies;
  // Gives back the loader's share. A buffer taken by a mesh lives on through the mesh's share, and
  // one that no submesh referred to is deleted. The same is then done for meshes that no entity
  // took.
  for (iVertexBuffer* pBuffer : objects.mvBuffers)
    if (pBuffer->DecUserCount()) delete pBuffer;
  for (cMesh* pMesh : objects.mvMeshes)
    if (pMesh->GetUserCount() <= 0) delete pMesh;
  Log("    Cache Loading: %d ms\n", static_cast<int>(cSystem::GetApplicationTime() - lStart));
  return true;
}

// Rebuilds one buffer from its element arrays and indices, or returns null if any number does not
// hold. The caller receives it without a user count and must add its own. Compiling is optional
// and comes last, when the arrays are complete.
iVertexBuffer* iVykeMapLoader::LoadCachedVertexBuffer(cBinaryBuffer* apBuffer, int alFlags, bool abCompile) {
  (void)alFlags;
  if (BytesLeft(apBuffer) < 8) return nullptr;
  const int32_t lVertexNum = apBuffer->GetInt32();
  const int32_t lElementNum = apBuffer->GetInt32();
  if (lVertexNum < 0 || lElementNum < 0 || lElementNum > eVertexBufferElement_LastEnum ||
      !CountFits(apBuffer, lElementNum, kElementHeader))
    return nullptr;
  iLowLevelGraphics* pLowLevel = GetGraphics() ? GetGraphics()->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return nullptr;
  // The unique pointer frees the half-filled buffer at each early return below; only the release
  // at the end hands it over.
  std::unique_ptr<iVertexBuffer> pBuffer(pLowLevel->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, true, 0, 0));
  if (pBuffer == nullptr) return nullptr;
  // Kept outside the loop so that its memory is reused from one packed element to the next.
  std::vector<uint8_t> vPacked;
  for (int e = 0; e < lElementNum; ++e) {
    if (BytesLeft(apBuffer) < kElementHeader) return nullptr;
    const int lType = apBuffer->GetInt16();
    const int lFormat = apBuffer->GetInt16();
    const int32_t lProgramVar = apBuffer->GetInt32();
    const int32_t lComponents = apBuffer->GetInt32();
    const int32_t lPacking = apBuffer->GetInt32();
    if (lType < 0 || lType >= eVertexBufferElement_LastEnum || lComponents <= 0 || lComponents > 4 ||
        lPacking < 0 || lPacking > 3)
      return nullptr;
    if (lFormat < 0 || lFormat > eVertexBufferElementFormat_Byte) {
      Error(kMapErrorLabel, "Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n");
      // Values of no known size cannot be stepped over, so the record is refused here instead of
      // read on; the reading step's line is still given.
      Error(kMapErrorLabel, "Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n");
      return nullptr;
    }
    if (lPacking != 0 && lFormat != eVertexBufferElementFormat_Float) return nullptr;
    // Multiplying in 64 bits keeps the product exact. For 1000 vertices with 3 components it is
    // 3000 values, which take 12000 bytes as raw floats but 3000 bytes with packing 2.
    const uint64_t lValues = static_cast<uint64_t>(lVertexNum) * static_cast<uint64_t>(lComponents);
    // Bytes per value in the file: the size of the format when unpacked, 2 for packing 3, and 1
    // for packing 1 and 2.
    const uint64_t lValueBytes = lPacking == 0 ? ValueBytes(lFormat) : (lPacking == 3 ? 2 : 1);
    if (lValues > BytesLeft(apBuffer) / lValueBytes) return nullptr;
    const auto type = static_cast<eVertexBufferElement>(lType);
    pBuffer->CreateElementArray(type, static_cast<eVertexBufferElementFormat>(lFormat), lComponents, lProgramVar);
    // The size is in values, not vertices, and the array must have it before its pointer is
    // fetched.
    pBuffer->ResizeArray(type, static_cast<int>(lValues));
    // Unpacked values have the same layout in the file and in memory, so they are copied straight
    // into the array.
    if (lPacking == 0) {
      void* pDest = lFormat == eVertexBufferElementFormat_Float  ? static_cast<void*>(pBuffer->GetFloatArray(type))
                    : lFormat == eVertexBufferElementFormat_Int ? static_cast<void*>(pBuffer->GetIntArray(type))
                                                                 : static_cast<void*>(pBuffer->GetByteArray(type));
      if (pDest == nullptr && lValues > 0) return nullptr;
      if (lValues > 0 && !apBuffer->GetData(pDest, lValues * lValueBytes)) return nullptr;
      continue;
    }
    // A packed element is known to be float by the check above, so the float array is the one just
    // created.
    float* pDest = pBuffer->GetFloatArray(type);
    if (pDest == nullptr && lValues > 0) return nullptr;
    // The packed values come out of the cache in one read and are widened from there: a read
    // per value cost more than the rest of the restore.
    vPacked.resize(static_cast<size_t>(lValues * lValueBytes));
    if (lValues > 0 && !apBuffer->GetData(vPacked.data(), vPacked.size())) return nullptr;
    const uint8_t* pPacked = vPacked.data();
    if (lPacking == 3) {
      for (uint64_t i = 0; i < lValues; ++i) {
        uint16_t lShort = 0;
        // Copying the two bytes works at any address, where reading through a cast pointer would
        // need the right alignment.
        std::memcpy(&lShort, pPacked + i * 2, 2);
        pDest[i] = DecodeShort(lShort);
      }
    } else if (lPacking == 2) {
      for (uint64_t i = 0; i < lValues; ++i) pDest[i] = DecodeSignedByte(pPacked[i]);
    } else {
      for (uint64_t i = 0; i < lValues; ++i) pDest[i] = DecodeUnsignedByte(pPacked[i]);
    }
  }
  if (BytesLeft(apBuffer) < 4) return nullptr;
  const int32_t lIndexNum = apBuffer->GetInt32();
  // The count is held against four bytes per index before the index array is resized to it.
  if (!CountFits(apBuffer, lIndexNum, 4)) return nullptr;
  pBuffer->ResizeIndices(lIndexNum);
  uint32_t* pIndices = pBuffer->GetIndices();
  if (lIndexNum > 0 && (pIndices == nullptr || !apBuffer->GetData(pIndices, static_cast<uint64_t>(lIndexNum) * 4)))
    return nullptr;
  // Indices beyond the vertices would be drawn from outside the arrays.
  for (int i = 0; i < lIndexNum; ++i)
    if (pIndices[i] >= static_cast<uint32_t>(lVertexNum)) return nullptr;
  if (abCompile) pBuffer->Compile(0);
  return pBuffer.release();
}

// Rebuilds a mesh whose submeshes refer to the buffers already read. On null the unfinished mesh
// is destroyed with its unique pointer.
cMesh* iVykeMapLoader::LoadCachedMesh(cBinaryBuffer* apBuffer, const std::vector<iVertexBuffer*>& avBuffers,
                                      int alFlags) {
  tString sName;
  if (!ReadString(apBuffer, sName) || BytesLeft(apBuffer) < 4) return nullptr;
  const int32_t lSubMeshNum = apBuffer->GetInt32();
  if (!CountFits(apBuffer, lSubMeshNum, kSubMeshBytes)) return nullptr;
  cResources* pResources = GetResources();
  if (pResources == nullptr) return nullptr;
  auto pMesh = std::make_unique<cMesh>(sName, apBuffer->GetFilePath(), pResources->GetMaterialManager(),
                                       pResources->GetAnimationManager());
  pMesh->SetBuiltInCode(true);
  for (int i = 0; i < lSubMeshNum; ++i) {
    tString sMaterial;
    // The 36 bytes are two bounding vectors and three integers, so the five reads below need no
    // checks of their own.
    if (!ReadString(apBuffer, sMaterial) || BytesLeft(apBuffer) < 36) return nullptr;
    const cVector3f vMin = apBuffer->GetVector3f();
    const cVector3f vMax = apBuffer->GetVector3f();
    const int32_t lBuffer = apBuffer->GetInt32();
    const int32_t lFirst = apBuffer->GetInt32();
    const int32_t lCount = apBuffer->GetInt32();
    if (lBuffer < 0 || static_cast<size_t>(lBuffer) >= avBuffers.size()) return nullptr;
    iVertexBuffer* pBuffer = avBuffers[lBuffer];
    const int64_t lIndexNum = pBuffer->GetIndexNum();
    // A count of -1 is let through as a special value; any other range must lie inside the buffer.
    // With 300 indices, first 200 and count 150 end at 350 and are refused. The sum is made in 64
    // bits, as two large 32-bit values could overflow.
    if (lFirst < 0 || lFirst > lIndexNum || (lCount != -1 && (lCount < 0 || lFirst + int64_t(lCount) > lIndexNum)))
      return nullptr;
    cSubMesh* pSubMesh = pMesh->CreateSubMesh(sName + "_SubMesh");
    // With this load flag set and an override file named, that material replaces the one from the
    // cache for each submesh.
    if ((alFlags & eVykeMapLoadFlag_FastNoDecals) && pResources->GetMeshManager() &&
        !pResources->GetMeshManager()->GetMaterialOverrideFile().empty())
      sMaterial = pResources->GetMeshManager()->GetMaterialOverrideFile();
    pSubMesh->SetMaterialName(sMaterial);
    if (!sMaterial.empty()) {
      // If the material cannot be created, the submesh keeps its name but gets no material, and
      // the load goes on.
      if (cMaterial* pMaterial = pResources->GetMaterialManager()->CreateMaterial(sMaterial))
        pSubMesh->SetMaterial(pMaterial);
    }
    pSubMesh->SetBoundingBox(vMin, vMax);
    pSubMesh->SetVertexBuffer(pBuffer, lFirst, lCount);
    // This is the submesh's own share, which keeps the buffer alive after ReadMapCache gives back
    // the loader's.
    pBuffer->IncUserCount();
  }
  return pMesh.release();
}

// Null alone does not mean failure: abOk is true with null for an entity stored as hidden, and
// false for a damaged record or an entity that could not be created.
cMeshEntity* iVykeMapLoader::LoadCachedMeshEntity(cBinaryBuffer* apBuffer, const std::vector<cMesh*>& avMeshes,
                                                  cWorld* apWorld, bool& abOk) {
  abOk = false;
  if (BytesLeft(apBuffer) < 1) return nullptr;
  if (!apBuffer->GetBool()) {
    abOk = true;
    return nullptr;
  }
  tString sName;
  // Mesh index, matrix and submesh count need 72 bytes.
  if (!ReadString(apBuffer, sName) || BytesLeft(apBuffer) < 4 + 64 + 4) return nullptr;
  const int32_t lMesh = apBuffer->GetInt32();
  const cMatrixf mtxEntity = apBuffer->GetMatrixf();
  const int32_t lSubNum = apBuffer->GetInt32();
  if (lMesh < 0 || static_cast<size_t>(lMesh) >= avMeshes.size() || apWorld == nullptr) return nullptr;
  cMesh* pMesh = avMeshes[lMesh];
  // The submesh entities are fetched by index in the loop below, so the stored number has to equal
  // that of the mesh. The size check covers the whole loop at once, as these records have a fixed
  // size.
  if (lSubNum != pMesh->GetSubMeshNum() || !CountFits(apBuffer, lSubNum, kSubMeshEntityBytes)) return nullptr;
  // The entity's share of the mesh is added before creation and taken back if that fails. The mesh
  // then has no user from this entity, and Destroy deletes it if no other entity took it.
  pMesh->IncUserCount();
  cMeshEntity* pEntity = apWorld->CreateMeshEntity(sName, pMesh, true);
  if (pEntity == nullptr) {
    pMesh->DecUserCount();
    return nullptr;
  }
  pEntity->SetMatrix(mtxEntity);
  for (int i = 0; i < lSubNum; ++i) {
    cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(i);
    // Each value is read in a statement of its own, which fixes the order of the reads to that of
    // WriteMapCache.
    pSub->SetRenderFlagBit(eRenderableFlag_ShadowCaster, apBuffer->GetBool());
    pSub->SetIsOccluder(apBuffer->GetBool());
    pSub->SetCulledByDistance(apBuffer->GetBool());
    pSub->SetCulledByFog(apBuffer->GetBool());
    pSub->SetVisible(apBuffer->GetBool());
    pSub->mlDecalOrder = apBuffer->GetInt8();
    pSub->SetDiffuseColorMul(apBuffer->GetColor());
    pSub->SetIlluminationColor(apBuffer->GetColor());
    pSub->SetMatrix(apBuffer->GetMatrixf());
  }
  abOk = true;
  return pEntity;
}

// Reads the record and creates the body at once. Here a null body always means failure, unlike in
// LoadCachedShapeBody.
iPhysicsBody* iVykeMapLoader::LoadCachedBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, bool& abOk) {
  abOk = false;
  cCachedBodyRecord record;
  if (!ReadCachedBody(apBuffer, apWorld, record)) return nullptr;
  iPhysicsBody* pBody = CreateCachedBody(apWorld, record);
  abOk = pBody != nullptr;
  return pBody;
}

// Only reads: it fills the record and loads the shape, while CreateCachedBody makes the body from
// it. On false the position is not at the next record, so reading cannot go on.
bool iVykeMapLoader::ReadCachedBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, cCachedBodyRecord& aRecord) {
  if (!ReadString(apBuffer, aRecord.msName) || !ReadString(apBuffer, aRecord.msMaterial) || BytesLeft(apBuffer) < 3)
    return false;
  aRecord.mbBlocksLight = apBuffer->GetBool();
  aRecord.mbCollideCharacter = apBuffer->GetBool();
  aRecord.mbCollide = apBuffer->GetBool();
  if (apWorld == nullptr) return false;
  // The physics world reads its own shape data from the buffer, and the next record starts
  // wherever it leaves the position.
  aRecord.mpShape = apWorld->LoadMeshShapeFromBuffer(apBuffer);
  return aRecord.mpShape != nullptr;
}

iPhysicsBody* iVykeMapLoader::CreateCachedBody(iPhysicsWorld* apWorld, const cCachedBodyRecord& aRecord) {
  if (apWorld == nullptr || aRecord.mpShape == nullptr) return nullptr;
  iPhysicsBody* pBody = apWorld->CreateBody(aRecord.msName, aRecord.mpShape, 0);
  if (pBody == nullptr) return nullptr;
  // An unknown material does not fail the body; "Default" is tried instead. An empty name, written
  // for a body without material, takes the same way but logs nothing about the name.
  iPhysicsMaterial* pMaterial = apWorld->GetMaterialFromName(aRecord.msMaterial);
  if (pMaterial == nullptr) {
    constexpr int lLabel = eLogLabel_Physics | eLogLabel_Resources;
    if (!aRecord.msMaterial.empty())
      Error(lLabel, "Could not load physics material '%s' for body '%s'! Using 'Default'\n",
            aRecord.msMaterial.c_str(), aRecord.msName.c_str());
    pMaterial = apWorld->GetMaterialFromName("Default");
    if (pMaterial == nullptr)
      Error(lLabel, "Could not load physics material 'Default' for body '%s's!\n", aRecord.msName.c_str());
  }
  // Without "Default" either the body keeps no material.
  pBody->SetMaterial(pMaterial);
  pBody->SetBlocksLight(aRecord.mbBlocksLight);
  pBody->SetCollideCharacter(aRecord.mbCollideCharacter);
  pBody->SetCollide(aRecord.mbCollide);
  pBody->SetIsStatic(true);
  return pBody;
}

// Once the record is read, abOk is true whatever CreateShapeBody returns, so a body that cannot be
// made does not throw away the rest of the cache.
iPhysicsBody* iVykeMapLoader::LoadCachedShapeBody(cBinaryBuffer* apBuffer, iPhysicsWorld* apWorld, bool& abOk) {
  abOk = false;
  cShapeBodyDesc desc;
  if (!ReadCachedShapeBody(apBuffer, desc)) return nullptr;
  abOk = true;
  return CreateShapeBody(apWorld, desc, desc.mbTurnAxis);
}

// Fills aDesc from the record without touching a physics world. On false it may be partly filled.
bool iVykeMapLoader::ReadCachedShapeBody(cBinaryBuffer* apBuffer, cShapeBodyDesc& aDesc) {
  if (!ReadString(apBuffer, aDesc.msMaterial) || BytesLeft(apBuffer) < 64 + 5 + 4) return false;
  aDesc.m_mtxTransform = apBuffer->GetMatrixf();
  aDesc.mbCollideCharacter = apBuffer->GetBool();
  aDesc.mbCollideNonCharacter = apBuffer->GetBool();
  aDesc.mbBlocksLight = apBuffer->GetBool();
  aDesc.mbBlocksSound = apBuffer->GetBool();
  aDesc.mbTurnAxis = apBuffer->GetBool();
  const int32_t lShapes = apBuffer->GetInt32();
  if (!CountFits(apBuffer, lShapes, kShapeBytes)) return false;
  aDesc.mvShapes.resize(static_cast<size_t>(lShapes));
  for (cShapeDesc& shape : aDesc.mvShapes) {
    const int32_t lType = apBuffer->GetInt32();
    // An unknown type becomes the null type instead of failing the record. Its size and offset are
    // still read below, so the next 80-byte shape starts at the right place.
    shape.mType = lType >= eCollideShapeType_Null && lType <= eCollideShapeType_Capsule
                      ? static_cast<eCollideShapeType>(lType)
                      : eCollideShapeType_Null;
    shape.mvSize = apBuffer->GetVector3f();
    shape.m_mtxOffset = apBuffer->GetMatrixf();
  }
  return true;
}

}  // namespace vyke
