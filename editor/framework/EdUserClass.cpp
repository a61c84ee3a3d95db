/*
 * Reads class definitions from XML into a tree of classes with typed variables, from which
 * instances are filled. Compile parses each file found under the definition's name, creates the
 * classes, then links children to parents by name and picks the top classes and the default class.
 * Category names must be set before that, as they select the lists that are read. Components are
 * read on demand from one globals file while a class is created, and cached per definition. The
 * variable creators are shared by all classes and live from the first class to the last.
 */
#include "editor/framework/EdUserClass.h"

#include <algorithm>
#include <map>

#include "editor/framework/Editor.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

// Holds the components for every definition; each definition builds its own objects from it.
constexpr const char* kGlobalsFile = "editor/userclasses/Globals.def";

// Owns the creators, keyed by type name. The default pointer below refers to an entry of this map
// and must be reset whenever that entry goes.
std::map<tString, std::unique_ptr<iEdVarCreator>> gmapVarCreators;
iEdVarCreator* gpDefaultVarCreator = nullptr;
// Number of iEdClass objects alive. It is a plain counter without a lock, so classes have to be
// created and destroyed on one thread.
int glLiveClasses = 0;

tString Utf8(const tWString& asText) { return cSystem::WideToUtf8(asText); }

cResources* EditorResources() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// The caller owns the result. Null when no document could be created or the file did not parse.
iXmlDocument* ParseDocument(cResources* apResources, const tWString& asPath) {
  iXmlDocument* pDoc = apResources->CreateXmlDocument("");
  if (pDoc && !pDoc->CreateFromFile(asPath)) {
    delete pDoc;
    return nullptr;
  }
  return pDoc;
}

}  // namespace

// ---- iEdClass ----

iEdClass::iEdClass() {
  // Only the step from 0 to 1 registers the creators; the destructor's step back to 0 frees them,
  // and a later first class registers them afresh.
  if (glLiveClasses++ > 0) return;
  AddVarCreator(new cEdVarBoolCreator("Bool"));
  AddVarCreator(new cEdVarFloatCreator("Float"));
  AddVarCreator(new cEdVarIntCreator("Int"));
  AddVarCreator(new cEdVarVector2fCreator("Vector2f"));
  AddVarCreator(new cEdVarVector3fCreator("Vector3f"));
  // The default: an unknown or missing Type attribute yields a String variable instead of a
  // failure.
  AddVarCreator(new cEdVarStringCreator("String"), true);
  AddVarCreator(new cEdVarColorCreator("Color"));
  AddVarCreator(new cEdVarEnumCreator("Enum"));
  AddVarCreator(new cEdVarFileCreator("File"));
  AddVarCreator(new cEdVarFunctionCreator("Function"));
  AddVarCreator(new cEdVarConnectionCreator("Connection"));
}

iEdClass::~iEdClass() {
  if (--glLiveClasses == 0) DestroyVarCreators();
}

// Takes the creator. One with the same type name is destroyed and replaced.
void iEdClass::AddVarCreator(iEdVarCreator* apCreator, bool abDefault) {
  if (apCreator == nullptr) return;
  auto& pSlot = gmapVarCreators[apCreator->GetTypeName()];
  // Compared before the reset, while the old creator still exists, so the default never dangles
  // when its own entry is replaced.
  if (pSlot.get() == gpDefaultVarCreator) gpDefaultVarCreator = nullptr;
  pSlot.reset(apCreator);
  if (abDefault) gpDefaultVarCreator = apCreator;
}

void iEdClass::DestroyVarCreators() {
  gmapVarCreators.clear();
  gpDefaultVarCreator = nullptr;
}

// Built on the first call and cached, parents included: class Lamp under Light gives "Light.Lamp".
// Ask for it only after the parent has been linked, since a later AddChild does not refresh the
// cache.
const tWString& iEdClass::GetFullName() {
  if (msFullName.empty()) {
    if (mpParent) msFullName = mpParent->GetFullName() + u".";
    msFullName += msName;
  }
  return msFullName;
}

// The caller owns the variable. Null only when the type is unknown and no default creator is
// registered.
iEdVar* iEdClass::CreateVariable(cXmlElement* apElement) {
  const tString sType = apElement->GetAttributeString("Type", "");
  auto it = gmapVarCreators.find(sType);
  iEdVarCreator* pCreator = it != gmapVarCreators.end() ? it->second.get() : gpDefaultVarCreator;
  if (pCreator == nullptr) {
    Error("No proper creator for variable type %s found\n", sType.c_str());
    return nullptr;
  }
  iEdVar* pVar = pCreator->CreateVar();
  // A variable that reads incompletely is kept as it came out.
  pVar->Load(apElement);
  return pVar;
}

