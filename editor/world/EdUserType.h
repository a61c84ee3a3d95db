#pragma once

// The types of a user-class family (the entities' or the areas' classes): a root standing for
// the definition file, and one node per class, nested like the classes. Looking up a class the
// file lacks gives the default class's type.

#include <memory>

#include "editor/world/EdScnObjType.h"

namespace vyke {

class cEdUserClass;
class cEdUserClassDefinition;
class iUserTypeNode;

class iUserTypeRoot : public iEdScnObjType {
 public:
  iUserTypeRoot(const tWString& asName, const tString& asXmlElementName, const tString& asDefinitionFile,
                const tWString& asSecondKey = u"__own", const tWString& asNameRegistryKey = u"__own");
  ~iUserTypeRoot() override;

  // Compiles the definition and adds a node for each top-level class; false when it fails.
  bool Init() override;
  iEdObjectType* FindTypeByName(const tWString& asName) override;
  iEdObjectData* CreateTypeSpecificData() override;

  // Each kind makes its own node type for a class.
  virtual iUserTypeNode* CreateTypeNode(cEdUserClass* apClass) = 0;

  void SetCategoryName(int alIndex, const tString& asName);
  cEdUserClassDefinition* GetDefinition() const { return mpDefinition.get(); }
  iUserTypeNode* GetDefaultChild() const { return mpDefaultChild; }

 private:
  std::unique_ptr<cEdUserClassDefinition> mpDefinition;
  iUserTypeNode* mpDefaultChild = nullptr;
};

class iUserTypeNode : public iEdScnObjType {
 public:
  iUserTypeNode(iUserTypeRoot* apRoot, cEdUserClass* apClass, const tWString& asSecondKey = u"__own",
                const tWString& asNameRegistryKey = u"__own");

  // Adds a node for each child class; false without a class or when a child fails.
  bool Init() override;
  iEdObjectType* FindTypeByName(const tWString& asName) override;

  iUserTypeRoot* GetUserTypeRoot() const { return mpRoot; }
  cEdUserClass* GetUserClass() const { return mpClass; }
  iUserTypeNode* GetDefaultChild() const { return mpDefaultChild; }
  // The default children followed down from this node; itself without one.
  iUserTypeNode* GetDefaultLeaf();

 private:
  iUserTypeRoot* mpRoot;
  cEdUserClass* mpClass;
  iUserTypeNode* mpDefaultChild = nullptr;
};

}  // namespace vyke
