#pragma once

// iVertexBuffer: vertex data as typed element arrays plus a 32-bit index list, kept on the CPU
// side and uploaded by the device's implementation. The device creates buffers; their users own them.

#include <cstdint>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iLowLevelGraphics;

enum eVertexBufferElement : int {
  eVertexBufferElement_Normal = 0,
  eVertexBufferElement_Position = 1,
  eVertexBufferElement_Color0 = 2,
  eVertexBufferElement_Color1 = 3,
  eVertexBufferElement_Tangent = 4,
  eVertexBufferElement_BoneIndices = 5,
  eVertexBufferElement_BoneWeight = 6,
  eVertexBufferElement_TexCoord0 = 7,
  eVertexBufferElement_TexCoord1 = 8,
  eVertexBufferElement_TexCoord2 = 9,
  eVertexBufferElement_TexCoord3 = 10,
  eVertexBufferElement_TexCoord4 = 11,
  eVertexBufferElement_TexCoord5 = 12,
  eVertexBufferElement_TexCoord6 = 13,
  eVertexBufferElement_TexCoord7 = 14,
  eVertexBufferElement_TexCoord8 = 15,
  eVertexBufferElement_LastEnum = 16,
};

enum eVertexBufferElementFormat : int {
  eVertexBufferElementFormat_Float = 0,
  eVertexBufferElementFormat_Int = 1,
  eVertexBufferElementFormat_Byte = 2,
  eVertexBufferElementFormat_LastEnum = 3,
};

enum eVertexBufferType : int {
  eVertexBufferType_Array = 0,
  eVertexBufferType_BufferObject = 1,
  eVertexBufferType_LastEnum = 2,
};

enum eVertexBufferUsage : int {
  eVertexBufferUsage_Static = 0,
  eVertexBufferUsage_Dynamic = 1,
  eVertexBufferUsage_Stream = 2,
  eVertexBufferUsage_LastEnum = 3,
};

// LastEnum passed to a draw stands for the buffer's own draw type.
enum eVertexBufferDrawType : int {
  eVertexBufferDrawType_Tri = 0,
  eVertexBufferDrawType_TriStrip = 1,
  eVertexBufferDrawType_TriFan = 2,
  eVertexBufferDrawType_Quad = 3,
  eVertexBufferDrawType_QuadStrip = 4,
  eVertexBufferDrawType_Line = 5,
  eVertexBufferDrawType_LineLoop = 6,
  eVertexBufferDrawType_LineStrip = 7,
  eVertexBufferDrawType_Point = 8,
  eVertexBufferDrawType_Patch = 9,
  eVertexBufferDrawType_LastEnum = 10,
};

using tVertexCompileFlag = unsigned int;
enum eVertexCompileFlag : tVertexCompileFlag {
  eVertexCompileFlag_CreateTangents = 0x1,
};

// Element bit of a type; Tangent/TexCoord1, BoneIndices/TexCoord2 and BoneWeight/TexCoord3 share one.
// 0 for values outside the enumeration.
int GetElementBit(int alElement);
// Bytes per component: 4 for float and int, 1 for byte, 0 otherwise.
int GetVertexElementFormatSize(int alFormat);

// While on, compiled buffers keep their CPU copies (the editor and the mesh copier turn it on).
extern bool gbKeepVertexCpuData;
// Bytes held by compiled buffers, raised by Compile and lowered by their destructors. Main thread only.
extern int64_t glVertexBufferMemorySize;

// The building, drawing and copying operations have do-nothing defaults so that a reading-only
// implementation need not carry them; the GL kinds override all of them.
class iVertexBuffer : public iScriptableBaseClass {
 public:
  // Every element bit, 0x1 to 0x1000.
  static constexpr int kAllElementBits = 0x1FFF;

  iVertexBuffer(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                eVertexBufferUsage aUsage, bool abReleaseCpuData, int alReserveVertexNum, int alReserveIndexNum);
  // A buffer without a device, for implementations that never reach the GPU.
  explicit iVertexBuffer(bool abReleaseCpuData)
      : iVertexBuffer(nullptr, eVertexBufferType_Array, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static,
                      abReleaseCpuData, 0, 0) {}

  tString GetScriptableClassName() const override { return "iVertexBuffer"; }

  // ---- Building ----
  virtual void CreateElementArray(eVertexBufferElement, eVertexBufferElementFormat, int /*alElementNum*/,
                                  int /*alProgramVarIndex*/ = 0) {}
  virtual void AddVertexVec2f(eVertexBufferElement, const float*) {}
  virtual void AddVertexVec3f(eVertexBufferElement, const float*) {}
  virtual void AddVertexVec3fWithW(eVertexBufferElement, const float*, float) {}
  virtual void AddVertexColor(eVertexBufferElement, const cColor&) {}
  virtual void AddIndex(uint32_t) {}
  virtual bool Compile(tVertexCompileFlag, bool /*abComputePlane*/ = false, bool /*abComputeAABB*/ = false) {
    return false;
  }
  // Compile(0) in parts: each call uploads about alMaxBytes of the data (a vertex row at least)
  // and answers whether the buffer is compiled. The buffer is not drawn or changed in between.
  // Buffers that cannot upload in parts compile whole at the first call.
  virtual bool CompilePart(int64_t /*alMaxBytes*/) { return Compile(0); }
  // Limits of -1 mean everything.
  virtual void UpdateData(int /*alElementMask*/, bool /*abIndices*/, int /*alVertexLimit*/ = -1,
                          int /*alIndexLimit*/ = -1) {}

  // ---- Editing ----
  virtual void DoublePositions(bool /*abUpdateNow*/) {}
  virtual void Transform(const cMatrixf&) {}
  virtual void MultiplyElementData(eVertexBufferElement, const float* /*apFactors*/, int /*alFactorNum*/) {}

