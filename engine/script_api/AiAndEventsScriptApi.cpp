#include "engine/scene/AINodeContainer.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {

template <class T>
iScriptableBaseClass* ScriptableBase(void* apObject) {
  return static_cast<T*>(apObject);
}

// The AI module owns its databases; a script's handle counts nothing.
void DatabaseNoRef(cEventDatabase*) {}

int EventGetOutputId(int alUnused, cEvent* apEvent) {
  (void)alUnused;
  return apEvent->GetOutputId();
}

template <class T>
void RegisterCountedType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterScriptableBaseGetter(&ScriptableBase<T>);
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
}

template <class T>
void RegisterNamedIdMethods() {
  RegisterMethod("const tString& GetName()", ScriptMethod(&T::GetName));
  RegisterMethod("int GetId()", ScriptMethod(&T::GetId));
}

void RegisterEventDatabaseClasses() {
  RegisterCountedType<cEventOwner>("cEventOwner");
  RegisterCountedType<cEventScene>("cEventScene");
  RegisterCountedType<cEventTrigger>("cEventTrigger");
  RegisterCountedType<cEvent>("cEvent");
  RegisterCountedType<cFactStateContainer>("cFactStateContainer");
  RegisterType("cEventDatabase", 0, eScriptObj_Ref, 0);
  RegisterScriptableBaseGetter(&ScriptableBase<cEventDatabase>);
  RegisterRefCountFunctions(ScriptFunction(&DatabaseNoRef), ScriptFunction(&DatabaseNoRef));

  RegisterType("cEventOwner", 0, eScriptObj_Ref, 0);
  RegisterNamedIdMethods<cEventOwner>();
  RegisterMethod("int GetGroupFlags()", ScriptMethod(&cEventOwner::GetGroupFlags));
  RegisterMethod("void SetGroupFlags(int alFlags)", ScriptMethod(&cEventOwner::SetGroupFlags));
  RegisterType("cEventScene", 0, eScriptObj_Ref, 0);
  RegisterNamedIdMethods<cEventScene>();
  RegisterType("cEventTrigger", 0, eScriptObj_Ref, 0);
  RegisterNamedIdMethods<cEventTrigger>();

  RegisterType("cFactStateContainer", 0, eScriptObj_Ref, 0);
  RegisterMethod("void SetFact(const tString&in asName)", ScriptMethod(&cFactStateContainer::SetFact));
  RegisterMethod("void SetFactString(const tString&in asName, const tString&in asValue)",
                 ScriptMethod(&cFactStateContainer::SetFactString));
  RegisterMethod("void SetFactFloat(const tString&in asName, float afValue)",
                 ScriptMethod(&cFactStateContainer::SetFactFloat));
  RegisterMethod("void SetFactInt(const tString&in asName, int alValue)", ScriptMethod(&cFactStateContainer::SetFactInt));
  RegisterMethod("void RemoveFact(const tString&in asName)", ScriptMethod(&cFactStateContainer::RemoveFact));
  RegisterMethod("int GetSize()", ScriptMethod(&cFactStateContainer::GetSize));
  RegisterMethod("void Clear()", ScriptMethod(&cFactStateContainer::Clear));

  using tFloatCompare = void (cEvent::*)(const tString&, float, int);
  using tIntCompare = void (cEvent::*)(const tString&, int, int);
  using tFloatInterval = void (cEvent::*)(const tString&, float, float, int);
  using tIntInterval = void (cEvent::*)(const tString&, int, int, int);
  RegisterType("cEvent", 0, eScriptObj_Ref, 0);
  RegisterNamedIdMethods<cEvent>();
  RegisterMethod("const tString& GetOutput()", ScriptMethod(&cEvent::GetOutput));
  RegisterMethod("void SetOutput(const tString&in asOutput)", ScriptMethod(&cEvent::SetOutput));
  RegisterMethodObj("int GetOutputId(int alX)", ScriptFunction(&EventGetOutputId), true);
  RegisterMethod("void SetOutputId(int alId)", ScriptMethod(&cEvent::SetOutputId));
  RegisterMethod("int GetCriterionNum()", ScriptMethod(&cEvent::GetCriterionNum));
  RegisterMethod("int GetActionNum()", ScriptMethod(&cEvent::GetActionNum));
  RegisterMethod("void AddCriteria(const tString&in asFact)", ScriptMethod(&cEvent::AddCriteria));
  RegisterMethod("void AddCriteriaFloatCompare(const tString&in asFact, float afValue, eEventCompareType aType)",
                 ScriptMethod(static_cast<tFloatCompare>(&cEvent::AddCriteriaFloatCompare)));
  RegisterMethod("void AddCriteriaIntCompare(const tString&in asFact, int alValue, eEventCompareType aType)",
                 ScriptMethod(static_cast<tIntCompare>(&cEvent::AddCriteriaIntCompare)));
  RegisterMethod(
      "void AddCriteriaFloatCompare(const tString&in asFact, float afMin, float afMax, eEventCompareType aType)",
      ScriptMethod(static_cast<tFloatInterval>(&cEvent::AddCriteriaFloatCompare)));
  RegisterMethod("void AddCriteriaIntCompare(const tString&in asFact, int alMin, int alMax, eEventCompareType aType)",
                 ScriptMethod(static_cast<tIntInterval>(&cEvent::AddCriteriaIntCompare)));
  RegisterMethod("void AddCriteriaStringCompare(const tString&in asFact, const tString&in asValue, "
                 "eEventCompareType aType)",
                 ScriptMethod(&cEvent::AddCriteriaStringCompare));
  RegisterMethod("void AddActionFactSet(const tString&in asFact)", ScriptMethod(&cEvent::AddActionFactSet));
  RegisterMethod("void AddActionStringSet(const tString&in asFact, const tString&in asValue)",
                 ScriptMethod(&cEvent::AddActionStringSet));
  RegisterMethod("void AddActionFloatOp(const tString&in asFact, float afValue, eEventOpType aOp)",
                 ScriptMethod(&cEvent::AddActionFloatOp));
  RegisterMethod("void AddActionIntOp(const tString&in asFact, int alValue, eEventOpType aOp)",
                 ScriptMethod(&cEvent::AddActionIntOp));

  RegisterType("cEventDatabase", 0, eScriptObj_Ref, 0);
  RegisterMethod("const tString& GetName()", ScriptMethod(&cEventDatabase::GetName));
  RegisterMethod("void Clear()", ScriptMethod(&cEventDatabase::Clear));
  RegisterMethod("void SetupData()", ScriptMethod(&cEventDatabase::SetupData));
  RegisterMethod("cFactStateContainer@+ GetDefaultMemory()", ScriptMethod(&cEventDatabase::GetDefaultMemory));
  RegisterMethod("cEventOwner@+ GetOwner(const tString&in asName, bool abCreate)",
                 ScriptMethod(&cEventDatabase::GetOwner));
  RegisterMethod("cEventScene@+ GetScene(const tString&in asName, bool abCreate)",
                 ScriptMethod(&cEventDatabase::GetScene));
  RegisterMethod("cEventTrigger@+ GetTrigger(const tString&in asName, bool abCreate)",
                 ScriptMethod(&cEventDatabase::GetTrigger));
  RegisterMethod("cEvent@+ AddEvent(const tString&in asName, const tString&in asOwner, const tString&in asTrigger, "
                 "const tString&in asScene)",
                 ScriptMethod(&cEventDatabase::AddEvent));
  RegisterMethod("int GetEventNum()", ScriptMethod(&cEventDatabase::GetEventNum));
  RegisterMethod("cEvent@+ GetEvent(int alIdx)", ScriptMethod(&cEventDatabase::GetEvent));
  RegisterMethod("cFactStateContainer@+ CreateFactStateContainer()",
                 ScriptMethod(&cEventDatabase::CreateFactStateContainer));
  RegisterMethod("void DestroyFactStateContainer(cFactStateContainer@+ apContainer)",
                 ScriptMethod(&cEventDatabase::DestroyFactStateContainer));
  RegisterMethod("void QueryBegin(cFactStateContainer@+ apCustomMemory)", ScriptMethod(&cEventDatabase::QueryBegin));
  RegisterMethod("void QueryAddFactStates(cFactStateContainer@+ apContainer)",
                 ScriptMethod(&cEventDatabase::QueryAddFactStates));
  RegisterMethod("cEvent@+ QueryExecute(const tString&in asOwner, const tString&in asTrigger, "
                 "const tString&in asScene, bool abPerformActions)",
                 ScriptMethod(&cEventDatabase::QueryExecute));
  RegisterMethod("cEvent@+ QueryExecuteMultiOwner(int alOwnerFlags, const tString&in asTrigger, "
                 "const tString&in asScene, bool abPerformActions)",
                 ScriptMethod(&cEventDatabase::QueryExecuteMultiOwner));
  RegisterMethod("void PerformEventActions(cEvent@+ apEvent)", ScriptMethod(&cEventDatabase::PerformEventActions));
}

