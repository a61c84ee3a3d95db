#pragma once

// A device without a context whose shaders only keep the text they were given and whose
// parser passes sources through the preprocessor unchanged otherwise, so the shader manager
// and the program builders can be checked without a window.

#include <utility>
#include <vector>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke::test {

class cFakeShader : public iGpuShader {
 public:
  cFakeShader(const tString& asName, eGpuShaderType aType, int* apLiveCount)
      : iGpuShader(asName, aType), mpLiveCount(apLiveCount) {
    ++*mpLiveCount;
  }
  ~cFakeShader() override { --*mpLiveCount; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  bool UsesSamplerList() override { return mbUsesSamplerList; }
  bool UsesSymbolLists() override { return mbUsesSymbolLists; }
  bool CreateFromFile(const tWString&, const tString&, bool) override { return false; }
  // Text holding "BROKEN" does not compile.
  bool CreateFromString(const char* apText, const tString&, bool) override {
    msText = apText;
    return msText.find("BROKEN") == tString::npos;
  }
  tString msText;
  bool mbUsesSamplerList = true;
  bool mbUsesSymbolLists = false;

 private:
  int* mpLiveCount;
};

class cPassThroughParser : public iGpuShaderParser {
 public:
  explicit cPassThroughParser(iLowLevelGraphics* apDevice) : iGpuShaderParser(apDevice, 0) {}
  void SetupEnvironmentVars() override { GetEnvironmentVars()->Add("Lang_Fake", ""); }
  tString ParseTessellationLayout(eGpuShaderType, const tShaderParserMainParamVec&,
                                  const tShaderParserAttributeMap&) override {
    return "void main()";
  }
  bool CopySource(eGpuShaderType, const tString& asInput, tString& asOutput, cPrepParserVarContainer*,
                  const tWString&) override {
    asOutput = asInput;
    return true;
  }
  bool TranslateSource(eGpuShaderType, const tString& asInput, tString& asOutput, cPrepParserVarContainer*,
                       const tWString&) override {
    asOutput = asInput;
    return true;
  }
};

// Links unless a shader's text holds "NOLINK"; remembers the ids it was asked to register.
class cFakeProgram : public iGpuProgram {
 public:
  cFakeProgram(const tString& asName, int* apLiveCount) : iGpuProgram(asName, 0), mpLiveCount(apLiveCount) {
    ++*mpLiveCount;
  }
  ~cFakeProgram() override { --*mpLiveCount; }
  bool Link() override {
    for (iGpuShader* pShader : mpShader) {
      if (pShader && static_cast<cFakeShader*>(pShader)->msText.find("NOLINK") != tString::npos) return false;
    }
    return true;
  }
  void Bind() override {}
  void Validate() override {}
  void UnBind() override {}
  void SetupTransformFeedbackVaryings(tStringVec&) override {}
  bool CanAccessAPIMatrix() override { return false; }
  bool SetSamplerToUnit(const tString&, int) override { return true; }
  int GetVariableId(const tString&) override { return -1; }
  bool GetVariableAsId(const tString& asName, int alId) override {
    mvVariables.emplace_back(asName, alId);
    return true;
  }
  bool SetInt(int, int) override { return true; }
  bool SetFloat(int, float) override { return true; }
  bool SetVec2f(int, float, float) override { return true; }
  bool SetVec3f(int, float, float, float) override { return true; }
  bool SetVec4f(int, float, float, float, float) override { return true; }
  bool SetColor() override { return true; }
  bool SetMatrixf(int, const cMatrixf&) override { return true; }
  bool SetIntArray(int, const int*, int) override { return true; }
  bool SetFloatArray(int, const float*, int) override { return true; }
  bool SetVec2fArray(int, const float*, int) override { return true; }
  bool SetVec3fArray(int, const float*, int) override { return true; }
  bool SetVec4fArray(int, const float*, int) override { return true; }
  bool SetMatrixfArray(int, const float*, int) override { return true; }
  bool SetMatrix2x4fArray(int, const float*, int) override { return true; }
  int GetUniformBlockId(const tString&) override { return -1; }
  bool GetUniformBlockAsId(const tString& asName, int alId) override {
    mvBlocks.emplace_back(asName, alId);
    return true;
  }
  bool SetUniformBlock(int, iGpuBufferObject*) override { return true; }
  // Like the GL programs it stands in for, unless a test asks for the other layout.
  int GetMatrixLayout() override { return mlMatrixLayout; }
  int mlMatrixLayout = 1;

  std::vector<std::pair<tString, int>> mvVariables;
  std::vector<std::pair<tString, int>> mvBlocks;

 private:
  int* mpLiveCount;
};

class cFakeShaderDevice : public cRecordingLowLevelGraphics {
 public:
  iGpuProgram* CreateGpuProgram(const tString& asName) override { return new cFakeProgram(asName, &mlLivePrograms); }
  iGpuShader* CreateGpuShader(const tString& asName, eGpuShaderType aType) override {
    ++mlShadersCreated;
    auto* pShader = new cFakeShader(asName, aType, &mlLiveShaders);
    pShader->mbUsesSamplerList = mbShadersUseSamplerList;
    pShader->mbUsesSymbolLists = mbShadersUseSymbolLists;
    return pShader;
  }
  iGpuShaderParser* CreateGpuShaderParser() override { return new cPassThroughParser(this); }

  // What the shaders it makes answer when asked whether they take a sampler list.
  bool mbShadersUseSamplerList = true;
  // And whether they take the parser's two binding lists (the GL shaders take none).
  bool mbShadersUseSymbolLists = false;
  int mlShadersCreated = 0;
  int mlLiveShaders = 0;
  int mlLivePrograms = 0;
};

}  // namespace vyke::test
