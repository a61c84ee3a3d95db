#pragma once

// iGpuProgram: a linked program of up to five shader stages with its uniforms and blocks.
// Made by the device; owned by the graphics module or the caller that asked for it.

#include <cstdint>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResources;
class iGpuShader;
class iGpuBufferObject;

class iGpuProgram : public iScriptableBaseClass {
 public:
  iGpuProgram(const tString& asName, int alKind) : msName(asName), mlKind(alKind) {}
  // With mbAutoDestroyShaders on and a resources module given, the shaders go back to its shader
  // manager after the back end has let go of the program.
  ~iGpuProgram() override;

  iGpuProgram(const iGpuProgram&) = delete;
  iGpuProgram& operator=(const iGpuProgram&) = delete;

  tString GetScriptableClassName() const override { return "iGpuProgram"; }

  virtual bool Link() = 0;
  virtual void Bind() = 0;
  virtual void Validate() = 0;
  virtual void UnBind() = 0;
  virtual void SetupTransformFeedbackVaryings(tStringVec& avVaryings) = 0;
  virtual bool CanAccessAPIMatrix() = 0;
  virtual bool SetSamplerToUnit(const tString& asSamplerName, int alUnit) = 0;
  virtual int GetVariableId(const tString& asName) = 0;
  virtual bool GetVariableAsId(const tString& asName, int alId) = 0;
  virtual bool SetInt(int alVarId, int alX) = 0;
  virtual bool SetFloat(int alVarId, float afX) = 0;
  virtual bool SetVec2f(int alVarId, float afX, float afY) = 0;
  virtual bool SetVec3f(int alVarId, float afX, float afY, float afZ) = 0;
  virtual bool SetVec4f(int alVarId, float afX, float afY, float afZ, float afW) = 0;
  virtual bool SetColor() = 0;
  virtual bool SetMatrixf(int alVarId, const cMatrixf& aMtx) = 0;
  virtual bool SetIntArray(int alVarId, const int* apX, int alCount) = 0;
  virtual bool SetFloatArray(int alVarId, const float* apX, int alCount) = 0;
  virtual bool SetVec2fArray(int alVarId, const float* apX, int alCount) = 0;
  virtual bool SetVec3fArray(int alVarId, const float* apX, int alCount) = 0;
  virtual bool SetVec4fArray(int alVarId, const float* apX, int alCount) = 0;
  virtual bool SetMatrixfArray(int alVarId, const float* apX, int alCount) = 0;
  virtual bool SetMatrix2x4fArray(int alVarId, const float* apX, int alCount) = 0;
  virtual int GetUniformBlockId(const tString& asName) = 0;
  virtual bool GetUniformBlockAsId(const tString& asName, int alId) = 0;
  virtual bool SetUniformBlock(int alId, iGpuBufferObject* apBuffer) = 0;
  // 1 when the material types write the matrices of instance records transposed for this
  // program (it reads them by columns), 0 when they write them as they are.
  virtual int GetMatrixLayout() = 0;

  const tString& GetName() const { return msName; }
  void SetShader(eGpuShaderType aType, iGpuShader* apShader) {
    if (aType >= 0 && aType < eGpuShaderType_LastEnum) mpShader[aType] = apShader;
  }
  iGpuShader* GetShader(eGpuShaderType aType) const {
    return aType >= 0 && aType < eGpuShaderType_LastEnum ? mpShader[aType] : nullptr;
  }

  void SetAutoDestroyShaders(bool abX) { mbAutoDestroyShaders = abX; }
  bool GetAutoDestroyShaders() const { return mbAutoDestroyShaders; }
  void SetResources(cResources* apResources) { mpResources = apResources; }
  cResources* GetResources() const { return mpResources; }
  // The flag mask a program variant was generated for.
  void SetUserValue(uint32_t alX) { mlUserValue = alX; }
  uint32_t GetUserValue() const { return mlUserValue; }
  // The back end's format code (1 for the GL programs).
  int GetFormat() const { return mlKind; }
  // Two values no operation sets yet; only their start values are fixed.
  int32_t GetUnnamedA() const { return mlUnnamedA; }
  int32_t GetUnnamedB() const { return mlUnnamedB; }

 protected:
  tString msName;
  int32_t mlUnnamedA = 0;
  int mlKind;
  int32_t mlUnnamedB = -1;
  iGpuShader* mpShader[eGpuShaderType_LastEnum] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  bool mbAutoDestroyShaders = true;
  cResources* mpResources = nullptr;
  uint32_t mlUserValue = 0;
};

}  // namespace vyke
