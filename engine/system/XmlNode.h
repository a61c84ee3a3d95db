#pragma once

// iXmlNode: a node of the engine's XML document model, an element or a text. Each node owns
// its children and deletes them with itself; the parent pointer never owns.

#include <utility>
#include <vector>

#include "engine/system/STLIterator.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;
class cXmlWriter;
class cXmlElement;
class cXmlText;
class iXmlNode;

enum eXmlNodeType {
  eXmlNodeType_Element = 0,
  eXmlNodeType_Text = 1,
  eXmlNodeType_LastEnum = 2,
};

using tXmlNodeList = std::vector<iXmlNode*>;
using cXmlNodeListIterator = cSTLIterator<iXmlNode*, tXmlNodeList>;

class iXmlNode : public iScriptableBaseClass {
 public:
  iXmlNode(eXmlNodeType aType, cXmlElement* apParent, const tString& asValue = "");
  ~iXmlNode() override;

  iXmlNode(const iXmlNode&) = delete;
  iXmlNode& operator=(const iXmlNode&) = delete;

  tString GetScriptableClassName() const override { return "iXmlNode"; }

  // Appends the node's XML text to the end of the buffer, indented by alLevel steps.
  virtual void SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) = 0;
  // The same text appended to a writer, which is what SaveToBuffer fills the buffer from.
  virtual void WriteXml(cXmlWriter& aWriter, int alLevel) const = 0;

  const tString& GetValue() const { return msValue; }
  void SetValue(const tString& asValue) { msValue = asValue; }
  void SetValue(tString&& asValue) { msValue = std::move(asValue); }
  eXmlNodeType GetType() const { return mType; }
  cXmlElement* GetParent() const { return mpParent; }

  cXmlElement* ToElement();
  cXmlText* ToText();

  iXmlNode* GetFirstNode(eXmlNodeType aType);
  cXmlElement* GetFirstElement();
  cXmlElement* GetFirstElement(const tString& asName);
  cXmlText* GetFirstText();
  cXmlText* GetFirstText(const tString& asText);

  cXmlElement* CreateChildElement(const tString& asName = "");
  cXmlText* CreateChildText(const tString& asText = "");
  // Takes ownership; the node keeps the parent it was created with.
  void AddChild(iXmlNode* apNode);
  void DestroyChildren();
  // Destroys this node's children and moves aOther's here, in their order, as this node's.
  void TakeChildrenOf(iXmlNode& aOther);

  cXmlNodeListIterator GetChildIterator() { return cXmlNodeListIterator(&mlstChildren); }
  const tXmlNodeList& GetChildren() const { return mlstChildren; }

 protected:
  eXmlNodeType mType;
  tString msValue;
  cXmlElement* mpParent;
  tXmlNodeList mlstChildren;
};

}  // namespace vyke
