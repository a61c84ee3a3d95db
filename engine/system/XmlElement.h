#pragma once

// cXmlElement: an element of the XML document model with named attributes, typed getters
// and setters. Attributes keep the order in which each name was first set, and are found by
// name through one small array sorted by name, made only once they stop coming in name order.
// Their names and values are not strings of their own: those set on the element are copied into
// one buffer it owns, and those of a read stay in the text arena of the read, which the elements
// read share.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/XmlNode.h"

namespace vyke {

class cXmlTextArena;

// A zero-terminated text an element keeps: an attribute's name or value. It is read as a view
// (c_str() gives the same bytes), or copied where a string is wanted. It is valid as long as
// the value GetAttribute gives.
struct tXmlStringView : std::string_view {
  tXmlStringView() : std::string_view("", 0) {}
  tXmlStringView(const char* apText, size_t alSize) : std::string_view(apText, alSize) {}
  explicit tXmlStringView(std::string_view asText) : std::string_view(asText) {}
  // A view of the string itself: the attribute lists writers hand to TakeAttributes.
  tXmlStringView(const tString& asText) : std::string_view(asText) {}
  tXmlStringView(const char* asText) : std::string_view(asText) {}

  const char* c_str() const { return data(); }
  operator tString() const { return tString(data(), size()); }
};

// An attribute as an element holds it. In a list handed to TakeAttributes the two views may be
// of any texts that outlive the call; the element keeps copies.
struct tXmlAttribute {
  tXmlStringView msName;
  tXmlStringView msValue;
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
  // SetAttribute with the strings as they are (a value may hold a zero byte).
  void TakeAttribute(tString&& asName, tString&& asValue) { Put(asName, asValue, true); }
  // TakeAttribute for each attribute of the list, in its order, which is left empty; with room
  // for alSpare more.
  void TakeAttributes(std::vector<tXmlAttribute>& avAttributes, size_t alSpare = 0);
  // TakeAttributes for a list whose views all point into apText, which the element then keeps
  // instead of copying them, and the list itself, which is left empty: how a reader fills the
  // elements it makes. An element with
  // attributes already, or of another arena, copies them. apSameNames: an element filled so
  // before, whose attribute names are those of the list in its order; its name index is shared.
  void AdoptAttributes(std::vector<tXmlAttribute>& avAttributes, const std::shared_ptr<const cXmlTextArena>& apText,
                       size_t alSpare = 0, const cXmlElement* apSameNames = nullptr);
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
    for (size_t lPlace = 0; lPlace < mvAttributes.size(); ++lPlace) aFunc(mvAttributes[ByName(lPlace)]);
  }

 private:
  // The attribute at a place of the name order.
  size_t ByName(size_t alPlace) const {
    if (!mvByName.empty()) return mvByName[alPlace];
    return mpSharedByName ? (*mpSharedByName)[alPlace] : alPlace;
  }
  bool HasIndex() const { return !mvByName.empty() || mpSharedByName != nullptr; }
  // Makes a shared index the element's own, to be changed.
  void OwnIndex();
  // The first place of the name order whose name is not below asName.
  size_t LowerBound(std::string_view asName) const;
  // The attribute at that place, or null when its name is another.
  tXmlAttribute* Find(size_t alPlace, std::string_view asName);
  // Sets an attribute; with abCopy its texts are copied into the element's buffer, else they are
  // already the element's (its buffer or its arena).
  void Put(std::string_view asName, std::string_view asValue, bool abCopy);
  // What a grown buffer replaced, freed once whatever is copied from it has been.
  struct tOldText {
    std::unique_ptr<char[]> mpBuffer;
    std::vector<std::unique_ptr<tString>> mvSetAgain;
  };
  // Room for alMore more bytes in the element's buffer. When it has to grow, the texts the
  // attributes keep in it and in mvSetAgain are moved into a new one, which only an added
  // attribute may do.
  tOldText ReserveText(size_t alMore);
  // A zero-terminated copy of the text in the room reserved.
  tXmlStringView StoreText(std::string_view asText);
  // Whether the text lies in mpText; the place in mvSetAgain of the string that is the text, or
  // the size of mvSetAgain.
  bool InBuffer(std::string_view asText) const;
  size_t SetAgainPlace(std::string_view asText) const;
  // A new value of an attribute found, which leaves the texts of the others where they are.
  void SetAgain(tXmlAttribute& aAttribute, std::string_view asValue);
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
  // Or, until the index is changed, that of the elements before with the same names in the
  // same order, which they share.
  mutable std::shared_ptr<const std::vector<uint32_t>> mpSharedByName;
  // The arena of the read the element came from, which some of its attributes point into.
  std::shared_ptr<const cXmlTextArena> mpReadText;
  // The texts of the attributes set on the element, and those of overwritten values until the
  // buffer next grows.
  std::unique_ptr<char[]> mpText;
  size_t mlTextUsed = 0;
  size_t mlTextSize = 0;
  // Values set again that found no room left in mpText, a string each, reused by the next
  // setting of the same attribute; moved into mpText when it next grows.
  std::vector<std::unique_ptr<tString>> mvSetAgain;
  mutable bool mbDeferred = false;
};

}  // namespace vyke
