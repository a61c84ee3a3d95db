/*
 * Links shader stages into one GL program and sets its uniforms through small integer ids, which
 * index per-program tables of names and GL locations. Link comes first: until then name lookups
 * fail and Bind logs an error. Callers then get an id by name and pass it to the setters, which
 * bind the program themselves when it is not current. One static handle, shared by all instances,
 * records the bound program; it lets Bind skip repeated calls and tells Link what to put back.
 */
#include "engine/backends/gl/GLSLProgram.h"

#include <GL/glew.h>

#include "engine/backends/gl/BufferObjectGL.h"
#include "engine/backends/gl/GLSLShader.h"
#include "engine/backends/gl/GLTables.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

constexpr int kProgramErrorLabel = eLogLabel_Graphics | eLogLabel_Resources;
// Marks a program that was never linked. It differs from 0, the record's value for no program, so
// an unlinked program is never mistaken for the current one.
constexpr unsigned int kNoProgram = 0xFFFFFFFFu;
constexpr int kMaxVertexElements = 16;

const char* const kvShaderCodeHeaders[eGpuShaderType_LastEnum] = {
    "Vertex shader code:\n-------------------\n", "Fragment shader code:\n-------------------\n",
    "Geometry shader code:\n-------------------\n", "Tesselation control shader code:\n-------------------\n",
    "Tesselation eval shader code:\n-------------------\n"};

}  // namespace

unsigned int cGLSLProgram::mlCurrentProgramHandle = 0;

cGLSLProgram::cGLSLProgram(const tString& asName, cLowLevelGraphicsSDL* apLowLevelGraphics)
    : iGpuProgram(asName, 1), mpLowLevelGraphics(apLowLevelGraphics) {}

