#pragma once

// iEdObjectType: one kind of editor object in the world's type tree. It names the kind and its
// XML element, declares the kind's properties in three apply lists and makes the object data
// live objects are built from. Owns its children, separate children and declarations; the world
// owns the root. cEdDummyType: a nameless type that makes no data.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editor/world/EdProp.h"

namespace vyke {

class cEdObjectContainer;
class cXmlElement;
class cEdObjectIterator;
class cEdPropLayout;
class cEdObjectTypeEntry;
class iEdEditPane;
class iEdObject;
class iEdObjectData;
class iEdWorld;

class iEdObjectType {
 public:
  static constexpr int kPropListNum = 3;

  iEdObjectType(const tWString& asName, const tString& asXmlElementName, bool abSeparate = false,
                const tWString& asSecondKey = u"__own", const tWString& asNameRegistryKey = u"__own");
  virtual ~iEdObjectType();
  iEdObjectType(const iEdObjectType&) = delete;
  iEdObjectType& operator=(const iEdObjectType&) = delete;

  virtual bool Init() { return true; }
  // Post-builds the children in order; the first failure stops the walk.
  virtual bool PostBuild();
  virtual void Reset() {}
  // "A" finds this type or a child, "A.B" the child A's child B.
  virtual iEdObjectType* FindTypeByName(const tWString& asName);
  virtual iEdObjectType* FindTypeByIndices(const std::vector<int>& avIndices);
  virtual iEdObjectType* FindTypeByElementName(const tString& asElementName);
  // The type of a stored element; kinds whose element names several types (user classes) read
  // its attributes. The element name's type unless a type says otherwise.
  virtual iEdObjectType* FindTypeForElement(const cXmlElement* apElement);
  // The kind's data with its property values; null when the kind makes none.
  virtual iEdObjectData* CreateData();
  virtual iEdObjectData* CreateTypeSpecificData() = 0;
  // A creator mode's last set-up of a new object's data from the shape it was made of; false
  // refuses the creation.
  virtual bool SetUpDataFromShape(iEdObjectData* apData) {
    (void)apData;
    return true;
  }

  // Takes the child whatever the result. A separate child is kept apart from the indexed ones.
  bool AddChildType(iEdObjectType* apChild);
  int GetChildTypeNum() const { return static_cast<int>(mvChildren.size()); }
  iEdObjectType* GetChildType(int alIndex) const;

  bool IsA(const iEdObjectType* apType) const;
  iEdObjectType* GetMainType();
  const tWString& GetFullName();
  bool MatchesName(const tWString& asName) const;
  iEdObjectType* GetCommonAncestor(iEdObjectType* apOther);

  cEdObjectTypeEntry* GetContainerEntry(const cEdObjectContainer* apContainer) const;
  cEdObjectTypeEntry* GetMainEntry() const { return mvEntries.empty() ? nullptr : mvEntries.front(); }
  void GetObjectIterator(cEdObjectIterator& aIterator) const;
  // Kept by the entries themselves as they are made and destroyed.
  void AddEntry(cEdObjectTypeEntry* apEntry) { mvEntries.push_back(apEntry); }
  void RemoveEntry(cEdObjectTypeEntry* apEntry);

  // ---- Property declarations: id, attribute name, default, apply list 0-2, saved ----
  void AddIntProperty(int alId, const tString& asName, int alDefault, int alList = 0, bool abSaved = true);
  void AddUIntProperty(int alId, const tString& asName, uint32_t alDefault, int alList = 0, bool abSaved = true);
  void AddFloatProperty(int alId, const tString& asName, float afDefault, int alList = 0, bool abSaved = true);
  void AddBoolProperty(int alId, const tString& asName, bool abDefault, int alList = 0, bool abSaved = true);
  void AddStringProperty(int alId, const tString& asName, const tString& asDefault, int alList = 0,
                         bool abSaved = true);
  void AddVec2fProperty(int alId, const tString& asName, const cVector2f& avDefault, int alList = 0,
                        bool abSaved = true);
  void AddVec3fProperty(int alId, const tString& asName, const cVector3f& avDefault, int alList = 0,
                        bool abSaved = true);
  void AddColorProperty(int alId, const tString& asName, const cColor& aDefault, int alList = 0, bool abSaved = true);
  // The declaration of this kind and ID in this type alone, lists 0, 1, 2 in order.
  iProp* GetProperty(ePropType aKind, int alId) const;
  // The same, searching this type and then each ancestor.
  iProp* FindPropertyInChain(ePropType aKind, int alId) const;
  const std::vector<std::unique_ptr<iProp>>& GetPropList(int alList) const { return mvProps[alList]; }

