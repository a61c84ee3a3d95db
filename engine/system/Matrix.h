/*
 * Holds sixteen values in a plain array and offers named access to the axes, the 3x3 part and the
 * translation. The axis setters and the nine-value SetRotation go through SetRow3, which leaves
 * column 3 alone, so rotation and translation can be set in either order. Values are stored as
 * given: nothing is normalized or checked for orthogonality.
 */
#pragma once

// cMatrix: a 4x4 matrix stored row by row, used with column vectors (M·v); translation is column 3.

#include <cstdio>

#include "engine/system/Vector3.h"
#include "engine/system/Vector4.h"

namespace vyke {

template <class T>
class cMatrix {
 public:
  // Indexed as m[row][column].
  T m[4][4];

  constexpr cMatrix()
      : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  // Arguments run row by row, so a translation goes into a03, a13 and a23.
  constexpr cMatrix(T a00, T a01, T a02, T a03, T a10, T a11, T a12, T a13,
                    T a20, T a21, T a22, T a23, T a30, T a31, T a32, T a33)
      : m{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}} {}
  // The w of the first three rows holds the translation.
  constexpr cMatrix(const cVector4<T>& aRow0, const cVector4<T>& aRow1,
                    const cVector4<T>& aRow2, const cVector4<T>& aRow3)
      : m{{aRow0.x, aRow0.y, aRow0.z, aRow0.w},
          {aRow1.x, aRow1.y, aRow1.z, aRow1.w},
          {aRow2.x, aRow2.y, aRow2.z, aRow2.w},
          {aRow3.x, aRow3.y, aRow3.z, aRow3.w}} {}

  // Exact comparison without a tolerance; a matrix containing NaN is unequal even to itself.
  constexpr bool operator==(const cMatrix& aMtx) const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (m[r][c] != aMtx.m[r][c]) return false;
    return true;
  }

  // Reads a row, not a column. With M·v the image of the x axis is column 0, so for a pure
  // rotation this row is the x axis turned by the inverse.
  constexpr cVector3<T> GetRight() const { return cVector3<T>(m[0][0], m[0][1], m[0][2]); }
  constexpr cVector3<T> GetUp() const { return cVector3<T>(m[1][0], m[1][1], m[1][2]); }
  constexpr cVector3<T> GetForward() const { return cVector3<T>(m[2][0], m[2][1], m[2][2]); }
  constexpr void SetRight(const cVector3<T>& aV) { SetRow3(0, aV); }
  constexpr void SetUp(const cVector3<T>& aV) { SetRow3(1, aV); }
  constexpr void SetForward(const cVector3<T>& aV) { SetRow3(2, aV); }

  constexpr cVector3<T> GetTranslation() const { return cVector3<T>(m[0][3], m[1][3], m[2][3]); }
  constexpr void SetTranslation(const cVector3<T>& aV) {
    m[0][3] = aV.x;
    m[1][3] = aV.y;
    m[2][3] = aV.z;
  }

  constexpr void SetRotation(T aXX, T aXY, T aXZ, T aYX, T aYY, T aYZ, T aZX, T aZY, T aZZ) {
    SetRow3(0, cVector3<T>(aXX, aXY, aXZ));
    SetRow3(1, cVector3<T>(aYX, aYY, aYZ));
    SetRow3(2, cVector3<T>(aZX, aZY, aZZ));
  }
  // Copies only the 3x3 part; the translation and the bottom row stay as they were.
  constexpr void SetRotation(const cMatrix& aMtx) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = aMtx.m[r][c];
  }

  // Drops the translation and resets the bottom row, but any scale in the 3x3 part remains.
  constexpr cMatrix GetRotation() const {
    return cMatrix(m[0][0], m[0][1], m[0][2], 0, m[1][0], m[1][1], m[1][2], 0,
                   m[2][0], m[2][1], m[2][2], 0, 0, 0, 0, 1);
  }

  // For a pure rotation this is also the inverse. A translation ends up in row 3, where
  // GetTranslation does not look.
  constexpr cMatrix GetTranspose() const {
    cMatrix mtxResult;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) mtxResult.m[r][c] = m[c][r];
    return mtxResult;
  }

  // The text lives in one shared buffer, overwritten by the next call: not for use from two threads.
  const char* ToString() const {
    // Even the longest float takes 44 characters here, so sixteen fit with their separators. Two
    // calls within one print statement show the same text.
    static char sBuffer[1024];
    std::snprintf(sBuffer, sizeof(sBuffer),
                  "[%.3f, %.3f, %.3f, %.3f] [%.3f, %.3f, %.3f, %.3f] "
                  "[%.3f, %.3f, %.3f, %.3f] [%.3f, %.3f, %.3f, %.3f]",
                  double(m[0][0]), double(m[0][1]), double(m[0][2]), double(m[0][3]),
                  double(m[1][0]), double(m[1][1]), double(m[1][2]), double(m[1][3]),
                  double(m[2][0]), double(m[2][1]), double(m[2][2]), double(m[2][3]),
                  double(m[3][0]), double(m[3][1]), double(m[3][2]), double(m[3][3]));
    return sBuffer;
  }

 private:
  constexpr void SetRow3(int alRow, const cVector3<T>& aV) {
    m[alRow][0] = aV.x;
    m[alRow][1] = aV.y;
    m[alRow][2] = aV.z;
  }
};

}  // namespace vyke
