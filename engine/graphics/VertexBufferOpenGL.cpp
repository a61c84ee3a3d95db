/*
 * Keeps the CPU side of a vertex buffer: one typed array per element and one index list, filled by
 * the Add calls or by resizing and writing through the array pointers. Elements are created first,
 * then filled, then Compile hands the data to SubmitBufferData, adds the buffer's bytes to the
 * global total and may free the arrays. From then on the counts come from numbers saved at
 * release, and the editing and copying methods bracket their work with EnsureCpuData and
 * DestroyCpuDataIfEnabled. The number of vertices is derived from the position array, which
 * DoublePositions makes twice as long, so mbDoublePositions has to be respected wherever that
 * array is walked.
 */
#include "engine/graphics/VertexBufferOpenGL.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The low 32 bits of the address name a buffer in log lines.
int BufferId(const void* apBuffer) {
  // The result is printed with %d, so an address whose low half is 0x80000000 or more shows up as
  // a negative number.
  return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(apBuffer)));
}

// Swapping with an empty temporary gives the memory back at once; clear() would keep the capacity
// allocated.
template <class tVector>
void FreeVector(tVector& avVec) {
  tVector().swap(avVec);
}

}  // namespace

//////////////////////////////////////////////////////////////////////////
// ELEMENT RECORD
//////////////////////////////////////////////////////////////////////////

int64_t cVertexBufferElement::GetArrayLength() const {
  // Counts single values, not vertices or bytes: 100 vertices of 4 floats give 400. The default
  // branch is the byte format, since CreateElementArray refuses formats without a component size.
  switch (mFormat) {
    case eVertexBufferElementFormat_Float: return static_cast<int64_t>(mvFloatArray.size());
    case eVertexBufferElementFormat_Int: return static_cast<int64_t>(mvIntArray.size());
    default: return static_cast<int64_t>(mvByteArray.size());
  }
}

// An empty array yields null, so callers can test the one pointer for both a missing and an empty
// array. The pointer is good until the array is next resized, appended to or freed.
void* cVertexBufferElement::GetData() {
  switch (mFormat) {
    case eVertexBufferElementFormat_Float: return mvFloatArray.empty() ? nullptr : mvFloatArray.data();
    case eVertexBufferElementFormat_Int: return mvIntArray.empty() ? nullptr : mvIntArray.data();
    default: return mvByteArray.empty() ? nullptr : mvByteArray.data();
  }
}

void cVertexBufferElement::Resize(size_t alValueNum, bool abForOverwrite) {
  // The two-argument resize writes zeros into the new values, while the one-argument form leaves
  // their initial state to the vector's own element construction. Values already present are kept
  // in both cases.
  switch (mFormat) {
    case eVertexBufferElementFormat_Float:
      abForOverwrite ? mvFloatArray.resize(alValueNum) : mvFloatArray.resize(alValueNum, 0.0f);
      break;
    case eVertexBufferElementFormat_Int:
      abForOverwrite ? mvIntArray.resize(alValueNum) : mvIntArray.resize(alValueNum, 0);
      break;
    default: abForOverwrite ? mvByteArray.resize(alValueNum) : mvByteArray.resize(alValueNum, 0); break;
  }
}

void cVertexBufferElement::Reserve(size_t alValueNum) {
  switch (mFormat) {
    case eVertexBufferElementFormat_Float: mvFloatArray.reserve(alValueNum); break;
    case eVertexBufferElementFormat_Int: mvIntArray.reserve(alValueNum); break;
    default: mvByteArray.reserve(alValueNum); break;
  }
}

void cVertexBufferElement::FreeArray() {
  // Frees all three arrays without looking at the format; the two that the format does not use are
  // empty anyway.
  FreeVector(mvFloatArray);
  FreeVector(mvIntArray);
  FreeVector(mvByteArray);
}

//////////////////////////////////////////////////////////////////////////
// CONSTRUCTION
//////////////////////////////////////////////////////////////////////////

iVertexBufferOpenGL::iVertexBufferOpenGL(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferType aType,
                                         eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                         bool abReleaseCpuData, int alReserveVertexNum, int alReserveIndexNum)
    : iVertexBuffer(apLowLevelGraphics, aType, aDrawType, aUsage, abReleaseCpuData, alReserveVertexNum,
                    alReserveIndexNum) {
  // A slot of -1 marks a type as absent; any other value is the element's index in mvElements.
  mvElementSlots.fill(-1);
  // Vertex arrays cannot be reserved yet because their component counts are unknown;
  // CreateElementArray does that for each element from mlReservedVertices.
  if (alReserveIndexNum > 0) mvIndexArray.reserve(static_cast<size_t>(alReserveIndexNum));
}

