#pragma once

// cGLSLShader: one GLSL shader stage compiled by OpenGL. Made by the device, owned by the
// shader manager.

#include "engine/graphics/GpuShader.h"

namespace vyke {

class iLowLevelGraphics;

class cGLSLShader : public iGpuShader {
 public:
  cGLSLShader(const tString& asName, eGpuShaderType aType, iLowLevelGraphics* apLowLevelGraphics);
  ~cGLSLShader() override;

  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  bool UsesSamplerList() override { return true; }
  bool UsesSymbolLists() override { return false; }
  bool CreateFromFile(const tWString& asFile, const tString& asEntry, bool abLogErrors) override;
  bool CreateFromString(const char* apStringData, const tString& asEntry, bool abLogErrors) override;

  unsigned int GetHandle() const { return mlHandle; }
  const tString& GetSource() const { return msSource; }
  // Writes the last source given, line by line with 1-based numbers, to the log.
  void LogNumberedSource() const;

 private:
  void LogCompileLog() const;

  iLowLevelGraphics* mpLowLevelGraphics;
  tString msSource;
  unsigned int mlHandle;
};

}  // namespace vyke