cGLSLProgram::~cGLSLProgram() {
  // A relink after Bind leaves the device pointing here under an older GL name; it must not
  // keep a pointer to a deleted program either way.
  bool bDeviceCurrent = mpLowLevelGraphics && mpLowLevelGraphics->GetCurrentGpuProgram() == this;
  bool bGLCurrent = mlHandle == mlCurrentProgramHandle && mlCurrentProgramHandle != 0;
  if (bGLCurrent) mlCurrentProgramHandle = 0;
  if ((bGLCurrent || bDeviceCurrent) && mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentGpuProgram(nullptr);
  if (mlHandle != kNoProgram) glDeleteProgram(mlHandle);
}

bool cGLSLProgram::Link() {
  if (mlHandle != kNoProgram) glDeleteProgram(mlHandle);
  mlHandle = glCreateProgram();

  // Attribute locations take effect only when the program is linked, so they are set before
  // glLinkProgram. Elements without a name are skipped.
  for (int lElement = 0; lElement < kMaxVertexElements; ++lElement) {
    const char* pName = GetVertexAttribName(lElement);
    if (pName) glBindAttribLocation(mlHandle, GetVertexAttribLocation(lElement), pName);
  }

  for (iGpuShader* pShader : mpShader)
    if (pShader) glAttachShader(mlHandle, static_cast<cGLSLShader*>(pShader)->GetHandle());
  glLinkProgram(mlHandle);
  // The linked program no longer needs the shader objects. Detaching lets GL free a shader as soon
  // as its owner deletes it, instead of keeping it as long as the program lives.
  for (iGpuShader* pShader : mpShader)
    if (pShader) glDetachShader(mlHandle, static_cast<cGLSLShader*>(pShader)->GetHandle());

  GLint lStatus = GL_FALSE;
  glGetProgramiv(mlHandle, GL_LINK_STATUS, &lStatus);
  if (lStatus != GL_TRUE) {
    Error(kProgramErrorLabel, "Failed to link GLSL program %s\n", msName.c_str());
    LogShaderCode();
    glUseProgram(mlCurrentProgramHandle);
    return false;
  }

  // glUniform1i writes to the program in use, so the new one is made current at the first sampler
  // found. GL keeps uniform values in the program, so the units need setting only once per link. A
  // name GL does not know, for example a sampler the linker dropped as unused, is logged but does
  // not fail the link.
  bool bBound = false;
  for (iGpuShader* pShader : mpShader) {
    if (pShader == nullptr) continue;
    for (const cGpuShaderSampler& sampler : pShader->GetSamplerList()) {
      if (!bBound) {
        glUseProgram(mlHandle);
        bBound = true;
      }
      GLint lLocation = glGetUniformLocation(mlHandle, sampler.msName.c_str());
      if (lLocation < 0) {
        Error(kProgramErrorLabel, "Sampler %s does not exist, could not bind it to unit %d\n", sampler.msName.c_str(),
              sampler.mlUnit);
        continue;
      }
      glUniform1i(lLocation, sampler.mlUnit);
    }
  }
  // The loop called glUseProgram and not Bind, so the shared record is unchanged and supplies the
  // handle to go back to.
  if (bBound) glUseProgram(mlCurrentProgramHandle);
  return true;
}

// Writes nothing at all when GL has no info log. Otherwise each stage gets its heading, with
// numbered source where a shader is set, and the linker's message comes last.
void cGLSLProgram::LogShaderCode() {
  GLint lLength = 0;
  glGetProgramiv(mlHandle, GL_INFO_LOG_LENGTH, &lLength);
  if (lLength <= 0) return;
  for (int i = 0; i < eGpuShaderType_LastEnum; ++i) {
    Log("%s", kvShaderCodeHeaders[i]);
    if (mpShader[i]) static_cast<cGLSLShader*>(mpShader[i])->LogNumberedSource();
    Log("---------------------\n");
  }
  std::vector<GLchar> vLog(static_cast<size_t>(lLength), 0);
  glGetProgramInfoLog(mlHandle, lLength, nullptr, vLog.data());
  Log("-------------\n");
  Log("%s\n", vLog.data());
  Log("-------------\n");
}

// A repeated bind returns before the GL call and the counter, so mlProgramBinds counts only real
// switches. Binding an unlinked program logs an error and leaves the current one in place.
void cGLSLProgram::Bind() {
  if (mlHandle == mlCurrentProgramHandle) return;
  if (mlHandle == kNoProgram) {
    Error(kProgramErrorLabel, "GLSL program %s cannot be bound before it is linked\n", msName.c_str());
    return;
  }
  mlCurrentProgramHandle = mlHandle;
  glUseProgram(mlHandle);
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentGpuProgram(this);
  ++cRenderCounters::mlProgramBinds;
}

void cGLSLProgram::Validate() {
  if (mlCurrentProgramHandle != 0) glValidateProgram(mlCurrentProgramHandle);
}

// Clears the record and the device's pointer but makes no GL call, so GL goes on using the last
// program. With the record at 0, the next Bind of a linked program is sure to reach glUseProgram.
void cGLSLProgram::UnBind() {
  if (mlCurrentProgramHandle == 0) return;
  mlCurrentProgramHandle = 0;
  if (mpLowLevelGraphics) mpLowLevelGraphics->SetCurrentGpuProgram(nullptr);
}

void cGLSLProgram::SetupTransformFeedbackVaryings(tStringVec& avVaryings) {
  if (mlHandle != kNoProgram && !avVaryings.empty()) {
    std::vector<const GLchar*> vNames;
    // These pointers refer to the caller's strings, so the list may be emptied only after the GL
    // call.
    for (const tString& sName : avVaryings) vNames.push_back(sName.c_str());
    glTransformFeedbackVaryings(mlHandle, static_cast<GLsizei>(vNames.size()), vNames.data(), GL_SEPARATE_ATTRIBS);
  }
  tStringVec().swap(avVaryings);
}

// On success no program is recorded as current, whatever was bound before. An unknown sampler
// returns false before the binding is touched.
bool cGLSLProgram::SetSamplerToUnit(const tString& asSamplerName, int alUnit) {
  if (mlHandle == kNoProgram) return false;
  GLint lLocation = glGetUniformLocation(mlHandle, asSamplerName.c_str());
  if (lLocation < 0) return false;
  Bind();
  glUniform1i(lLocation, alUnit);
  UnBind();
  return true;
}

int cGLSLProgram::FindVariable(const tVariableVec& avTable, const tString& asName) {
  for (size_t i = 0; i < avTable.size(); ++i)
    if (avTable[i].msName == asName) return static_cast<int>(i);
  return -1;
}

// An id is a position in mvUniforms, not a GL location: with two entries present, a new uniform at
// location 7 gets id 2. Later requests find the name in the table. Unknown names give -1 and are
// not stored, so GL is asked again each time.
int cGLSLProgram::GetVariableId(const tString& asName) {
  int lId = FindVariable(mvUniforms, asName);
  if (lId >= 0) return lId;
  if (mlHandle == kNoProgram) return -1;
  GLint lLocation = glGetUniformLocation(mlHandle, asName.c_str());
  if (lLocation < 0) return -1;
  mvUniforms.push_back({asName, lLocation});
  return static_cast<int>(mvUniforms.size()) - 1;
}

bool cGLSLProgram::GetVariableAsId(const tString& asName, int alId) {
  if (alId < 0) return false;
  int lExisting = FindVariable(mvUniforms, asName);
  if (lExisting >= 0) return lExisting == alId;
  if (mlHandle == kNoProgram) return false;
  GLint lLocation = glGetUniformLocation(mlHandle, asName.c_str());
  if (lLocation < 0) return false;
  size_t lIdx = static_cast<size_t>(alId);
  // A filled slot is not overwritten. The call succeeds only if the location matches, as it can
  // when two names mean the same uniform, such as an array's a and a[0].
  if (lIdx < mvUniforms.size() && mvUniforms[lIdx].mlLocation >= 0) return mvUniforms[lIdx].mlLocation == lLocation;
  // Gaps get location -1. Asking for id 5 in an empty table makes six entries, of which 0 to 4
  // stay unfilled until a later call claims them.
  if (lIdx >= mvUniforms.size()) mvUniforms.resize(lIdx + 1, {tString(), -1});
  mvUniforms[lIdx] = {asName, lLocation};
  return true;
}

// Shared first step of the uniform setters. It returns -2 for an id outside the table or, unless
// the caller allows it, for an unfilled slot; when allowed, that slot gives -1. On success the
// program is left bound, because the glUniform calls act on the program in use.
int cGLSLProgram::PrepareUniform(int alVarId, bool abAllowNegativeLocation) {
  if (alVarId < 0 || alVarId >= static_cast<int>(mvUniforms.size())) return -2;
  int lLocation = mvUniforms[static_cast<size_t>(alVarId)].mlLocation;
  if (lLocation < 0 && !abAllowNegativeLocation) return -2;
  if (mlHandle != mlCurrentProgramHandle) Bind();
  return lLocation;
}

// Unlike the other setters, this accepts an unfilled slot: GL ignores a write to location -1 and
// the call returns true. An id outside the table still gives false.
bool cGLSLProgram::SetInt(int alVarId, int alX) {
  int lLocation = PrepareUniform(alVarId, true);
  if (lLocation == -2) return false;
  glUniform1i(lLocation, alX);
  return true;
}

bool cGLSLProgram::SetFloat(int alVarId, float afX) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform1f(lLocation, afX);
  return true;
}

