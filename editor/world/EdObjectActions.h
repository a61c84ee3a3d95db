#pragma once

// The undoable edits of the editor world's objects: create, delete, clone, rename, set a matrix,
// set a user object's variable or user type, attach to and detach from an aggregate, select, and move, turn or scale the selection. Each
// refers to its objects by ID and looks them up again at every step, so it stays valid while
// other steps destroy and re-create them; a lookup that finds nothing makes that step do nothing.

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "editor/world/EdActionWorldModifier.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdObjectIdPool;
class cEdSelection;
class iEdObjectData;
class iUserObject;
class iUserTypeNode;

class cEdActionCreateObject : public iEdActionWorldModifier {
 public:
  // Takes the data; the created object never owns it, so a redo can build it again.
  cEdActionCreateObject(iEdObjectData* apData, bool abFinish, bool abSkipValidation, cEdObjectIdPool* apPool);
  ~cEdActionCreateObject() override;
  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  iEdObjectData* GetData() const { return mpData; }

 private:
  iEdObjectData* mpData;
  bool mbFinish;
  bool mbSkipValidation;
  cEdObjectIdPool* mpPool;
};

class cEdActionDeleteObjects : public iEdActionWorldModifier {
 public:
  // The objects share one container, the first one's.
  explicit cEdActionDeleteObjects(const std::vector<iEdObject*>& avObjects);
  bool Create() override { return !mvData.empty(); }
  void DoModify() override;
  void UndoModify() override;

 private:
  std::vector<std::unique_ptr<iEdObjectData>> mvData;
};

class cEdActionCloneObjects : public iEdActionWorldModifier {
 public:
  // Takes the clones' IDs from the pool at once; every redo reuses them.
  cEdActionCloneObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPrefix, const tWString& asSuffix);
  bool Create() override { return !mvSourceIDs.empty(); }
  void DoModify() override;
  void UndoModify() override;
  // The clones the latest do made.
  const std::list<iEdObject*>& GetClones() const { return mlstClones; }

 private:
  std::vector<uint32_t> mvSourceIDs;
  std::vector<tEdObjectIDVec> mvNewIDs;
  std::list<iEdObject*> mlstClones;
  tWString msPrefix;
  tWString msSuffix;
};

class cEdActionSetObjectName : public iEdActionWorldModifier {
 public:
  cEdActionSetObjectName(iEdObject* apObject, const tWString& asName);
  // Refused when the name is unchanged, blank or taken in the object's name registry, so a
  // refused name leaves no undo step. Blank and taken names are refused too, not only unchanged
  // ones: a renamed object outside its registry could no longer be found by its name, and one
  // without a name is never registered at all.
  bool Create() override;
  void DoModify() override { Apply(msNewName, mlNewStamp); }
  void UndoModify() override { Apply(msOldName, mlOldStamp); }

  // Empty or blanks only.
  static bool IsBlank(const tWString& asName);

 private:
  void Apply(const tWString& asName, uint64_t alStamp);
  uint32_t mlObjectID;
  tWString msOldName;
  tWString msNewName;
  uint64_t mlOldStamp;
  uint64_t mlNewStamp;
};

class cEdActionSetObjectVar : public iEdActionWorldModifier {
 public:
  // The old value is the variable's current one, empty when the object has no such variable.
  cEdActionSetObjectVar(iUserObject* apObject, const tWString& asName, const tWString& asValue);
  bool Create() override { return msOldValue != msNewValue; }
  void DoModify() override { Apply(msNewValue, mlNewStamp); }
  void UndoModify() override { Apply(msOldValue, mlOldStamp); }

 private:
  void Apply(const tWString& asValue, uint64_t alStamp);
  uint32_t mlObjectID;
  tWString msName;
  tWString msOldValue;
  tWString msNewValue;
  uint64_t mlOldStamp;
  uint64_t mlNewStamp;
};

class cEdActionSetObjectUserType : public iEdActionWorldModifier {
 public:
  cEdActionSetObjectUserType(iUserObject* apObject, iUserTypeNode* apType);
  // Only to another type of the same user-class family.
  bool Create() override;
  void DoModify() override;
  // Also gives back the values of the variables the new type lacked.
  void UndoModify() override;

 private:
  uint32_t mlObjectID;
  iUserTypeNode* mpOldType;
  iUserTypeNode* mpNewType;
  uint64_t mlOldStamp;
  uint64_t mlNewStamp;
  std::map<tWString, tWString> mmapOldValues;
};

class iEdActionSetObjMatrix : public iEdActionWorldModifier {
 public:
  iEdActionSetObjMatrix(const tWString& asName, iEdScnObject* apObject, const cMatrixf& amtxNew);
  bool Create() override;
  void DoModify() override { Apply(mmtxNew, mlNewStamp); }
  void UndoModify() override { Apply(mmtxOld, mlOldStamp); }
  virtual cMatrixf GetCurrentMatrix(iEdScnObject* apObject) = 0;
  virtual void ApplyMatrix(iEdScnObject* apObject, const cMatrixf& amtxX) = 0;

 private:
  void Apply(const cMatrixf& amtxX, uint64_t alStamp);
  uint32_t mlObjectID = iEdObject::kNoID;
  iEdScnObject* mpTarget;
  cMatrixf mmtxOld = cMatrixf_Identity;
  cMatrixf mmtxNew;
  uint64_t mlNewStamp;
  uint64_t mlOldStamp;
};

