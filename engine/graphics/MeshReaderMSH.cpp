/*
 * Loads binary mesh and animation data into a mesh or animation object, from a buffer or directly
 * from a file. Both kinds of input sit behind one source interface, and a cursor on top turns
 * bytes into fields and keeps the first failure. The header is checked first, then the body is
 * read strictly in stored order: skeleton, nodes, sub-meshes, animations. Counts of records are
 * checked against the bytes left before anything is sized by them. After a failure the reads yield
 * zeros and the loops stop, so the entry points report the reason once, at the end.
 */
#include "engine/graphics/MeshReaderMSH.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

constexpr int kLogMask = 36;
// Deeper bone or node trees than this are taken for a corrupt file.
constexpr int kMaxTreeDepth = 256;
// Values per vertex of one element array.
constexpr int32_t kMaxComponents = 64;

// Smallest encodings of the records, used to bound counts by the bytes left.
constexpr uint64_t kMatrixSize = 64;
// Two string terminators, a matrix and a child count, 70 bytes for a bone with empty names and no
// children. These sums must follow the read functions: a value larger than the real minimum would
// refuse valid data.
constexpr uint64_t kBoneMinSize = 2 + kMatrixSize + 4;
constexpr uint64_t kNodeMinSize = 1 + kMatrixSize + 4 + 4;
// Terminators of name and material, matrix, scale, collide flag, then five counts (colliders, bone
// pairs, vertices, elements, index sets), 99 bytes in all.
constexpr uint64_t kSubMeshMinSize = 2 + kMatrixSize + 12 + 1 + 4 * 5;
constexpr uint64_t kColliderSize = 2 + kMatrixSize + 12 + 1;
constexpr uint64_t kPairSize = 12;
constexpr uint64_t kElementHeaderSize = 2 + 2 + 4 + 4;
constexpr uint64_t kIndexSetMinSize = 8;
// The name's terminator, the length, the track count and the sample count.
constexpr uint64_t kAnimationMinSize = 1 + 4 + 4 + 4;
constexpr uint64_t kTrackMinSize = 1 + 2 + 4;
constexpr uint64_t kKeySize = 4 + 12 + 16;
constexpr uint64_t kSampleSize = 4 + 12 + 12;

// Where the bytes come from: a buffer read earlier, or the file itself, so that large arrays
// are read straight into the mesh.
class iMshSource {
 public:
  virtual ~iMshSource() = default;
  // Bytes that can still be read. The cursor compares sizes and counts with this before it reads
  // or allocates.
  virtual uint64_t Left() const = 0;
  virtual bool Read(void* apData, uint64_t alSize) = 0;
};

class cMshBufferSource : public iMshSource {
 public:
  explicit cMshBufferSource(cBinaryBuffer& aBuffer) : mBuffer(aBuffer) {}
  uint64_t Left() const override {
    // A position at or past the end gives 0; subtracting without the test would wrap to a huge
    // unsigned number and let oversized counts pass.
    return mBuffer.GetSize() > mBuffer.GetPos() ? mBuffer.GetSize() - mBuffer.GetPos() : 0;
  }
  bool Read(void* apData, uint64_t alSize) override { return mBuffer.GetData(apData, alSize); }

 private:
  // Borrowed, and also the holder of the read position. Two sources made one after the other on
  // the same buffer therefore continue where the previous one stopped.
  cBinaryBuffer& mBuffer;
};

class cMshFileSource : public iMshSource {
 public:
  explicit cMshFileSource(cFileReader& aReader) : mReader(aReader) {}
  uint64_t Left() const override { return mReader.GetLeft(); }
  bool Read(void* apData, uint64_t alSize) override { return mReader.Read(apData, alSize); }

 private:
  cFileReader& mReader;
};

// Reads fields from the source and remembers the first failure with its reason.
class cMshCursor {
 public:
  explicit cMshCursor(iMshSource& aSource) : mSource(aSource) {}

  bool Failed() const { return msError != nullptr; }
  const char* GetError() const { return msError; }
  // Keeps the first reason, since later failures are only its consequences. It returns false so
  // that callers can fail and leave in one statement. The text is stored as a pointer, not copied,
  // so it has to outlive the cursor; string literals do.
  bool Fail(const char* asReason) {
    if (msError == nullptr) msError = asReason;
    return false;
  }
  uint64_t Left() const { return mSource.Left(); }

