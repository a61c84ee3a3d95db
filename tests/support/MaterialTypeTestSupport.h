#pragma once

// Stand-ins for the material types' tests: a program variant that carries its flag mask, a
// uniform buffer that keeps the bytes written to it, a renderer whose frame state (world,
// settings, target size, time, depth-of-field vectors) the test sets, and materials of a type
// made without a device.

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "tests/support/FakeShaderDevice.h"

namespace vyke::test {

// A material of the type, its variables loaded from the set as a material file gives them; it
// leaves its textures to the test.
inline std::unique_ptr<cMaterial> LoadedMaterial(iMaterialType& aType, const tString& asName,
                                                 const cResourceVarsObject& aVars) {
  auto pMat = std::make_unique<cMaterial>(asName, u"", nullptr, nullptr, &aType);
  pMat->SetAutoDestroyTextures(false);
  cResourceVarsObject vars = aVars;
  aType.LoadVariables(pMat.get(), &vars);
  return pMat;
}

// Flags as "name:stage mask/value" in bit order, to compare a defined set with the table it should
// have been handed.
inline tString DescribeFlags(const cProgramComboFlag* apFlags, size_t alCount) {
  tString sOut;
  for (size_t i = 0; i < alCount; ++i) {
    sOut += (i > 0 ? " " : "") + apFlags[i].msName + ":" + std::to_string(apFlags[i].mlStageMask) + "/" +
            std::to_string(apFlags[i].mlValue);
  }
  return sOut;
}
inline tString DescribeFlags(const cProgramComboSet* apSet) {
  return apSet ? DescribeFlags(apSet->mvFlags.data(), apSet->mvFlags.size()) : tString("no set");
}

class cFlagProgram : public cFakeProgram {
 public:
  explicit cFlagProgram(uint32_t alFlags) : cFakeProgram("variant", &mlLive) { SetUserValue(alFlags); }

 private:
  int mlLive = 0;
};

class cRecordingBuffer : public iGpuBufferObject {
 public:
  explicit cRecordingBuffer(int alSize = 1024)
      : iGpuBufferObject(nullptr, "Recording", eGpuBufferType_Uniform), mvBytes(static_cast<size_t>(alSize)) {}
  int64_t GetUsedSize() override { return 0; }
  void ResetWritePosition() override {}
  int64_t ReserveRange(int64_t) override { return 0; }
  void SetData(const void*, int) override {}
  void WriteToStaging(const void* apData, int alOffset, int alSize) override {
    std::memcpy(mvBytes.data() + alOffset, apData, static_cast<size_t>(alSize));
    mlLastSize = alSize;
  }
  void FlushStaging() override {}
  bool CopyTexturesThroughBuffer(iTexture**, int, iTexture*, const cVector3l&, const cVector3l&) override {
    return false;
  }
  int GetBlockSize() override { return static_cast<int>(mvBytes.size()); }

  float Float(int alByteOffset) const {
    float f = 0;
    std::memcpy(&f, mvBytes.data() + alByteOffset, 4);
    return f;
  }

  std::vector<unsigned char> mvBytes;
  int mlLastSize = 0;
};

class cMaterialTestRenderer : public iRenderer {
 public:
  cMaterialTestRenderer() : iRenderer("materials", nullptr, nullptr, nullptr) {}

  void SetFrame(cWorld* apWorld, cRenderSettings* apSettings, const cVector2l& avTargetSize, float afTime) {
    mpCurrentWorld = apWorld;
    mpCurrentSettings = apSettings;
    mTarget.mvSize = avTargetSize;
    InitRenderState(nullptr, &mTarget, false, false, cVector2l(0, 0), cVector2l(0, 0));
    mfTimeCount = afTime;
  }
  cVector4f GetDepthOfFieldVector(int alIdx) override { return mvDepthOfField[alIdx & 1]; }
  cColor GetFogAreaColor(iRenderable*, float afFogWeight) override { return mFogAreaColor * afFogWeight; }

  cVector4f mvDepthOfField[2] = {cVector4f(1, 2, 3, 4), cVector4f(5, 6, 7, 8)};
  cColor mFogAreaColor = cColor(0, 0, 0, 0);
  cRenderTarget mTarget;
};

}  // namespace vyke::test