// Takes back exactly what FinishCompile added. A buffer that was never compiled has a size of 0
// and changes nothing.
iVertexBufferOpenGL::~iVertexBufferOpenGL() { glVertexBufferMemorySize -= mlMemorySize; }

// The pointer leads into mvElements, so it must not be held across CreateElementArray, whose
// push_back may move the elements.
cVertexBufferElement* iVertexBufferOpenGL::GetElement(int alType) {
  if (!IsValidType(alType) || mvElementSlots[alType] < 0) return nullptr;
  return &mvElements[static_cast<size_t>(mvElementSlots[alType])];
}

//////////////////////////////////////////////////////////////////////////
// BUILDING
//////////////////////////////////////////////////////////////////////////

void iVertexBufferOpenGL::CreateElementArray(eVertexBufferElement aType, eVertexBufferElementFormat aFormat,
                                             int alElementNum, int alProgramVarIndex) {
  // Checking the type first keeps the slot table from being indexed out of range, and requiring at
  // least one component lets GetVertexNum divide by the component count.
  if (!IsValidType(aType) || GetVertexElementFormatSize(aFormat) == 0 || alElementNum <= 0) {
    Error(eLogLabel_Graphics, "Vertex element of type %d, format %d with %d components is not valid in buffer %d!\n",
          static_cast<int>(aType), static_cast<int>(aFormat), alElementNum, BufferId(this));
    return;
  }
  // Presence is tested by bit rather than by type, so types that share a bit exclude each other:
  // once TexCoord1 exists, a Tangent element is refused, and the other way round.
  const int lBit = GetElementBit(aType);
  if (mlElementFlags & lBit) {
    Error(eLogLabel_Graphics, "Vertex element of type %d already present in buffer %d!\n", static_cast<int>(aType),
          BufferId(this));
    return;
  }
  mlElementFlags |= lBit;

  cVertexBufferElement element;
  element.mType = aType;
  element.mlBit = lBit;
  element.mFormat = aFormat;
  element.mlNum = alElementNum;
  element.mlProgramVarIndex = alProgramVarIndex;
  // The reservation is in values: 4 components for 1000 reserved vertices make room for 4000.
  if (mlReservedVertices > 0)
    element.Reserve(static_cast<size_t>(alElementNum) * static_cast<size_t>(mlReservedVertices));

  // The slot is taken before push_back, while the size still equals the index the new element will
  // get.
  mvElementSlots[aType] = static_cast<int8_t>(mvElements.size());
  mvElements.push_back(std::move(element));
}

void iVertexBufferOpenGL::AppendRaw(cVertexBufferElement* apElement, float afValue) {
  // Int and byte elements receive the float's bit pattern, not its converted value. 1.0f lands in
  // an int array as 0x3F800000 (1065353216), while a float carrying the bits of the integer 7
  // lands as 7 in either kind. Callers that fill integer elements therefore pass integers
  // reinterpreted as floats.
  switch (apElement->mFormat) {
    case eVertexBufferElementFormat_Float: apElement->mvFloatArray.push_back(afValue); break;
    case eVertexBufferElementFormat_Int: apElement->mvIntArray.push_back(std::bit_cast<int32_t>(afValue)); break;
    default:
      apElement->mvByteArray.push_back(static_cast<unsigned char>(std::bit_cast<uint32_t>(afValue) & 0xFFu));
      break;
  }
}

// Shared entry check of the AddVertex methods: a missing element or a null value pointer is logged
// and answered with null, on which they return without appending anything.
cVertexBufferElement* iVertexBufferOpenGL::GetElementToAddTo(eVertexBufferElement aElement, bool abHaveValues) {
  cVertexBufferElement* pElement = GetElement(aElement);
  if (pElement == nullptr || !abHaveValues) {
    Error(eLogLabel_Graphics, "Adding values to missing vertex element %d in buffer %d!\n",
          static_cast<int>(aElement), BufferId(this));
    return nullptr;
  }
  // The saved count describes an array that has been released, so it is dropped as soon as new
  // values go in. AddIndex does the same for the indices.
  pElement->mlSavedCount = 0;
  return pElement;
}