  // Once the cursor has failed, nothing more is taken from the source. The field readers below
  // start from a default value and ignore this result, so callers must test Failed() before they
  // act on what they got.
  bool Read(void* apData, uint64_t alSize) {
    if (Failed()) return false;
    if (alSize > Left() || !mSource.Read(apData, alSize)) return Fail("the data ends too early");
    return true;
  }
  int32_t Int32() {
    int32_t lX = 0;
    Read(&lX, 4);
    return lX;
  }
  int16_t Int16() {
    int16_t lX = 0;
    Read(&lX, 2);
    return lX;
  }
  float Float() {
    float fX = 0;
    Read(&fX, 4);
    return fX;
  }
  bool Bool() {
    uint8_t lX = 0;
    Read(&lX, 1);
    return lX != 0;
  }
  cVector3f Vector() {
    float v[3] = {0, 0, 0};
    Read(v, sizeof(v));
    return cVector3f(v[0], v[1], v[2]);
  }
  cMatrixf Matrix() {
    // The 16 floats are read in one go, which relies on the matrix storing its elements
    // contiguously from m[0][0].
    cMatrixf mtx;
    Read(&mtx.m[0][0], kMatrixSize);
    return mtx;
  }
  // Reads up to a zero byte, which is consumed but not stored. If the data ends before the
  // terminator, the partial text is dropped and an empty string is returned.
  tString String() {
    tString sX;
    char c = 0;
    while (Read(&c, 1) && c != 0) sX.push_back(c);
    if (Failed()) sX.clear();
    return sX;
  }
  // A count that is not negative and whose records of at least alMinSize bytes fit in what is left.
  int32_t Count(uint64_t alMinSize, const char* asWhat) {
    const int32_t lCount = Int32();
    if (Failed()) return 0;
    if (lCount < 0) return Fail(asWhat), 0;
    // Multiplied in 64 bits so that a large count cannot overflow. A count of 1000 bones needs at
    // least 70000 bytes, so with 5000 left it is refused before any bone is created.
    if (static_cast<uint64_t>(lCount) * alMinSize > Left()) return Fail(asWhat), 0;
    return lCount;
  }

 private:
  iMshSource& mSource;
  const char* msError = nullptr;
};

// Reads the children of one parent, depth first: each bone's record is followed directly by its
// own child count and children. The root call has depth 0 and a bone's child count is read one
// level deeper, so bones down to level 256 are accepted and one at level 257 is refused.
bool ReadBones(cMshCursor& aCur, cBone* apParent, int alDepth) {
  if (alDepth > kMaxTreeDepth) return aCur.Fail("the bone tree is nested too deeply");
  const int32_t lCount = aCur.Count(kBoneMinSize, "a bone count is negative or larger than the file");
  for (int32_t i = 0; i < lCount && !aCur.Failed(); ++i) {
    const tString sName = aCur.String();
    const tString sSid = aCur.String();
    const cMatrixf mtx = aCur.Matrix();
    // Tested before the bone is created, so that a record cut short leaves no bone with default
    // values in the tree.
    if (aCur.Failed()) return false;
    cBone* pBone = apParent->CreateChildBone(sName, sSid);
    pBone->SetTransform(mtx);
    if (!ReadBones(aCur, pBone, alDepth + 1)) return false;
  }
  return !aCur.Failed();
}

// The same depth-first layout and depth limit as the bones. A node is both created under its
// parent and added to the mesh's own list, parents before their children.
bool ReadNodes(cMshCursor& aCur, cMesh* apMesh, cNode3D* apParent, int alDepth) {
  if (alDepth > kMaxTreeDepth) return aCur.Fail("the node tree is nested too deeply");
  const int32_t lCount = aCur.Count(kNodeMinSize, "a node count is negative or larger than the file");
  for (int32_t i = 0; i < lCount && !aCur.Failed(); ++i) {
    const tString sName = aCur.String();
    const cMatrixf mtx = aCur.Matrix();
    const int32_t lFlags = aCur.Int32();
    if (aCur.Failed()) return false;
    cNode3D* pNode = apParent->CreateChild(sName, true);
    apMesh->AddNode(pNode);
    pNode->SetMatrix(mtx, true);
    pNode->SetCustomFlags(lFlags);
    if (!ReadNodes(aCur, apMesh, pNode, alDepth + 1)) return false;
  }
  return !aCur.Failed();
}

