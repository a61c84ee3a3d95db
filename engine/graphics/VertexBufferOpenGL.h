#pragma once

// iVertexBufferOpenGL: the CPU side shared by the GL vertex-buffer kinds — one typed array per
// element plus the index list, with building, compiling, editing and copying. The kinds put the
// arrays on the GPU and draw them.

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/graphics/VertexBuffer.h"

namespace vyke {

// Leaves the values that resize(n) adds uninitialised, so that a reader that overwrites them
// writes every value once; resize(n, value) and every other operation behave as usual.
template <class T>
class cOverwriteAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = cOverwriteAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <class U>
  void construct(U* apPtr) noexcept {
    ::new (static_cast<void*>(apPtr)) U;
  }
  template <class U, class... tArgs>
  void construct(U* apPtr, tArgs&&... aArgs) {
    ::new (static_cast<void*>(apPtr)) U(std::forward<tArgs>(aArgs)...);
  }
};

template <class T>
using tVertexArray = std::vector<T, cOverwriteAllocator<T>>;

// One element's values; only the array of its format is used.
class cVertexBufferElement {
 public:
  int mType = 0;
  int mlBit = 0;
  int mFormat = eVertexBufferElementFormat_Float;
  int mlNum = 0;
  int mlProgramVarIndex = 0;
  tVertexArray<float> mvFloatArray;
  tVertexArray<int32_t> mvIntArray;
  tVertexArray<unsigned char> mvByteArray;
  // Non-zero while the CPU copies are released: the value count the GPU holds.
  int64_t mlSavedCount = 0;

  // Saved count when non-zero, else the array length.
  int64_t GetValueNum() const { return mlSavedCount != 0 ? mlSavedCount : GetArrayLength(); }
  int64_t GetArrayLength() const;
  int GetComponentSize() const { return GetVertexElementFormatSize(mFormat); }
  // Start of the used array, null when it is empty.
  void* GetData();
  // New values are 0, or left uncleared with abForOverwrite.
  void Resize(size_t alValueNum, bool abForOverwrite = false);
  void Reserve(size_t alValueNum);
  void FreeArray();
};

class iVertexBufferOpenGL : public iVertexBuffer {
 public:
  iVertexBufferOpenGL(iLowLevelGraphics* apLowLevelGraphics, eVertexBufferType aType,
                      eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage, bool abReleaseCpuData,
                      int alReserveVertexNum, int alReserveIndexNum);
  ~iVertexBufferOpenGL() override;

  iVertexBufferOpenGL(const iVertexBufferOpenGL&) = delete;
  iVertexBufferOpenGL& operator=(const iVertexBufferOpenGL&) = delete;

  void CreateElementArray(eVertexBufferElement aType, eVertexBufferElementFormat aFormat, int alElementNum,
                          int alProgramVarIndex = 0) override;
  void AddVertexVec2f(eVertexBufferElement aElement, const float* apVec) override;
  void AddVertexVec3f(eVertexBufferElement aElement, const float* apVec) override;
  void AddVertexVec3fWithW(eVertexBufferElement aElement, const float* apVec, float afW) override;
  void AddVertexColor(eVertexBufferElement aElement, const cColor& aColor) override;
  void AddIndex(uint32_t alIndex) override;
  bool Compile(tVertexCompileFlag aFlags, bool abComputePlane = false, bool abComputeAABB = false) override;

  void DoublePositions(bool abUpdateNow) override;
  void Transform(const cMatrixf& a_mtxTransform) override;
  void MultiplyElementData(eVertexBufferElement aElement, const float* apFactors, int alFactorNum) override;
  void DestroyCpuData() override;

  iVertexBuffer* CreateCopy(eVertexBufferType aType, eVertexBufferUsage aUsage, bool abReleaseCpuData,
                            int alElementMask, int alFirstIndex = 0, int alIndexNum = -1) override;

  int GetElementNum(eVertexBufferElement aElement) override;
  int GetElementFormat(eVertexBufferElement aElement) override;
  int GetElementProgramVarIndex(eVertexBufferElement aElement) override;
  float* GetFloatArray(eVertexBufferElement aElement) override;
  int* GetIntArray(eVertexBufferElement aElement) override;
  unsigned char* GetByteArray(eVertexBufferElement aElement) override;
  uint32_t* GetIndices() override;
  int GetVertexNum() override;
  int GetIndexNum() override;
  void ResizeArray(eVertexBufferElement aElement, int alValueNum) override;
  void ResizeIndices(int alIndexNum) override;
  void ResizeArrayForOverwrite(eVertexBufferElement aElement, int alValueNum) override;
  void ResizeIndicesForOverwrite(int alIndexNum) override;

  // First upload, from Compile.
  virtual void SubmitBufferData() = 0;
  // What Compile does after the upload: the buffer counts as compiled, its memory is counted and
  // the CPU data is released when asked.
  void FinishCompile();
  virtual iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                                     bool abReleaseCpuData, int alReserveVertexNum,
                                                     int alReserveIndexNum) = 0;

  bool GetDoublePositions() const { return mbDoublePositions; }
  bool GetSizesChanged() const { return mbSizesChanged; }
  // Elements in creation order, which is the layout order on the GPU.
  const std::vector<cVertexBufferElement>& GetElements() const { return mvElements; }

 protected:
  // Null for types outside 0 to 15 and for absent elements.
  cVertexBufferElement* GetElement(int alType);
  // The element that values are about to be appended to, or null (logged) when it is absent or
  // no values were given.
  cVertexBufferElement* GetElementToAddTo(eVertexBufferElement aElement, bool abHaveValues);
  static bool IsValidType(int alType) { return alType >= 0 && alType < eVertexBufferElement_LastEnum; }
  // Appends one value, stored without conversion into the element's format.
  static void AppendRaw(cVertexBufferElement* apElement, float afValue);
  void ResizeArrayImpl(eVertexBufferElement aElement, int alValueNum, bool abForOverwrite);
  void ResizeIndicesImpl(int alIndexNum, bool abForOverwrite);

  std::array<int8_t, eVertexBufferElement_LastEnum> mvElementSlots;
  std::vector<cVertexBufferElement> mvElements;
  tVertexArray<uint32_t> mvIndexArray;
  int32_t mlSavedIndexNum = 0;
  bool mbDoublePositions = false;
  bool mbSizesChanged = true;
  uint32_t mlGpuIndexBuffer = 0;
};

}  // namespace vyke
