#pragma once

// cXmlElement: an element of the XML document model with named attributes, typed getters
// and setters. Attributes keep the order in which each name was first set, and are found by
// name through one small array sorted by name, made only once they stop coming in name order.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/XmlNode.h"

namespace vyke {

struct tXmlAttribute {
  tString msName;
  tString msValue;
};

class cXmlElement : public iXmlNode {
 public:
  cXmlElement(const tString& asName, cXmlElement* apParent) : iXmlNode(eXmlNodeType_Element, apParent, asName) {}

  tString GetScriptableClassName() const override { return "cXmlElement"; }

  void SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) override;
  void WriteXml(cXmlWriter& aWriter, int alLevel) const override;
  // The element and its subtree at level 0; always true.
  bool WriteToBuffer(cBinaryBuffer* apBuffer);
  // Writes through a temporary "_test" file that is read back and checked before it atomically
  // replaces the target, so the target is never left half written. The size and CRC of the
  // bytes written and checked go to apSize and apCrc when given.
  bool SafeSaveToFile(const tWString& asPath, int alCRCPoly, int alRetries, uint64_t* apSize = nullptr,
                      uint32_t* apCrc = nullptr);

  // ---- Attributes ----
  // The stored value, or null; valid until an attribute of this element is added or removed,
  // or this one is set again.
  const char* GetAttribute(const tString& asName) const;
  tString GetAttributeString(const tString& asName, const tString& asDefault = "") const;
  tWString GetAttributeStringW(const tString& asName, const tWString& asDefault = u"") const;
  float GetAttributeFloat(const tString& asName, float afDefault = 0) const;
  int GetAttributeInt(const tString& asName, int alDefault = 0) const;
  uint32_t GetAttributeUInt(const tString& asName, uint32_t alDefault = 0) const;
  uint64_t GetAttributeUInt64(const tString& asName, uint64_t alDefault = 0) const;
  bool GetAttributeBool(const tString& asName, bool abDefault = false) const;
  cVector2f GetAttributeVector2f(const tString& asName, const cVector2f& avDefault = cVector2f(0, 0)) const;
  cVector3f GetAttributeVector3f(const tString& asName, const cVector3f& avDefault = cVector3f(0, 0, 0)) const;
  cVector2l GetAttributeVector2l(const tString& asName, const cVector2l& avDefault = cVector2l(0, 0)) const;
  cVector3l GetAttributeVector3l(const tString& asName, const cVector3l& avDefault = cVector3l(0, 0, 0)) const;
  cColor GetAttributeColor(const tString& asName, const cColor& aDefault = cColor(0, 0)) const;
  tID GetAttributeID(const tString& asName, const tID& aDefault = tID()) const;

  void SetAttribute(const tString& asName, const char* asValue);
  // SetAttribute, taking the strings instead of copying them (readers building a tree).
  void TakeAttribute(tString&& asName, tString&& asValue);
  // TakeAttribute for each attribute of the list, in its order, which is left empty; with room
  // for alSpare more. Readers pass what they read of one element here.
  void TakeAttributes(std::vector<tXmlAttribute>& avAttributes, size_t alSpare = 0);
  // Room for this many attributes in all, so adding them does not grow the list.
  void ReserveAttributes(size_t alNum) { mvAttributes.reserve(alNum); }
  // Writers filling a new element: from here until SettleAttributes, attributes set are appended
  // without a search of the name order, which is sorted once when they are settled. A name set
  // twice keeps its first place and its last value, as when set one at a time. Removing an
  // attribute, and every reader of the whole list, settles them first.
  void DeferAttributeOrder() { mbDeferred = true; }
  void SettleAttributes() {
    if (mbDeferred) Settle();
  }
  void SetAttributeString(const tString& asName, const tString& asVal);
  void SetAttributeStringW(const tString& asName, const tWString& asVal);
  void SetAttributeFloat(const tString& asName, float afVal);
  void SetAttributeInt(const tString& asName, int alVal);
  void SetAttributeUInt(const tString& asName, uint32_t alVal);
  void SetAttributeUInt64(const tString& asName, uint64_t alVal);
  void SetAttributeBool(const tString& asName, bool abVal);
  void SetAttributeVector2f(const tString& asName, const cVector2f& avVal);
  void SetAttributeVector3f(const tString& asName, const cVector3f& avVal);
  void SetAttributeVector2l(const tString& asName, const cVector2l& avVal);
  void SetAttributeVector3l(const tString& asName, const cVector3l& avVal);
  void SetAttributeColor(const tString& asName, const cColor& aVal);
  void SetAttributeID(const tString& asName, const tID& aVal);
  void RemoveAttribute(const tString& asName);

  // In the order of first setting.
  const std::vector<tXmlAttribute>& GetAttributes() const {
    if (mbDeferred) Settle();
    return mvAttributes;
  }
  tStringList GetAttributeOrder() const;
  // Calls aFunc(const tXmlAttribute&) for each attribute in ascending byte order of the names.
  template <class F>
  void ForEachAttributeByName(F&& aFunc) const {
    if (mbDeferred) Settle();
    if (mvByName.empty()) {
      for (const tXmlAttribute& attribute : mvAttributes) aFunc(attribute);
    } else {
      for (uint32_t lIndex : mvByName) aFunc(mvAttributes[lIndex]);
    }
  }

 private:
  // The attribute at a place of the name order.
  size_t ByName(size_t alPlace) const { return mvByName.empty() ? alPlace : mvByName[alPlace]; }
  // The first place of the name order whose name is not below asName.
  size_t LowerBound(const tString& asName) const;
  // The attribute at that place, or null when its name is another.
  tXmlAttribute* Find(size_t alPlace, const tString& asName);
  // Adds a new name at its place of the name order.
  void Insert(size_t alPlace, tXmlAttribute&& aAttribute);
  // Makes the name order of attributes appended in setting order with no index yet; a name
  // given twice is merged into its first place. alSpare: room for more, when merging.
  void IndexByName(size_t alSpare) const;
  // IndexByName, taking the index of the last few lists of the same names in the same order
  // instead of sorting again, and remembering the one it sorts.
  void IndexByNameRemembered(size_t alSpare) const;
  // Ends the deferred order: the appended attributes indexed as above. Only an element being
  // filled by one writer is deferred, so a settled element is never changed by its readers.
  void Settle() const;

  // The attributes in the order of first setting, and their indices sorted by name. Files we
  // write have their attributes in name order, and an element built from one needs no index:
  // while it is empty, the setting order is the name order.
  mutable std::vector<tXmlAttribute> mvAttributes;
  mutable std::vector<uint32_t> mvByName;
  mutable bool mbDeferred = false;
};

}  // namespace vyke
