#pragma once

// Types of scene objects: visibility and enabled flags their children inherit, the transform
// manipulators objects get, the types attachable as children, and the save category.

#include <list>
#include <vector>

#include "editor/world/EdObjectType.h"

namespace vyke {

class cEdSaveCategory;
class iEdEditPane;
class iEdManipulator;
class iEdScnObject;

using tEdManipulatorVec = std::vector<iEdManipulator*>;

class iEdScnObjType : public iEdObjectType {
 public:
  // What the scale manipulator offers.
  enum eScaleMode : int { eScaleMode_None = 0, eScaleMode_AxesAndUniform = 1, eScaleMode_UniformOnly = 2 };

  iEdScnObjType(const tWString& asName, const tString& asXmlElementName, bool abSeparate = false,
                const tWString& asSecondKey = u"__own", const tWString& asNameRegistryKey = u"__own");

  bool PostBuild() override;

  virtual bool IsVisible() const;
  virtual void SetVisible(bool abX) { mbVisible = abX; }
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool abX) { mbEnabled = abX; }
  virtual bool AllowNullEngineObject() const { return false; }
  virtual bool IsQueryA() const { return true; }
  virtual bool IsQueryB() const { return true; }
  virtual bool IsQueryC() const { return true; }
  virtual bool IsQueryD() const { return true; }
  // Appends the manipulators objects of this type get; the list belongs to the caller.
  virtual void CreateManipulators(tEdManipulatorVec& avList);
  virtual void OnManipulatorsCreated() {}
  // The pane for several selected objects of this type (apObject is the selection): the one from
  // the nearest group-pane maker up the tree; null when none is installed.
  virtual iEdEditPane* CreateGroupEditPane(iEdScnObject* apObject);
  using tGroupEditPaneMaker = std::function<iEdEditPane*(iEdScnObject* apSelection)>;
  void SetGroupEditPaneMaker(tGroupEditPaneMaker aMaker) { mGroupEditPaneMaker = std::move(aMaker); }

  static void AddManipulator(iEdManipulator* apManipulator, tEdManipulatorVec& avList);

  void AddAttachableTypeName(const tWString& asName) { mlstAttachableTypeNames.push_back(asName); }
  const std::vector<iEdScnObjType*>& GetAttachableTypes() const { return mvAttachableTypes; }
  bool IsAttachable(const iEdObjectType* apType) const;

  bool UsesTranslateManipulator() const { return mbTranslateManipulator; }
  bool UsesRotateManipulator() const { return mbRotateManipulator; }
  int GetScaleManipulatorMode() const { return mlScaleManipulatorMode; }
  void SetTranslateManipulator(bool abX) { mbTranslateManipulator = abX; }
  void SetRotateManipulator(bool abX) { mbRotateManipulator = abX; }
  void SetScaleManipulatorMode(int alMode) { mlScaleManipulatorMode = alMode; }
  bool GetFurtherFlag() const { return mbFurtherFlag; }

  void SetSaveCategory(cEdSaveCategory* apCategory) { mpSaveCategory = apCategory; }
  cEdSaveCategory* GetSaveCategory() const { return mpSaveCategory; }

 private:
  std::list<tWString> mlstAttachableTypeNames;
  std::vector<iEdScnObjType*> mvAttachableTypes;
  bool mbVisible = true;
  bool mbEnabled = true;

 private:
  // The parent as a scene object type, found again only when the parent changes: every object's
  // update asks whether its type is visible and enabled.
  const iEdScnObjType* GetScnParent() const;
  mutable const iEdObjectType* mpCastParent = nullptr;
  mutable const iEdScnObjType* mpScnParent = nullptr;
  bool mbTranslateManipulator = true;
  bool mbRotateManipulator = true;
  int mlScaleManipulatorMode = eScaleMode_AxesAndUniform;
  bool mbFurtherFlag = true;
  cEdSaveCategory* mpSaveCategory = nullptr;
  tGroupEditPaneMaker mGroupEditPaneMaker;
};

// The root "Object" of a scene world's types: the properties every scene object shares.
class cEdScnObjRoot : public iEdScnObjType {
 public:
  enum eVec3fProp : int { eVec3fProp_Translation = 0, eVec3fProp_Rotation = 1, eVec3fProp_Scale = 2 };
  enum eIntProp : int { eIntProp_Location = 1, eIntProp_CreationStamp = 2 };
  enum eStrProp : int { eStrProp_Section = 2 };

  cEdScnObjRoot();
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

}  // namespace vyke