// Links both ways without taking ownership; the definition's class list owns the user classes.
void iEdClass::AddChild(iEdClass* apChild) {
  if (apChild == nullptr) return;
  apChild->mpParent = this;
  mvChildren.push_back(apChild);
}

iEdClass* iEdClass::GetChild(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetChildNum()) return nullptr;
  return mvChildren[static_cast<size_t>(alIndex)];
}

// ---- cEdUserClass ----

cEdUserClass::cEdUserClass(cEdUserClassDefinition* apDefinition, cXmlElement* apElement, const tWString& asName)
    : mpDefinition(apDefinition), mbComponent(!asName.empty()), mpElement(apElement) {
  if (mbComponent) msName = asName;
}

cEdUserClass::~cEdUserClass() = default;

// Reads the element once; a second call finds no element and returns true without changing
// anything.
bool cEdUserClass::Create() {
  cXmlElement* pElement = mpElement;
  // The document goes when its file is read.
  mpElement = nullptr;
  if (pElement == nullptr) return true;
  if (!mbComponent) {
    msName = pElement->GetAttributeStringW("Name", u"");
    if (msName.empty()) mpDefinition->Fatal(u"on creating User Class - unnamed class found!");
    // The class joins the definition's list only after Create, so it cannot find itself here.
    if (mpDefinition->FindClass(msName))
      mpDefinition->Fatal(u"on creating User Class " + msName + u" - class with same name found!");
    const tString& sKind = pElement->GetValue();
    if (sKind == "Class")
      mbBase = false;
    else if (sKind == "BaseClass")
      mbBase = true;
    else
      mpDefinition->Fatal(u"on creating User Class \"" + msName + u"\"\n - illegal declaration \"" +
                          cString::To16Char(sKind) + u"\"");
    // Only the name is kept for now. SetUpHierarchy resolves it when all files are read, so a
    // child may be declared before its parent or in another file.
    msParentName = pElement->GetAttributeStringW("InheritsFrom", u"");
    if (msParentName == msName)
      mpDefinition->Fatal(u"on creating User Class \"" + msName + u"\" - inheriting from itself!");
    msDefaultChildName = pElement->GetAttributeStringW("DefaultChild", u"");
  }
  for (int i = 0; i < kCategoryNum; ++i) {
    const tString& sCategory = mpDefinition->GetCategoryName(i);
    // An unnamed category is not used by this definition. The index i, not the name, is what
    // instances later select variables by.
    if (sCategory.empty()) continue;
    if (cXmlElement* pList = pElement->GetFirstElement(sCategory)) ReadVariables(pList, i, nullptr);
  }
  tWStringVec vNames;
  const tWString sSeparators = u", ";
  cString::GetStringVecW(pElement->GetAttributeStringW("UsesComponents", u""), vNames, &sSeparators);
  for (const tWString& sComponent : vNames) {
    // Breaks cycles. If A uses B and B uses A, the names in progress are A and B when B asks for
    // A, so that use is reported and skipped. Without the test GetComponent would recurse without
    // end, as it caches a component only once its Create has finished.
    if ((mbComponent && sComponent == msName) || mpDefinition->IsReadingComponent(sComponent)) {
      Error("on creating component \"%s\" - recursively uses itself as component!", Utf8(sComponent).c_str());
      continue;
    }
    cEdUserClass* pComponent = mpDefinition->GetComponent(sComponent);
    if (pComponent == nullptr)
      mpDefinition->Fatal(u"on creating User Class \"" + msName + u"\" - Component '" + sComponent +
                          u"' is undefined!");
    // A component listed twice is kept once, so its variables are not added twice from this list.
    if (std::find(mvComponents.begin(), mvComponents.end(), pComponent) == mvComponents.end())
      mvComponents.push_back(pComponent);
  }
  return true;
}

// Appends the list's variables to the category in document order. A Group element recurses with
// its group set, and groups open one level deep only: inside a group such an element is handled as
// a variable.
void cEdUserClass::ReadVariables(cXmlElement* apList, int alCategory, tEdVarGroup apGroup) {
  for (iXmlNode* pNode : apList->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    if (pElement == nullptr) continue;
    if (apGroup == nullptr && pElement->GetValue() == "Group") {
      ReadVariables(pElement, alCategory, AddGroup(pElement->GetAttributeString("Name", "")));
      continue;
    }
    iEdVar* pVar = CreateVariable(pElement);
    if (pVar == nullptr) return;
    pVar->SetGroup(apGroup);
    mvVars[alCategory].emplace_back(pVar);
  }
}

tEdVarGroup cEdUserClass::AddGroup(const tString& asName) { return mpDefinition->AddGroup(asName); }

