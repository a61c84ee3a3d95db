#pragma once

// iProp and iPropVal: the declared, saved attributes of an object type and one value of each
// in every object data. A value reads itself from a live object, writes itself into one,
// compares with and copies from a value of the same kind, and reads and writes itself as an
// XML attribute, so data can copy, save, load and merge any object kind without knowing it.
// Declarations are owned by their type, values by their data.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cXmlElement;
class iEdObject;
class iEdObjectType;
class iPropVal;

// The numbers are those of the property kinds; 7 is not used.
enum ePropType : int {
  ePropType_Int = 0,
  ePropType_UInt = 1,
  ePropType_Float = 2,
  ePropType_Vec2f = 3,
  ePropType_Vec3f = 4,
  ePropType_Color = 5,
  ePropType_String = 6,
  ePropType_Bool = 8,
};

class iProp {
 public:
  iProp(iEdObjectType* apType, ePropType aKind, int alId, const tString& asName, bool abSaved)
      : mpType(apType), mKind(aKind), mlId(alId), msName(asName), mbSaved(abSaved) {}
  virtual ~iProp() = default;
  iProp(const iProp&) = delete;
  iProp& operator=(const iProp&) = delete;

  // A value holding the default, made in room of the value's size and alignment that the
  // caller owns; the caller ends it and never deletes it.
  virtual iPropVal* CreateValueAt(void* apPlace) = 0;
  virtual size_t GetValueSize() const = 0;
  virtual size_t GetValueAlign() const = 0;
  // False when ending a value does nothing (its payload is plain data): a block of values skips
  // those when it ends.
  virtual bool ValueNeedsEnding() const = 0;

  iEdObjectType* GetType() const { return mpType; }
  ePropType GetKind() const { return mKind; }
  int GetId() const { return mlId; }
  const tString& GetName() const { return msName; }
  bool IsSaved() const { return mbSaved; }

 private:
  iEdObjectType* mpType;
  ePropType mKind;
  int mlId;
  tString msName;
  bool mbSaved;
};

class iPropVal {
 public:
  explicit iPropVal(iProp* apProp) : mpProp(apProp) {}
  virtual ~iPropVal() = default;
  iPropVal(const iPropVal&) = delete;
  iPropVal& operator=(const iPropVal&) = delete;

  // Values of different kinds are never equal and never copy into each other.
  virtual bool IsEqual(const iPropVal* apOther) const = 0;
  virtual void CopyFrom(const iPropVal* apOther) = 0;
  // Changes the value only when the object knows the property's ID.
  virtual void GetFromObject(iEdObject* apObject) = 0;
  virtual void SetToObject(iEdObject* apObject) const = 0;
  // A missing attribute keeps the current value.
  virtual void LoadFromElement(const cXmlElement* apElement) = 0;
  // The value as the attribute text gives it; null keeps the current value.
  virtual void LoadFromText(const char* asText) = 0;
  // Writes only a saved property.
  void SaveToElement(cXmlElement* apElement) const {
    if (mpProp->IsSaved()) WriteToElement(apElement);
  }
  virtual void WriteToElement(cXmlElement* apElement) const = 0;
  // Back to the property's default, the value a new data starts with.
  virtual void ResetToDefault() = 0;

  iProp* GetProperty() const { return mpProp; }

 private:
  iProp* mpProp;
};

// What differs between the kinds: the object operations, the attribute format and equality.
template <class T>
struct tPropKindTraits;

template <>
struct tPropKindTraits<int> {
  static constexpr ePropType kKind = ePropType_Int;
  static bool Equal(int a, int b) { return a == b; }
};
template <>
struct tPropKindTraits<uint32_t> {
  static constexpr ePropType kKind = ePropType_UInt;
  static bool Equal(uint32_t a, uint32_t b) { return a == b; }
};
template <>
struct tPropKindTraits<float> {
  static constexpr ePropType kKind = ePropType_Float;
  static bool Equal(float a, float b) { return a == b; }
};
template <>
struct tPropKindTraits<cVector2f> {
  static constexpr ePropType kKind = ePropType_Vec2f;
  static bool Equal(const cVector2f& a, const cVector2f& b) { return a.x == b.x && a.y == b.y; }
};
template <>
struct tPropKindTraits<cVector3f> {
  static constexpr ePropType kKind = ePropType_Vec3f;
  static bool Equal(const cVector3f& a, const cVector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};
template <>
struct tPropKindTraits<cColor> {
  static constexpr ePropType kKind = ePropType_Color;
  static bool Equal(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};
template <>
struct tPropKindTraits<tString> {
  static constexpr ePropType kKind = ePropType_String;
  static bool Equal(const tString& a, const tString& b) { return a == b; }
};
template <>
struct tPropKindTraits<bool> {
  static constexpr ePropType kKind = ePropType_Bool;
  static bool Equal(bool a, bool b) { return a == b; }
};

// The object's get and set operation and the attribute reader and writer of each kind.
bool GetObjectProperty(iEdObject* apObject, int alId, int& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, uint32_t& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, float& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, cVector2f& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, cVector3f& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, cColor& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, tString& aValue);
bool GetObjectProperty(iEdObject* apObject, int alId, bool& aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, int aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, uint32_t aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, float aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, const cVector2f& aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, const cVector3f& aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, const cColor& aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, const tString& aValue);
bool SetObjectProperty(iEdObject* apObject, int alId, bool aValue);
int ReadPropAttribute(const cXmlElement* apElement, const tString& asName, int aDefault);
uint32_t ReadPropAttribute(const cXmlElement* apElement, const tString& asName, uint32_t aDefault);
float ReadPropAttribute(const cXmlElement* apElement, const tString& asName, float aDefault);
cVector2f ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cVector2f& aDefault);
cVector3f ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cVector3f& aDefault);
cColor ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cColor& aDefault);
tString ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const tString& aDefault);
bool ReadPropAttribute(const cXmlElement* apElement, const tString& asName, bool aDefault);
// The same from the attribute's text; null gives the default.
int ReadPropText(const char* asText, int aDefault);
uint32_t ReadPropText(const char* asText, uint32_t aDefault);
float ReadPropText(const char* asText, float aDefault);
cVector2f ReadPropText(const char* asText, const cVector2f& aDefault);
cVector3f ReadPropText(const char* asText, const cVector3f& aDefault);
cColor ReadPropText(const char* asText, const cColor& aDefault);
bool ReadPropText(const char* asText, bool aDefault);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, int aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, uint32_t aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, float aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cVector2f& aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cVector3f& aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cColor& aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const tString& aValue);
void WritePropAttribute(cXmlElement* apElement, const tString& asName, bool aValue);