// Appends two values whatever the element's component count, so the element should have been
// created with 2.
void iVertexBufferOpenGL::AddVertexVec2f(eVertexBufferElement aElement, const float* apVec) {
  cVertexBufferElement* pElement = GetElementToAddTo(aElement, apVec != nullptr);
  if (pElement == nullptr) return;
  AppendRaw(pElement, apVec[0]);
  AppendRaw(pElement, apVec[1]);
}

void iVertexBufferOpenGL::AddVertexVec3f(eVertexBufferElement aElement, const float* apVec) {
  cVertexBufferElement* pElement = GetElementToAddTo(aElement, apVec != nullptr);
  if (pElement == nullptr) return;
  AppendRaw(pElement, apVec[0]);
  AppendRaw(pElement, apVec[1]);
  // The component count decides how much is written: 2 components take x and y, 3 take x, y and z,
  // and 4 take x, y, z and a w of 1.
  if (pElement->mlNum > 2) AppendRaw(pElement, apVec[2]);
  if (pElement->mlNum >= 4) AppendRaw(pElement, 1.0f);
}

// Writes four values without consulting the component count, so it suits elements of 4 components;
// with any other count the later vertices would be out of step.
void iVertexBufferOpenGL::AddVertexVec3fWithW(eVertexBufferElement aElement, const float* apVec, float afW) {
  cVertexBufferElement* pElement = GetElementToAddTo(aElement, apVec != nullptr);
  if (pElement == nullptr) return;
  AppendRaw(pElement, apVec[0]);
  AppendRaw(pElement, apVec[1]);
  AppendRaw(pElement, apVec[2]);
  AppendRaw(pElement, afW);
}

void iVertexBufferOpenGL::AddVertexColor(eVertexBufferElement aElement, const cColor& aColor) {
  cVertexBufferElement* pElement = GetElementToAddTo(aElement, true);
  if (pElement == nullptr) return;
  // Four channels are written for each color, so a color element needs 4 components to keep one
  // color per vertex.
  const float vValues[4] = {aColor.r, aColor.g, aColor.b, aColor.a};
  if (pElement->mFormat == eVertexBufferElementFormat_Float) {
    pElement->mvFloatArray.insert(pElement->mvFloatArray.end(), vValues, vValues + 4);
  } else if (pElement->mFormat == eVertexBufferElementFormat_Byte) {
    for (float fValue : vValues) {
      // Adding 2^23 leaves the value rounded to the nearest integer in the low mantissa bits.
      const float fShifted = fValue * 255.0f + 8388608.0f;
      // For example 1.0 becomes 8388863, whose low byte is 255, and 0.5 gives 127.5, which rounds
      // to the even 128. Channels are expected within 0 to 1, as just the low eight bits survive.
      pElement->mvByteArray.push_back(static_cast<unsigned char>(std::bit_cast<uint32_t>(fShifted) & 0xFFu));
    }
  }
}

void iVertexBufferOpenGL::AddIndex(uint32_t alIndex) {
  mvIndexArray.push_back(alIndex);
  // A nonzero saved number takes precedence in GetIndexNum, so it has to be reset for the list's
  // real size to count again.
  mlSavedIndexNum = 0;
}

//////////////////////////////////////////////////////////////////////////
// COMPILING AND RELEASING
//////////////////////////////////////////////////////////////////////////

bool iVertexBufferOpenGL::Compile(tVertexCompileFlag aFlags, bool abComputePlane, bool abComputeAABB) {
  if (aFlags & eVertexCompileFlag_CreateTangents) {
    // If the buffer already has tangents, this call logs an error and changes nothing, and the
    // existing element is filled anew below. The element pointers are fetched after it because
    // adding an element may move the others.
    CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4, 0);
    cVertexBufferElement* pTangent = GetElement(eVertexBufferElement_Tangent);
    cVertexBufferElement* pPos = GetElement(eVertexBufferElement_Position);
    cVertexBufferElement* pTex = GetElement(eVertexBufferElement_TexCoord0);
    float* pNormals = GetFloatArray(eVertexBufferElement_Normal);
    // TexCoord1 takes the tangent's bit, and tangents need positions, normals and coordinates.
    if (pTangent == nullptr || pPos == nullptr || pTex == nullptr || pNormals == nullptr ||
        pTangent->mFormat != eVertexBufferElementFormat_Float) {
      Error(eLogLabel_Graphics, "Cannot create tangents in buffer %d: it needs positions, normals, TexCoord0 and no "
            "TexCoord1!\n", BufferId(this));
      return false;
    }
    const int lVertexNum = GetVertexNum();
    // The array gets its full length first, as GenerateTangents writes through a plain pointer;
    // that pointer is fetched after the resize because resizing may reallocate.
    ResizeArray(eVertexBufferElement_Tangent, lVertexNum * 4);
    cMath::GenerateTangents(GetFloatArray(eVertexBufferElement_Tangent), GetIndices(), GetIndexNum(),
                            GetFloatArray(eVertexBufferElement_Position), pPos->mlNum,
                            GetFloatArray(eVertexBufferElement_TexCoord0), pTex->mlNum, pNormals, lVertexNum);
  }

  SubmitBufferData();

  // Plane and box are computed from the CPU arrays, so they have to come before FinishCompile,
  // which may free those arrays.
  if (abComputePlane) ComputePlane();
  if (abComputeAABB) ComputeAABB();
  FinishCompile();
  return true;
}

