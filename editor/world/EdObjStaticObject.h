#pragma once

// Static objects: placed instances of a mesh file with a transform, render and collision
// switches, two colour multipliers and an optional bone pose. The type declares the properties,
// the data holds and saves them, and the live object drives its engine mesh. A static object
// whose mesh cannot be found stays in the map as the element it was read from, with its current
// ID, name and transform written over it, so a missing asset never costs the map its objects.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdFileIndex;
class cEdIndexedFile;
class cEdStaticObjectDefaults;
class cXmlElement;
class iEngineMesh;

// The element of a static object read without its mesh, kept to be written back as it was read
// but for the object's ID, name and transform.
using tEdKeptElement = std::shared_ptr<const cXmlElement>;

class cTypeStaticObject : public iEdScnObjType {
 public:
  enum ePropId : int { ePropId_Collides = 140, ePropId_CastShadows = 141, ePropId_IsOccluder = 142 };
  static constexpr int kPropColorMul = 140;
  static constexpr int kPropIllumColor = 141;
  static constexpr int kPropFileIndex = 140;
  static constexpr int kPropFilename = 140;
  static constexpr int kPropIllumBrightness = 140;

  cTypeStaticObject();
  // Saves the defaults list when it changed, then drops it.
  ~cTypeStaticObject() override;

  bool Init() override;
  void Reset() override;
  iEdObjectData* CreateTypeSpecificData() override;

  static cEdFileIndex* GetFileIndex() { return mpIndex; }
  static cEdStaticObjectDefaults* GetDefaults() { return mpDefaults; }
  // Where the defaults list is read and written; the working folder's list unless changed.
  static void SetDefaultsFile(const tWString& asFile) { msDefaultsFile = asFile; }

 private:
  static inline cEdFileIndex* mpIndex = nullptr;
  static inline cEdStaticObjectDefaults* mpDefaults = nullptr;
  static inline tWString msDefaultsFile = u"editor/StaticObjectDefaults.lst";
};

class cEdObjStaticObjectData : public iEdScnObjData {
 public:
  explicit cEdObjStaticObjectData(iEdObjectType* apType) : iEdScnObjData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  // Only for this kind itself: one derived from it may hold more.
  bool ResetForCopy() override;
  // The same: the last pass of this kind only links the object and sets the last list's values.
  bool NeedsFinishing() const override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  bool SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement = nullptr) override;
  iEdObject* CreateTypeSpecificObject() override;
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;

  cEdIndexedFile* GetFile() const { return mpFile; }
  uint32_t GetPoseHash() const { return mlPoseHash; }
  const std::vector<cMatrixf>& GetPose() const { return mvPose; }
  const tEdKeptElement& GetKeptElement() const { return mpKeptElement; }

 private:
  // The file the number (or, at -1, the element's "Filename") names in the object's section.
  cEdIndexedFile* ResolveFile(int alNumber, const cXmlElement* apElement) const;

  cEdIndexedFile* mpFile = nullptr;
  uint32_t mlPoseHash = 0;
  std::vector<cMatrixf> mvPose;
  tEdKeptElement mpKeptElement;
  tString msKeptFile;
};

class cSubMeshEntity;

// A static-object batch area as the sorting sees it: the area object (its position and scale
// make an axis-aligned box, corners at position ± scale / 2) and the sub-meshes given to it.
struct cEdBatchAreaFill {
  iEdScnObject* mpArea = nullptr;
  std::vector<cSubMeshEntity*> mvSubMeshes;
};

class cEdObjStaticObject : public iEdScnObject {
 public:
  explicit cEdObjStaticObject(iEdObjectData* apData);
  ~cEdObjStaticObject() override;

  bool SetPropertyColor(int alId, const cColor& aValue) override;
  bool SetPropertyString(int alId, const tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool SetPropertyFloat(int alId, float afValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyColor(int alId, cColor& aValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool GetPropertyFloat(int alId, float& afValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  iEngineObject* BuildEngineObject() override;
  // Only an object read without its mesh stands without an engine mesh.
  bool CreateAppearance() override;
  // No icon, and the mesh's outline only while selected.
  bool DrawsHelpersUnselected() const override { return false; }

  // Rebuilds the engine mesh on every call, also for the same path.
  void SetMeshFile(const tString& asPath);
  // Takes that file as the object's (one more user of it) without building the mesh.
  void UseMeshFile(cEdIndexedFile* apFile);
  void SetColorMul(const cColor& aX);
  void SetIllumColor(const cColor& aX);
  cEdIndexedFile* GetMeshFile() const { return mpFile; }
  iEngineMesh* GetEngineMesh() const;
  bool GetCollides() const { return mbCollides; }
  bool GetCastShadows() const { return mbCastShadows; }
  bool GetIsOccluder() const { return mbIsOccluder; }

  // Each sub-mesh goes to the area that holds it whole, the smallest of those; failing that to
  // the largest it overlaps; on equal sizes the earlier area in the list.
  void AssignSubMeshesToBatchAreas(std::vector<cEdBatchAreaFill>& avAreas);

  // With the path the kept element's file number named when read: the number it saves is the
  // one the index lists that path under then.
  void SetKeptElement(const tEdKeptElement& apElement, const tString& asFile = "") {
    mpKeptElement = apElement;
    msKeptFile = asFile;
  }
  const tEdKeptElement& GetKeptElement() const { return mpKeptElement; }
  const tString& GetKeptFile() const { return msKeptFile; }

 private:
  void ApplyCastShadows();

  bool mbCollides = true;
  bool mbCastShadows = true;
  bool mbIsOccluder = true;
  cEdIndexedFile* mpFile = nullptr;
  cColor mColorMul = cColor(1, 1, 1, 1);
  cColor mIllumColor = cColor(1, 1, 1, 1);
  float mfIllumBrightness = 1;
  tEdKeptElement mpKeptElement;
  tString msKeptFile;
  bool mbAppearanceMade = false;
};

}  // namespace vyke