// The first child becomes the default until the one named by DefaultChild arrives. With children
// A, B, C and DefaultChild "B", A is chosen first, B replaces it and C changes nothing. Without a
// match A stays.
void cEdUserClass::AddChild(iEdClass* apChild) {
  iEdClass::AddChild(apChild);
  auto* pChild = dynamic_cast<cEdUserClass*>(apChild);
  if (pChild && (pChild->GetName() == msDefaultChildName || mpDefaultChild == nullptr)) mpDefaultChild = pChild;
}

void cEdUserClass::SetUpHierarchy() {
  if (msParentName.empty()) return;
  cEdUserClass* pParent = mpDefinition->FindClass(msParentName);
  if (pParent == nullptr)
    mpDefinition->Fatal(u"on setting up hierarchy for class \"" + msName + u"\" - Parent class \"" + msParentName +
                        u"\" not found!");
  // Keeps base classes at the top of each tree: below a non-base class there are only non-base
  // classes. Compile relies on this to find the top classes.
  if (mbBase && !pParent->IsBaseClass())
    mpDefinition->Fatal(u"on setting up hierarchy for class \"" + msName +
                        u"\" - Base class cannot inherit from a non-base class!");
  pParent->AddChild(this);
}

// Follows default children down to a class that has none; a class without children returns itself.
cEdUserClass* cEdUserClass::GetDefaultChildLeaf() {
  cEdUserClass* pClass = this;
  while (pClass->mpDefaultChild) pClass = pClass->mpDefaultChild;
  return pClass;
}

// The nearest class wins: its own variables are searched first, then those of each parent.
// Variables that come from components are not looked up.
iEdVar* cEdUserClass::GetVariable(int alCategory, const tWString& asName) const {
  if (alCategory < 0 || alCategory >= kCategoryNum) return nullptr;
  for (const cEdUserClass* pClass = this; pClass; pClass = dynamic_cast<const cEdUserClass*>(pClass->GetParent())) {
    for (const auto& pVar : pClass->mvVars[alCategory])
      if (pVar->GetName() == asName) return pVar.get();
  }
  return nullptr;
}

cEdUserClassInstance* cEdUserClass::CreateInstance(int alCategory) {
  auto* pInstance = new cEdUserClassInstance(this, alCategory);
  InitInstance(pInstance);
  return pInstance;
}

// Goes to the root first, so an instance lists inherited variables before the class's own. For
// Lamp under Light, those of Light and its components come before those of Lamp.
void cEdUserClass::InitInstance(cEdClassInstance* apInstance) {
  if (auto* pParent = dynamic_cast<cEdUserClass*>(GetParent())) pParent->InitInstance(apInstance);
  AddVariables(apInstance);
}

// Adds the class's variables of the instance's category, then those of its components,
// recursively. Another kind of instance or a category out of range gets nothing.
void cEdUserClass::AddVariables(cEdClassInstance* apInstance) {
  auto* pInstance = dynamic_cast<cEdUserClassInstance*>(apInstance);
  if (pInstance == nullptr || pInstance->GetCategory() < 0 || pInstance->GetCategory() >= kCategoryNum) return;
  for (const auto& pVar : mvVars[pInstance->GetCategory()]) apInstance->AddVarInstance(new cEdVarInstance(pVar.get()));
  for (cEdUserClass* pComponent : mvComponents) pComponent->AddVariables(apInstance);
}

// ---- cEdUserClassDefinition ----

cEdUserClassDefinition::~cEdUserClassDefinition() {
  // Clears these in the body, while the group names that the variables point to still exist.
  mvComponents.clear();
  mvClasses.clear();
}

void cEdUserClassDefinition::SetCategoryName(int alIndex, const tString& asName) {
  if (alIndex >= 0 && alIndex < cEdUserClass::kCategoryNum) msCategoryNames[alIndex] = asName;
}

// Callers go on to use the pointer they have just tested, so they depend on this call not
// returning.
void cEdUserClassDefinition::Fatal(const tWString& asMessage) const {
  FatalError("Definition \"%s\" %s", msFileName.c_str(), Utf8(asMessage).c_str());
}

// The caller owns the document. Null when there is no engine, the name is not found or the file
// does not parse.
iXmlDocument* cEdUserClassDefinition::LoadResourceDocument(const tString& asName) {
  cResources* pResources = EditorResources();
  if (pResources == nullptr || pResources->GetFileSearcher() == nullptr) return nullptr;
  const tWString sPath = pResources->GetFileSearcher()->GetFilePath(asName);
  return sPath.empty() ? nullptr : ParseDocument(pResources, sPath);
}

