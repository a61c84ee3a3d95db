#pragma once

// A device without a context whose shaders only keep the text they were given and whose
// parser passes sources through the preprocessor unchanged otherwise, so the shader manager
// and the program builders can be checked without a window.

#include <vector>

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
  bool UsesSamplerList() override { return true; }
  bool UsesSymbolLists() override { return false; }
  bool CreateFromFile(const tWString&, const tString&, bool) override { return false; }
  // Text holding "BROKEN" does not compile.
  bool CreateFromString(const char* apText, const tString&, bool) override {
    msText = apText;
    return msText.find("BROKEN") == tString::npos;
  }
  tString msText;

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
  bool CopySource(eGpuShaderType, const tString& asInput, tString& asOutput) override {
    asOutput = asInput;
    return true;
  }
  bool TranslateSource(eGpuShaderType, const tString& asInput, tString& asOutput) override {
    asOutput = asInput;
    return true;
  }
};

class cFakeShaderDevice : public cRecordingLowLevelGraphics {
 public:
  iGpuShader* CreateGpuShader(const tString& asName, eGpuShaderType aType) override {
    ++mlShadersCreated;
    return new cFakeShader(asName, aType, &mlLiveShaders);
  }
  iGpuShaderParser* CreateGpuShaderParser() override { return new cPassThroughParser(this); }

  int mlShadersCreated = 0;
  int mlLiveShaders = 0;
};

}  // namespace vyke::test
