/*
 * Builds the physics library's collision object for one shape, along with the bounds and volume
 * kept beside it. The constructor completes the simple solids; meshes, height maps, compounds,
 * static scenes and saved data are filled in afterwards by one creating or loading call. Such a
 * call belongs on a fresh object, because it overwrites mpCollision without releasing an earlier
 * one. Compounds and static scenes also hold a use of each sub-shape, given back in the
 * destructor. Saving and loading share one header, followed by the library's own bytes passed
 * through callbacks.
 */
#include "engine/backends/bullet/CollideShapeNewton.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {
constexpr int kBoxID = 2, kSphereID = 3, kCylinderID = 4, kCapsuleID = 5, kTreeID = 1, kCompoundID = 0;
constexpr float kFourThirdsPi = 4.1887903f;
// Header: magic, version, two corners, the collision data's byte count.
constexpr uint64_t kBlobHeaderSize = 4 + 4 + 24 + 4;

// The library takes matrices with axes and position in rows.
cMatrixf LibraryMatrix(const cMatrixf& a_mtx) { return a_mtx.GetTranspose(); }

// Keeps the library's reads inside one blob: mlLeft starts at the byte count from the header and
// falls with each read.
struct cBlobReader {
  cBinaryBuffer* mpBuffer;
  uint64_t mlLeft;
};

// Returns 1 for a full read and 0 for a refused one. A read past the blob is refused even if the
// buffer goes on, since those bytes belong to whatever follows. Bytes are counted off only after
// success, so a remainder shows that the blob was not fully used.
int ReadBlob(void* apHandle, void* apData, int alSize) {
  auto* pReader = static_cast<cBlobReader*>(apHandle);
  if (alSize < 0 || static_cast<uint64_t>(alSize) > pReader->mlLeft) return 0;
  if (!pReader->mpBuffer->GetData(apData, static_cast<uint64_t>(alSize))) return 0;
  pReader->mlLeft -= static_cast<uint64_t>(alSize);
  return 1;
}

// Appends, so the library may deliver its data in any number of pieces.
void WriteBlob(void* apHandle, const void* apData, int alSize) {
  auto* pBytes = static_cast<std::vector<char>*>(apHandle);
  const char* p = static_cast<const char*>(apData);
  pBytes->insert(pBytes->end(), p, p + alSize);
}
}  // namespace

cCollideShapeNewton::cCollideShapeNewton(eCollideShapeType aType, const cVector3f& avSize, const cMatrixf* apOffset,
                                         iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld,
                                         iPhysicsWorld* apWorld)
    : iCollideShape(aType, avSize, apOffset, apWorld), mpLibrary(apLibrary), mpNewtonWorld(apNewtonWorld) {
  const cMatrixf mtxLibrary = LibraryMatrix(m_mtxOffset);
  // Points into the local matrix above, so it is good only until the constructor ends. Without an
  // offset the library gets null instead of an identity matrix.
  const float* pOffset = apOffset ? &mtxLibrary.m[0][0] : nullptr;
  switch (aType) {
    case eCollideShapeType_Null:
      mpCollision = mpLibrary->NewtonCreateNull(mpNewtonWorld);
      break;
    case eCollideShapeType_Box:
      mpCollision = mpLibrary->NewtonCreateBox(mpNewtonWorld, mvSize.x, mvSize.y, mvSize.z, kBoxID, pOffset);
      mBoundingVolume.SetSize(mvSize);
      mfVolume = mvSize.x * mvSize.y * mvSize.z;
      break;
    case eCollideShapeType_Sphere:
      mpCollision = mpLibrary->NewtonCreateSphere(mpNewtonWorld, mvSize.x, mvSize.x, mvSize.x, kSphereID, pOffset);
      // The x size is a radius, so the box around the sphere is twice that on each side. A radius
      // of 0.5 gives a side of 1 and a volume of about 0.524.
      mBoundingVolume.SetSize(mvSize * 2);
      mfVolume = mvSize.x * mvSize.x * mvSize.x * kFourThirdsPi;
      break;
    case eCollideShapeType_Cylinder:
    case eCollideShapeType_Capsule:
      mpCollision = aType == eCollideShapeType_Cylinder
                        ? mpLibrary->NewtonCreateCylinder(mpNewtonWorld, mvSize.x, mvSize.y, kCylinderID, pOffset)
                        : mpLibrary->NewtonCreateCapsule(mpNewtonWorld, mvSize.x, mvSize.y, kCapsuleID, pOffset);
      // Both lie along x.
      mBoundingVolume.SetSize(cVector3f(mvSize.y, mvSize.x * 2, mvSize.x * 2));
      mfVolume = mpLibrary->NewtonConvexCollisionCalculateVolume(mpCollision);
      break;
    default:
      break;
  }
  // The sizes above describe the shape around its own centre; the offset is added here once for
  // all types.
  mBoundingVolume.SetTransform(m_mtxOffset);
}

