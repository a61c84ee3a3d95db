/*
 * Declares the event database and AI node classes to the script engine, pairing each script
 * declaration with a C++ function. RegisterType makes a class current and the calls after it add
 * members to that class, so the order of the lines decides what belongs where. Event classes and
 * the database are counted through AddRef and Release, whereas nodes and node containers get
 * counting functions that do nothing because the world owns them. Classes come before those whose
 * declarations name them. tString, cVector3f and the enums named in the declarations must be known
 * to the engine before this runs.
 */
#include "engine/scene/AINodeContainer.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {

// The void pointer has to go back to T first; the conversion to the base then adjusts the address
// if the base does not lie at the start of T. Casting straight to the base would lose that
// adjustment.
template <class T>
iScriptableBaseClass* ScriptableBase(void* apObject) {
  return static_cast<T*>(apObject);
}

// The script declaration has an argument that the C++ getter lacks. This wrapper takes it and
// drops it, with the object last to match the true passed at registration.
int EventGetOutputId(int alUnused, cEvent* apEvent) {
  (void)alUnused;
  return apEvent->GetOutputId();
}

// Sets up a reference type whose lifetime is counted. No factory is registered, so scripts get
// such objects only from other calls. On return T is the current type, ready for its methods.
template <class T>
void RegisterCountedType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterScriptableBaseGetter(&ScriptableBase<T>);
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
}

// Adds to whichever type is current, so it must follow RegisterCountedType for the same T; nothing
// here checks that the two agree.
template <class T>
void RegisterNamedIdMethods() {
  RegisterMethod("const tString& GetName()const", ScriptMethod(&T::GetName));
  RegisterMethod("int GetId()const", ScriptMethod(&T::GetId));
}

