/*
 * Keeps each element's values in plain vectors, indexed by element type, and hands out raw
 * pointers into them. An element is first declared through CreateElementArray, then filled by the
 * add calls, by SetFloats or by resizing and writing through the array getters. Compile builds
 * nothing; it records its arguments and how many arrays existed by then, so tests can check the
 * order of calls.
 */
#pragma once

// cTestVertexBuffer: a CPU-only vertex buffer for tests of mesh code, with the element arrays,
// the index list and the bounding box of a real one and no device behind it.

#include <array>
#include <vector>

#include "engine/graphics/VertexBuffer.h"

namespace vyke::test {

class cTestVertexBuffer : public iVertexBuffer {
 public:
  cTestVertexBuffer() : iVertexBuffer(false) {}

  // A format of -1 marks an element that was never created; Has relies on it. The format decides
  // which of the three vectors ResizeArray touches.
  struct Element {
    int mFormat = -1;
    int mlNum = 0;
    int mlProgramVar = 0;
    std::vector<float> mvFloats;
    std::vector<int> mvInts;
    std::vector<unsigned char> mvBytes;
  };

  void CreateElementArray(eVertexBufferElement aType, eVertexBufferElementFormat aFormat, int alNum,
                          int alProgramVar = 0) override {
    // Creating the same type again replaces its description but keeps the values already stored,
    // and adds another entry to mvCreateOrder.
    Element& e = mvElements[aType];
    e.mFormat = aFormat;
    e.mlNum = alNum;
    e.mlProgramVar = alProgramVar;
    mlElementFlags |= GetElementBit(aType);
    ++mlCreateCalls;
    mvCreateOrder.push_back(aType);
  }
  // Appends four floats whatever mlNum says, so positions added this way need an element of 4
  // values for GetVertexNum to come out right.
  void AddVertexVec3fWithW(eVertexBufferElement aType, const float* apVec, float afW) override {
    for (int i = 0; i < 3; ++i) mvElements[aType].mvFloats.push_back(apVec[i]);
    mvElements[aType].mvFloats.push_back(afW);
  }
  void AddIndex(uint32_t alIdx) override { mvIndices.push_back(alIdx); }
  bool Compile(tVertexCompileFlag aFlags, bool abPlane, bool abBox) override {
    ++mlCompileCalls;
    mLastCompileFlags = aFlags;
    mbLastComputePlane = abPlane;
    mbLastComputeAABB = abBox;
    // With three arrays made before Compile and one after, this stays 3 while mvCreateOrder grows
    // to 4.
    mlCreatedAtCompile = mvCreateOrder.size();
    mbCompiled = true;
    if (abBox) ComputeAABB();
    return true;
  }
  void DestroyCpuData() override {}
  void ReadBackGpuData(int, bool) override {}
  int GetElementNum(eVertexBufferElement aType) override { return Has(aType) ? mvElements[aType].mlNum : 0; }
  int GetElementFormat(eVertexBufferElement aType) override { return Has(aType) ? mvElements[aType].mFormat : 4; }
  int GetElementProgramVarIndex(eVertexBufferElement aType) override { return mvElements[aType].mlProgramVar; }
  // Null while no floats are stored. The pointer lasts only until the vector reallocates, so fetch
  // it again after adding or resizing.
  float* GetFloatArray(eVertexBufferElement aType) override {
    return mvElements[aType].mvFloats.empty() ? nullptr : mvElements[aType].mvFloats.data();
  }
  int* GetIntArray(eVertexBufferElement aType) override {
    return mvElements[aType].mvInts.empty() ? nullptr : mvElements[aType].mvInts.data();
  }
  unsigned char* GetByteArray(eVertexBufferElement aType) override {
    return mvElements[aType].mvBytes.empty() ? nullptr : mvElements[aType].mvBytes.data();
  }
  uint32_t* GetIndices() override { return mvIndices.empty() ? nullptr : mvIndices.data(); }
  int GetVertexNum() override {
    const Element& e = mvElements[eVertexBufferElement_Position];
    // 12 floats at 4 per vertex are 3 vertices. The test on mlNum avoids dividing by zero when no
    // position element was created.
    return e.mlNum > 0 ? static_cast<int>(e.mvFloats.size()) / e.mlNum : 0;
  }
  int GetIndexNum() override { return static_cast<int>(mvIndices.size()); }
  // alNum counts single values, not vertices: 3 vertices of 4 floats need 12. Added values are
  // zero, and an element that was never created matches no format and stays empty.
  void ResizeArray(eVertexBufferElement aType, int alNum) override {
    Element& e = mvElements[aType];
    if (e.mFormat == eVertexBufferElementFormat_Float) e.mvFloats.resize(alNum);
    if (e.mFormat == eVertexBufferElementFormat_Int) e.mvInts.resize(alNum);
    if (e.mFormat == eVertexBufferElementFormat_Byte) e.mvBytes.resize(alNum);
  }
  void ResizeIndices(int alNum) override { mvIndices.resize(alNum); }

  bool Has(int aType) const { return mvElements[aType].mFormat >= 0; }

  // Adds a float element with the given values.
  void SetFloats(eVertexBufferElement aType, int alNum, const std::vector<float>& avValues) {
    // Going through CreateElementArray keeps the flags, call count and creation order up to date;
    // the values then replace earlier ones instead of being appended.
    CreateElementArray(aType, eVertexBufferElementFormat_Float, alNum);
    mvElements[aType].mvFloats = avValues;
  }

  std::array<Element, eVertexBufferElement_LastEnum> mvElements;
  std::vector<uint32_t> mvIndices;
  int mlCreateCalls = 0;
  std::vector<eVertexBufferElement> mvCreateOrder;  // element arrays in the order they were made
  int mlCompileCalls = 0;
  // The arguments of the last Compile.
  tVertexCompileFlag mLastCompileFlags = 0;
  bool mbLastComputePlane = false;
  bool mbLastComputeAABB = false;
  // How many element arrays had been made (mvCreateOrder) when Compile was last called.
  size_t mlCreatedAtCompile = 0;
};

}  // namespace vyke::test