// Counted without an early exit and in four independent sums, so that the processor checks
// several indices at once; stopping at the first bad one would check one at a time.
uint32_t CountIndicesPast(const uint32_t* apIndices, int32_t alCount, uint32_t alVertexNum) {
  // With 10 indices the main loop handles 8 in two rounds and the last 2 are added to the first
  // sum. An index equal to the vertex number counts as past the end: with 24 vertices, 23 is
  // accepted and 24 is not.
  uint32_t vPast[4] = {0, 0, 0, 0};
  int32_t i = 0;
  for (; i + 4 <= alCount; i += 4)
    for (int k = 0; k < 4; ++k) vPast[k] += apIndices[i + k] >= alVertexNum ? 1u : 0u;
  for (; i < alCount; ++i) vPast[0] += apIndices[i] >= alVertexNum ? 1u : 0u;
  return vPast[0] + vPast[1] + vPast[2] + vPast[3];
}

// Reads the header of one element array and then its values. The header is validated before the
// array is created, since the type selects the array and the component count sets its size.
bool ReadElement(cMshCursor& aCur, iVertexBuffer* apVtx, int32_t alVtxNum) {
  const int16_t lType = aCur.Int16();
  const int16_t lFormat = aCur.Int16();
  const int32_t lProgramVar = aCur.Int32();
  const int32_t lNum = aCur.Int32();
  if (aCur.Failed()) return false;
  if (lType < 0 || lType >= eVertexBufferElement_LastEnum) return aCur.Fail("an element type is out of range");
  const auto type = static_cast<eVertexBufferElement>(lType);
  if (apVtx->GetElementNum(type) > 0) return aCur.Fail("an element type appears twice");
  if (lNum <= 0 || lNum > kMaxComponents) return aCur.Fail("an element's component count is out of range");

  if (lFormat < 0 || lFormat >= eVertexBufferElementFormat_LastEnum) {
    Error(kLogMask, "Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n");
    Error(kLogMask, "Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n");
    return true;
  }
  const uint64_t lValues = static_cast<uint64_t>(alVtxNum) * static_cast<uint64_t>(lNum);
  const uint64_t lBytes = lValues * static_cast<uint64_t>(GetVertexElementFormatSize(lFormat));
  // 1000 vertices with 3 components in a 4-byte format make 3000 values and 12000 bytes. The byte
  // total is held against what is left before anything is allocated, and the value total must fit
  // the int that the resize below takes.
  if (lBytes > aCur.Left() || lValues > static_cast<uint64_t>(std::numeric_limits<int>::max()))
    return aCur.Fail("an element array is larger than the file");

  apVtx->CreateElementArray(type, static_cast<eVertexBufferElementFormat>(lFormat), lNum, lProgramVar);
  // Every value is read into the array at once, so it is not cleared first.
  apVtx->ResizeArrayForOverwrite(type, static_cast<int>(lValues));
  // A sub-mesh without vertices has empty arrays. Leaving here keeps a null pointer for an empty
  // array from being reported as a failure below.
  if (lValues == 0) return true;
  void* pDest = nullptr;
  if (lFormat == eVertexBufferElementFormat_Float) pDest = apVtx->GetFloatArray(type);
  if (lFormat == eVertexBufferElementFormat_Int) pDest = apVtx->GetIntArray(type);
  if (lFormat == eVertexBufferElementFormat_Byte) pDest = apVtx->GetByteArray(type);
  if (pDest == nullptr) return aCur.Fail("the vertex buffer gave no room for an element");
  return aCur.Read(pDest, lBytes);
}

