#pragma once

// Text forms of 2D vectors and matrices shared by the render frame log and the script strings.

#include <cstdio>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// Two floats as "%f : %f".
inline tString FormatVector2f(float afX, float afY) {
  char sBuffer[128];
  std::snprintf(sBuffer, sizeof(sBuffer), "%f : %f", double(afX), double(afY));
  return sBuffer;
}

// The four rows as "[%f : %f : %f : %f]", separated by blanks.
inline tString ToBracketedString(const cMatrixf& a_mtx) {
  tString sText;
  char sRow[256];
  for (int r = 0; r < 4; ++r) {
    std::snprintf(sRow, sizeof(sRow), "%s[%f : %f : %f : %f]", r > 0 ? " " : "", double(a_mtx.m[r][0]),
                  double(a_mtx.m[r][1]), double(a_mtx.m[r][2]), double(a_mtx.m[r][3]));
    sText += sRow;
  }
  return sText;
}

}  // namespace vyke