void iVertexBufferOpenGL::FinishCompile() {
  // Must be set before the release at the end of this method, since DestroyCpuData refuses to free
  // a buffer that is not compiled.
  mbCompiled = true;
  mbSizesChanged = false;

  // A recompile replaces this buffer's share of the total rather than adding to it again.
  glVertexBufferMemorySize -= mlMemorySize;
  // Indices count 4 bytes each. A buffer with 300 indices and 100 vertices of 4 floats comes to
  // 1200 + 1600 = 2800 bytes.
  mlMemorySize = static_cast<int64_t>(GetIndexNum()) * 4;
  for (const cVertexBufferElement& element : mvElements)
    mlMemorySize += element.GetValueNum() * element.GetComponentSize();
  glVertexBufferMemorySize += mlMemorySize;

  if (mbReleaseCpuData) DestroyCpuData();
}

void iVertexBufferOpenGL::DestroyCpuData() {
  // The arrays stay when they are globally kept, when the buffer is not compiled and they may be
  // the sole copy, and for the Array type. A buffer already released has nothing left to free.
  if (gbKeepVertexCpuData || !mbCompiled || mType == eVertexBufferType_Array || mbCpuDataReleased) return;
  for (cVertexBufferElement& element : mvElements) {
    // The counts are saved before the arrays go, so that the buffer can still report its sizes
    // afterwards; GetIndexNum reads the saved number as long as it is not 0.
    element.mlSavedCount = element.GetValueNum();
    element.FreeArray();
  }
  mlSavedIndexNum = GetIndexNum();
  FreeVector(mvIndexArray);
  mbCpuDataReleased = true;
}

//////////////////////////////////////////////////////////////////////////
// EDITING
//////////////////////////////////////////////////////////////////////////

void iVertexBufferOpenGL::DoublePositions(bool abUpdateNow) {
  // Appends a second copy of every position with w = 0 behind the originals, in the same vertex
  // order, so the copy of vertex i sits at vertex count + i. Three vertices grow from 12 floats to
  // 24.
  EnsureCpuData();
  cVertexBufferElement* pPos = GetElement(eVertexBufferElement_Position);
  // The copies are written four floats per vertex, so other layouts would be mixed up.
  if (pPos == nullptr || pPos->mFormat != eVertexBufferElementFormat_Float || pPos->mlNum != 4 ||
      mbDoublePositions) {
    Error(eLogLabel_Graphics, "Cannot double the positions of buffer %d: it needs 4 float components, once!\n",
          BufferId(this));
    // The early exits release the arrays too; otherwise a failed call would leave restored CPU
    // copies behind in a buffer meant to drop them.
    DestroyCpuDataIfEnabled();
    return;
  }

  auto& vPos = pPos->mvFloatArray;
  const size_t lNum = vPos.size();
  vPos.reserve(lNum * 2);
  // The bound uses the length taken before the loop, so the appended copies are not themselves
  // copied.
  for (size_t i = 0; i < lNum / 4; ++i) {
    const float fX = vPos[i * 4], fY = vPos[i * 4 + 1], fZ = vPos[i * 4 + 2];
    vPos.push_back(fX);
    vPos.push_back(fY);
    vPos.push_back(fZ);
    vPos.push_back(0.0f);
  }
  // From here on GetVertexNum halves the position count: 24 floats of 4 components make 6 rows and
  // still 3 vertices.
  mbDoublePositions = true;
  if (abUpdateNow) UpdateData(GetElementBit(eVertexBufferElement_Position), false, -1, -1);
  DestroyCpuDataIfEnabled();
}