// Reads one sub-mesh in stored order: names and transform, colliders, bone pairs, vertex elements,
// index sets. The sub-mesh is added to the mesh early and filled step by step, so after a refusal
// the mesh still holds the part read so far.
bool ReadSubMesh(cMshCursor& aCur, cMesh* apMesh, const tMshVertexBufferCreator& aCreator) {
  const tString sName = aCur.String();
  const tString sMaterial = aCur.String();
  const cMatrixf mtxLocal = aCur.Matrix();
  const cVector3f vScale = aCur.Vector();
  const bool bCollide = aCur.Bool();
  if (aCur.Failed()) return false;

  cSubMesh* pSub = apMesh->CreateSubMesh(sName);
  pSub->SetLocalTransform(mtxLocal);
  pSub->SetModelScale(vScale);
  pSub->SetIsCollideShape(bCollide);

  const int32_t lColliders = aCur.Count(kColliderSize, "a collider count is negative or larger than the file");
  for (int32_t i = 0; i < lColliders && !aCur.Failed(); ++i) {
    const auto type = static_cast<eCollideShapeType>(aCur.Int16());
    const cMatrixf mtxOffset = aCur.Matrix();
    const cVector3f vSize = aCur.Vector();
    const bool bChar = aCur.Bool();
    cMeshCollider* pCollider = pSub->CreateCollider(type);
    pCollider->m_mtxOffset = mtxOffset;
    pCollider->mvSize = vSize;
    pCollider->mbCharCollider = bChar;
  }

  const int32_t lPairs = aCur.Count(kPairSize, "a bone pair count is negative or larger than the file");
  if (aCur.Failed()) return false;
  // The count has already been checked against the bytes left at 12 bytes a pair, which bounds
  // this allocation. The vertex numbers cannot be checked yet, because the vertex count comes
  // later in the data.
  pSub->ResizeVertexBonePairs(lPairs);
  for (int32_t i = 0; i < lPairs && !aCur.Failed(); ++i) {
    cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    pair.vtxIdx = static_cast<uint32_t>(aCur.Int32());
    pair.boneIdx = static_cast<uint32_t>(aCur.Int32());
    pair.weight = aCur.Float();
  }

  const int32_t lVtxNum = aCur.Int32();
  if (!aCur.Failed() && lVtxNum < 0) return aCur.Fail("the vertex count is negative");
  const int32_t lElements = aCur.Count(kElementHeaderSize, "an element count is negative or larger than the file");
  if (aCur.Failed()) return false;
  // A type may appear only once, so more arrays than types can never be valid.
  if (lElements > eVertexBufferElement_LastEnum) return aCur.Fail("there are more element arrays than element types");

  iVertexBuffer* pVtx = aCreator ? aCreator() : nullptr;
  if (pVtx == nullptr) return aCur.Fail("no vertex buffer could be created");
  // Attached before it is filled, so that the buffer stays reachable through the sub-mesh when one
  // of the reads below fails.
  pSub->SetVertexBuffer(pVtx, 0, -1);
  for (int32_t i = 0; i < lElements; ++i)
    if (!ReadElement(aCur, pVtx, lVtxNum)) return false;

  const int32_t lSets = aCur.Count(kIndexSetMinSize, "an index set count is negative or larger than the file");
  for (int32_t s = 0; s < lSets && !aCur.Failed(); ++s) {
    // Only the first set carries its indices; a further set's count is read and set aside,
    // so it is not held against the bytes that are left.
    if (s > 0) {
      aCur.Int32();
      aCur.Float();
      continue;
    }
    const int32_t lIndices = aCur.Count(4, "an index count is negative or larger than the file");
    aCur.Float();
    if (aCur.Failed()) continue;
    // Checked a second time because the float between the count and the indices has used 4 bytes.
    // With 40 bytes left after the count, 10 indices pass the first check, but only 36 bytes
    // remain for them here.
    if (static_cast<uint64_t>(lIndices) * 4 > aCur.Left()) return aCur.Fail("the indices are larger than the file");
    pVtx->ResizeIndicesForOverwrite(lIndices);
    if (lIndices == 0) continue;
    uint32_t* pIndices = pVtx->GetIndices();
    if (pIndices == nullptr) return aCur.Fail("the vertex buffer gave no room for the indices");
    if (!aCur.Read(pIndices, static_cast<uint64_t>(lIndices) * 4)) return false;
    // The vertex count is known not to be negative by now, so the cast keeps its value. In a
    // sub-mesh with no vertices, any index at all is refused.
    if (CountIndicesPast(pIndices, lIndices, static_cast<uint32_t>(lVtxNum)) > 0)
      return aCur.Fail("an index points past the vertices");
  }
  if (aCur.Failed()) return false;

  // Influences on vertices that do not exist would be written past the bone streams.
  int lDropped = 0;
  // Counted first, so that the list is copied only when something has to go. A negative vertex
  // number was cast to a large unsigned one on reading and is dropped by the same comparison.
  for (int32_t i = 0; i < pSub->GetVertexBonePairNum(); ++i)
    if (pSub->GetVertexBonePair(i).vtxIdx >= static_cast<uint32_t>(lVtxNum)) ++lDropped;
  if (lDropped > 0) {
    Error(kLogMask, "Sub mesh '%s' in MSH file of mesh '%s' has %d bone pairs on vertices it does not have; dropped!\n",
          sName.c_str(), apMesh->GetName().c_str(), lDropped);
    std::vector<cVertexBonePair> vKept;
    for (int32_t i = 0; i < pSub->GetVertexBonePairNum(); ++i)
      if (pSub->GetVertexBonePair(i).vtxIdx < static_cast<uint32_t>(lVtxNum)) vKept.push_back(pSub->GetVertexBonePair(i));
    // The kept pairs are written back in their original order after the list has shrunk to their
    // number.
    pSub->ResizeVertexBonePairs(static_cast<int>(vKept.size()));
    for (size_t i = 0; i < vKept.size(); ++i) pSub->GetVertexBonePair(static_cast<int>(i)) = vKept[i];
  }

  pSub->SetMaterialName(sMaterial);
  return true;
}

