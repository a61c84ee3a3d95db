#pragma once

// cEdTerrainBlendLayer: a painted weight bitmap whose four channels weight four terrain
// materials; it drives one engine blend layer. cEdTerrainBlendLayerData: the saved state of a
// blend layer (ID, size, weights, strokes and channel values), through which layers are loaded
// and through which removing and re-creating a layer is undone.

#include <memory>
#include <vector>

#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainLayerStroke.h"

namespace vyke {

class cEdTerrainBlendLayerData;
class cEdTerrainDataMapHelperBitmap;
class cEdTerrainMaterial;
class cTerrainBlendLayer;
class cXmlElement;

class cEdTerrainBlendLayer : public iEdTerrainBitmapLayer {
 public:
  explicit cEdTerrainBlendLayer(cEdTerrainBlendLayerData* apData);
  ~cEdTerrainBlendLayer() override;

  iEdAction* CreateSetSizeAction(int alSize) override;
  int GetDefaultSize() override;
  iEdAction* CreateAddStrokeAction(iEdTerrainLayerStroke* apStroke) override;
  iTexture* CreateTexture() override;
  iEdTerrainLayerStroke* CreateStroke(const cVector2l& avPos, const cVector2l& avSize) override;

  // A "BlendLayer" child with "ID" and one "Material" child per channel.
  bool SaveDataToElement(cXmlElement* apParent) const override;
  // "blendlayer_" and the ID.
  tString GetFileSuffix() const override;

  int GetID() const { return mlID; }
  void SetID(int alID) { mlID = alID; }
  int GetMaterialNum() const { return static_cast<int>(mvMaterials.size()); }
  cEdTerrainMaterial* GetMaterial(int alChannel) const;
  cTerrainBlendLayer* GetEngineLayer() const { return mpEngineLayer; }

 private:
  std::vector<std::unique_ptr<cEdTerrainMaterial>> mvMaterials;
  cTerrainBlendLayer* mpEngineLayer = nullptr;
  int mlID;
};

class cEdTerrainBlendLayerData : public iEdTerrainStrokeKeeper {
 public:
  // The values of one channel material.
  struct cChannelState {
    tString msFile;
    float mfTileAmount = 0.25f;
    float mfStartFadeValue = 0;
    float mfHeightMapScale = 0;
    cVector3f mvDetailTextureAmount = cVector3f(1, 0, 0);
  };

  // The size of new blend layers; the texture pane changes it.
  static int mlNewLayerSize;

  // ID -1, the new-layer size, and a bitmap of that size cleared to (0, 0, 0, 0).
  explicit cEdTerrainBlendLayerData(cEdTerrainDataMapHelperBitmap* apHelper);
  ~cEdTerrainBlendLayerData() override;
  cEdTerrainBlendLayerData(const cEdTerrainBlendLayerData&) = delete;
  cEdTerrainBlendLayerData& operator=(const cEdTerrainBlendLayerData&) = delete;

  // ID, size, a copy of the base state, the stroke list and the channel values of the layer.
  void CaptureFrom(cEdTerrainBlendLayer* apLayer);
  // The image "<base path>blendlayer_<ID>.dds", else ".png"; false when it does not load.
  bool LoadFromElement(const tWString& asBasePath, const cXmlElement* apElement);
  // Gives the layer this ID, size, weights, strokes and channel values.
  void ApplyTo(cEdTerrainBlendLayer* apLayer);
  // A kept stroke whose action left the history joins the kept weights.
  void ReleaseKeptStroke(iEdTerrainLayerStroke* apStroke) override;

  int GetID() const { return mlID; }
  void SetID(int alID) { mlID = alID; }
  int GetSize() const { return mlSize; }
  cEdTerrainDataMapHelperBitmap* GetHelper() const { return mpHelper; }
  tEdTerrainDataMap* GetBitmap() const { return mpBitmap; }
  const std::vector<cChannelState>& GetChannels() const { return mvChannels; }
  std::vector<cChannelState>& GetChannels() { return mvChannels; }
  const tEdTerrainLayerStrokeList& GetStrokes() const { return mlstStrokes; }
  const tWString& GetImagePath() const { return msImagePath; }

 private:
  std::vector<cChannelState> mvChannels;
  cEdTerrainDataMapHelperBitmap* mpHelper;
  tEdTerrainDataMap* mpBitmap = nullptr;
  tEdTerrainLayerStrokeList mlstStrokes;
  int mlID = -1;
  int mlSize;
  tWString msImagePath;
};

}  // namespace vyke