namespace {

// Turns the direction held in the first three floats by the matrix and normalises it.
void RotateDirection(const cMatrixf& a_mtxRotation, float* apDir) {
  cVector3f vDir = cMath::MatrixMul3x3(a_mtxRotation, cVector3f(apDir[0], apDir[1], apDir[2]));
  vDir.Normalize();
  apDir[0] = vDir.x;
  apDir[1] = vDir.y;
  apDir[2] = vDir.z;
}

}  // namespace

void iVertexBufferOpenGL::Transform(const cMatrixf& a_mtxTransform) {
  EnsureCpuData();
  float* pPos = GetFloatArray(eVertexBufferElement_Position);
  const int lPosStride = GetElementNum(eVertexBufferElement_Position);
  if (pPos == nullptr || lPosStride < 3) {
    Error(eLogLabel_Graphics, "Cannot transform buffer %d: it has no positions of 3 or more floats!\n",
          BufferId(this));
    DestroyCpuDataIfEnabled();
    return;
  }
  // Normals and tangents are optional: one that is absent or has fewer than 3 components leaves
  // its pointer null and is skipped, while missing positions end the call.
  const int lNormalStride = GetElementNum(eVertexBufferElement_Normal);
  const int lTangentStride = GetElementNum(eVertexBufferElement_Tangent);
  float* pNormals = lNormalStride >= 3 ? GetFloatArray(eVertexBufferElement_Normal) : nullptr;
  float* pTangents = lTangentStride >= 3 ? GetFloatArray(eVertexBufferElement_Tangent) : nullptr;

  // Directions must not be moved, so translation and the bottom row are cleared, leaving the
  // rotation and scale part.
  cMatrixf mtxRot = a_mtxTransform;
  mtxRot.SetTranslation(cVector3f(0, 0, 0));
  mtxRot.m[3][0] = mtxRot.m[3][1] = mtxRot.m[3][2] = 0.0f;
  mtxRot.m[3][3] = 1.0f;
  // Normals need the inverse transpose to stay perpendicular under uneven scale. With x scaled by
  // 2, the normal (1, 1, 0) turns to (0.5, 1, 0) before normalising, whereas tangents follow the
  // surface and use mtxRot itself. The 3x3 part has to be invertible.
  const cMatrixf mtxNormal = cMath::MatrixInverse(mtxRot).GetTranspose();

  const int lVertexNum = GetVertexNum();
  for (int i = 0; i < lVertexNum; ++i) {
    float* pV = pPos + static_cast<size_t>(i) * lPosStride;
    const cVector3f vPos = cMath::MatrixMul(a_mtxTransform, cVector3f(pV[0], pV[1], pV[2]));
    pV[0] = vPos.x;
    pV[1] = vPos.y;
    pV[2] = vPos.z;
    // The w = 0 copies must keep matching their originals, so the moved position is written there
    // as well; the w of both rows stays untouched.
    if (mbDoublePositions) {
      float* pCopy = pPos + (static_cast<size_t>(lVertexNum) + i) * lPosStride;
      pCopy[0] = vPos.x;
      pCopy[1] = vPos.y;
      pCopy[2] = vPos.z;
    }

    // Just the first three components are rewritten, so a fourth one, such as the w of a tangent,
    // keeps its value.
    if (pNormals) RotateDirection(mtxNormal, pNormals + static_cast<size_t>(i) * lNormalStride);
    if (pTangents) RotateDirection(mtxRot, pTangents + static_cast<size_t>(i) * lTangentStride);
  }

  // Uploads just the elements that were changed, and does so before the CPU arrays may be
  // released.
  int lMask = GetElementBit(eVertexBufferElement_Position);
  if (pNormals) lMask |= GetElementBit(eVertexBufferElement_Normal);
  if (pTangents) lMask |= GetElementBit(eVertexBufferElement_Tangent);
  UpdateData(lMask, false, -1, -1);
  DestroyCpuDataIfEnabled();
}