  // The ancestors' values first, then this type's, per list in declaration order; replaces the
  // values the data held.
  void CreatePropValues(iEdObjectData* apData);
  // Where those values lie in a data's block; made again once any declaration or parent changed.
  const std::shared_ptr<const cEdPropLayout>& GetPropLayout() const;
  // One line per type, each before its children.
  void DumpTree(tWString& asText, int alLevel);

  iEdWorld* GetWorld() const { return mpWorld; }
  void SetWorld(iEdWorld* apWorld) { mpWorld = apWorld; }
  // Whether objects of the type may be renamed, deleted and cloned; every type allows all three
  // unless it turns renaming off.
  bool CanRename() const { return mbCanRename; }
  void SetCanRename(bool abX) { mbCanRename = abX; }
  bool CanDelete() const { return mbCanDelete; }
  bool CanClone() const { return mbCanClone; }
  const tWString& GetName() const { return msName; }
  const tString& GetXmlElementName() const { return msXmlElementName; }
  bool IsSeparate() const { return mbSeparate; }
  const tWString& GetSecondKey() const { return msSecondKey; }
  const tWString& GetNameRegistryKey() const { return msNameRegistryKey; }
  iEdObjectType* GetParent() const { return mpParent; }
  const std::vector<int>& GetIndices() const { return mvIndices; }
  size_t GetSeparateChildNum() const { return mvSeparateChildren.size(); }

  // ---- Edit panes: the panes live above the world, so they install their makers here ----
  // Makes the pane of one object; the pane is bound to its select mode afterwards.
  using tEditPaneMaker = std::function<iEdEditPane*(iEdObject* apObject)>;
  // Objects of this type and of every type below it without a maker of its own get its panes.
  void SetEditPaneMaker(tEditPaneMaker aMaker) { mEditPaneMaker = std::move(aMaker); }
  const tEditPaneMaker& GetEditPaneMaker() const { return mEditPaneMaker; }
  // The pane from the nearest maker up the tree; null when no type on the way has one.
  iEdEditPane* MakeEditPane(iEdObject* apObject);

 private:
  void SetParent(iEdObjectType* apParent, int alIndex);
  template <class T>
  void AddProperty(int alId, const tString& asName, const T& aDefault, int alList, bool abSaved);

  iEdWorld* mpWorld = nullptr;
  bool mbCanRename = true;
  bool mbCanDelete = true;
  bool mbCanClone = true;
  tWString msName;
  tWString msFullName;
  tString msXmlElementName;
  bool mbSeparate;
  tWString msSecondKey;
  tWString msNameRegistryKey;
  iEdObjectType* mpParent = nullptr;
  std::vector<int> mvIndices;
  std::vector<std::unique_ptr<iEdObjectType>> mvChildren;
  std::map<tWString, iEdObjectType*> mmapChildrenByName;
  std::vector<std::unique_ptr<iEdObjectType>> mvSeparateChildren;
  std::vector<std::unique_ptr<iProp>> mvProps[kPropListNum];
  mutable std::shared_ptr<const cEdPropLayout> mpPropLayout;
  mutable uint64_t mlPropLayoutStamp = 0;
  std::vector<cEdObjectTypeEntry*> mvEntries;
  tEditPaneMaker mEditPaneMaker;
};

class cEdDummyType : public iEdObjectType {
 public:
  cEdDummyType() : iEdObjectType(u"", "", true, u"__own", u"__own") {}
  iEdObjectData* CreateTypeSpecificData() override { return nullptr; }
};

}  // namespace vyke
