#pragma once

// User classes: the classes level designers give entities and areas in ".def" files, with
// inheritance, base classes, default children, shared variable sets ("components") from the
// globals file, and variables in up to three categories. A definition reads every file of its
// name in the resource folders and resolves the classes into one tree.

#include <list>
#include <memory>
#include <vector>

#include "editor/framework/EdVar.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdUserClassDefinition;
class cXmlElement;
class iEdVarInputPanel;
class iEdWindow;
class iXmlDocument;

class iEdClass {
 public:
  // The first live class registers the variable creators, the last one frees them.
  iEdClass();
  virtual ~iEdClass();
  iEdClass(const iEdClass&) = delete;
  iEdClass& operator=(const iEdClass&) = delete;

  virtual bool Create() = 0;
  // The parent's full name, ".", and the own name; worked out once.
  virtual const tWString& GetFullName();
  // Null only when no creator is registered at all.
  virtual iEdVar* CreateVariable(cXmlElement* apElement);
  virtual tEdVarGroup AddGroup(const tString& asName) = 0;
  virtual void AddChild(iEdClass* apChild);
  // The panel that edits the instance, not laid out yet; null when there is none for it.
  virtual iEdVarInputPanel* CreateInputPanel(iEdWindow* apWindow, cEdClassInstance* apInstance) = 0;
  // Appends a value for each variable of the instance's category.
  virtual void AddVariables(cEdClassInstance* apInstance) = 0;

  const tWString& GetName() const { return msName; }
  iEdClass* GetParent() const { return mpParent; }
  int GetChildNum() const { return static_cast<int>(mvChildren.size()); }
  iEdClass* GetChild(int alIndex) const;

  static void AddVarCreator(iEdVarCreator* apCreator, bool abDefault = false);
  static void DestroyVarCreators();

 protected:
  tWString msName;

 private:
  tWString msFullName;
  iEdClass* mpParent = nullptr;
  std::vector<iEdClass*> mvChildren;
};

class cEdUserClass : public iEdClass {
 public:
  static constexpr int kCategoryNum = 3;

  // A non-empty name makes a component of the globals file.
  cEdUserClass(cEdUserClassDefinition* apDefinition, cXmlElement* apElement, const tWString& asName);
  ~cEdUserClass() override;

  bool Create() override;
  tEdVarGroup AddGroup(const tString& asName) override;
  void AddChild(iEdClass* apChild) override;
  // Type variables (category 1) and instance variables (2) have a panel, other categories none.
  iEdVarInputPanel* CreateInputPanel(iEdWindow* apWindow, cEdClassInstance* apInstance) override;
  void AddVariables(cEdClassInstance* apInstance) override;

  void SetUpHierarchy();
  // The default child's default child and so on, down to a class without one.
  cEdUserClass* GetDefaultChildLeaf();
  cEdUserClass* GetDefaultChild() const { return mpDefaultChild; }
  // In this class's list of the category, then up through the parents.
  iEdVar* GetVariable(int alCategory, const tWString& asName) const;
  const std::vector<std::unique_ptr<iEdVar>>& GetVariables(int alCategory) const { return mvVars[alCategory]; }
  const std::vector<cEdUserClass*>& GetComponents() const { return mvComponents; }
  // The caller owns the instance; it must not outlive the definition.
  cEdUserClassInstance* CreateInstance(int alCategory);
  void InitInstance(cEdClassInstance* apInstance);
  bool IsBaseClass() const { return mbBase; }
  bool IsComponent() const { return mbComponent; }

 private:
  void ReadVariables(cXmlElement* apList, int alCategory, tEdVarGroup apGroup);

  cEdUserClassDefinition* mpDefinition;
  bool mbComponent;
  cXmlElement* mpElement;
  tWString msParentName;
  tWString msDefaultChildName;
  cEdUserClass* mpDefaultChild = nullptr;
  std::vector<std::unique_ptr<iEdVar>> mvVars[kCategoryNum];
  std::vector<cEdUserClass*> mvComponents;
  bool mbBase = false;
};

class cEdUserClassDefinition {
 public:
  explicit cEdUserClassDefinition(const tString& asFileName) : msFileName(asFileName) {}
  ~cEdUserClassDefinition();
  cEdUserClassDefinition(const cEdUserClassDefinition&) = delete;
  cEdUserClassDefinition& operator=(const cEdUserClassDefinition&) = delete;

  // The element name under which a class lists the variables of the category; "" leaves it unused.
  void SetCategoryName(int alIndex, const tString& asName);
  const tString& GetCategoryName(int alIndex) const { return msCategoryNames[alIndex]; }
  // Reads every file of the name in the resource folders; true when all were read.
  bool Compile();

  int GetTopClassNum() const { return static_cast<int>(mvTopClasses.size()); }
  cEdUserClass* GetTopClass(int alIndex) const;
  cEdUserClass* GetDefaultClass() const { return mpDefaultClass; }
  int GetClassNum() const { return static_cast<int>(mvClasses.size()); }
  cEdUserClass* GetClass(int alIndex) const;
  cEdUserClass* FindClass(const tWString& asName) const;
  // From the globals file on first request.
  cEdUserClass* GetComponent(const tWString& asName);
  tEdVarGroup AddGroup(const tString& asName);
  const tString& GetFileName() const { return msFileName; }
  bool IsReadingComponent(const tWString& asName) const;

  // Ends the program with the text after the definition's name.
  [[noreturn]] void Fatal(const tWString& asMessage) const;

  // A document found by file name through the resource folders, or null; the caller owns it.
  static iXmlDocument* LoadResourceDocument(const tString& asName);

 private:
  tString msFileName;
  std::vector<std::unique_ptr<cEdUserClass>> mvClasses;
  std::vector<cEdUserClass*> mvTopClasses;
  cEdUserClass* mpDefaultClass = nullptr;
  std::vector<std::unique_ptr<cEdUserClass>> mvComponents;
  // Components being read, so that one using itself through others is stopped.
  std::vector<tWString> mvComponentsInProgress;
  std::list<tString> mlstGroups;
  tString msCategoryNames[cEdUserClass::kCategoryNum];
};

}  // namespace vyke
