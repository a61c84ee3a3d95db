/*
 * Packs an import result into a flat byte stream and unpacks it again, so that a scene can cross
 * the pipe from the forked importer child to its parent. A stream is a magic number and version,
 * the import flag, error and warnings, the scene if there is one, and an end mark. No field is
 * tagged, so writer and reader must go through the same fields in the same order. The reader
 * remembers its first failure and hands out zeros from then on, which lets the scene code read
 * straight through and leave the verdict to the end.
 */
#include "engine/backends/assimp/FbxSceneRecords.h"

#include "engine/system/BinaryBuffer.h"

namespace vyke {

namespace {

// Integers go out in the machine's own byte order, which holds because both ends of the pipe run
// on the same machine. The quoted text is how the bytes lie in a little-endian stream.
constexpr uint32_t kMagic = 0x53464B56;  // "VKFS"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kEndMark = 0x21444E45;  // "END!"

// Appends values to a buffer it does not own. Each method here has a twin of the same name in
// cReader that must take back exactly the bytes written.
class cWriter {
 public:
  explicit cWriter(cBinaryBuffer& aBuffer) : mBuffer(aBuffer) {}

  void U32(uint32_t alX) { mBuffer.AddData(&alX, sizeof(alX)); }
  void I32(int32_t alX) { mBuffer.AddData(&alX, sizeof(alX)); }
  void I64(int64_t alX) { mBuffer.AddData(&alX, sizeof(alX)); }
  void F32(float afX) { mBuffer.AddData(&afX, sizeof(afX)); }
  void F64(double afX) { mBuffer.AddData(&afX, sizeof(afX)); }
  void Bool(bool abX) { mBuffer.AddBool(abX); }
  // The length goes first and no terminator follows: "abc" takes 4 + 3 = 7 bytes, an empty string
  // just the 4 of its length.
  void String(const tString& asX) {
    U32(static_cast<uint32_t>(asX.size()));
    mBuffer.AddData(asX.data(), asX.size());
  }
  void Vec3(const cVector3f& av) {
    F32(av.x);
    F32(av.y);
    F32(av.z);
  }
  void Vec2(const cVector2f& av) {
    F32(av.x);
    F32(av.y);
  }
  void Quat(const cQuaternion& aq) {
    F32(aq.w);
    Vec3(aq.v);
  }
  void Matrix(const cMatrixf& am) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) F32(am.m[i][j]);
  }
  // Writes the element count, then each element through the callback, which may write nested
  // arrays the same way.
  template <class T, class F>
  void Array(const std::vector<T>& av, F&& aWriteOne) {
    U32(static_cast<uint32_t>(av.size()));
    for (const T& x : av) aWriteOne(x);
  }
  void Ints(const std::vector<int>& av) {
    Array(av, [this](int x) { I32(x); });
  }

 private:
  cBinaryBuffer& mBuffer;
};

// Reads from the buffer's current position, so the caller must rewind a freshly filled buffer
// first. Once mbOk is false it stays false, and Raw no longer touches the buffer.
class cReader {
 public:
  explicit cReader(cBinaryBuffer& aBuffer) : mBuffer(aBuffer) {}

  bool Ok() const { return mbOk; }
  void Fail() { mbOk = false; }
  bool AtEnd() const { return mBuffer.GetPos() == mBuffer.GetSize(); }