void iVertexBufferOpenGL::MultiplyElementData(eVertexBufferElement aElement, const float* apFactors,
                                              int alFactorNum) {
  EnsureCpuData();
  cVertexBufferElement* pElement = GetElement(aElement);
  if (pElement && apFactors && alFactorNum > 0) {
    // Values are scaled as floats; a byte array holds only a quarter as many.
    const int64_t lArrayFloats = pElement->GetArrayLength() * pElement->GetComponentSize() / 4;
    // The smaller count keeps the loop inside the array. A byte element of 4 components with 100
    // vertices asks for 400 values, but its 400 bytes hold 100 floats, so 100 are scaled.
    const int64_t lNum = std::min<int64_t>(static_cast<int64_t>(pElement->mlNum) * GetVertexNum(), lArrayFloats);
    float* pValues = static_cast<float*>(pElement->GetData());
    // The factors repeat along the array: with 4 factors, value 5 is multiplied by factor 1.
    // Passing as many factors as the element has components scales each component by its own
    // factor.
    for (int64_t i = 0; i < lNum; ++i) pValues[i] *= apFactors[i % alFactorNum];
  }
  DestroyCpuDataIfEnabled();
}

//////////////////////////////////////////////////////////////////////////
// COPYING
//////////////////////////////////////////////////////////////////////////

iVertexBuffer* iVertexBufferOpenGL::CreateCopy(eVertexBufferType aType, eVertexBufferUsage aUsage,
                                               bool abReleaseCpuData, int alElementMask, int alFirstIndex,
                                               int alIndexNum) {
  // The index list and the element arrays are read directly below, so they must be back in CPU
  // memory first. Each exit from here on pairs this with DestroyCpuDataIfEnabled.
  EnsureCpuData();
  if (alElementMask == -1) alElementMask = mlElementFlags;

  const int lIndexTotal = GetIndexNum();
  // A whole copy spans all vertices. Without vertices lHigh is -1, and the copy count comes out as
  // 0.
  int lLow = 0, lHigh = GetVertexNum() - 1;
  if (alFirstIndex == 0 && alIndexNum == -1) {
    alIndexNum = lIndexTotal;
  } else {
    // A count of -1 is accepted just together with a first index of 0; any other start needs an
    // explicit positive count that ends within the list.
    if (alFirstIndex < 0 || alIndexNum <= 0 || alFirstIndex + alIndexNum > lIndexTotal) {
      Error(eLogLabel_Graphics, "Cannot copy indices %d to %d of buffer %d, which has %d!\n", alFirstIndex,
            alFirstIndex + alIndexNum - 1, BufferId(this), lIndexTotal);
      DestroyCpuDataIfEnabled();
      return nullptr;
    }
    // A partial copy takes the vertices from the lowest to the highest index used, including
    // unused ones in between. Indices 10, 12, 11 give low 10 and high 12, hence 3 vertices.
    auto range = std::minmax_element(mvIndexArray.begin() + alFirstIndex,
                                     mvIndexArray.begin() + alFirstIndex + alIndexNum);
    lLow = static_cast<int>(*range.first);
    lHigh = static_cast<int>(*range.second);
  }
  const int lVertexNum = GetVertexNum();
  if (lHigh >= lVertexNum) {
    Error(eLogLabel_Graphics, "Cannot copy buffer %d: index %d is outside its %d vertices!\n", BufferId(this), lHigh,
          lVertexNum);
    DestroyCpuDataIfEnabled();
    return nullptr;
  }
  const int lCopyNum = std::max(lHigh - lLow + 1, 0);

  iVertexBuffer* pCopy = nullptr;
  // Without a device the buffer makes an empty one of its own kind, which lets CPU-side buffers be
  // copied too.
  if (mpLowLevelGraphics)
    pCopy = mpLowLevelGraphics->CreateVertexBuffer(aType, mDrawType, aUsage, abReleaseCpuData, lCopyNum, alIndexNum);
  else
    pCopy = CreateEmptyOfSameKind(mDrawType, aUsage, abReleaseCpuData, lCopyNum, alIndexNum);
  if (pCopy == nullptr) {
    DestroyCpuDataIfEnabled();
    return nullptr;
  }

  int lMask = alElementMask;
  for (cVertexBufferElement& element : mvElements) {
    if ((element.mlBit & lMask) == 0) continue;
    const eVertexBufferElement type = static_cast<eVertexBufferElement>(element.mType);
    pCopy->CreateElementArray(type, static_cast<eVertexBufferElementFormat>(element.mFormat), element.mlNum,
                              element.mlProgramVarIndex);
    const size_t lVertexBytes = static_cast<size_t>(element.mlNum) * element.GetComponentSize();
    const size_t lArrayBytes = static_cast<size_t>(element.GetArrayLength()) * element.GetComponentSize();
    // A doubled position array carries its w = 0 copies behind the vertices; they are copied too.
    const bool bDoubled = mbDoublePositions && element.mType == eVertexBufferElement_Position;
    const int lBlocks = bDoubled ? 2 : 1;
    // New values are zero here, so an element whose array is shorter than the vertex range ends in
    // zeros in the copy instead of leftover memory.
    pCopy->ResizeArray(type, lCopyNum * element.mlNum * lBlocks);

    // GetByteArray returns the start of the element's data whatever its format, which lets one
    // memcpy serve floats, ints and bytes.
    auto* pDest = static_cast<unsigned char*>(static_cast<void*>(pCopy->GetByteArray(type)));
    const auto* pSrc = static_cast<const unsigned char*>(element.GetData());
    for (int lBlock = 0; lBlock < lBlocks && pDest && pSrc; ++lBlock) {
      // Block 1 starts a full source vertex count further on, but directly behind block 0 in the
      // copy. With 8 source vertices, low 2, 3 copied and 16 bytes per vertex, the reads start at
      // bytes 32 and 160 and the writes at 0 and 48.
      const size_t lSrcStart = (static_cast<size_t>(lBlock) * lVertexNum + lLow) * lVertexBytes;
      const size_t lWanted = static_cast<size_t>(lCopyNum) * lVertexBytes;
      const size_t lAvailable = lSrcStart < lArrayBytes ? std::min(lWanted, lArrayBytes - lSrcStart) : 0;
      if (lAvailable > 0) std::memcpy(pDest + static_cast<size_t>(lBlock) * lWanted, pSrc + lSrcStart, lAvailable);
    }
    // What remains in the mask after the loop are elements that were asked for but do not exist in
    // this buffer.
    lMask &= ~element.mlBit;
  }

  // Each requested but absent element is created as an empty float array of 1 component, so the
  // copy carries the requested bits. For a bit shared by two types the lower-numbered one is
  // chosen, for instance Tangent before TexCoord1.
  for (int lBit = 1; lBit <= kAllElementBits && lMask != 0; lBit <<= 1) {
    if ((lMask & lBit) == 0) continue;
    int lType = 0;
    for (int i = 0; i < eVertexBufferElement_LastEnum; ++i) {
      if (GetElementBit(i) == lBit) {
        lType = i;
        break;
      }
    }
    pCopy->CreateElementArray(static_cast<eVertexBufferElement>(lType), eVertexBufferElementFormat_Float, 1, 0);
    lMask &= ~lBit;
  }

  pCopy->ResizeIndices(alIndexNum);
  uint32_t* pDestIndices = pCopy->GetIndices();
  // Indices are shifted to the copied range: 10, 12, 11 with low 10 become 0, 2, 1.
  for (int i = 0; i < alIndexNum && pDestIndices; ++i)
    pDestIndices[i] = mvIndexArray[static_cast<size_t>(alFirstIndex + i)] - static_cast<uint32_t>(lLow);

  // The flag has to be set before Compile, so that the copy's GetVertexNum already gives the
  // halved count while compiling.
  if (auto* pCopyGL = dynamic_cast<iVertexBufferOpenGL*>(pCopy)) pCopyGL->mbDoublePositions = mbDoublePositions;
  // Plane and box are computed afresh, since a partial copy can differ from its source. This comes
  // last because compiling may release the copy's arrays.
  pCopy->Compile(0, true, true);
  DestroyCpuDataIfEnabled();
  return pCopy;
}