// Each class complete before the next, so every declaration names classes already there.
void RegisterEventDatabaseClasses() {
  using tFloatCompare = void (cEvent::*)(const tString&, float, int);
  using tIntCompare = void (cEvent::*)(const tString&, int, int);
  using tFloatInterval = void (cEvent::*)(const tString&, float, float, int);
  using tIntInterval = void (cEvent::*)(const tString&, int, int, int);
  // Everything up to the next RegisterCountedType is added to cEvent.
  RegisterCountedType<cEvent>("cEvent");
  RegisterNamedIdMethods<cEvent>();
  RegisterMethod("const tString& GetOutput() const", ScriptMethod(&cEvent::GetOutput));
  RegisterMethod("void SetOutput(const tString&in asOutput)", ScriptMethod(&cEvent::SetOutput));
  // Registered as a free function because EventGetOutputId is a wrapper; true says that the event
  // is its last parameter.
  RegisterMethodObj("int GetOutputId(int alId)", ScriptFunction(&EventGetOutputId), true);
  RegisterMethod("void SetOutputId(int alId)", ScriptMethod(&cEvent::SetOutputId));
  RegisterMethod("void AddCriteria(const tString&in asFactName)", ScriptMethod(&cEvent::AddCriteria));
  RegisterMethod("void AddCriteriaStringCompare(const tString&in asFactName, const tString&in asValue, "
                 "eEventCompareType aCompareType)",
                 ScriptMethod(&cEvent::AddCriteriaStringCompare));
  // The name has two C++ overloads, so the cast picks the one with a single value. The enum in the
  // script declaration arrives as the int parameter.
  RegisterMethod(
      "void AddCriteriaFloatCompare(const tString&in asFactName, float afValue, eEventCompareType aCompareType)",
      ScriptMethod(static_cast<tFloatCompare>(&cEvent::AddCriteriaFloatCompare)));
  RegisterMethod("void AddCriteriaIntCompare(const tString&in asFactName, int alValue, eEventCompareType aCompareType)",
                 ScriptMethod(static_cast<tIntCompare>(&cEvent::AddCriteriaIntCompare)));
  // The interval overload, told apart in scripts by its extra float: name, minimum, maximum,
  // comparison.
  RegisterMethod("void AddCriteriaFloatCompare(const tString&in asFactName, float afMin, float afMax, "
                 "eEventCompareType aCompareType)",
                 ScriptMethod(static_cast<tFloatInterval>(&cEvent::AddCriteriaFloatCompare)));
  // The last three parameters are all int in C++, so the compiler would not notice if the
  // declaration listed them in another order.
  RegisterMethod("void AddCriteriaIntCompare(const tString&in asFactName, int alMin, int alMax, "
                 "eEventCompareType aCompareType)",
                 ScriptMethod(static_cast<tIntInterval>(&cEvent::AddCriteriaIntCompare)));
  RegisterMethod("int GetCriterionNum()", ScriptMethod(&cEvent::GetCriterionNum));
  RegisterMethod("void AddActionFactSet(const tString&in asFact)", ScriptMethod(&cEvent::AddActionFactSet));
  RegisterMethod("void AddActionStringSet(const tString&in asFact, const tString&in asValue)",
                 ScriptMethod(&cEvent::AddActionStringSet));
  RegisterMethod("void AddActionFloatOp(const tString&in asFact, float afValue, eEventOpType aOpType)",
                 ScriptMethod(&cEvent::AddActionFloatOp));
  RegisterMethod("void AddActionIntOp(const tString&in asFact, int alValue, eEventOpType aOpType)",
                 ScriptMethod(&cEvent::AddActionIntOp));
  RegisterMethod("int GetActionNum()", ScriptMethod(&cEvent::GetActionNum));

  RegisterCountedType<cEventTrigger>("cEventTrigger");
  RegisterNamedIdMethods<cEventTrigger>();
  RegisterCountedType<cEventScene>("cEventScene");
  RegisterNamedIdMethods<cEventScene>();
  RegisterCountedType<cEventOwner>("cEventOwner");
  RegisterNamedIdMethods<cEventOwner>();
  RegisterMethod("int GetGroupFlags()const", ScriptMethod(&cEventOwner::GetGroupFlags));
  RegisterMethod("void SetGroupFlags(int alFlags)", ScriptMethod(&cEventOwner::SetGroupFlags));

  using F = cFactStateContainer;
  // Has to precede cEventDatabase, which returns and takes handles of this class.
  RegisterCountedType<F>("cFactStateContainer");
  RegisterMethod("void SetFact(const tString &in asFactName)", ScriptMethod(&F::SetFact));
  RegisterMethod("void SetFactString(const tString &in asFactName, const tString &in asValue)",
                 ScriptMethod(&F::SetFactString));
  RegisterMethod("void SetFactFloat(const tString &in asFactName, float afValue)", ScriptMethod(&F::SetFactFloat));
  RegisterMethod("void SetFactInt(const tString &in asFactName, int alValue)", ScriptMethod(&F::SetFactInt));
  RegisterMethod("void RemoveFact(const tString &in asFactName)", ScriptMethod(&F::RemoveFact));
  RegisterMethod("int GetSize()", ScriptMethod(&F::GetSize));
  RegisterMethod("void Clear()", ScriptMethod(&F::Clear));

  // Handles of the database's parts count on the object (@+), so one a script keeps outlives a Clear.
  using D = cEventDatabase;
  // The same steps as RegisterCountedType, written out. The database comes last of the event
  // classes because its methods name the ones above.
  RegisterType("cEventDatabase", 0, eScriptObj_Ref, 0);
  RegisterScriptableBaseGetter(&ScriptableBase<D>);
  // Counted: a handle kept after the AI module destroyed the database keeps a retired one.
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterMethod("const tString& GetName()", ScriptMethod(&D::GetName));
  RegisterMethod("void Clear()", ScriptMethod(&D::Clear));
  RegisterMethod("void SetupData()", ScriptMethod(&D::SetupData));
  RegisterMethod("cFactStateContainer@+ GetDefaultMemory()", ScriptMethod(&D::GetDefaultMemory));
  RegisterMethod("cEventOwner@+ GetOwner(const tString&in asName, bool abCreateIfNotExist)", ScriptMethod(&D::GetOwner));
  RegisterMethod("cEventScene@+ GetScene(const tString&in asName, bool abCreateIfNotExist)", ScriptMethod(&D::GetScene));
  RegisterMethod("cEventTrigger@+ GetTrigger(const tString&in asName, bool abCreateIfNotExist)",
                 ScriptMethod(&D::GetTrigger));
  // On a parameter, @+ makes the engine release the script's reference after the call, so the C++
  // method must not release it itself.
  RegisterMethod("void QueryBegin(cFactStateContainer @+apCustomMemory)", ScriptMethod(&D::QueryBegin));
  RegisterMethod("void QueryAddFactStates(cFactStateContainer @+apFactStates)", ScriptMethod(&D::QueryAddFactStates));
  RegisterMethod("cEvent@+ QueryExecute(const tString&in asOwner, const tString &in asTrigger, "
                 "const tString &in asScene, bool abPerformEventActions)",
                 ScriptMethod(&D::QueryExecute));
  // Takes owner flags as an int where QueryExecute takes an owner's name; the other arguments are
  // the same.
  RegisterMethod("cEvent@+ QueryExecuteMultiOwner(int alOwnerFlags, const tString &in asTrigger, "
                 "const tString &in asScene, bool abPerformEventActions)",
                 ScriptMethod(&D::QueryExecuteMultiOwner));
  RegisterMethod("void PerformEventActions(cEvent @+apEvent)", ScriptMethod(&D::PerformEventActions));
  RegisterMethod("cEvent@+ AddEvent(const tString &in asName, const tString&in asOwner, const tString &in asTrigger, "
                 "const tString &in asScene)",
                 ScriptMethod(&D::AddEvent));
  RegisterMethod("int GetEventNum()", ScriptMethod(&D::GetEventNum));
  // Null (logged) outside the events.
  RegisterMethod("cEvent@+ GetEvent(int alIdx)", ScriptMethod(&D::GetEvent));
  RegisterMethod("cFactStateContainer@+ CreateFactStateContainer()", ScriptMethod(&D::CreateFactStateContainer));
  RegisterMethod("void DestroyFactStateContainer(cFactStateContainer@+ apContainer)",
                 ScriptMethod(&D::DestroyFactStateContainer));
}

