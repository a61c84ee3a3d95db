#pragma once

// cEdUndergrowthMaterial: the editor's document of one undergrowth material file (".tum"): one
// "UndergrowthMaterial" element whose attributes are every value below, written in this order.
// Reading takes its own defaults for what a file lacks, which differ from a new document's.

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdTerrain;
class cEdTerrainUndergrowthMaterial;
class cXmlElement;

class cEdUndergrowthMaterial {
 public:
  explicit cEdUndergrowthMaterial(cEdTerrain* apTerrain) : mpEdTerrain(apTerrain) {}

  // A file that cannot be read leaves the document as it was and gives false.
  bool Load(const tWString& asPath);
  // Written through the safe write, so a failed save leaves the old file whole; false (logged)
  // when the file could not be written.
  bool Save(const tWString& asPath);

  // A new record of the owner terrain with an engine material named after the file name, set
  // up from this document; the caller owns it.
  cEdTerrainUndergrowthMaterial* CreateTerrainMaterial() const;
  // Gives the record and its engine material this document's values. The base mesh is loaded
  // only when its name changed; a texture that does not load keeps the record's name and leaves
  // the engine material without that texture.
  void ApplyTo(cEdTerrainUndergrowthMaterial* apMaterial) const;

  void ReadFrom(const cXmlElement* apElement);
  void WriteTo(cXmlElement* apElement) const;

  // The path in the editor's stored form, without its extension.
  tWString msFileName;
  tString msBaseMesh;
  tString msDiffuseTexture;
  tString msTranslucencyTexture;
  float mfMaxDensity = 1;
  cVector3f mvBaseSize = cVector3f(0.1f, 0.1f, 0.1f);
  cVector3f mvMinSizeMul = cVector3f(1, 1, 1);
  cVector3f mvMaxSizeMul = cVector3f(1, 1, 1);
  cColor mMinColor = cColor(1, 1, 1, 1);
  cColor mMaxColor = cColor(1, 1, 1, 1);
  cVector2l mvTextureSubDivisions = cVector2l(1, 1);
  bool mbWindActive = true;
  float mfWindFreq = 1;
  float mfWindAmplitude = 0.1f;
  float mfWindSpeed = 1;
  cVector3f mvWindOctaveMuls = cVector3f(0.125f, 0.25f, 1);
  float mfMaxForceFieldForce = 0.3f;
  float mfForceFieldForceMul = 1;
  float mfForceFieldFreqMul = 1;
  float mfAlignToSlopeAmount = 0;

 private:
  tWString StoredPath(const tWString& asPath) const;

  cEdTerrain* mpEdTerrain;
};

}  // namespace vyke
