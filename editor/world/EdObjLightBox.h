#pragma once

// Box lights: axis-aligned boxes of ambient light with a sky and a ground colour. A box light can
// carry spherical-harmonics irradiance, nine coefficients (27 numbers) per irradiance set it
// belongs to, saved in its "Irradiance" child. Belonging to a set switches spherical harmonics
// on and blends the light (blend function 2). A box light has no gobo.

#include <map>
#include <set>
#include <vector>

#include "editor/world/EdObjLight.h"

namespace vyke {

class cLightBox;

// Set name to its coefficients, x, y, z per coefficient.
using tEdIrradianceMap = std::map<tString, std::vector<float>>;

class cTypeBoxLight : public iLightSubType {
 public:
  static constexpr int kPropBlendFunc = 80;  // int
  static constexpr int kPropSize = 80;  // vector
  static constexpr int kPropProbeOffset = 81;  // vector
  static constexpr int kPropGroundColor = 80;  // colour
  static constexpr int kPropSkyColor = 81;  // colour
  static constexpr int kPropBevel = 80;  // float
  static constexpr int kPropFalloffPow = 81;  // float
  static constexpr int kPropWeight = 82;  // float
  static constexpr int kPropUseSphericalHarmonics = 80;  // bool
  static constexpr int kCoefficientNum = 27;

  cTypeBoxLight();

  // The centre and size of a dragged box.
  static void SetUpDataFromBox(iEdObjectData* apData, const cVector3f& avCentre, const cVector3f& avSize);
  iEdObjectData* CreateTypeSpecificData() override;
  // The base's handles, then the one that drags the light's box size.
  void CreateManipulators(tEdManipulatorVec& avList) override;
};

class cEdObjBoxLightData : public iEdObjLightData {
 public:
  explicit cEdObjBoxLightData(iEdObjectType* apType) : iEdObjLightData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;

  const tEdIrradianceMap& GetIrradiance() const { return mmapIrradiance; }

 private:
  tEdIrradianceMap mmapIrradiance;
};

class cEdObjBoxLight : public iEdObjLight {
 public:
  explicit cEdObjBoxLight(iEdObjectData* apData) : iEdObjLight(apData) {}
  // Leaves every set it is in.
  ~cEdObjBoxLight() override;

  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  bool SetPropertyVector3f(int alId, const cVector3f& avValue) override;
  bool GetPropertyVector3f(int alId, cVector3f& avValue) override;
  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  // While selected: the light's box as lines, turned with the object, in the diffuse colour.
  void DrawSelected(const cEdViewportDrawData* apData) override;
  // The box from position - size / 2 to position + size / 2 in the diffuse colour.
  void DrawLightHelpers(const cEdViewportDrawData* apData) override;
  iTexture* LoadGoboTexture(const tString& asFile, const tString& asAnimMode) override;
  iEngineObject* BuildEngineObject() override;

  void SetBlendFunc(int alX);
  void SetUseSphericalHarmonics(bool abX);
  void SetBoxSize(const cVector3f& avSize);
  const cVector3f& GetBoxSize() const { return mvSize; }
  cLightBox* GetEngineBoxLight() const;

  bool IsInIrradianceSet() const { return !msetIrradianceSets.empty(); }
  const std::set<tString>& GetIrradianceSetNames() const { return msetIrradianceSets; }
  // The light's side of joining and leaving, called by the sets: joining forces spherical
  // harmonics on and blend function 2; leaving keeps both.
  void AddToIrradianceSet(const tString& asSetName);
  void RemoveFromIrradianceSet(const tString& asSetName);
  // Leaves every set, then joins each of the map with its coefficients, padded with zeros to 27;
  // a set the document does not have yet is made.
  void SetIrradianceSets(const tEdIrradianceMap& amapSets);
  void GetIrradianceSets(tEdIrradianceMap& amapSets) const;

 private:
  cVector3f mvSize = cVector3f(1, 1, 1);
  int mlBlendFunc = 0;
  cColor mGroundColor = cColor(0, 0, 0, 1);
  cColor mSkyColor = cColor(0, 0, 0, 1);
  float mfWeight = 1;
  float mfBevel = 0;
  float mfBoxFalloffPow = 0;
  std::set<tString> msetIrradianceSets;
  bool mbUseSphericalHarmonics = false;
  cVector3f mvProbeOffset = cVector3f(0, 0, 0);
};

class cIconBoxLight : public iIconObjectLight {
 public:
  explicit cIconBoxLight(iEdObjLight* apParent) : iIconObjectLight(apParent, "Box") {}

  bool Create(const tString& asName) override;
};

}  // namespace vyke
