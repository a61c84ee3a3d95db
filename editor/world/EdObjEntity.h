#pragma once

// Entities: placed instances of entity files (".ent"), typed by the user classes of
// "EntityClasses.def". The root type owns the display loader of entity files; each class's node
// resolves the set-up links that tie instance variables to the engine side (shadows, lights,
// particles, illumination, colours). The engine object is the entity file's mesh with the lights,
// billboards, particle systems and lens flares the file attaches. Entity names share the registry
// "ScriptElement" with area names.

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdUserObject.h"
#include "editor/world/EdUserType.h"
#include "engine/system/Color.h"

namespace vyke {

class cBillboard;
class cEdEntityLoader;
class cEdFileIndex;
class cEdIndexedFile;
class cLensFlare;
class cParticleSystem;
class iLight;

class cTypeRootEntity : public iUserTypeRoot {
 public:
  static constexpr int kPropFile = 40;

  cTypeRootEntity();
  ~cTypeRootEntity() override;

  // Makes the loader, builds the class nodes, makes entities placement surfaces and takes the
  // world's "Entities" index.
  bool Init() override;
  // "Entity" elements by the classes their entity files name; null when the file is not known or
  // cannot be read, or when the element's "Filename" is absolute or climbs out with "..".
  iEdObjectType* FindTypeForElement(const cXmlElement* apElement) override;
  iUserTypeNode* CreateTypeNode(cEdUserClass* apClass) override;

  // The node of the class the file's "UserDefinedVariables" name ("EntityType", then "." and
  // "EntitySubType"), followed down to its default leaf; null when the file cannot be read. The
  // file is looked up by name in the resource folders only.
  iUserTypeNode* GetTypeForEntityFile(const tString& asPath);

  cEdEntityLoader* GetLoader() const { return mpLoader.get(); }
  cEdFileIndex* GetFileIndex() const { return mpIndex; }

 private:
  std::unique_ptr<cEdEntityLoader> mpLoader;
  cEdFileIndex* mpIndex = nullptr;
};

class cTypeEntity : public iUserTypeNode {
 public:
  enum eLink {
    eLink_AffectShadows,
    eLink_AffectLights,
    eLink_AffectParticles,
    eLink_AffectBillboards,
    eLink_AffectIllum,
    eLink_AffectedByDecal,
    eLink_DiffuseColorMul,
    eLink_SubEntityColorMul,
    eLink_IllumColorMul,
    eLink_IllumBrightness,
    eLink_LastEnum
  };

  cTypeEntity(cTypeRootEntity* apRoot, cEdUserClass* apClass);

  iEdObjectData* CreateTypeSpecificData() override;

  // The instance variable the link names; empty when the link is not set up or names no
  // instance variable of the link's kind.
  const tWString& GetLinkVar(eLink aLink) const { return msLinks[aLink]; }
  cTypeRootEntity* GetEntityRoot() const { return mpEntityRoot; }

 private:
  cTypeRootEntity* mpEntityRoot;
  tWString msLinks[eLink_LastEnum];
};

class cEdObjDataEntity : public iUserObjData {
 public:
  explicit cEdObjDataEntity(iEdObjectType* apType) : iUserObjData(apType) {}

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  iEdObject* CreateTypeSpecificObject() override;
  // The other copy's pose and file, when they changed there and this copy is not the newer one.
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;
  // The class node the entity file names; same-named variable values carry over.
  void UpdateTypeFromFile() override;

  cEdIndexedFile* GetFile() const { return mpFile; }
  uint32_t GetPoseHash() const { return mlPoseHash; }
  const std::vector<cMatrixf>& GetPose() const { return mvPose; }

 private:
  cEdIndexedFile* mpFile = nullptr;
  uint32_t mlPoseHash = 0;
  std::vector<cMatrixf> mvPose;
};

class cEngineLoadedMeshAggregate;

class cEdObjEntity : public iUserObject {
 public:
  explicit cEdObjEntity(iEdObjectData* apData) : iUserObject(apData) {}
  ~cEdObjEntity() override;

