#pragma once

// The data-map helpers: the one place that knows what a terrain layer's data is. Layers, strokes
// and brushes handle their maps as opaque pointers and reach them only through the helper of
// their kind, so one layer class serves both float height maps and RGBA bitmaps. One helper of
// each kind exists per editor terrain and is shared by its layers.

#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"

namespace vyke {

class cEdTerrain;
class cGraphics;

// A cHeightMap or a cBitmap, depending on the helper that made it.
using tEdTerrainDataMap = void;

class iEdTerrainDataMapHelper {
 public:
  explicit iEdTerrainDataMapHelper(cEdTerrain* apTerrain) : mpEdTerrain(apTerrain) {}
  virtual ~iEdTerrainDataMapHelper() = default;
  iEdTerrainDataMapHelper(const iEdTerrainDataMapHelper&) = delete;
  iEdTerrainDataMapHelper& operator=(const iEdTerrainDataMapHelper&) = delete;

  // A new map of avSize, cleared (0 for heights, the helper's colour for bitmaps).
  virtual tEdTerrainDataMap* CreateData(const cVector2l& avSize, ePixelFormat aFormat) = 0;
  // Null is ignored.
  virtual void DestroyData(tEdTerrainDataMap* apMap) = 0;
  // (0, 0) for null; the returned reference is the helper's own and changes at the next call.
  virtual const cVector2l& GetSize(const tEdTerrainDataMap* apMap) = 0;
  // The texel bytes, row-major from the first row; null for null or an empty map.
  virtual unsigned char* GetData(tEdTerrainDataMap* apMap) = 0;
  // Copies the rectangle of avSize at avSrcPos of the source to avDestPos of the destination,
  // clipped to both maps; the source replaces the destination.
  virtual void Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest, const cVector2l& avSrcPos,
                    const cVector2l& avDestPos, const cVector2l& avSize) = 0;
  // Stores afValue at the texel; bitmaps keep trunc(value × 255) in the first channel.
  virtual void SetValue(tEdTerrainDataMap* apMap, const cVector2l& avPos, float afValue) = 0;
  // A new map of avSize the caller destroys through this helper; null when the map cannot be resized.
  virtual tEdTerrainDataMap* CreateResizedCopy(const tEdTerrainDataMap* apMap, const cVector2l& avSize) = 0;
  // Writes the map's bytes to the log, for debugging; nothing for height maps.
  virtual void DebugDump(const tEdTerrainDataMap* apMap) { (void)apMap; }

  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }

 protected:
  cEdTerrain* mpEdTerrain;
  cVector2l mvSize = cVector2l(0, 0);
};

// cHeightMap data. Maps come from the graphics module when the terrain has one (the editor's
// engine), else they are the helper's own, as for a map document without an engine.
class cEdTerrainDataMapHelperHeightmap : public iEdTerrainDataMapHelper {
 public:
  cEdTerrainDataMapHelperHeightmap(cEdTerrain* apTerrain, cGraphics* apGraphics)
      : iEdTerrainDataMapHelper(apTerrain), mpGraphics(apGraphics) {}

  tEdTerrainDataMap* CreateData(const cVector2l& avSize, ePixelFormat aFormat) override;
  void DestroyData(tEdTerrainDataMap* apMap) override;
  const cVector2l& GetSize(const tEdTerrainDataMap* apMap) override;
  unsigned char* GetData(tEdTerrainDataMap* apMap) override;
  void Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest, const cVector2l& avSrcPos,
            const cVector2l& avDestPos, const cVector2l& avSize) override;
  void SetValue(tEdTerrainDataMap* apMap, const cVector2l& avPos, float afValue) override;
  tEdTerrainDataMap* CreateResizedCopy(const tEdTerrainDataMap* apMap, const cVector2l& avSize) override;

 private:
  cGraphics* mpGraphics;
};

// cBitmap data: one image, one mip level.
class cEdTerrainDataMapHelperBitmap : public iEdTerrainDataMapHelper {
 public:
  cEdTerrainDataMapHelperBitmap(cEdTerrain* apTerrain, const cColor& aColor)
      : iEdTerrainDataMapHelper(apTerrain), mColor(aColor) {}

  void SetColor(const cColor& aColor) { mColor = aColor; }
  const cColor& GetColor() const { return mColor; }

  tEdTerrainDataMap* CreateData(const cVector2l& avSize, ePixelFormat aFormat) override;
  void DestroyData(tEdTerrainDataMap* apMap) override;
  const cVector2l& GetSize(const tEdTerrainDataMap* apMap) override;
  unsigned char* GetData(tEdTerrainDataMap* apMap) override;
  void Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest, const cVector2l& avSrcPos,
            const cVector2l& avDestPos, const cVector2l& avSize) override;
  void SetValue(tEdTerrainDataMap* apMap, const cVector2l& avPos, float afValue) override;
  tEdTerrainDataMap* CreateResizedCopy(const tEdTerrainDataMap* apMap, const cVector2l& avSize) override;
  // "BPP <bytes per texel>", then per image "Image <i>", per mip level "MipMap <m>", per slice
  // "Slice <z>" and one line per row: each texel's bytes in two hex digits, texels separated by
  // a blank. Null logs nothing.
  void DebugDump(const tEdTerrainDataMap* apMap) override;

 private:
  cColor mColor;
};

}  // namespace vyke
