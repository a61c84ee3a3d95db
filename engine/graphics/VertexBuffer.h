#pragma once

// iVertexBuffer: vertex data as typed element arrays plus a 32-bit index list, kept on the CPU
// side and uploaded by the device's implementation. The device creates buffers; their users own them.

#include <cstdint>

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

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

class iVertexBuffer : public iScriptableBaseClass {
 public:
  // Every element bit, 0x1 to 0x1000.
  static constexpr int kAllElementBits = 0x1FFF;

  explicit iVertexBuffer(bool abReleaseCpuData) : mbReleaseCpuData(abReleaseCpuData) {}

  tString GetScriptableClassName() const override { return "iVertexBuffer"; }

  virtual void DestroyCpuData() = 0;
  // Restores the CPU copies of the elements in the mask (and the indices) from the GPU.
  virtual void ReadBackGpuData(int alElementMask, bool abIndices) = 0;
  // Components per vertex; 0 when the element is absent.
  virtual int GetElementNum(eVertexBufferElement aElement) = 0;
  virtual float* GetFloatArray(eVertexBufferElement aElement) = 0;
  virtual uint32_t* GetIndices() = 0;
  virtual int GetVertexNum() = 0;
  virtual int GetIndexNum() = 0;

  // Brackets every read of the arrays after compiling.
  void EnsureCpuData() { ReadBackGpuData(kAllElementBits, true); }
  void DestroyCpuDataIfEnabled() {
    if (mbReleaseCpuData) DestroyCpuData();
  }

 protected:
  bool mbReleaseCpuData;
};

}  // namespace vyke