  bool SetPropertyString(int alId, const tString& asValue) override;
  bool SetPropertyBool(int alId, bool abValue) override;
  bool SetPropertyInt(int alId, int alValue) override;
  bool GetPropertyString(int alId, tString& asValue) override;
  bool GetPropertyBool(int alId, bool& abValue) override;
  bool GetPropertyInt(int alId, int& alValue) override;
  bool CheckSurfaceIntersect(cEdSurfacePicker* apPicker) override;
  iEngineObject* BuildEngineObject() override;
  // No icon, and the mesh's outline only while selected.
  bool DrawsHelpersUnselected() const override { return false; }
  // The links of the object's class that name the variable take its value.
  void ApplyVarValue(cEdVarInstance* apVar, const tWString& asValue) override;
  void ApplyVarValueByName(const tWString& asName, const tWString& asValue) override;
  // Every variable value of the data's class instance, set by name as an edit would (a value
  // equal to the object's changes nothing).
  void ApplyUserData(iUserObjData* apData);

  // The same path again changes nothing; another one takes that file, rebuilds the engine object
  // and retypes the object to the class the file names, keeping same-named variable values.
  void SetEntityFile(const tString& asPath);
  // Takes the file (one more user of it) without rebuilding anything.
  void UseEntityFile(cEdIndexedFile* apFile);
  cEdIndexedFile* GetEntityFile() const { return mpFile; }
  cEngineLoadedMeshAggregate* GetAggregate() const;
  bool IsImportant() const { return mbImportant; }
  bool IsSurface() const { return mbSurface; }

 private:
  cTypeEntity* GetEntityType() const;
  cTypeRootEntity* GetEntityRoot() const;

  bool mbSurface = true;
  bool mbImportant = false;
  cEdIndexedFile* mpFile = nullptr;
};

// The mesh of an entity file with what the file attaches; the colours each attached object had
// right after loading are kept, so colour multipliers apply to them rather than pile up.
class cEngineLoadedMeshAggregate : public iEngineMesh {
 public:
  cEngineLoadedMeshAggregate(cEdObjEntity* apParent, const tString& asFile);
  ~cEngineLoadedMeshAggregate() override;

  bool Create(const tString& asName) override;
  void UpdateEnabledState() override;

  void SetSubEntityColorMul(const cColor& aX);
  void SetLightsFollow(bool abX) { mbLightsFollow = abX; }
  void SetParticlesFollow(bool abX) { mbParticlesFollow = abX; }
  void SetBillboards(bool abX) { mbBillboards = abX; }
  void SetIlluminationOn(bool abX) { mbIllumination = abX; }
  // Illumination colour and brightness, shown as their product while illumination is on.
  void SetIllumColor(const cColor& aX);
  void SetIllumBrightness(float afX);
  bool GetLightsFollow() const { return mbLightsFollow; }
  bool GetParticlesFollow() const { return mbParticlesFollow; }
  bool GetIlluminationOn() const { return mbIllumination; }
  bool GetShowMesh() const { return mbShowMesh; }
  const tString& GetFile() const { return msFile; }

  const std::vector<std::pair<iLight*, cColor>>& GetLights() const { return mvLights; }
  const std::vector<std::pair<cBillboard*, cColor>>& GetBillboards() const { return mvBillboards; }
  const std::vector<std::pair<cParticleSystem*, cColor>>& GetParticleSystems() const { return mvParticleSystems; }
  const std::vector<cLensFlare*>& GetLensFlares() const { return mvLensFlares; }

 private:
  struct sFlareColors {
    cColor mColors[3];
  };

  tString msFile;
  bool mbLightsFollow = true;
  bool mbParticlesFollow = true;
  bool mbBillboards = true;
  bool mbIllumination = true;
  bool mbShowMesh = true;
  cColor mIllumColor = cColor(1, 1, 1, 1);
  float mfIllumBrightness = 1;
  std::vector<std::pair<iLight*, cColor>> mvLights;
  std::vector<std::pair<cBillboard*, cColor>> mvBillboards;
  std::vector<std::pair<cParticleSystem*, cColor>> mvParticleSystems;
  std::vector<cLensFlare*> mvLensFlares;
  std::vector<sFlareColors> mvFlareColors;
};

}  // namespace vyke