bool cGLSLProgram::SetVec2f(int alVarId, float afX, float afY) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform2f(lLocation, afX, afY);
  return true;
}

bool cGLSLProgram::SetVec3f(int alVarId, float afX, float afY, float afZ) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform3f(lLocation, afX, afY, afZ);
  return true;
}

bool cGLSLProgram::SetVec4f(int alVarId, float afX, float afY, float afZ, float afW) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform4f(lLocation, afX, afY, afZ, afW);
  return true;
}

bool cGLSLProgram::SetMatrixf(int alVarId, const cMatrixf& aMtx) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  // Row-major storage: GL transposes it to its column-major layout.
  glUniformMatrix4fv(lLocation, 1, GL_TRUE, &aMtx.m[0][0]);
  return true;
}

bool cGLSLProgram::SetIntArray(int alVarId, const int* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform1iv(lLocation, alCount, apX);
  return true;
}

bool cGLSLProgram::SetFloatArray(int alVarId, const float* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform1fv(lLocation, alCount, apX);
  return true;
}

bool cGLSLProgram::SetVec2fArray(int alVarId, const float* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform2fv(lLocation, alCount, apX);
  return true;
}

bool cGLSLProgram::SetVec3fArray(int alVarId, const float* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform3fv(lLocation, alCount, apX);
  return true;
}