// The null check covers shapes whose creation never produced a collision object. The shape's own
// object goes first, then its uses of the sub-shapes.
cCollideShapeNewton::~cCollideShapeNewton() {
  if (mpCollision) mpLibrary->NewtonReleaseCollision(mpNewtonWorld, mpCollision);
  // During the world's teardown the world deletes every shape itself.
  if (mpWorld && !mpWorld->IsBeingDestroyed())
    for (iCollideShape* pShape : mvSubShapes) mpWorld->DestroyShape(pShape);
}

// A shape that is no compound answers as its own single part, so callers can loop over either kind
// alike. The index is not checked and must be below GetSubShapeNum().
iCollideShape* cCollideShapeNewton::GetSubShape(int alIdx) {
  return mType == eCollideShapeType_Compound ? mvSubShapes[static_cast<size_t>(alIdx)] : this;
}

int cCollideShapeNewton::GetSubShapeNum() {
  return mType == eCollideShapeType_Compound ? static_cast<int>(mvSubShapes.size()) : 1;
}

// The stride counts floats, not bytes, as it is added to a float pointer. Indices left over after
// the last full triangle are ignored: 8 indices give two triangles.
void cCollideShapeNewton::CreateFromMesh(const uint32_t* apIndices, int alIndexNum, const float* apPositions,
                                         int alStride, int alVertexNum) {
  mpCollision = mpLibrary->NewtonCreateTreeCollision(mpNewtonWorld, kTreeID);
  mpLibrary->NewtonTreeCollisionBeginBuild(mpCollision);
  for (int t = 0; t + 2 < alIndexNum; t += 3) {
    float vFace[9];
    for (int k = 0; k < 3; ++k) {
      // Corners are passed in reverse, so a triangle 0, 1, 2 reaches the library as 2, 1, 0 and
      // its winding is flipped.
      const uint32_t lIndex = apIndices[t + 2 - k];
      if (lIndex >= static_cast<uint32_t>(alVertexNum)) return;
      std::memcpy(&vFace[k * 3], apPositions + static_cast<size_t>(lIndex) * alStride, 12);
    }
    mpLibrary->NewtonTreeCollisionAddFace(mpCollision, 3, vFace, 12, 1);
  }
  mpLibrary->NewtonTreeCollisionEndBuild(mpCollision, 0);

  if (alVertexNum <= 0) return;
  // Starting from inverted extremes lets the first vertex set both corners. Vertices that no
  // triangle uses count too.
  cVector3f vMin(std::numeric_limits<float>::max()), vMax(-std::numeric_limits<float>::max());
  for (int v = 0; v < alVertexNum; ++v) {
    const float* p = apPositions + static_cast<size_t>(v) * alStride;
    for (int a = 0; a < 3; ++a) {
      vMin[a] = std::min(vMin[a], p[a]);
      vMax[a] = std::max(vMax[a], p[a]);
    }
  }
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
}