  uint32_t U32() { return Raw<uint32_t>(); }
  int32_t I32() { return Raw<int32_t>(); }
  int64_t I64() { return Raw<int64_t>(); }
  float F32() { return Raw<float>(); }
  double F64() { return Raw<double>(); }
  // Taken as a byte first, since a bool holding anything but 0 or 1 would be undefined; such a
  // byte fails the stream.
  bool Bool() {
    const uint8_t l = Raw<uint8_t>();
    if (l > 1) mbOk = false;
    return l == 1;
  }
  tString String() {
    // The length is checked against the bytes left before the string is allocated, so a corrupt
    // length cannot ask for gigabytes.
    const size_t lSize = Count(1);
    tString s(lSize, '\0');
    if (lSize > 0 && !mBuffer.GetData(s.data(), lSize)) mbOk = false;
    return mbOk ? s : tString();
  }
  cVector3f Vec3() {
    // Separate declarators run left to right. As constructor arguments the three reads could run
    // in any order and swap the components.
    const float x = F32(), y = F32(), z = F32();
    return cVector3f(x, y, z);
  }
  cVector2f Vec2() {
    const float x = F32(), y = F32();
    return cVector2f(x, y);
  }
  cQuaternion Quat() {
    const float w = F32();
    const cVector3f v = Vec3();
    return cQuaternion(w, v.x, v.y, v.z);
  }
  cMatrixf Matrix() {
    cMatrixf m;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = F32();
    return m;
  }
  // A count of elements of at least alMinBytes each; more than the rest could hold fails.
  size_t Count(size_t alMinBytes) {
    const uint32_t lCount = U32();
    if (!mbOk) return 0;
    const uint64_t lLeft = mBuffer.GetSize() - mBuffer.GetPos();
    // Multiplied in 64 bits so a large count cannot wrap. With 30 bytes left, 3 elements of at
    // least 12 bytes need 36 and fail, while 2 need 24 and pass.
    if (static_cast<uint64_t>(lCount) * alMinBytes > lLeft) {
      mbOk = false;
      return 0;
    }
    return lCount;
  }
  // alMinBytes is a lower bound that only limits the reserve; elements with strings or arrays may
  // take more. The loop stops at the first failure and the list is emptied, so no half-read
  // element stays in it.
  template <class T, class F>
  void Array(std::vector<T>& av, size_t alMinBytes, F&& aReadOne) {
    const size_t lCount = Count(alMinBytes);
    av.clear();
    av.reserve(lCount);
    for (size_t i = 0; i < lCount && mbOk; ++i) av.push_back(aReadOne());
    if (!mbOk) av.clear();
  }
  void Ints(std::vector<int>& av) {
    Array(av, 4, [this] { return I32(); });
  }

 private:
  // The one place where plain values leave the buffer. A short read gives zero and marks the
  // stream failed.
  template <class T>
  T Raw() {
    T x{};
    if (!mbOk || !mBuffer.GetData(&x, sizeof(x))) {
      mbOk = false;
      return T{};
    }
    return x;
  }

  cBinaryBuffer& mBuffer;
  bool mbOk = true;
};

// The smallest encoded size of each record, so counts are checked before anything is reserved.
constexpr size_t kMinNode = 4 + 4 + 4 + 1 + 4 + 4 + 12 + 16 + 12 + 36;
// Seven array counts, all of them zero in an empty mesh.
constexpr size_t kMinMesh = 7 * 4;
// Link node, a matrix of 16 floats, and two counts: 76 bytes. A field added to a record must be
// added to its sum too; a sum that is too large would refuse valid streams.
constexpr size_t kMinCluster = 4 + 64 + 4 + 4;
constexpr size_t kMinMaterial = 4 + 4 + 4;
constexpr size_t kMinStack = 4 + 1 + 8 + 8 + 4;
// The node index and the counts of the four key lists.
constexpr size_t kMinCurves = 4 + 4 * 4;