class cEdActionSetTranslationMatrix : public iEdActionSetObjMatrix {
 public:
  cEdActionSetTranslationMatrix(iEdScnObject* apObject, const cMatrixf& amtxX)
      : iEdActionSetObjMatrix(u"Translation", apObject, amtxX) {}
  cMatrixf GetCurrentMatrix(iEdScnObject* apObject) override { return apObject->GetTranslationMatrix(); }
  void ApplyMatrix(iEdScnObject* apObject, const cMatrixf& amtxX) override { apObject->SetTranslationMatrix(amtxX); }
};

class cEdActionSetRotationMatrix : public iEdActionSetObjMatrix {
 public:
  cEdActionSetRotationMatrix(iEdScnObject* apObject, const cMatrixf& amtxX)
      : iEdActionSetObjMatrix(u"Rotation", apObject, amtxX) {}
  cMatrixf GetCurrentMatrix(iEdScnObject* apObject) override { return apObject->GetRotationMatrix(); }
  void ApplyMatrix(iEdScnObject* apObject, const cMatrixf& amtxX) override { apObject->SetRotationMatrix(amtxX); }
};

class cEdActionSetScaleMatrix : public iEdActionSetObjMatrix {
 public:
  cEdActionSetScaleMatrix(iEdScnObject* apObject, const cMatrixf& amtxX)
      : iEdActionSetObjMatrix(u"Scale", apObject, amtxX) {}
  cMatrixf GetCurrentMatrix(iEdScnObject* apObject) override { return apObject->GetScaleMatrix(); }
  void ApplyMatrix(iEdScnObject* apObject, const cMatrixf& amtxX) override { apObject->SetScaleMatrix(amtxX); }
};

class cEdActionSetWorldMatrix : public iEdActionSetObjMatrix {
 public:
  cEdActionSetWorldMatrix(iEdScnObject* apObject, const cMatrixf& amtxX)
      : iEdActionSetObjMatrix(u"World", apObject, amtxX) {}
  cMatrixf GetCurrentMatrix(iEdScnObject* apObject) override { return apObject->GetWorldMatrix(); }
  void ApplyMatrix(iEdScnObject* apObject, const cMatrixf& amtxX) override { apObject->SetWorldMatrix(amtxX); }
};

// Attaching to and detaching from an aggregate keep copies of the aggregates the components
// left, so an undo can re-create one that the step left empty and destroyed.
using tEdAggregateDataMap = std::map<uint32_t, std::unique_ptr<iEdObjectData>>;

class iEdActionAggregateAddComponents : public iEdActionWorldModifier {
 public:
  iEdActionAggregateAddComponents(iBaseAggregateObject* apAggregate, const tEdScnObjList& alstComponents);
  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  virtual iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) = 0;

 private:
  uint32_t mlAggregateID;
  std::vector<uint32_t> mvComponentIDs;
  std::vector<uint32_t> mvPreviousIDs;
  tEdAggregateDataMap mmapPreviousData;
  uint64_t mlNewStamp;
  uint64_t mlOldStamp;
};

class iEdActionAggregateRemoveComponents : public iEdActionWorldModifier {
 public:
  explicit iEdActionAggregateRemoveComponents(const tEdScnObjList& alstComponents);
  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  virtual iBaseAggregateObject* GetOwningAggregate(iEdScnObject* apObject) = 0;

 private:
  std::vector<uint32_t> mvAggregateIDs;
  tEdAggregateDataMap mmapAggregateData;
  std::vector<uint32_t> mvComponentIDs;
  uint64_t mlNewStamp;
};

// A selection change; it changes no object, so it moves no modification counter.
class cEdActionSelectObjects : public iEdAction {
 public:
  cEdActionSelectObjects(cEdSelection* apSelection, const tEdScnObjList& alstObjects);
  bool Create() override { return true; }
  void Do() override;
  void Undo() override;
  const std::list<uint32_t>& GetNewIDs() const { return mlstNewIDs; }
  const std::list<uint32_t>& GetOldIDs() const { return mlstOldIDs; }

 private:
  cEdSelection* mpSelection;
  std::list<uint32_t> mlstNewIDs;
  std::list<uint32_t> mlstOldIDs;
};

class iEdActionSelectionTransform : public iEdActionWorldModifier {
 public:
  iEdActionSelectionTransform(cEdSelection* apSelection, bool abGlobal, const cVector3f& avNew);
  bool Create() override;
  void DoModify() override;
  void UndoModify() override;
  virtual void ApplyTransform(const cVector3f& avX) = 0;
  virtual cVector3f GetCurrentValue() = 0;

 protected:
  cEdSelection* mpSelection;

 private:
  void Apply(const cVector3f& avX);
  // Applies the value and calls afVisit once with every selected object, in list order.
  void ApplyVisiting(const cVector3f& avX, const std::function<void(iEdScnObject*)>& afVisit);
  int mlGlobal;
  cVector3f mvNew;
  cVector3f mvOld = cVector3f(0, 0, 0);
  std::vector<uint64_t> mvOldStamps;
  bool mbOldStampsKept = false;
  uint64_t mlNewStamp;
};

class cEdActionTranslateSelection : public iEdActionSelectionTransform {
 public:
  using iEdActionSelectionTransform::iEdActionSelectionTransform;
  void ApplyTransform(const cVector3f& avX) override;
  cVector3f GetCurrentValue() override;
};

class cEdActionRotateSelection : public iEdActionSelectionTransform {
 public:
  using iEdActionSelectionTransform::iEdActionSelectionTransform;
  void ApplyTransform(const cVector3f& avX) override;
  cVector3f GetCurrentValue() override;
};

class cEdActionScaleSelection : public iEdActionSelectionTransform {
 public:
  using iEdActionSelectionTransform::iEdActionSelectionTransform;
  void ApplyTransform(const cVector3f& avX) override;
  cVector3f GetCurrentValue() override;
};

}  // namespace vyke