void cCollideShapeNewton::CreateHeightMap(const cHeightMap* apHeightMap, float afCellSize, float afHeightScale,
                                          const std::vector<unsigned char>* apAttributes) {
  const int w = apHeightMap->GetSize().x, h = apHeightMap->GetSize().y;
  if (w <= 0 || h <= 0) return;
  // A row of w cells needs w + 1 grid points, so the last column and row repeat the map's edge. A
  // map of 4 by 4 gives a grid of 5 by 5, where x = 4 reads column 3 again.
  const int lGridW = w + 1, lGridH = h + 1;
  std::vector<uint16_t> vElevations(static_cast<size_t>(lGridW) * lGridH);
  std::vector<int8_t> vAttributes(vElevations.size(), 0);
  for (int r = 0; r < lGridH; ++r) {
    for (int x = 0; x < lGridW; ++x) {
      const int lSrcX = std::min(x, w - 1), lSrcY = std::min(r, h - 1);
      const size_t lSrc = static_cast<size_t>(lSrcX) + static_cast<size_t>(lSrcY) * w;
      // Clamped so that the value fits 16 bits: 0.5 is stored as 32768, and the library's vertical
      // scale of afHeightScale / 65535 turns it back into about half the height.
      const float fValue = std::clamp(apHeightMap->GetValue(lSrcX, lSrcY), 0.0f, 1.0f);
      const size_t lDst = static_cast<size_t>(r) * lGridW + x;
      vElevations[lDst] = static_cast<uint16_t>(std::lround(fValue * 65535.0f));
      // Samples beyond the end of the attribute list keep attribute 0.
      if (apAttributes && lSrc < apAttributes->size()) vAttributes[lDst] = static_cast<int8_t>((*apAttributes)[lSrc]);
    }
  }
  mpCollision = mpLibrary->NewtonCreateHeightFieldCollision(mpNewtonWorld, lGridW, lGridH, 1, vElevations.data(),
                                                            vAttributes.data(), afCellSize,
                                                            afHeightScale / 65535.0f, kNewtonHeightFieldID);
  // Width along x, depth along z: a map that isn't square keeps its own depth.
  const float fHalfW = w * afCellSize * 0.5f, fHalfD = h * afCellSize * 0.5f;
  // The grid and its bounds begin at a corner, at 0; this offset, kept separately, is what centres
  // the map on x and z.
  mvHeightMapOffset = cVector3f(-fHalfW, 0, -fHalfD);
  mBoundingVolume.SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(2 * fHalfW, afHeightScale, 2 * fHalfD));
  mbHeightField = true;
}

// Every entry that is not null must be a shape of this class, as the cast does not check. Each
// one's use count is raised to match the DestroyShape call in the destructor. Volumes are simply
// added, so overlapping parts count twice.
void cCollideShapeNewton::CreateCompound(const std::vector<iCollideShape*>& avShapes) {
  std::vector<NewtonCollision*> vCollisions;
  mfVolume = 0;
  cVector3f vMin(std::numeric_limits<float>::max()), vMax(-std::numeric_limits<float>::max());
  for (iCollideShape* pShape : avShapes) {
    auto* pNewton = static_cast<cCollideShapeNewton*>(pShape);
    if (pNewton == nullptr) continue;
    mvSubShapes.push_back(pShape);
    pShape->IncUserCount();
    vCollisions.push_back(pNewton->GetNewtonCollision());
    mfVolume += pShape->GetVolume();
    const cBoundingVolume& bv = pShape->GetBoundingVolume();
    for (int a = 0; a < 3; ++a) {
      vMin[a] = std::min(vMin[a], bv.GetMin()[a]);
      vMax[a] = std::max(vMax[a], bv.GetMax()[a]);
    }
  }
  mpCollision = mpLibrary->NewtonCreateCompoundCollision(mpNewtonWorld, static_cast<int>(vCollisions.size()),
                                                         vCollisions.data(), kCompoundID);
  // With no sub-shapes the corners are still the inverted extremes and must not become bounds.
  if (!mvSubShapes.empty()) mBoundingVolume.SetLocalMinMax(vMin, vMax);
}

