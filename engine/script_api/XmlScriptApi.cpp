/*
 * Makes XML documents usable from scripts by registering four node types and a child iterator,
 * with free functions standing between script and C++ class where a plain method pointer will not
 * do. Those functions test casts, refuse children under text nodes and check file paths before a
 * document reads or writes. Node handles keep nothing alive, so a script must not use one after
 * its document is gone; the iterator is the exception and is reference counted. Registration calls
 * work on the type opened last, so their order decides which type gets a method.
 */
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptFileAccess.h"
#include "engine/script_api/XmlScriptApi.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlNode.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// The document owns its nodes; handles count nothing.
void NoRef(void*) {}
// The void pointer carries no type, so it goes through T before the base: where T has several
// bases the second cast may shift the address, which a direct cast from void* would miss. The
// object must really be a T, hence one instantiation for each registered type.
template <class T>
iScriptableBaseClass* ScriptableBase(void* apObject) {
  return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
}
// Declares the type name with its do-nothing counting; registering the name again reopens it.
void DeclareNodeType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  // No type name is passed here: the functions go to the type that the line above has just opened.
  RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
}
void ReopenNodeType(const char* apName) { RegisterType(apName, 0, eScriptObj_Ref, 0); }

// ---- The child iterator: a new one per call, owned by the script ----
bool IteratorHasNext(cXmlNodeListIterator* apThis) { return static_cast<iContainerIterator*>(apThis)->HasNext(); }
iXmlNode* IteratorNext(cXmlNodeListIterator* apThis) { return apThis->Next(); }
iXmlNode* IteratorPeekNext(cXmlNodeListIterator* apThis) { return apThis->PeekNext(); }
// The node's iterator is built into a new heap object, so two loops over the same children keep
// separate positions.
cXmlNodeListIterator* ChildIterator(iXmlNode* apThis) { return new cXmlNodeListIterator(apThis->GetChildIterator()); }
int NodeType(iXmlNode* apThis) { return static_cast<int>(apThis->GetType()); }

// Only elements hold children. A child made under a text node would be handed back as if it were
// in the document, and then be left out of every save; so the call is refused instead.
bool HoldsChildren(iXmlNode* apThis, const char* apCall, const tString& asWhat) {
  // Tested at run time because text nodes get the same method list as elements, so a script may
  // make this call on either.
  if (apThis->ToElement() != nullptr) return true;
  Error("%s: A text node holds no children; '%s' is not added!\n", apCall, asWhat.c_str());
  return false;
}
// The node comes last, after the script's own arguments, as in the other functions with arguments
// that RegisterMethodObj binds here. A refused call gives the script a null handle.
cXmlElement* NodeCreateChildElement(const tString& asName, iXmlNode* apThis) {
  return HoldsChildren(apThis, "CreateChildElement", asName) ? apThis->CreateChildElement(asName) : nullptr;
}
cXmlText* NodeCreateChildText(const tString& asText, iXmlNode* apThis) {
  return HoldsChildren(apThis, "CreateChildText", asText) ? apThis->CreateChildText(asText) : nullptr;
}

// ---- Casts: a type test down, the same object up ----
cXmlElement* NodeToElement(iXmlNode* apNode) { return apNode ? apNode->ToElement() : nullptr; }
cXmlText* NodeToText(iXmlNode* apNode) { return apNode ? apNode->ToText() : nullptr; }
// dynamic_cast gives null for a null pointer as well as for a node that is no document, so it can
// do without the null test of the two casts above, which call a method on the node.
iXmlDocument* NodeToDocument(iXmlNode* apNode) { return dynamic_cast<iXmlDocument*>(apNode); }
iXmlDocument* ElementToDocument(cXmlElement* apElement) { return dynamic_cast<iXmlDocument*>(apElement); }
// The implicit conversion compiles only if T derives from iXmlNode, and it adjusts the address
// where the base lies elsewhere in the object. A null pointer stays null.
template <class T>
iXmlNode* ToNode(T* apObject) {
  return apObject;
}
cXmlElement* DocumentToElement(iXmlDocument* apDocument) { return apDocument; }

