#pragma once

// cHeightMap: a width × height grid of float heights, row-major (texel (x, y) is element
// x + y · width), where 1.0 is the terrain's maximum height. Loads from raw float files and from
// images whose red, green and blue bytes pack a height, exports to such images, uploads to a
// float texture, and answers bilinear samples, normals and ray casts. Main thread only.

#include <vector>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class iTexture;

// Combines a destination and a source value at a position relative to the copied rectangle
// (0..1 on both axes) into the value stored.
using tHeightMapCopyFunc = float (*)(float afDest, float afSrc, const cVector2f& avRelPos);

class cHeightMap : public iScriptableBaseClass {
 public:
  // The largest side a loaded map may have.
  static constexpr int kMaxLoadedSize = 4096;

  cHeightMap() = default;
  ~cHeightMap() override = default;
  cHeightMap(const cHeightMap&) = delete;
  cHeightMap& operator=(const cHeightMap&) = delete;

  tString GetScriptableClassName() const override { return "cHeightMap"; }

  // ---- Size and values ----
  void Fill(float afValue);
  // Drops the old values; the new ones are undefined. A size with a component of 0 or below
  // leaves the map empty with size (0, 0).
  void SetSize(const cVector2l& avSize);
  const cVector2l& GetSize() const { return mvSize; }
  // Null when empty.
  float* GetValues() { return mvValues.empty() ? nullptr : mvValues.data(); }
  const float* GetValues() const { return mvValues.empty() ? nullptr : mvValues.data(); }
  float GetValue(int alX, int alY) const { return mvValues[static_cast<size_t>(alX + alY * mvSize.x)]; }
  void SetValue(int alX, int alY, float afX) { mvValues[static_cast<size_t>(alX + alY * mvSize.x)] = afX; }
  const tWString& GetFilePath() const { return msFilePath; }
  void SetFilePath(const tWString& asPath) { msFilePath = asPath; }

  // ---- Files and images ----
  // Little-endian 32-bit floats, row 0 first, no header; the caller gives the size. False, the
  // map unchanged, when the file cannot be read, the size is outside 1..4096 or the file holds
  // fewer than width × height floats (bytes beyond them are ignored).
  bool LoadFromRawFile(const tWString& asPath, const cVector2l& avSize);
  // v = R/256 + G/65536 + B/16777216, image row y to map row y. Takes uncompressed 8-bit RGB,
  // RGBA, BGR or BGRA images that are square with a power-of-two side up to 4096 and whose data
  // fills that size; false, the map unchanged, for anything else.
  bool LoadFromPackedRGBBitmap(const cBitmap* apBitmap);
  // A new RGB bitmap the caller owns, map row y to image row y, so LoadFromPackedRGBBitmap
  // reads it back. Values are clamped to 0 and to the largest value below 1 the bytes hold.
  // Null when the map is empty.
  cBitmap* CreatePackedRGBBitmap() const;
  // A new map of avSize the caller owns, nearest sampled. Null (logged) for a negative
  // component or an empty source; an empty map for a zero component.
  cHeightMap* CreateResizedCopy(const cVector2l& avSize) const;
  // One float per texel, level 0 of the texture.
  void UploadToTexture(iTexture* apTexture);

  // ---- Sampling in texel coordinates ----
  // Bilinear; positions are clamped to the map, so the far border samples the last column/row.
  float GetHeightInterpolated(const cVector2f& avTexelPos) const;
  // (left − right, vertical term, up − down) of the texel holding the position, normalised.
  cVector3f GetNormalAtTexelPos(const cVector2f& avTexelPos, float afVerticalTerm) const;

  // ---- Sampling in world coordinates: the map covers avWorldSize centred on the origin ----
  cVector2l GetTexelPosFromWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize) const;
  // 0 outside the map.
  float GetHeightAtWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize, float afScale) const;
  // The zero vector outside the map.
  cVector3f GetNormalAtWorldPos(const cVector2f& avWorldPos, const cVector2f& avWorldSize, float afScale) const;

  // Marches the segment in steps of alStepLength texels; false when it misses or starts under
  // the surface. Either output may be null.
  bool GetRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, const cVector2f& avWorldSize,
                          float afMaxHeight, int alStepLength, cVector3f* apHitPos, cVector2l* apHitTexel) const;

  // Copies the source rectangle at avSrcPos of avSize to avDestPos, clipped to both maps; with
  // apFunc each stored value is apFunc(dest, src, relative position).
  void CopyRectFrom(const cHeightMap* apSrc, const cVector2l& avDestPos, const cVector2l& avSize,
                    const cVector2l& avSrcPos, tHeightMapCopyFunc apFunc = nullptr);

 private:
  cVector2f WorldToTexel(const cVector2f& avWorldPos, const cVector2f& avWorldSize) const;
  bool IsTexelPosInside(const cVector2f& avTexelPos) const;

  tWString msFilePath;
  cVector2l mvSize = cVector2l(0, 0);
  std::vector<float> mvValues;
};

}  // namespace vyke
