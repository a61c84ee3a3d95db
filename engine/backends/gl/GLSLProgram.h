#pragma once

// cGLSLProgram: a linked GLSL program with its uniform and uniform-block tables. Made by the
// device; owned by the graphics module or its caller. Does not own its shaders.

#include <vector>

#include "engine/graphics/GpuProgram.h"

namespace vyke {

class cLowLevelGraphicsSDL;

class cGLSLProgram : public iGpuProgram {
 public:
  cGLSLProgram(const tString& asName, cLowLevelGraphicsSDL* apLowLevelGraphics);
  ~cGLSLProgram() override;

  bool Link() override;
  void Bind() override;
  void Validate() override;
  void UnBind() override;
  void SetupTransformFeedbackVaryings(tStringVec& avVaryings) override;
  bool CanAccessAPIMatrix() override { return true; }
  bool SetSamplerToUnit(const tString& asSamplerName, int alUnit) override;
  int GetVariableId(const tString& asName) override;
  bool GetVariableAsId(const tString& asName, int alId) override;
  bool SetInt(int alVarId, int alX) override;
  bool SetFloat(int alVarId, float afX) override;
  bool SetVec2f(int alVarId, float afX, float afY) override;
  bool SetVec3f(int alVarId, float afX, float afY, float afZ) override;
  bool SetVec4f(int alVarId, float afX, float afY, float afZ, float afW) override;
  bool SetColor() override { return false; }
  bool SetMatrixf(int alVarId, const cMatrixf& aMtx) override;
  bool SetIntArray(int alVarId, const int* apX, int alCount) override;
  bool SetFloatArray(int alVarId, const float* apX, int alCount) override;
  bool SetVec2fArray(int alVarId, const float* apX, int alCount) override;
  bool SetVec3fArray(int alVarId, const float* apX, int alCount) override;
  bool SetVec4fArray(int alVarId, const float* apX, int alCount) override;
  bool SetMatrixfArray(int alVarId, const float* apX, int alCount) override;
  bool SetMatrix2x4fArray(int alVarId, const float* apX, int alCount) override;
  int GetUniformBlockId(const tString& asName) override;
  bool GetUniformBlockAsId(const tString& asName, int alId) override;
  bool SetUniformBlock(int alId, iGpuBufferObject* apBuffer) override;
  int GetMatrixLayout() override { return 1; }

  unsigned int GetHandle() const { return mlHandle; }
  int GetUniformTableSize() const { return static_cast<int>(mvUniforms.size()); }
  // The GL program a cGLSLProgram last made current, 0 for none; shared by all programs.
  static unsigned int GetCurrentProgramHandle() { return mlCurrentProgramHandle; }

 private:
  class cVariable {
   public:
    tString msName;
    int mlLocation;
  };
  using tVariableVec = std::vector<cVariable>;

  // Location of a usable uniform id, after binding the program; -1 when it cannot be set.
  int PrepareUniform(int alVarId, bool abAllowNegativeLocation = false);
  void LogShaderCode();
  static int FindVariable(const tVariableVec& avTable, const tString& asName);

  unsigned int mlHandle = 0xFFFFFFFFu;
  cLowLevelGraphicsSDL* mpLowLevelGraphics;
  tVariableVec mvUniforms;
  tVariableVec mvUniformBlocks;

  static unsigned int mlCurrentProgramHandle;
};

}  // namespace vyke