// ---- AI nodes: the world owns nodes and containers; iterators are the script's ----
template <class T>
void NoRef(T*) {}
// Nodes and containers are no scriptable objects.
iScriptableBaseClass* NoScriptableBase(void*) { return nullptr; }

// Used as the script's factory. The object is not deleted here; it goes through the Release
// registered for the type.
cAINodeIterator* NewNodeIterator() { return new cAINodeIterator(); }
// The container, search state and position; the reference count stays this iterator's own.
cAINodeIterator& NodeIteratorAssign(const cAINodeIterator& aOther, cAINodeIterator* apThis) { return *apThis = aOther; }

// The order is node, iterator, container: the iterator returns nodes, and the container returns
// both.
void RegisterAINodeClasses() {
  RegisterType("cAINode", 0, eScriptObj_Ref, 0);
  // The engine wants counting functions for a reference type, and these satisfy it without doing
  // anything. A script's handle therefore does not keep a node alive.
  RegisterRefCountFunctions(ScriptFunction(&NoRef<cAINode>), ScriptFunction(&NoRef<cAINode>));
  // Nodes do not derive from the scriptable base, so the getter gives null rather than a wrongly
  // cast pointer.
  RegisterScriptableBaseGetter(&NoScriptableBase);
  RegisterMethod("const cVector3f& GetPosition()", ScriptMethod(&cAINode::GetPosition));
  RegisterMethod("const tString& GetName()", ScriptMethod(&cAINode::GetName));
  RegisterMethod("int GetID()", ScriptMethod(&cAINode::GetID));

  RegisterType("cAINodeIterator", sizeof(cAINodeIterator), eScriptObj_Ref, 0);
  // The only class here with a factory, so a script can declare an iterator of its own and assign
  // to it later.
  RegisterFactoryDefault(ScriptFunction(&NewNodeIterator));
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&ScriptableBase<cAINodeIterator>);
  // The assignment function takes the source first and the target last, hence true. As an operator
  // it is not added to the recorded methods.
  RegisterOperatorObj("cAINodeIterator&opAssign(const cAINodeIterator &in)", ScriptFunction(&NodeIteratorAssign), true);
  RegisterMethod("bool HasNext()", ScriptMethod(&cAINodeIterator::HasNext));
  // A plain @ without the plus is enough, because counting a node has no effect.
  RegisterMethod("cAINode@ Next()", ScriptMethod(&cAINodeIterator::Next));

  using C = cAINodeContainer;
  RegisterType("cAINodeContainer", 0, eScriptObj_Ref, 0);
  // As with nodes, a handle does not extend the container's life.
  RegisterRefCountFunctions(ScriptFunction(&NoRef<C>), ScriptFunction(&NoRef<C>));
  RegisterScriptableBaseGetter(&NoScriptableBase);
  RegisterMethod("const tString& GetNodeName()", ScriptMethod(&C::GetNodeName));
  RegisterMethod("const tString& GetName()", ScriptMethod(&C::GetName));
  RegisterMethod("const cVector3f& GetCollideSize()", ScriptMethod(&C::GetCollideSize));
  RegisterMethod("int GetNodeNum() const", ScriptMethod(&C::GetNodeNum));
  // Null (logged) outside the nodes.
  RegisterMethod("cAINode@ GetNode(int alIdx)", ScriptMethod(&C::GetNode));
  RegisterMethod("cAINode@ GetNodeFromName(const tString &in asName)", ScriptMethod(&C::GetNodeFromName));
  // The methods returning nodes use a plain @ for the same reason as Next. For GetNodeIterator,
  // which returns a counted object, the plain @ matters: a plus would add a reference that nobody
  // releases, and the iterator would leak.
  RegisterMethod("cAINode@ GetNodeFromID(int alID)", ScriptMethod(&C::GetNodeFromID));
  // A new iterator whose one reference is the script's.
  RegisterMethod("cAINodeIterator@ GetNodeIterator(const cVector3f &in avPosition, float afRadius)",
                 ScriptMethod(&C::GetNodeIterator));
}

}  // namespace

// The back end has to be set before the two groups, since their calls go to whichever one was
// stored last. The groups share no types with each other.
void RegisterAiAndEventsScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  RegisterEventDatabaseClasses();
  RegisterAINodeClasses();
}

}  // namespace vyke
