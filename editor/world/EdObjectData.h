#pragma once

// iEdObjectData: the persistent, copyable state of one editor object apart from any engine
// object: ID, name, stamps and one value per declared property. File formats read and write
// it, actions keep it to re-create objects, and live objects are built from it. Owns its
// values; the type and entry are not owned.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "editor/world/EdObjectType.h"
#include "editor/world/EdPropBlock.h"

namespace vyke {

class cEdActionCreateObject;
class cEdObjectContainer;
class cEdObjectDataCopies;
class cEdObjectIdPool;
class cEdObjectTypeEntry;
class cXmlElement;
class iEdObject;

class iEdObjectData {
 public:
  static constexpr uint32_t kNoID = 0xFFFFFFFFu;

  iEdObjectData(iEdObjectType* apType, bool abSaveID = true, bool abSaveName = true);
  virtual ~iEdObjectData();
  iEdObjectData(const iEdObjectData&) = delete;
  iEdObjectData& operator=(const iEdObjectData&) = delete;

  virtual void CopyFromObject(iEdObject* apObject);
  // Brings this data back to the state of a fresh data of its type, for CopyFromObject to fill it
  // as it fills a fresh one; false, leaving it as it is, for a kind that cannot (the default).
  // Only a kind that resets every member of its own says true.
  virtual bool ResetForCopy() { return false; }
  // False when finishing an object made from this data (pass 2 and the object's own finish)
  // takes nothing from it, so that the object may let it go once it is made; true, the default,
  // for a kind that does not know.
  virtual bool NeedsFinishing() const { return true; }
  // Pass 0 also gives the object its ID, name and stamps.
  virtual void CopyToObject(iEdObject* apObject, int alPass);
  virtual bool LoadFromElement(const cXmlElement* apElement);
  // The element is made under the parent and handed out; removed again when the kind fails.
  virtual bool SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement = nullptr);
  // The live object in the container (the entry's registry and pools decide its name and ID);
  // null, logged, when it cannot be made. Without a container only the object is made.
  virtual iEdObject* CreateObject(cEdObjectContainer* apContainer, cEdObjectIdPool* apPool = nullptr,
                                  bool abForceNewID = false);
  // Binds the data to its type's entry in the container and makes the undoable creation of the
  // object from it, which takes the data.
  cEdActionCreateObject* CreateCreateObjectAction(cEdObjectContainer* apContainer, bool abFinish = true,
                                                  bool abSkipValidation = false, cEdObjectIdPool* apPool = nullptr);

  virtual bool LoadSpecificFromElement(const cXmlElement* apElement) = 0;
  virtual bool SaveSpecificToElement(cXmlElement* apElement) = 0;
  virtual iEdObject* CreateTypeSpecificObject() = 0;
  // The kind's own members in a three-way merge; sets abChanged when it took anything.
  virtual void MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                  bool& abChanged) = 0;

  // Three-way merge with another version of this data and their common base.
  void Merge(iEdObjectData* apOther, iEdObjectData* apBase);
  // Binds the data to the type its file names, for kinds whose file decides their type (a merge
  // or a load may have given the data another file); nothing for the others.
  virtual void UpdateTypeFromFile() {}

  // The object of the element, with the given type or the type its tag selects; the object keeps
  // the data. Null, logged, on failure. A reader of many elements passes its spares: the data
  // comes from them and goes back to them when the object needs it no more.
  static iEdObject* CreateObjectFromElement(cEdObjectContainer* apContainer, iEdObjectType* apType,
                                            const cXmlElement* apElement, cEdObjectDataCopies* apSpares = nullptr);
  static iEdObject* CreateObjectFromElement(cEdObjectContainer* apContainer, const cXmlElement* apElement);

  // ---- Property values ----
  // The first value of lists 0, 1, 2 with that ID and kind.
  iPropVal* GetPropValue(int alId, ePropType aKind) const;
  std::span<iPropVal* const> GetPropValues(int alList) const { return mValues.GetList(alList); }
  // Ends the values held and makes the layout's at their defaults (the type does this).
  void SetUpPropValues(std::shared_ptr<const cEdPropLayout> apLayout) { mValues.Create(std::move(apLayout)); }
  // The layout the values were made from; null before they were.
  const cEdPropLayout* GetPropLayout() const { return mValues.GetLayout(); }

  iPropVal* SetInt(int alId, int alValue);
  iPropVal* SetUInt(int alId, uint32_t alValue);
  iPropVal* SetFloat(int alId, float afValue);
  iPropVal* SetBool(int alId, bool abValue);
  iPropVal* SetVec2f(int alId, const cVector2f& avValue);
  iPropVal* SetVec3f(int alId, const cVector3f& avValue);
  iPropVal* SetColor(int alId, const cColor& aValue);
  iPropVal* SetString(int alId, const tString& asValue);
  int GetInt(int alId) const;
  uint32_t GetUInt(int alId) const;
  float GetFloat(int alId) const;
  bool GetBool(int alId) const;
  const cVector2f& GetVec2f(int alId) const;
  const cVector3f& GetVec3f(int alId) const;
  const cColor& GetColor(int alId) const;
  const tString& GetString(int alId) const;

  // ---- Members ----
  iEdObjectType* GetType() const { return mpType; }
  cEdObjectTypeEntry* GetEntry() const { return mpEntry; }
  void SetEntry(cEdObjectTypeEntry* apEntry) { mpEntry = apEntry; }
  uint32_t GetID() const { return mlID; }
  void SetID(uint32_t alID) { mlID = alID; }
  const tWString& GetName() const { return msName; }
  void SetName(const tWString& asName) { msName = asName; }
  uint64_t GetCreStamp() const { return mlCreStamp; }
  void SetCreStamp(uint64_t alStamp) { mlCreStamp = alStamp; }
  uint64_t GetModStamp() const { return mlModStamp; }
  void SetModStamp(uint64_t alStamp) { mlModStamp = alStamp; }
  bool SavesID() const { return mbSaveID; }
  bool SavesName() const { return mbSaveName; }

 protected:
  // ResetForCopy of the members and values kept here.
  void ResetDataForCopy();
  // Makes the data one of another type with the same values, and moves a binding to a
  // container's entry over to that type's entry in the same container.
  void RebindType(iEdObjectType* apType);
  // Whether the last pass sets any value.
  bool HasLastPassValues() const { return !mValues.GetList(iEdObjectType::kPropListNum - 1).empty(); }

 private:
  template <class T>
  iPropVal* SetTyped(int alId, const T& aValue);
  template <class T>
  const T* GetTyped(int alId) const;
  // The ID the data gets in the container; marks which pools must also map the old ID.
  uint32_t ChooseID(cEdObjectContainer* apContainer, cEdObjectIdPool* apPool, bool abForceNewID,
                    bool& abRegisterDefault, bool& abRegisterRedirection);
  void ResolveNameClash();

  iEdObjectType* mpType;
  cEdObjectTypeEntry* mpEntry = nullptr;
  bool mbSaveID;
  uint32_t mlID = kNoID;
  bool mbSaveName;
  tWString msName;
  cEdPropBlock mValues;
  uint64_t mlCreStamp = 0;
  uint64_t mlModStamp = 0;
};

}  // namespace vyke