template <class T>
class cPropTyped;

// Made only by its cPropTyped<T>, whose default it resets to.
template <class T>
class cPropValTyped : public iPropVal {
 public:
  cPropValTyped(iProp* apProp, const T& aValue) : iPropVal(apProp), mValue(aValue) {}

  bool IsEqual(const iPropVal* apOther) const override {
    const cPropValTyped* pOther = SameKind(apOther);
    return pOther && tPropKindTraits<T>::Equal(mValue, pOther->mValue);
  }
  void CopyFrom(const iPropVal* apOther) override {
    if (const cPropValTyped* pOther = SameKind(apOther)) mValue = pOther->mValue;
  }
  void GetFromObject(iEdObject* apObject) override {
    T value = mValue;
    if (apObject && GetObjectProperty(apObject, GetProperty()->GetId(), value)) mValue = value;
  }
  void SetToObject(iEdObject* apObject) const override {
    if (apObject) SetObjectProperty(apObject, GetProperty()->GetId(), mValue);
  }
  void LoadFromElement(const cXmlElement* apElement) override {
    if (apElement) mValue = ReadPropAttribute(apElement, GetProperty()->GetName(), mValue);
  }
  void LoadFromText(const char* asText) override {
    if constexpr (std::is_same_v<T, tString>) {
      if (asText) mValue.assign(asText);
    } else {
      mValue = ReadPropText(asText, mValue);
    }
  }
  void WriteToElement(cXmlElement* apElement) const override {
    if (apElement) WritePropAttribute(apElement, GetProperty()->GetName(), mValue);
  }
  void ResetToDefault() override { mValue = static_cast<const cPropTyped<T>*>(GetProperty())->GetDefault(); }

  const T& Get() const { return mValue; }
  void Set(const T& aValue) { mValue = aValue; }

 private:
  const cPropValTyped* SameKind(const iPropVal* apOther) const {
    if (apOther == nullptr || apOther->GetProperty()->GetKind() != GetProperty()->GetKind()) return nullptr;
    return static_cast<const cPropValTyped*>(apOther);
  }

  T mValue;
};

template <class T>
class cPropTyped : public iProp {
  // Values are made in blocks from plain operator new.
  static_assert(alignof(cPropValTyped<T>) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

 public:
  cPropTyped(iEdObjectType* apType, int alId, const tString& asName, const T& aDefault, bool abSaved)
      : iProp(apType, tPropKindTraits<T>::kKind, alId, asName, abSaved), mDefault(aDefault) {}

  iPropVal* CreateValueAt(void* apPlace) override { return new (apPlace) cPropValTyped<T>(this, mDefault); }
  size_t GetValueSize() const override { return sizeof(cPropValTyped<T>); }
  size_t GetValueAlign() const override { return alignof(cPropValTyped<T>); }
  bool ValueNeedsEnding() const override { return !std::is_trivially_destructible_v<T>; }
  const T& GetDefault() const { return mDefault; }

 private:
  T mDefault;
};

using cPropInt = cPropTyped<int>;
using cPropUInt = cPropTyped<uint32_t>;
using cPropFloat = cPropTyped<float>;
using cPropVec2f = cPropTyped<cVector2f>;
using cPropVec3f = cPropTyped<cVector3f>;
using cPropCol = cPropTyped<cColor>;
using cPropStr = cPropTyped<tString>;
using cPropBool = cPropTyped<bool>;

using cPropValInt = cPropValTyped<int>;
using cPropValUInt = cPropValTyped<uint32_t>;
using cPropValFloat = cPropValTyped<float>;
using cPropValVec2f = cPropValTyped<cVector2f>;
using cPropValVec3f = cPropValTyped<cVector3f>;
using cPropValCol = cPropValTyped<cColor>;
using cPropValStr = cPropValTyped<tString>;
using cPropValBool = cPropValTyped<bool>;

}  // namespace vyke