// ---- AI nodes: the world owns nodes and containers; iterators are the script's ----
template <class T>
void NoRef(T*) {}
// Nodes and containers are no scriptable objects.
iScriptableBaseClass* NoScriptableBase(void*) { return nullptr; }

cAINodeIterator* NewNodeIterator() { return new cAINodeIterator(); }
// The container, search state and position; the reference count stays this iterator's own.
cAINodeIterator& NodeIteratorAssign(const cAINodeIterator& aOther, cAINodeIterator* apThis) { return *apThis = aOther; }

void RegisterAINodeClasses() {
  RegisterType("cAINode", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<cAINode>), ScriptFunction(&NoRef<cAINode>));
  RegisterScriptableBaseGetter(&NoScriptableBase);
  RegisterMethod("const cVector3f& GetPosition()", ScriptMethod(&cAINode::GetPosition));
  RegisterMethod("const tString& GetName()", ScriptMethod(&cAINode::GetName));
  RegisterMethod("int GetID()", ScriptMethod(&cAINode::GetID));

  RegisterType("cAINodeIterator", sizeof(cAINodeIterator), eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewNodeIterator));
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&ScriptableBase<cAINodeIterator>);
  RegisterOperatorObj("cAINodeIterator&opAssign(const cAINodeIterator &in)", ScriptFunction(&NodeIteratorAssign), true);
  RegisterMethod("bool HasNext()", ScriptMethod(&cAINodeIterator::HasNext));
  RegisterMethod("cAINode@ Next()", ScriptMethod(&cAINodeIterator::Next));

  using C = cAINodeContainer;
  RegisterType("cAINodeContainer", 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<C>), ScriptFunction(&NoRef<C>));
  RegisterScriptableBaseGetter(&NoScriptableBase);
  RegisterMethod("const tString& GetNodeName()", ScriptMethod(&C::GetNodeName));
  RegisterMethod("const tString& GetName()", ScriptMethod(&C::GetName));
  RegisterMethod("const cVector3f& GetCollideSize()", ScriptMethod(&C::GetCollideSize));
  RegisterMethod("int GetNodeNum() const", ScriptMethod(&C::GetNodeNum));
  // Null outside the nodes.
  RegisterMethod("cAINode@ GetNode(int alIdx)", ScriptMethod(&C::GetNode));
  RegisterMethod("cAINode@ GetNodeFromName(const tString &in asName)", ScriptMethod(&C::GetNodeFromName));
  RegisterMethod("cAINode@ GetNodeFromID(int alID)", ScriptMethod(&C::GetNodeFromID));
  // A new iterator whose one reference is the script's.
  RegisterMethod("cAINodeIterator@ GetNodeIterator(const cVector3f &in avPosition, float afRadius)",
                 ScriptMethod(&C::GetNodeIterator));
}

}  // namespace

void RegisterAiAndEventsScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterEventDatabaseClasses();
  RegisterAINodeClasses();
}

}  // namespace vyke