bool cGLSLProgram::SetVec4fArray(int alVarId, const float* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniform4fv(lLocation, alCount, apX);
  return true;
}

bool cGLSLProgram::SetMatrixfArray(int alVarId, const float* apX, int alCount) {
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniformMatrix4fv(lLocation, alCount, GL_TRUE, apX);
  return true;
}

// Nothing is transposed here: each element is eight floats, read as two columns of four.
bool cGLSLProgram::SetMatrix2x4fArray(int alVarId, const float* apX, int alCount) {
  if (alCount < 0) return false;
  int lLocation = PrepareUniform(alVarId);
  if (lLocation < 0) return false;
  glUniformMatrix2x4fv(lLocation, alCount, GL_FALSE, apX);
  return true;
}

int cGLSLProgram::GetUniformBlockId(const tString& asName) {
  int lId = FindVariable(mvUniformBlocks, asName);
  if (lId >= 0) return lId;
  if (mlHandle == kNoProgram) return -1;
  GLuint lIndex = glGetUniformBlockIndex(mlHandle, asName.c_str());
  // GL reports a missing block with this unsigned value, so it is tested before the index is
  // stored as an int.
  if (lIndex == GL_INVALID_INDEX) return -1;
  mvUniformBlocks.push_back({asName, static_cast<int>(lIndex)});
  return static_cast<int>(mvUniformBlocks.size()) - 1;
}

bool cGLSLProgram::GetUniformBlockAsId(const tString& asName, int alId) {
  if (alId < 0) return false;
  int lExisting = FindVariable(mvUniformBlocks, asName);
  if (lExisting >= 0) return lExisting == alId;
  if (mlHandle == kNoProgram) return false;
  GLuint lIndex = glGetUniformBlockIndex(mlHandle, asName.c_str());
  if (lIndex == GL_INVALID_INDEX) return false;
  size_t lIdx = static_cast<size_t>(alId);
  if (lIdx < mvUniformBlocks.size() && mvUniformBlocks[lIdx].mlLocation >= 0)
    return mvUniformBlocks[lIdx].mlLocation == static_cast<int>(lIndex);
  if (lIdx >= mvUniformBlocks.size()) mvUniformBlocks.resize(lIdx + 1, {tString(), -1});
  mvUniformBlocks[lIdx] = {asName, static_cast<int>(lIndex)};
  // The id serves as the block's binding point too. With id 3 the block reads from point 3, where
  // SetUniformBlock attaches the buffer.
  glUniformBlockBinding(mlHandle, lIndex, static_cast<GLuint>(alId));
  return true;
}

// A null buffer still binds the program and returns true, leaving the buffer binding as it was.
bool cGLSLProgram::SetUniformBlock(int alId, iGpuBufferObject* apBuffer) {
  if (alId < 0 || alId >= static_cast<int>(mvUniformBlocks.size())) return false;
  if (mvUniformBlocks[static_cast<size_t>(alId)].mlLocation < 0) return false;
  if (mlHandle != mlCurrentProgramHandle) Bind();
  if (apBuffer && mpLowLevelGraphics) {
    auto* pBuffer = static_cast<cBufferObjectGL*>(apBuffer);
    mpLowLevelGraphics->SetUniformBufferRange(static_cast<unsigned int>(alId), apBuffer,
                                              static_cast<int>(pBuffer->GetWritePosition()), pBuffer->GetBlockSize());
  }
  return true;
}

}  // namespace vyke