// Fills an animation from one record, shared by animations inside a mesh and by standalone ones.
// The track count and the sample count stand together at the front, while the samples themselves
// follow after all the tracks.
bool ReadAnimationFields(cMshCursor& aCur, cAnimation* apAnimation) {
  aCur.String();  // the name: animations are named after their file
  const float fLength = aCur.Float();
  const int32_t lTracks = aCur.Count(kTrackMinSize, "a track count is negative or larger than the file");
  const int32_t lSamples = aCur.Count(kSampleSize, "a bounding box sample count is negative or larger than the file");
  if (aCur.Failed()) return false;
  apAnimation->SetLength(fLength);
  apAnimation->ReserveTrackNum(lTracks);

  for (int32_t t = 0; t < lTracks && !aCur.Failed(); ++t) {
    const tString sName = aCur.String();
    const int16_t lFlags = aCur.Int16();
    const int32_t lKeys = aCur.Count(kKeySize, "a key count is negative or larger than the file");
    if (aCur.Failed()) return false;
    cAnimationTrack* pTrack = apAnimation->CreateTrack(sName, lFlags);
    pTrack->ReserveKeyFrameNum(lKeys);
    for (int32_t k = 0; k < lKeys && !aCur.Failed(); ++k) {
      const float fTime = aCur.Float();
      const cVector3f vTrans = aCur.Vector();
      float q[4] = {0, 0, 0, 1};
      aCur.Read(q, sizeof(q));
      if (aCur.Failed()) return false;
      cKeyFrame* pKey = pTrack->CreateKeyFrame(fTime);
      pKey->mvTrans = vTrans;
      // The data stores the scalar part last, whereas the constructor takes it first: stored 0, 0,
      // 0, 1 becomes cQuaternion(1, 0, 0, 0), the identity.
      pKey->SetRotation(cQuaternion(q[3], q[0], q[1], q[2]));
    }
  }
  if (aCur.Failed()) return false;

  // The samples are the file's alone, also in an animation that held some before.
  apAnimation->ResizeBoundingBoxes(lSamples);
  for (int32_t i = 0; i < lSamples && !aCur.Failed(); ++i) {
    cAnimationBoundingBox& box = apAnimation->GetBoundingBox(i);
    box.mfTime = aCur.Float();
    box.mvMin = aCur.Vector();
    box.mvMax = aCur.Vector();
  }
  return !aCur.Failed();
}

// Consumes the magic number and the version, 8 bytes, and leaves the source at the start of the
// body. It logs its own errors, so callers return without calling LogRefused. The version must
// match exactly; older and newer ones are both refused.
bool ReadHeader(cMshCursor& aCur, const tWString& asPath, int32_t alVersion) {
  const int32_t lMagic = aCur.Int32();
  const tString sPath = cString::To8Char(asPath);
  if (aCur.Failed() || lMagic != kMshMagic) {
    Error(kLogMask, "File '%s' does not have right MSH magic number! Invalid header!\n", sPath.c_str());
    return false;
  }
  const int32_t lVersion = aCur.Int32();
  if (aCur.Failed() || lVersion != alVersion) {
    Error(kLogMask, "File '%s' does not have right MSH version!\n", sPath.c_str());
    return false;
  }
  return true;
}

