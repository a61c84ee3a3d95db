/*
 * Compiles one GLSL stage: the constructor makes the GL shader object, and CreateFromFile reads a
 * file and passes its text to CreateFromString, which compiles it. The source is kept in msSource
 * so that a failed compile, or a failed link in the program, can print it with line numbers.
 */
#include "engine/backends/gl/GLSLShader.h"

#include <GL/glew.h>

#include <cstdio>
#include <vector>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr int kShaderErrorLabel = eLogLabel_Graphics | eLogLabel_Resources;

// A type without its own case, the vertex type included, gives a vertex shader.
GLenum GetGLShaderType(eGpuShaderType aType) {
  switch (aType) {
    case eGpuShaderType_Fragment: return GL_FRAGMENT_SHADER;
    case eGpuShaderType_Geometry: return GL_GEOMETRY_SHADER;
    case eGpuShaderType_TessControl: return GL_TESS_CONTROL_SHADER;
    case eGpuShaderType_TessEvaluation: return GL_TESS_EVALUATION_SHADER;
    default: return GL_VERTEX_SHADER;
  }
}

}  // namespace

cGLSLShader::cGLSLShader(const tString& asName, eGpuShaderType aType, iLowLevelGraphics* apLowLevelGraphics)
    : iGpuShader(asName, aType), mpLowLevelGraphics(apLowLevelGraphics), mlHandle(glCreateShader(GetGLShaderType(aType))) {}

// GL puts off the deletion while a program still has the shader attached.
cGLSLShader::~cGLSLShader() { glDeleteShader(mlHandle); }

bool cGLSLShader::CreateFromFile(const tWString& asFile, const tString& asEntry, bool abLogErrors) {
  FILE* pFile = cSystem::FileOpen(asFile, u"rb");
  if (pFile == nullptr) {
    Error(kShaderErrorLabel, "Could not open file %s\n", cString::To8Char(asFile).c_str());
    return false;
  }
  // Set before compiling so that a compile error can name the file.
  SetFullPath(asFile);

  std::vector<unsigned char> vBuffer;
  const bool bRead = cSystem::ReadOpenFile(pFile, vBuffer, 1);
  // Closed before the result is tested, so a failed read does not leak the file.
  std::fclose(pFile);
  if (!bRead) {
    Error(kShaderErrorLabel, "Could not read file %s\n", cString::To8Char(asFile).c_str());
    return false;
  }

  // No length is passed on: CreateFromString reads up to the first zero byte, so the buffer must
  // contain one.
  return CreateFromString(reinterpret_cast<const char*>(vBuffer.data()), asEntry, abLogErrors);
}

bool cGLSLShader::CreateFromString(const char* apStringData, const tString& asEntry, bool abLogErrors) {
  (void)asEntry;
  // A null pointer is compiled as an empty source.
  msSource = apStringData ? apStringData : "";
  const GLchar* pSource = msSource.c_str();
  glShaderSource(mlHandle, 1, &pSource, nullptr);
  glCompileShader(mlHandle);

  GLint lStatus = GL_FALSE;
  glGetShaderiv(mlHandle, GL_COMPILE_STATUS, &lStatus);
  if (lStatus == GL_TRUE) return true;
  if (!abLogErrors) return false;

  Error(kShaderErrorLabel, "Failed to compile GLSL shader '%s'!\n", cString::To8Char(GetFullPath()).c_str());
  Log("Shader code:\n-------------------\n");
  LogNumberedSource();
  Log("---------------------\n");
  Log("Compile log:\n");
  LogCompileLog();
  return false;
}

void cGLSLShader::LogCompileLog() const {
  GLint lLength = 0;
  glGetShaderiv(mlHandle, GL_INFO_LOG_LENGTH, &lLength);
  if (lLength <= 0) return;
  std::vector<GLchar> vLog(static_cast<size_t>(lLength), 0);
  glGetShaderInfoLog(mlHandle, lLength, nullptr, vLog.data());
  Log(eLogLabel_Graphics, "---------------------\n");
  Log(eLogLabel_Graphics, "%s\n", vLog.data());
  Log(eLogLabel_Graphics, "---------------------\n");
}

// Carriage returns are dropped, so "a\r\nb\n" is logged as "[0001] a" and "[0002] b".
void cGLSLShader::LogNumberedSource() const {
  tString sLine;
  int lLineNum = 1;
  for (char c : msSource) {
    if (c == '\r') continue;
    if (c == '\n') {
      Log(eLogLabel_Graphics, "[%04d] %s\n", lLineNum++, sLine.c_str());
      sLine.clear();
    } else {
      sLine += c;
    }
  }
}

}  // namespace vyke