// The order of the calls is the format. A change here needs the same change in ReadScene.
void WriteScene(cWriter& w, const cFbxScene& aScene) {
  w.Array(aScene.mvNodes, [&](const cFbxNode& n) {
    w.String(n.msName);
    w.I32(n.mlParent);
    w.Ints(n.mvChildren);
    w.Bool(n.mbSkeleton);
    w.I32(n.mlMesh);
    w.Ints(n.mvMaterials);
    w.Vec3(n.mvTranslation);
    w.Quat(n.mqRotation);
    w.Vec3(n.mvScaling);
    w.Vec3(n.mvGeometricTranslation);
    w.Vec3(n.mvGeometricRotation);
    w.Vec3(n.mvGeometricScaling);
  });
  w.Array(aScene.mvMeshes, [&](const cFbxMesh& m) {
    w.Array(m.mvControlPoints, [&](const cVector3f& v) { w.Vec3(v); });
    w.Ints(m.mvPolygonSizes);
    w.Ints(m.mvPolygonVertices);
    w.Array(m.mvNormals, [&](const cVector3f& v) { w.Vec3(v); });
    w.Array(m.mvUVs, [&](const cVector2f& v) { w.Vec2(v); });
    w.Ints(m.mvMaterialIndices);
    w.Array(m.mvSkins, [&](const cFbxSkin& s) {
      w.Array(s.mvClusters, [&](const cFbxCluster& c) {
        // Signed, so an index of -1 comes back as -1.
        w.I32(c.mlLinkNode);
        w.Matrix(c.m_mtxTransformLink);
        w.Ints(c.mvControlPoints);
        w.Array(c.mvWeights, [&](double f) { w.F64(f); });
      });
    });
  });
  w.Array(aScene.mvMaterials, [&](const cFbxMaterial& m) {
    w.String(m.msName);
    w.I32(static_cast<int32_t>(m.mDiffuse));
    w.String(m.msDiffuseFile);
  });
  w.Array(aScene.mvStacks, [&](const cFbxAnimStack& s) {
    w.String(s.msName);
    w.Bool(s.mbHasTakeInfo);
    w.I64(s.mlStart);
    w.I64(s.mlStop);
    w.Array(s.mvCurves, [&](const cFbxNodeCurves& c) {
      w.I32(c.mlNode);
      w.Array(c.mvTranslation, [&](const tFbxKey<cVector3f>& k) {
        w.I64(k.mlTime);
        w.Vec3(k.mValue);
      });
      w.Array(c.mvRotation, [&](const tFbxKey<cQuaternion>& k) {
        w.I64(k.mlTime);
        w.Quat(k.mValue);
      });
      w.Array(c.mvScaling, [&](const tFbxKey<cVector3f>& k) {
        w.I64(k.mlTime);
        w.Vec3(k.mValue);
      });
      w.Array(c.mvVisibility, [&](const tFbxKey<float>& k) {
        w.I64(k.mlTime);
        w.F32(k.mValue);
      });
    });
  });
  const cFbxAxisSystem& a = aScene.mAxis;
  for (int l : {a.mlUpAxis, a.mlUpSign, a.mlFrontAxis, a.mlFrontSign, a.mlCoordAxis, a.mlCoordSign}) w.I32(l);
  w.F64(aScene.mfUnitScaleFactor);
}

