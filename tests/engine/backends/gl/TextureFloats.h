#pragma once

// Reads a render texture back from the device for the draw tests' pixel checks.

#include <GL/glew.h>

#include <vector>

#include "engine/graphics/Texture.h"

namespace vyke::test {

// Level 0 of the 2D texture as RGBA floats, four a texel, bottom row first, into room for
// width × height × 4 floats; the texture bound before stays bound.
inline void ReadTextureFloatsInto(iTexture* apTexture, void* apOut) {
  GLint lBound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  glBindTexture(GL_TEXTURE_2D, apTexture->GetCurrentLowLevelHandle());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, apOut);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lBound));
}

// The same as a vector; texels the device did not hand back read -1.
inline std::vector<float> ReadTextureFloats(iTexture* apTexture) {
  std::vector<float> vTexels(static_cast<size_t>(apTexture->GetWidth()) * apTexture->GetHeight() * 4, -1);
  ReadTextureFloatsInto(apTexture, vTexels.data());
  return vTexels;
}

}  // namespace vyke::test
