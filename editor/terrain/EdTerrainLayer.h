#pragma once

// The terrain's editable layers: one square data map kept twice, a base state and a current
// state (the base plus the strokes painted since), with a GPU texture of the current state. The
// height map holds floats, the bitmap layers RGBA bytes; both reach their data only through
// their data-map helper. The layers are owned by the editor terrain; the strokes in their lists
// by the add-stroke actions that hold them.

#include <list>

#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

#include "editor/terrain/EdTerrainDataMapHelper.h"
#include "editor/terrain/EdWindowTerrainHeightmapGenerate.h"
#include "editor/terrain/EdWindowTerrainHeightmapImport.h"

namespace vyke {

class cBitmap;
class cEdTerrain;
class iEdPopUp;
class cHeightMap;
class iEdAction;
class iEdTerrainLayerStroke;
class iTexture;
class cXmlElement;
class cGuiMessageData;
class iWidget;

using tEdTerrainLayerStrokeList = std::list<iEdTerrainLayerStroke*>;

class iEdTerrainLayer {
 public:
  iEdTerrainLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper, ePixelFormat aFormat,
                  const tWString& asName, bool abOwnsTexture);
  virtual ~iEdTerrainLayer();
  iEdTerrainLayer(const iEdTerrainLayer&) = delete;
  iEdTerrainLayer& operator=(const iEdTerrainLayer&) = delete;

  virtual void PrepareHelper() {}
  virtual iEdAction* CreateSetSizeAction(int alSize);
  virtual int GetDefaultSize() = 0;
  // A stroke record of the rectangle, taken from the current state.
  iEdTerrainLayerStroke* CreateStrokeFor(const cVector2l& avPos, const cVector2l& avSize) {
    return CreateStroke(avPos, avSize);
  }
  virtual iEdAction* CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) = 0;
  void AddStroke(iEdTerrainLayerStroke* apStroke);
  void RemoveLastStroke();
  // Uploads the rectangle of the data map (the current state when null) to the texture; a size
  // component of -1 takes the map's size.
  void UpdateTexture(const cVector2l& avPos, const cVector2l& avSize, tEdTerrainDataMap* apMap = nullptr);
  virtual void OnStrokeAdded(iEdTerrainLayerStroke* apStroke) { (void)apStroke; }
  virtual void OnStrokeRemoved(iEdTerrainLayerStroke* apStroke) { (void)apStroke; }
  // Drops the strokes and the data and makes the layer anew at its default size.
  void Reset();
  virtual iTexture* CreateTexture() = 0;
  virtual void OnRegionChanged(const cVector2l& avPos, const cVector2l& avSize, tEdTerrainDataMap* apMap) {
    (void)avPos, (void)avSize, (void)apMap;
  }
  virtual iEdTerrainLayerStroke* CreateStroke(const cVector2l& avPos, const cVector2l& avSize) = 0;
  // The layer's own values in the Terrain element; both true when the layer has none.
  virtual bool LoadDataFromElement(const cXmlElement* apElement) {
    (void)apElement;
    return true;
  }
  virtual bool SaveDataToElement(cXmlElement* apElement) const {
    (void)apElement;
    return true;
  }
  // The part of the layer's image file names after the map's name: the lower-cased layer name.
  virtual tString GetFileSuffix() const;

  // ---- Image files (".dds" written and read as DDS, other extensions through the image library) ----
  // Takes the image's width as the size and the image as both states; false, the layer
  // unchanged, when the file does not load.
  bool LoadFromFile(const tWString& asPath);
  // The map's own image: not written again while the layer is unchanged since the last save.
  bool SaveToFile(const tWString& asPath);
  // Always writes, whatever the layer's stamp says.
  bool ExportToFile(const tWString& asPath);
  // A save-file picker for "*.dds" images; the chosen file gets the current state, written
  // whether or not the layer changed since the last save. False without the editor's GUI.
  bool ShowExportDialog();
  const tWString& GetExportPath() const { return msExportPath; }
  // The pop-ups that write a loaded or a generated map into the layer as one stroke; the caller
  // shows them. Null for a layer that has none.
  virtual iEdPopUp* CreateImportWindow() = 0;
  virtual iEdPopUp* CreateGenerateWindow() = 0;
  // A new image of the current state the caller deletes.
  virtual cBitmap* CreateBitmapForSaving() = 0;
  virtual void ImportBitmap(const cBitmap* apBitmap) = 0;

  // The current width (= height), 0 without data.
  int GetSize();
  // Ignored unless a power of two other than the current size; the new data are empty.
  void SetSize(int alSize);
  void FreeData();
  void SetModifiedStamp(int alStamp);
  int GetModifiedStamp() const { return mlModifiedStamp; }

  // The helper's blit; when the destination is the current state the rectangle is uploaded.
  void Blit(const tEdTerrainDataMap* apSrc, tEdTerrainDataMap* apDest, const cVector2l& avSrcPos,
            const cVector2l& avDestPos, const cVector2l& avSize);
  // Copies the current state at avPos into the map, with the map's size.
  void CopyRegionOut(tEdTerrainDataMap* apDest, const cVector2l& avPos);
  // Copies the whole map into the current state at avPos (and into the base with abAlsoBase).
  void WriteRegion(const tEdTerrainDataMap* apSrc, const cVector2l& avPos, bool abAlsoBase);
  // Folds the stroke into the base state and takes it out of the list.
  void ReleaseStroke(iEdTerrainLayerStroke* apStroke);
  // The current state anew from the base state and the strokes in list order.
  void Rebuild();
  void SetStrokes(const tEdTerrainLayerStrokeList& alstStrokes);
  const tEdTerrainLayerStrokeList& GetStrokes() const { return mlstStrokes; }

  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }
  iEdTerrainDataMapHelper* GetHelper() const { return mpHelper; }
  ePixelFormat GetPixelFormat() const { return mPixelFormat; }
  const tWString& GetName() const { return msName; }
  tEdTerrainDataMap* GetBaseData() const { return mpBaseData; }
  tEdTerrainDataMap* GetCurrentData() const { return mpCurrentData; }
  cHeightMap* GetBrushNoiseMap() const { return mpBrushNoiseMap; }
  iTexture* GetTexture() const { return mpTexture; }

 protected:
  cEdTerrain* mpEdTerrain;
  iEdTerrainDataMapHelper* mpHelper;
  ePixelFormat mPixelFormat;
  int mlSize = -1;
  tWString msName;
  tEdTerrainLayerStrokeList mlstStrokes;
  tEdTerrainDataMap* mpBaseData = nullptr;
  tEdTerrainDataMap* mpCurrentData = nullptr;
  cHeightMap* mpBrushNoiseMap = nullptr;
  iTexture* mpTexture = nullptr;
  bool mbOwnsTexture;
  tWString msExportPath;
  // -1 until a change stamps it: no saved stamp equals it, so a layer never stamped is written.
  int mlModifiedStamp = -1;

 private:
  static bool OnExportFileChosen(void* apObject, iWidget* apWidget, const cGuiMessageData& aData);
};

