#pragma once

// cEdTerrainDetailTexture: one of the terrain's three detail texture slots, its file and its
// tiling scale, mirrored into the engine terrain's slot of the same index. Owned by the editor
// terrain.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdTerrain;
class cXmlElement;
class iEdAction;
class iTexture;

class cEdTerrainDetailTexture {
 public:
  cEdTerrainDetailTexture(cEdTerrain* apTerrain, int alIndex);
  ~cEdTerrainDetailTexture();
  cEdTerrainDetailTexture(const cEdTerrainDetailTexture&) = delete;
  cEdTerrainDetailTexture& operator=(const cEdTerrainDetailTexture&) = delete;

  // A texture that fails to load clears the name; the slot then holds none.
  void SetFile(const tString& asFile);
  const tString& GetFile() const { return msFile; }
  void SetScale(float afX);
  float GetScale() const { return mfScale; }
  // No file and scale 1, for a new terrain whose engine slots start empty.
  void Reset();

  // A "DetailTexture" child with "ID", "File" and "Scale".
  void SaveToElement(cXmlElement* apParent) const;
  // Only an element whose "ID" is this slot's index is read.
  void LoadFromElement(const cXmlElement* apElement);

  iEdAction* CreateSetFileAction(const tString& asFile);
  iEdAction* CreateSetScaleAction(float afX);

  int GetIndex() const { return mlIndex; }
  iTexture* GetTexture() const { return mpTexture; }
  cEdTerrain* GetEdTerrain() const { return mpEdTerrain; }

 private:
  void PushToEngine();

  cEdTerrain* mpEdTerrain;
  int mlIndex;
  tString msFile;
  float mfScale = 1;
  iTexture* mpTexture = nullptr;
};

}  // namespace vyke