bool NoMesh() {
  Error(kLogMask, "No mesh given to read as MSH!\n");
  return false;
}

bool NoAnimation() {
  Error(kLogMask, "No animation given to read as MSH!\n");
  return false;
}

// Call this only after a read has failed: the reason is null until then, and it is printed as a
// string.
void LogRefused(const tWString& asPath, const tString& asName, const cMshCursor& aCur) {
  Error(kLogMask, "MSH data of '%s' (%s) is refused: %s!\n", asName.c_str(), cString::To8Char(asPath).c_str(),
        aCur.GetError());
}

// False when the body is refused, the reason in the cursor.
bool ReadBody(cMshCursor& cur, cMesh* apMesh, const tMshVertexBufferCreator& aCreator, bool* apBroken,
              const tMshSubMeshRead& aOnSubMesh, const tMshSubMeshesRead& aOnSubMeshesRead) {
  if (apBroken) *apBroken = false;
  // Only the lowest two bits matter here, and they are not looked at until the animation count is
  // known.
  const int32_t lFlags = cur.Int32();
  const int32_t lSubMeshes = cur.Count(kSubMeshMinSize, "the sub mesh count is negative or larger than the file");
  cur.Int32();  // the first animation count; the one after the sub-meshes counts
  const bool bSkeleton = cur.Bool();

  if (!cur.Failed() && bSkeleton) {
    auto* pSkeleton = new cSkeleton();
    // The mesh gets the skeleton before its bones are read, so a failure in the bone tree does not
    // leave it without an owner. The result of the bone read can be ignored because the cursor
    // remembers a failure.
    apMesh->SetSkeleton(pSkeleton);
    ReadBones(cur, pSkeleton->GetRootBone(), 0);
  }
  if (!cur.Failed()) ReadNodes(cur, apMesh, apMesh->GetRootNode(), 0);
  for (int32_t i = 0; i < lSubMeshes && !cur.Failed(); ++i) {
    // The callback runs after each complete sub-mesh and before the next one is read, and receives
    // the one just added at the end of the list. A refused sub-mesh is not reported.
    if (ReadSubMesh(cur, apMesh, aCreator) && aOnSubMesh)
      aOnSubMesh(apMesh->GetSubMesh(static_cast<unsigned int>(apMesh->GetSubMeshNum() - 1)));
  }
  // Runs once before the animations are read, also when there are no sub-meshes. A later failure
  // in the animations can still make the whole read return false, so this call does not mean the
  // mesh was accepted.
  if (!cur.Failed() && aOnSubMeshesRead) aOnSubMeshesRead();

  const int32_t lAnimations = cur.Count(kAnimationMinSize, "the animation count is negative or larger than the file");
  // Animations with both low flag bits clear mark the mesh as broken: flags of 4 with 2 animations
  // stop here, flags of 1 go on. The result is still true, with the sub-meshes kept and no
  // animation added, so a caller that cares has to pass apBroken.
  if (!cur.Failed() && lAnimations > 0 && (lFlags & 3) == 0) {
    if (apBroken) *apBroken = true;
    return true;
  }
  const tWString& sPath = apMesh->GetFullPath();
  const tString sPath8 = cString::To8Char(sPath);
  for (int32_t i = 0; i < lAnimations && !cur.Failed(); ++i) {
    // Each animation gets the mesh's file name, since the name inside its record is skipped. It is
    // handed to the mesh before its fields are read, so a failure midway does not lose it.
    auto* pAnim = new cAnimation(sPath8, sPath, cString::GetFileName(sPath8));
    pAnim->SetAnimationName(cString::GetFileName(sPath8));
    apMesh->AddAnimation(pAnim);
    ReadAnimationFields(cur, pAnim);
  }
  return !cur.Failed();
}

}  // namespace

// The creator is called once per sub-mesh that gets as far as its vertex data. If it is empty or
// returns null, the mesh is refused.
cMeshReaderMSH::cMeshReaderMSH(tMshVertexBufferCreator aVertexBufferCreator)
    : mVertexBufferCreator(std::move(aVertexBufferCreator)) {}