//////////////////////////////////////////////////////////////////////////
// READING AND RESIZING
//////////////////////////////////////////////////////////////////////////

int iVertexBufferOpenGL::GetElementNum(eVertexBufferElement aElement) {
  const cVertexBufferElement* pElement = GetElement(aElement);
  return pElement ? pElement->mlNum : 0;
}

int iVertexBufferOpenGL::GetElementFormat(eVertexBufferElement aElement) {
  const cVertexBufferElement* pElement = GetElement(aElement);
  // The 4 lies outside the format enumeration, so an absent element cannot be mistaken for a float
  // one, whose format is 0.
  return pElement ? pElement->mFormat : 4;
}

int iVertexBufferOpenGL::GetElementProgramVarIndex(eVertexBufferElement aElement) {
  const cVertexBufferElement* pElement = GetElement(aElement);
  return pElement ? pElement->mlProgramVarIndex : 0;
}

// The format is not checked: an int or byte element comes back as a float pointer to its raw data,
// so callers should know the format. After a release the result is null with a warning until the
// data is restored.
float* iVertexBufferOpenGL::GetFloatArray(eVertexBufferElement aElement) {
  if (mbCpuDataReleased) {
    Warning("Getting float data from destroyed array in vertexbuffer.\n");
    return nullptr;
  }
  cVertexBufferElement* pElement = GetElement(aElement);
  return pElement ? static_cast<float*>(pElement->GetData()) : nullptr;
}