// ---- Documents: files only inside the game's folders ----
bool DocumentCreateFromFile(const tWString& asPath, iXmlDocument* apThis) {
  // The order matters: && stops at a refused path, so the document is left as it was. The script
  // gets false for a refusal and for a failed load alike.
  return cScriptFileAccess::IsAllowed(asPath, "iXmlDocument::CreateFromFile") && apThis->CreateFromFile(asPath);
}
// There is no path argument, so the path the document holds is checked at the moment of saving; it
// need not have come from a checked script call.
bool DocumentSave(iXmlDocument* apThis) {
  return cScriptFileAccess::IsAllowed(apThis->GetPath(), "iXmlDocument::Save") && apThis->Save();
}
bool DocumentSaveToFile(const tWString& asPath, iXmlDocument* apThis) {
  return cScriptFileAccess::IsAllowed(asPath, "iXmlDocument::SaveToFile") && apThis->SaveToFile(asPath);
}

// Adds the methods to whichever type is open. The aliases each pick one overload, because the
// address of an overloaded method is ambiguous without a target type.
void RegisterNodeMethods() {
  using tFirstElement = cXmlElement* (iXmlNode::*)();
  using tFirstElementNamed = cXmlElement* (iXmlNode::*)(const tString&);
  using tFirstText = cXmlText* (iXmlNode::*)();
  using tFirstTextNamed = cXmlText* (iXmlNode::*)(const tString&);
  using tSetValue = void (iXmlNode::*)(const tString&);
  RegisterMethod("const tString& GetValue()", ScriptMethod(&iXmlNode::GetValue));
  RegisterMethod("void SetValue(const tString&in asValue)", ScriptMethod(static_cast<tSetValue>(&iXmlNode::SetValue)));
  // The signature names the enum, so scripts get this method only if eXmlNodeType was registered
  // before this runs.
  if (FindScriptEnum("eXmlNodeType")) RegisterMethodObj("eXmlNodeType GetType()", ScriptFunction(&NodeType), true);
  RegisterMethod("iXmlNode@ GetParent()", ScriptMethod(&iXmlNode::GetParent));
  RegisterMethod("cXmlElement@ ToElement()", ScriptMethod(&iXmlNode::ToElement));
  RegisterMethod("cXmlElement@ GetFirstElement()", ScriptMethod(static_cast<tFirstElement>(&iXmlNode::GetFirstElement)));
  RegisterMethod("cXmlElement@ GetFirstElement(const tString&in asName)",
                 ScriptMethod(static_cast<tFirstElementNamed>(&iXmlNode::GetFirstElement)));
  // Bound to the wrapper and not to the method itself, so that HoldsChildren is asked first.
  RegisterMethodObj("cXmlElement@ CreateChildElement(const tString&in asName)", ScriptFunction(&NodeCreateChildElement),
                    true);
  RegisterMethod("cXmlText@ ToText()", ScriptMethod(&iXmlNode::ToText));
  RegisterMethod("cXmlText@ GetFirstText()", ScriptMethod(static_cast<tFirstText>(&iXmlNode::GetFirstText)));
  RegisterMethod("cXmlText@ GetFirstText(const tString&in asText)",
                 ScriptMethod(static_cast<tFirstTextNamed>(&iXmlNode::GetFirstText)));
  RegisterMethodObj("cXmlText@ CreateChildText(const tString&in asText)", ScriptFunction(&NodeCreateChildText), true);
  RegisterMethodObj("cXmlNodeListIterator@ GetChildIterator()", ScriptFunction(&ChildIterator), true);
}

