/*
 * Counts the samples that pass the depth test between Begin and End, using one GL query object
 * held for the object's lifetime. Begin, End and FetchResults must run in that order, and
 * FetchResults polls without waiting.
 */
#include "engine/backends/gl/OcclusionQueryOGL.h"

#include <GL/glew.h>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

cOcclusionQueryOGL::cOcclusionQueryOGL() {
  GLuint lHandle = 0;
  glGenQueries(1, &lHandle);
  mlHandle = lHandle;
}

cOcclusionQueryOGL::~cOcclusionQueryOGL() {
  GLuint lHandle = mlHandle;
  glDeleteQueries(1, &lHandle);
}

bool cOcclusionQueryOGL::Begin() {
  // A new query would discard the pending count, so Begin refuses until FetchResults has returned
  // true.
  if (!mbResultFetched) {
    Error("Failed to start occlusion query, the result for the previous query has not been fetched\n");
    return false;
  }
  glBeginQuery(GL_SAMPLES_PASSED, mlHandle);
  mbResultAvailable = false;
  mbResultFetched = false;
  return true;
}

void cOcclusionQueryOGL::End() { glEndQuery(GL_SAMPLES_PASSED); }

bool cOcclusionQueryOGL::FetchResults() {
  if (mbResultAvailable) return true;
  GLint lAvailable = 0;
  glGetQueryObjectiv(mlHandle, GL_QUERY_RESULT_AVAILABLE, &lAvailable);
  if (!lAvailable) return false;
  GLint lSamples = 0;
  glGetQueryObjectiv(mlHandle, GL_QUERY_RESULT, &lSamples);
  mlSampleCount = lSamples;
  mbResultAvailable = true;
  mbResultFetched = true;
  return true;
}

}  // namespace vyke