  virtual void DestroyCpuData() = 0;
  // Restores the CPU copies of the elements in the mask (and the indices) from the GPU.
  virtual void ReadBackGpuData(int alElementMask, bool abIndices) = 0;

  // ---- Drawing; a negative count draws the elements-to-draw count or all indices ----
  virtual void Draw(eVertexBufferDrawType = eVertexBufferDrawType_LastEnum, int /*alFirstIndex*/ = 0,
                    int /*alCount*/ = -1) {}
  virtual void DrawIndices(const uint32_t* /*apIndices*/, eVertexBufferDrawType, int /*alFirstIndex*/,
                           int /*alCount*/) {}
  virtual void DrawInstanced(int /*alInstances*/, eVertexBufferDrawType = eVertexBufferDrawType_LastEnum,
                             int /*alFirstIndex*/ = 0, int /*alCount*/ = -1) {}
  virtual void DrawIndicesInstanced(const uint32_t* /*apIndices*/, int /*alInstances*/, eVertexBufferDrawType,
                                    int /*alFirstIndex*/, int /*alCount*/) {}
  virtual void Bind() {}
  virtual void UnBindArrays() {}

  // A mask of -1 copies every element; first 0 and count -1 copy all indices. The caller owns the copy.
  virtual iVertexBuffer* CreateCopy(eVertexBufferType, eVertexBufferUsage, bool /*abReleaseCpuData*/,
                                    int /*alElementMask*/, int /*alFirstIndex*/ = 0, int /*alIndexNum*/ = -1) {
    return nullptr;
  }

  // ---- Reading ----
  // Components per vertex; 0 when the element is absent.
  virtual int GetElementNum(eVertexBufferElement aElement) = 0;
  // The element's format; 4 when the element is absent.
  virtual int GetElementFormat(eVertexBufferElement) { return 4; }
  virtual int GetElementProgramVarIndex(eVertexBufferElement) { return 0; }
  virtual float* GetFloatArray(eVertexBufferElement aElement) = 0;
  virtual int* GetIntArray(eVertexBufferElement) { return nullptr; }
  virtual unsigned char* GetByteArray(eVertexBufferElement) { return nullptr; }
  virtual uint32_t* GetIndices() = 0;
  virtual int GetVertexNum() = 0;
  virtual int GetIndexNum() = 0;
  // New values are 0.
  virtual void ResizeArray(eVertexBufferElement, int /*alValueNum*/) {}
  virtual void ResizeIndices(int /*alIndexNum*/) {}
  // As the two above, for a caller that writes every value straight afterwards (a file reader):
  // new values may be left uncleared, so that large arrays are written once.
  virtual void ResizeArrayForOverwrite(eVertexBufferElement aElement, int alValueNum) {
    ResizeArray(aElement, alValueNum);
  }
  virtual void ResizeIndicesForOverwrite(int alIndexNum) { ResizeIndices(alIndexNum); }

  // Brackets every read of the arrays after compiling.
  void EnsureCpuData() { ReadBackGpuData(kAllElementBits, true); }
  void DestroyCpuDataIfEnabled() {
    if (mbReleaseCpuData) DestroyCpuData();
  }

  // Min and max of the positions. False, leaving the box as it was, without positions (logged)
  // or without vertices.
  bool ComputeAABB();
  // Triangle lists only: planar when every face normal is within a dot of 0.95 of the first;
  // the plane's normal is their average, its point the average vertex. A buffer without whole
  // triangles has no plane.
  bool ComputePlane();

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  eVertexBufferType GetVertexBufferType() const { return mType; }
  eVertexBufferDrawType GetDrawType() const { return mDrawType; }
  eVertexBufferUsage GetUsage() const { return mUsageType; }
  bool GetReleaseCpuData() const { return mbReleaseCpuData; }
  int GetElementMask() const { return mlElementFlags; }
  void SetElementNumToDraw(int alNum) { mlElementNum = alNum; }
  int GetElementNumToDraw() const { return mlElementNum; }
  bool IsCompiled() const { return mbCompiled; }
  bool IsCpuDataReleased() const { return mbCpuDataReleased; }
  int64_t GetMemorySize() const { return mlMemorySize; }
  bool IsPlanar() const { return mbHasPlane; }
  const cVector3f& GetPlaneNormal() const { return mvPlaneNormal; }
  const cVector3f& GetPlanePosition() const { return mvPlanePoint; }
  const cVector3f& GetAABBMin() const { return mvMin; }
  const cVector3f& GetAABBMax() const { return mvMax; }

  // Sub-meshes sharing a merged buffer count as its users. A buffer made for one sub-mesh
  // starts at 0; DecUserCount answers true when the caller was the last and deletes it.
  void IncUserCount() { ++mlUserCount; }
  bool DecUserCount() { return --mlUserCount <= 0; }
  int GetUserCount() const { return mlUserCount; }

 protected:
  int mlUserCount = 0;
  iLowLevelGraphics* mpLowLevelGraphics;
  eVertexBufferType mType;
  eVertexBufferDrawType mDrawType;
  eVertexBufferUsage mUsageType;
  bool mbReleaseCpuData;
  int mlReservedVertices;
  int mlReservedIndices;
  int mlElementFlags = 0;
  int mlElementNum = -1;
  bool mbCompiled = false;
  bool mbCpuDataReleased = false;
  int64_t mlMemorySize = 0;

  bool mbHasPlane = false;
  cVector3f mvPlaneNormal = cVector3f(0, 0, 0);
  cVector3f mvPlanePoint = cVector3f(0, 0, 0);
  cVector3f mvMin = cVector3f(0, 0, 0);
  cVector3f mvMax = cVector3f(0, 0, 0);
};

}  // namespace vyke