// Called for elements and documents but not for plain nodes or text: a script holding an iXmlNode
// handle has to cast it before it can reach an attribute.
void RegisterAttributeMethods() {
  using E = cXmlElement;
  RegisterMethod("tString GetAttributeString(const tString&in  asName, const tString&in  asDefault)",
                 ScriptMethod(&E::GetAttributeString));
  RegisterMethod("float GetAttributeFloat(const tString&in  asName, float afDefault)", ScriptMethod(&E::GetAttributeFloat));
  RegisterMethod("int GetAttributeInt(const tString&in  asName, int alDefault)", ScriptMethod(&E::GetAttributeInt));
  RegisterMethod("bool GetAttributeBool(const tString&in  asName, bool abDefault)", ScriptMethod(&E::GetAttributeBool));
  RegisterMethod("cVector2f GetAttributeVector2f(const tString&in  asName, const cVector2f&in  avDefault)",
                 ScriptMethod(&E::GetAttributeVector2f));
  RegisterMethod("cVector3f GetAttributeVector3f(const tString&in  asName, const cVector3f&in  avDefault)",
                 ScriptMethod(&E::GetAttributeVector3f));
  RegisterMethod("cColor GetAttributeColor(const tString&in  asName, const cColor&in  aDefault)",
                 ScriptMethod(&E::GetAttributeColor));
  RegisterMethod("void SetAttributeString(const tString&in  asName, const tString&in  asVal)",
                 ScriptMethod(&E::SetAttributeString));
  RegisterMethod("void SetAttributeFloat(const tString&in  asName, float afVal)", ScriptMethod(&E::SetAttributeFloat));
  RegisterMethod("void SetAttributeInt(const tString&in  asName, int alVal)", ScriptMethod(&E::SetAttributeInt));
  RegisterMethod("void SetAttributeBool(const tString&in  asName, bool abVal)", ScriptMethod(&E::SetAttributeBool));
  RegisterMethod("void SetAttributeVector2f(const tString&in  asName, const cVector2f&in  avVal)",
                 ScriptMethod(&E::SetAttributeVector2f));
  RegisterMethod("void SetAttributeVector3f(const tString&in  asName, const cVector3f&in  avVal)",
                 ScriptMethod(&E::SetAttributeVector3f));
  RegisterMethod("void SetAttributeColor(const tString&in  asName, const cColor&in  aVal)",
                 ScriptMethod(&E::SetAttributeColor));
}

}  // namespace

// The signatures refer to each other: the iterator returns nodes, and nodes return elements, texts
// and iterators. So these names are declared first, and the node types are reopened for their
// methods once all of them exist. No signature names iXmlDocument, which is why it is declared and
// filled in one go.
void RegisterXmlScriptClasses() {
  DeclareNodeType("iXmlNode");

  // Unlike the nodes, this type has real counting, since ChildIterator makes an object that no
  // document owns.
  RegisterType("cXmlNodeListIterator", sizeof(cXmlNodeListIterator), eScriptObj_Ref, 0);
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&ScriptableBase<cXmlNodeListIterator>);
  RegisterMethodObj("bool HasNext()", ScriptFunction(&IteratorHasNext), true);
  RegisterMethodObj("iXmlNode@ Next()", ScriptFunction(&IteratorNext), true);
  RegisterMethodObj("iXmlNode@ PeekNext()", ScriptFunction(&IteratorPeekNext), true);

  DeclareNodeType("cXmlElement");
  DeclareNodeType("cXmlText");

  ReopenNodeType("iXmlNode");
  RegisterScriptableBaseGetter(&ScriptableBase<iXmlNode>);
  RegisterNodeMethods();

  ReopenNodeType("cXmlElement");
  RegisterScriptableBaseGetter(&ScriptableBase<cXmlElement>);
  // The cast down comes first and may give null; the cast up comes second.
  RegisterCast("iXmlNode", ScriptFunction(&NodeToElement), ScriptFunction(&ToNode<cXmlElement>));
  // The shared list is registered again for each derived type, so a script can call GetValue on an
  // element without casting. A method added to that list therefore appears on all four node types.
  RegisterNodeMethods();
  RegisterAttributeMethods();

  ReopenNodeType("cXmlText");
  RegisterScriptableBaseGetter(&ScriptableBase<cXmlText>);
  RegisterCast("iXmlNode", ScriptFunction(&NodeToText), ScriptFunction(&ToNode<cXmlText>));
  RegisterNodeMethods();

  DeclareNodeType("iXmlDocument");
  RegisterScriptableBaseGetter(&ScriptableBase<iXmlDocument>);
  RegisterCast("iXmlNode", ScriptFunction(&NodeToDocument), ScriptFunction(&ToNode<iXmlDocument>));
  // A document is also an element, so it can be cast to and from that type without the detour
  // through iXmlNode.
  RegisterCast("cXmlElement", ScriptFunction(&ElementToDocument), ScriptFunction(&DocumentToElement));
  RegisterMethodObj("bool CreateFromFile(const tWString&in asPath)", ScriptFunction(&DocumentCreateFromFile), true);
  RegisterMethodObj("bool Save()", ScriptFunction(&DocumentSave), true);
  RegisterMethodObj("bool SaveToFile(const tWString&in asPath)", ScriptFunction(&DocumentSaveToFile), true);
  RegisterMethod("int GetErrorRow()", ScriptMethod(&iXmlDocument::GetErrorRow));
  RegisterMethod("int GetErrorCol()", ScriptMethod(&iXmlDocument::GetErrorCol));
  RegisterNodeMethods();
  RegisterAttributeMethods();
}

}  // namespace vyke