// Replaces both callbacks for the reads that follow; an empty one is skipped.
void cMeshReaderMSH::SetSubMeshCallbacks(tMshSubMeshRead aOnSubMesh, tMshSubMeshesRead aOnSubMeshesRead) {
  mOnSubMesh = std::move(aOnSubMesh);
  mOnSubMeshesRead = std::move(aOnSubMeshesRead);
}

bool cMeshReaderMSH::ReadMesh(cBinaryBuffer& aBuffer, cMesh* apMesh, bool* apBroken) {
  if (apMesh == nullptr) return NoMesh();
  cMshBufferSource source(aBuffer);
  cMshCursor cur(source);
  if (!ReadHeader(cur, aBuffer.GetFilePath(), kMshMeshVersion)) return false;
  // The body is read through a new cursor, which starts right behind the header because the
  // position belongs to the buffer.
  return ReadMeshBody(aBuffer, apMesh, apBroken);
}

bool cMeshReaderMSH::ReadMeshFile(const tWString& asFile, cMesh* apMesh, int alChunkSize, bool* apBroken) {
  if (apMesh == nullptr) return NoMesh();
  cFileReader reader(asFile, alChunkSize);
  return ReadMeshFile(reader, asFile, apMesh, apBroken);
}

bool cMeshReaderMSH::ReadMeshFile(cFileReader& aReader, const tWString& asFile, cMesh* apMesh, bool* apBroken) {
  if (apMesh == nullptr) return NoMesh();
  const tString sFile = cString::To8Char(asFile);
  // A negative length means the file could not be opened. This and the empty file are reported
  // separately, before the header check would call them an invalid header.
  if (aReader.GetLength() < 0) {
    Error(eLogLabel_Resources, "Could not open binary file '%s'\n", sFile.c_str());
    return false;
  }
  if (aReader.GetLength() == 0) {
    Error(eLogLabel_Resources, "Binary file '%s' is 0-byte sized\n", sFile.c_str());
    return false;
  }
  cMshFileSource source(aReader);
  cMshCursor cur(source);
  if (!ReadHeader(cur, asFile, kMshMeshVersion)) return false;
  // The cursor that read the header goes on into the body, so large arrays travel from the file
  // into the mesh without a buffer holding the whole file.
  if (ReadBody(cur, apMesh, mVertexBufferCreator, apBroken, mOnSubMesh, mOnSubMeshesRead)) return true;
  LogRefused(asFile, apMesh->GetName(), cur);
  return false;
}

bool cMeshReaderMSH::ReadAnimation(cBinaryBuffer& aBuffer, cAnimation* apAnimation) {
  if (apAnimation == nullptr) return NoAnimation();
  cMshBufferSource source(aBuffer);
  cMshCursor cur(source);
  if (!ReadHeader(cur, aBuffer.GetFilePath(), kMshAnimationVersion)) return false;
  return ReadAnimationRecord(aBuffer, apAnimation);
}

// Expects the buffer to stand at the start of a record and checks no magic number or version;
// ReadAnimation does that first and then comes here.
bool cMeshReaderMSH::ReadAnimationRecord(cBinaryBuffer& aBuffer, cAnimation* apAnimation) {
  if (apAnimation == nullptr) return NoAnimation();
  cMshBufferSource source(aBuffer);
  cMshCursor cur(source);
  if (ReadAnimationFields(cur, apAnimation)) return true;
  LogRefused(aBuffer.GetFilePath(), apAnimation->GetName(), cur);
  return false;
}

// Reads from the buffer's current position, which must be just past the header. Callers that have
// not checked the header themselves should use ReadMesh.
bool cMeshReaderMSH::ReadMeshBody(cBinaryBuffer& aBuffer, cMesh* apMesh, bool* apBroken) {
  if (apMesh == nullptr) return NoMesh();
  cMshBufferSource source(aBuffer);
  cMshCursor cur(source);
  if (ReadBody(cur, apMesh, mVertexBufferCreator, apBroken, mOnSubMesh, mOnSubMeshesRead)) return true;
  LogRefused(aBuffer.GetFilePath(), apMesh->GetName(), cur);
  return false;
}

}  // namespace vyke