// The height map: its texture is the engine terrain's.
class cEdTerrainHeightMapLayer : public iEdTerrainLayer {
 public:
  cEdTerrainHeightMapLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper);

  int GetDefaultSize() override;
  iEdAction* CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) override;
  void OnStrokeAdded(iEdTerrainLayerStroke* apStroke) override;
  void OnStrokeRemoved(iEdTerrainLayerStroke* apStroke) override;
  iTexture* CreateTexture() override;
  iEdTerrainLayerStroke* CreateStroke(const cVector2l& avPos, const cVector2l& avSize) override;
  // Packed RGB heights.
  cBitmap* CreateBitmapForSaving() override;
  void ImportBitmap(const cBitmap* apBitmap) override;
  cEdWindowTerrainHeightmapGenerate* CreateGenerateWindow() override;
  cEdWindowTerrainHeightmapImport* CreateImportWindow() override;
};

// A layer of RGBA bitmaps cleared to its own colour.
class iEdTerrainBitmapLayer : public iEdTerrainLayer {
 public:
  iEdTerrainBitmapLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper, const tWString& asName,
                        const cColor& aClearColor);

  void PrepareHelper() override;
  void OnRegionChanged(const cVector2l& avPos, const cVector2l& avSize, tEdTerrainDataMap* apMap) override;
  const cColor& GetClearColor() const { return mClearColor; }
  cBitmap* CreateBitmapForSaving() override;
  // An image of another size is copied clipped; one of other uncompressed channels is taken as
  // RGBA, others are refused (logged).
  void ImportBitmap(const cBitmap* apBitmap) override;
  // Painted only with the brushes.
  iEdPopUp* CreateImportWindow() override { return nullptr; }
  iEdPopUp* CreateGenerateWindow() override { return nullptr; }

 protected:
  // A texture of the whole current state named asName, or null without a graphics module.
  iTexture* CreateTextureNamed(const tString& asName);

  cColor mClearColor;
};

// The diffuse colour layer that tints the terrain.
class cEdTerrainDiffuseColorBlendLayer : public iEdTerrainBitmapLayer {
 public:
  static constexpr int kDefaultSize = 128;

  cEdTerrainDiffuseColorBlendLayer(cEdTerrain* apTerrain, iEdTerrainDataMapHelper* apHelper);
  ~cEdTerrainDiffuseColorBlendLayer() override;

  int GetDefaultSize() override { return kDefaultSize; }
  iEdAction* CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) override;
  iTexture* CreateTexture() override;
  iEdTerrainLayerStroke* CreateStroke(const cVector2l& avPos, const cVector2l& avSize) override;
  // "DiffuseColorBlendMode" (default "Mul") and "DiffuseColorBlendActive" (default false).
  bool LoadDataFromElement(const cXmlElement* apElement) override;
  bool SaveDataToElement(cXmlElement* apElement) const override;
  // The engine terrain tints with this layer's texture.
  bool IsActive() const;
  void SetActive(bool abX);
  eMaterialBlendMode GetBlendMode() const { return mBlendMode; }

 private:
  // Kept also without an engine terrain, which otherwise holds them.
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_Mul;
  bool mbActive = false;
};

}  // namespace vyke