void ReadScene(cReader& r, cFbxScene& aScene) {
  r.Array(aScene.mvNodes, kMinNode, [&] {
    cFbxNode n;
    n.msName = r.String();
    n.mlParent = r.I32();
    r.Ints(n.mvChildren);
    n.mbSkeleton = r.Bool();
    n.mlMesh = r.I32();
    r.Ints(n.mvMaterials);
    n.mvTranslation = r.Vec3();
    n.mqRotation = r.Quat();
    n.mvScaling = r.Vec3();
    n.mvGeometricTranslation = r.Vec3();
    n.mvGeometricRotation = r.Vec3();
    n.mvGeometricScaling = r.Vec3();
    return n;
  });
  r.Array(aScene.mvMeshes, kMinMesh, [&] {
    cFbxMesh m;
    r.Array(m.mvControlPoints, 12, [&] { return r.Vec3(); });
    r.Ints(m.mvPolygonSizes);
    r.Ints(m.mvPolygonVertices);
    r.Array(m.mvNormals, 12, [&] { return r.Vec3(); });
    r.Array(m.mvUVs, 8, [&] { return r.Vec2(); });
    r.Ints(m.mvMaterialIndices);
    // A skin is at least its cluster count, 4 bytes.
    r.Array(m.mvSkins, 4, [&] {
      cFbxSkin s;
      r.Array(s.mvClusters, kMinCluster, [&] {
        cFbxCluster c;
        c.mlLinkNode = r.I32();
        c.m_mtxTransformLink = r.Matrix();
        r.Ints(c.mvControlPoints);
        r.Array(c.mvWeights, 8, [&] { return r.F64(); });
        return c;
      });
      return s;
    });
    return m;
  });
  r.Array(aScene.mvMaterials, kMinMaterial, [&] {
    cFbxMaterial m;
    m.msName = r.String();
    const int32_t lDiffuse = r.I32();
    // Checked on the integer, so a number outside the enum fails the stream. Reading goes on, but
    // the material list is then emptied and Read returns false.
    if (lDiffuse < static_cast<int32_t>(eFbxTexture::None) || lDiffuse > static_cast<int32_t>(eFbxTexture::Other))
      r.Fail();
    m.mDiffuse = static_cast<eFbxTexture>(lDiffuse);
    m.msDiffuseFile = r.String();
    return m;
  });
  r.Array(aScene.mvStacks, kMinStack, [&] {
    cFbxAnimStack s;
    s.msName = r.String();
    s.mbHasTakeInfo = r.Bool();
    s.mlStart = r.I64();
    s.mlStop = r.I64();
    r.Array(s.mvCurves, kMinCurves, [&] {
      cFbxNodeCurves c;
      c.mlNode = r.I32();
      // A key is an 8-byte time plus its value: 20 bytes with a vector, 24 with a quaternion, 12
      // with a float.
      r.Array(c.mvTranslation, 20, [&] {
        const int64_t l = r.I64();
        return tFbxKey<cVector3f>{l, r.Vec3()};
      });
      r.Array(c.mvRotation, 24, [&] {
        const int64_t l = r.I64();
        return tFbxKey<cQuaternion>{l, r.Quat()};
      });
      r.Array(c.mvScaling, 20, [&] {
        const int64_t l = r.I64();
        return tFbxKey<cVector3f>{l, r.Vec3()};
      });
      r.Array(c.mvVisibility, 12, [&] {
        const int64_t l = r.I64();
        return tFbxKey<float>{l, r.F32()};
      });
      return c;
    });
    return s;
  });
  cFbxAxisSystem& a = aScene.mAxis;
  // Same order as the list in WriteScene.
  for (int* p : {&a.mlUpAxis, &a.mlUpSign, &a.mlFrontAxis, &a.mlFrontSign, &a.mlCoordAxis, &a.mlCoordSign})
    *p = r.I32();
  aScene.mfUnitScaleFactor = r.F64();
}

}  // namespace

void cFbxSceneRecords::Write(const cFbxImportResult& aResult, cBinaryBuffer& aBuffer) {
  cWriter w(aBuffer);
  w.U32(kMagic);
  w.U32(kVersion);
  w.Bool(aResult.mbImported);
  w.String(aResult.msError);
  w.Array(aResult.mvWarnings, [&](const tString& s) { w.String(s); });
  // A failed import sends only its error and warnings; Read looks at the same flag to know whether
  // a scene follows.
  if (aResult.mbImported) WriteScene(w, aResult.mScene);
  w.U32(kEndMark);
}

bool cFbxSceneRecords::Read(cBinaryBuffer& aBuffer, cFbxImportResult& aResult) {
  cReader r(aBuffer);
  // Cleared first, so nothing from an earlier result survives a refused stream.
  aResult = cFbxImportResult();
  if (r.U32() != kMagic || r.U32() != kVersion) return false;
  aResult.mbImported = r.Bool();
  aResult.msError = r.String();
  r.Array(aResult.mvWarnings, 4, [&] { return r.String(); });
  if (aResult.mbImported) ReadScene(r, aResult.mScene);
  // The end mark must be read before the other two tests, as that read can itself fail and moves
  // the position to the end. Bytes after the mark also refuse the stream, and the result is reset
  // so the caller gets no partial scene.
  if (r.U32() != kEndMark || !r.Ok() || !r.AtEnd()) {
    aResult = cFbxImportResult();
    return false;
  }
  return true;
}

}  // namespace vyke
