#pragma once

// Scene objects whose kind is a user class (entities and areas): a set of named variables of
// their class, kept as text, written as a "UserVariables" element and merged by name.

#include <memory>

#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdClassInstance;
class cEdUserClass;
class cEdVarInstance;
class iEdAction;
class iUserTypeNode;

// The user class of a type, when it is a user-class node.
cEdUserClass* GetUserClassOfType(iEdObjectType* apType);

class iUserObject : public iEdScnObject {
 public:
  explicit iUserObject(iEdObjectData* apData);
  ~iUserObject() override;

  // The object's engine side takes a variable's value; areas take none.
  virtual void ApplyVarValue(cEdVarInstance* apVar, const tWString& asValue) = 0;
  virtual void ApplyVarValueByName(const tWString& asName, const tWString& asValue) = 0;

  cEdVarInstance* GetVar(const tWString& asName) const;
  void SetVar(const tWString& asName, const tWString& asValue, bool abForce);
  void SetVarInstanceValue(cEdVarInstance* apVar, const tWString& asValue, bool abForce);
  // Only to a type of the same user-class family, unless forced; values of variables both
  // classes have are kept.
  void SetUserType(iUserTypeNode* apType, bool abForce);
  // Undoable forms of the two, for the caller to hand to the editor.
  iEdAction* CreateSetUserTypeAction(iUserTypeNode* apType);
  iEdAction* CreateSetVarAction(const tWString& asName, const tWString& asValue);
  cEdClassInstance* GetVariables() const { return mpVars.get(); }
  bool GetUserTypeChanged() const { return mbUserTypeChanged; }
  void ClearUserTypeChanged() { mbUserTypeChanged = false; }

 private:
  std::unique_ptr<cEdClassInstance> mpVars;
  bool mbUserTypeChanged = false;
};

class iUserObjData : public iEdScnObjData {
 public:
  explicit iUserObjData(iEdObjectType* apType);
  ~iUserObjData() override;

  void CopyFromObject(iEdObject* apObject) override;
  void CopyToObject(iEdObject* apObject, int alPass) override;
  bool LoadSpecificFromElement(const cXmlElement* apElement) override;
  bool SaveSpecificToElement(cXmlElement* apElement) override;
  void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                          bool& abChanged) override;

  cEdClassInstance* GetVariables() const { return mpVars.get(); }

 protected:
  // Makes the data one of another class node; variables of the same name keep their values.
  void RebindUserType(iUserTypeNode* apType);

 private:
  std::unique_ptr<cEdClassInstance> mpVars;
};

}  // namespace vyke