// The scene object starts empty; the shapes are only recorded and counted here, not handed to the
// library, and the bounds and volume stay as they were.
void cCollideShapeNewton::CreateStaticScene(const std::vector<iCollideShape*>& avShapes) {
  mpCollision = mpLibrary->NewtonCreateSceneCollision(mpNewtonWorld, kCompoundID);
  for (iCollideShape* pShape : avShapes) {
    if (pShape == nullptr) continue;
    mvSubShapes.push_back(pShape);
    pShape->IncUserCount();
  }
}

bool cCollideShapeNewton::SaveToBuffer(cBinaryBuffer* apBuffer) {
  if (apBuffer == nullptr || mpCollision == nullptr) return false;
  // Collected in memory first, because the byte count has to be written ahead of the data. Every
  // failure returns before the buffer is touched.
  std::vector<char> vBytes;
  mpLibrary->NewtonCollisionSerialize(mpNewtonWorld, mpCollision, WriteBlob, &vBytes);
  if (vBytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  apBuffer->AddInt32(static_cast<int32_t>(kBlobMagic));
  apBuffer->AddInt32(static_cast<int32_t>(kBlobVersion));
  apBuffer->AddVector3f(mBoundingVolume.GetMin());
  apBuffer->AddVector3f(mBoundingVolume.GetMax());
  apBuffer->AddInt32(static_cast<int32_t>(vBytes.size()));
  if (!vBytes.empty()) apBuffer->AddCharArray(vBytes.data(), vBytes.size());
  return true;
}

bool cCollideShapeNewton::LoadFromBuffer(cBinaryBuffer* apBuffer) {
  // The position is compared first: the sizes are unsigned, and subtracting a larger position
  // would wrap round to a huge remainder.
  if (apBuffer == nullptr || apBuffer->GetPos() > apBuffer->GetSize() ||
      apBuffer->GetSize() - apBuffer->GetPos() < kBlobHeaderSize) {
    Error(eLogLabel_Physics, "Collide shape data is cut short\n");
    return false;
  }
  const uint32_t lMagic = static_cast<uint32_t>(apBuffer->GetInt32());
  const uint32_t lVersion = static_cast<uint32_t>(apBuffer->GetInt32());
  if (lMagic != kBlobMagic || lVersion != kBlobVersion) {
    Error(eLogLabel_Physics, "Collide shape data is not of this version (magic %08x, version %u)\n", lMagic, lVersion);
    return false;
  }
  const cVector3f vMin = apBuffer->GetVector3f();
  const cVector3f vMax = apBuffer->GetVector3f();
  const int32_t lBytes = apBuffer->GetInt32();
  // The sign is tested before the cast, which would turn a negative count into an enormous one.
  if (lBytes < 0 || static_cast<uint64_t>(lBytes) > apBuffer->GetSize() - apBuffer->GetPos()) {
    Error(eLogLabel_Physics, "Collide shape data holds %d bytes, the buffer fewer\n", lBytes);
    return false;
  }
  // Fixed before the library reads, so the buffer ends up just behind the blob even if the library
  // stopped early or failed.
  const uint64_t lEnd = apBuffer->GetPos() + static_cast<uint64_t>(lBytes);
  cBlobReader reader{apBuffer, static_cast<uint64_t>(lBytes)};
  mpCollision = mpLibrary->NewtonCreateCollisionFromSerialization(mpNewtonWorld, ReadBlob, &reader);
  apBuffer->SetPos(lEnd);
  bool bFinite = true;
  for (int a = 0; a < 3; ++a) bFinite = bFinite && std::isfinite(vMin[a]) && std::isfinite(vMax[a]);
  // A blob not read to its last byte counts as damaged, as does a corner that is infinite or not a
  // number. An object already made stays in mpCollision, and the destructor releases it.
  if (mpCollision == nullptr || reader.mlLeft != 0 || !bFinite) {
    Error(eLogLabel_Physics, "Collide shape data is damaged\n");
    return false;
  }
  // The corners are world extents of the saved shape, which had no offset of its own here.
  mBoundingVolume.SetLocalMinMax(vMin, vMax);
  return true;
}

}  // namespace vyke