int* iVertexBufferOpenGL::GetIntArray(eVertexBufferElement aElement) {
  if (mbCpuDataReleased) {
    Warning("Getting int data from destroyed array in vertexbuffer.\n");
    return nullptr;
  }
  cVertexBufferElement* pElement = GetElement(aElement);
  return pElement ? static_cast<int*>(pElement->GetData()) : nullptr;
}

unsigned char* iVertexBufferOpenGL::GetByteArray(eVertexBufferElement aElement) {
  if (mbCpuDataReleased) {
    Warning("Getting byte data from destroyed array in vertexbuffer.\n");
    return nullptr;
  }
  cVertexBufferElement* pElement = GetElement(aElement);
  return pElement ? static_cast<unsigned char*>(pElement->GetData()) : nullptr;
}

// Unlike the element getters this gives no warning; a released list is empty and simply returns
// null.
uint32_t* iVertexBufferOpenGL::GetIndices() { return mvIndexArray.empty() ? nullptr : mvIndexArray.data(); }

int iVertexBufferOpenGL::GetVertexNum() {
  // Positions alone define the vertex count; a buffer without them has 0 vertices, however long
  // its other arrays are.
  const cVertexBufferElement* pPos = GetElement(eVertexBufferElement_Position);
  if (pPos == nullptr || pPos->mlNum <= 0) return 0;
  const int64_t lNum = pPos->GetValueNum() / pPos->mlNum;
  return static_cast<int>(mbDoublePositions ? lNum / 2 : lNum);
}

int iVertexBufferOpenGL::GetIndexNum() {
  return mlSavedIndexNum != 0 ? mlSavedIndexNum : static_cast<int>(mvIndexArray.size());
}

void iVertexBufferOpenGL::ResizeArray(eVertexBufferElement aElement, int alValueNum) {
  ResizeArrayImpl(aElement, alValueNum, false);
}

void iVertexBufferOpenGL::ResizeArrayForOverwrite(eVertexBufferElement aElement, int alValueNum) {
  ResizeArrayImpl(aElement, alValueNum, true);
}

void iVertexBufferOpenGL::ResizeArrayImpl(eVertexBufferElement aElement, int alValueNum, bool abForOverwrite) {
  cVertexBufferElement* pElement = GetElement(aElement);
  if (pElement == nullptr) return;
  if (alValueNum < 0) {
    Error(eLogLabel_Graphics, "Cannot resize vertex element %d of buffer %d to %d values!\n",
          static_cast<int>(aElement), BufferId(this), alValueNum);
    return;
  }
  // Compared before resizing, while the old length is still known. The flag stays set until
  // FinishCompile clears it.
  if (alValueNum != pElement->GetArrayLength()) mbSizesChanged = true;
  pElement->mlSavedCount = 0;
  pElement->Resize(static_cast<size_t>(alValueNum), abForOverwrite);
}

void iVertexBufferOpenGL::ResizeIndices(int alIndexNum) { ResizeIndicesImpl(alIndexNum, false); }

void iVertexBufferOpenGL::ResizeIndicesForOverwrite(int alIndexNum) { ResizeIndicesImpl(alIndexNum, true); }

void iVertexBufferOpenGL::ResizeIndicesImpl(int alIndexNum, bool abForOverwrite) {
  if (alIndexNum < 0) {
    Error(eLogLabel_Graphics, "Cannot resize the indices of buffer %d to %d!\n", BufferId(this), alIndexNum);
    return;
  }
  // The comparison uses the real list rather than GetIndexNum, so resizing a released list to its
  // former, nonzero size also counts as a change.
  if (static_cast<size_t>(alIndexNum) != mvIndexArray.size()) mbSizesChanged = true;
  if (abForOverwrite) {
    mvIndexArray.resize(static_cast<size_t>(alIndexNum));
  } else {
    mvIndexArray.resize(static_cast<size_t>(alIndexNum), 0);
  }
  mlSavedIndexNum = 0;
}

}  // namespace vyke
