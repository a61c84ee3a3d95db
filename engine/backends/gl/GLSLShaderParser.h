#pragma once

// cGLSLShaderParser: the GLSL back end of the shading-language parser. Made by the device,
// owned by the shader manager. Its tessellation counts carry from a main signature to the
// final pass of the same shader, so one parser serves one shader at a time.

#include "engine/graphics/GpuShaderParser.h"

namespace vyke {

class cGLSLShaderParser : public iGpuShaderParser {
 public:
  explicit cGLSLShaderParser(iLowLevelGraphics* apLowLevelGraphics);

  void SetupEnvironmentVars() override;
  tString ParseTessellationLayout(eGpuShaderType aType, const tShaderParserMainParamVec& avParams,
                                  const tShaderParserAttributeMap& amapAttributes) override;
  bool CopySource(eGpuShaderType aType, const tString& asInput, tString& asOutput, cPrepParserVarContainer* apVars,
                  const tWString& asPath) override;
  bool TranslateSource(eGpuShaderType aType, const tString& asInput, tString& asOutput,
                       cPrepParserVarContainer* apVars, const tWString& asPath) override;

  int GetOuterTessLevelCount() const { return mlOuterTessLevels; }
  int GetInnerTessLevelCount() const { return mlInnerTessLevels; }

 private:
  // Rewrites the declaration ended by the binding colon at alColon; returns where to go on.
  size_t RewriteBinding(const tString& asInput, size_t alColon, size_t& alCopied, tString& asOutput);
  // Wraps main's body with the stage's prologue and epilogue; returns the closing brace.
  size_t WrapMainBody(eGpuShaderType aType, const tString& asInput, size_t alMain, size_t& alCopied,
                      tString& asOutput);

  int mlOuterTessLevels = 0;
  int mlInnerTessLevels = 0;
};

}  // namespace vyke