bool cEdUserClassDefinition::Compile() {
  if (msCategoryNames[0].empty() && msCategoryNames[1].empty() && msCategoryNames[2].empty())
    FatalError("Class Definition %s with no registered category names!", msFileName.c_str());
  cResources* pResources = EditorResources();
  tWStringList lstPaths;
  if (pResources && pResources->GetFileSearcher())
    lstPaths = pResources->GetFileSearcher()->GetFilePaths(msFileName, false);
  bool bOk = true;
  for (const tWString& sPath : lstPaths) {
    // Lives for one pass of the loop, so every class must finish reading its element in Create
    // below.
    std::unique_ptr<iXmlDocument> pDoc(ParseDocument(pResources, sPath));
    if (pDoc == nullptr) Fatal(u"failed compilation. Check log for details.");
    cXmlElement* pClasses = pDoc->GetFirstElement("Classes");
    if (pClasses == nullptr) Fatal(u"failed compilation.\"Classes\" element not found.");
    for (iXmlNode* pNode : pClasses->GetChildren()) {
      cXmlElement* pElement = pNode->ToElement();
      if (pElement == nullptr) continue;
      auto pClass = std::make_unique<cEdUserClass>(this, pElement, u"");
      if (!pClass->Create()) {
        bOk = false;
        break;
      }
      mvClasses.push_back(std::move(pClass));
    }
  }
  // A separate pass, because a parent may come from a later file than its child. Default children
  // are complete only after this loop as well.
  for (auto& pClass : mvClasses) pClass->SetUpHierarchy();
  for (auto& pClass : mvClasses) {
    auto* pParent = dynamic_cast<cEdUserClass*>(pClass->GetParent());
    // Leaves the first non-base class of each branch. With base class Light, Lamp under it and
    // Candle under Lamp, only Lamp is a top class.
    if (pClass->IsBaseClass() || (pParent && !pParent->IsBaseClass())) continue;
    // The list is still empty for the first top class, so the default class is the leaf of its
    // default children: Candle in the example above.
    if (mvTopClasses.empty()) mpDefaultClass = pClass->GetDefaultChildLeaf();
    mvTopClasses.push_back(pClass.get());
  }
  return bOk;
}

cEdUserClass* cEdUserClassDefinition::GetTopClass(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetTopClassNum()) return nullptr;
  return mvTopClasses[static_cast<size_t>(alIndex)];
}

cEdUserClass* cEdUserClassDefinition::GetClass(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetClassNum()) return nullptr;
  return mvClasses[static_cast<size_t>(alIndex)].get();
}

cEdUserClass* cEdUserClassDefinition::FindClass(const tWString& asName) const {
  for (const auto& pClass : mvClasses)
    if (pClass->GetName() == asName) return pClass.get();
  return nullptr;
}

bool cEdUserClassDefinition::IsReadingComponent(const tWString& asName) const {
  return std::find(mvComponentsInProgress.begin(), mvComponentsInProgress.end(), asName) !=
         mvComponentsInProgress.end();
}

// Returns the cached component or reads it from the globals file, which is parsed anew for each
// component not yet cached. The definition keeps ownership. Pointers stay valid as the list grows,
// since it holds each component through a unique_ptr.
cEdUserClass* cEdUserClassDefinition::GetComponent(const tWString& asName) {
  for (const auto& pComponent : mvComponents)
    if (pComponent->GetName() == asName) return pComponent.get();
  std::unique_ptr<iXmlDocument> pDoc(LoadResourceDocument(kGlobalsFile));
  if (pDoc == nullptr) {
    Error("Could not create component %s: globals definition not found (%s)\n", Utf8(asName).c_str(), kGlobalsFile);
    return nullptr;
  }
  cXmlElement* pComponents = pDoc->GetFirstElement("Components");
  if (pComponents) {
    for (iXmlNode* pNode : pComponents->GetChildren()) {
      cXmlElement* pElement = pNode->ToElement();
      if (pElement == nullptr || pElement->GetAttributeStringW("Name", u"") != asName) continue;
      auto pComponent = std::make_unique<cEdUserClass>(this, pElement, asName);
      // Must precede Create, which may come back here for nested components and checks this list
      // for cycles. The pop follows directly, so a failed read leaves no name behind.
      mvComponentsInProgress.push_back(asName);
      const bool bOk = pComponent->Create();
      mvComponentsInProgress.pop_back();
      if (!bOk) {
        Error("Could not create component %s from definition file %s: invalid definition\n", Utf8(asName).c_str(),
              Utf8(pDoc->GetPath()).c_str());
        return nullptr;
      }
      mvComponents.push_back(std::move(pComponent));
      return mvComponents.back().get();
    }
  }
  Error("Could not create component %s: definition not found in %s\n", Utf8(asName).c_str(),
        Utf8(pDoc->GetPath()).c_str());
  return nullptr;
}

// Returns one shared pointer per name, so variables of equally named groups carry the same group
// even across classes. The variables keep these pointers, so mlstGroups must not move its elements
// when it grows.
tEdVarGroup cEdUserClassDefinition::AddGroup(const tString& asName) {
  for (const tString& s : mlstGroups)
    if (s == asName) return &s;
  mlstGroups.push_back(asName);
  return &mlstGroups.back();
}

}  // namespace vyke
