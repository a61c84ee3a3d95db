#pragma once

// iEdObject: a live object of the editor world. It has an ID, a name, stamps and typed
// properties, belongs to one type entry of one object container and is built from object data
// in three property passes. Subclasses give it its appearance. Owned by its container; it keeps
// its data only until it is finished.

#include <cstdint>
#include <vector>

#include "editor/framework/EdDrawable.h"
#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class cEdObjectDataCopies;
class cEdObjectTypeEntry;
class cXmlElement;
class iEdAction;
class iEdEditPane;
class iEdObjectData;
class iEdObjectType;
class iEdWorld;

using tEdObjectIDVec = std::vector<uint32_t>;

class iEdObject : public iEdDrawable {
 public:
  static constexpr uint32_t kNoID = 0xFFFFFFFFu;
  // The property ID of the name, which every object answers as a string.
  static constexpr int kPropName = 0;

  explicit iEdObject(iEdObjectData* apData);
  // Leaves the entry unless the container is destroying all its objects; the ID is not released
  // here, the data only when the object owns it (AdoptData).
  ~iEdObject() override;

  // Pass 0, the appearance, pass 1; false without data or appearance.
  virtual bool Create();
  // Pass 2 once every object of the batch exists; lets the data go (deleting it when asked, or
  // when the object owns it).
  virtual void FinishCreation(bool abDeleteData);
  // Brings the engine side up to date; false keeps the object modified for the next update.
  virtual bool ApplyChanges(bool abForce);
  // The same for the container's update of every modified object: a changed object is added to
  // the list, which the container announces once, instead of being announced on its own.
  bool ApplyChangesInto(std::vector<iEdObject*>& avChanged);
  virtual bool IsSelectable() const;
  virtual bool IsLocked() const;
  virtual void GetNewIDs(tEdObjectIDVec& avIDs);
  // A copy in the same container under the next free number of the name.
  virtual iEdObject* Clone(const tEdObjectIDVec& avIDs, bool abPostCreate, bool abDeleteData,
                           const tWString& asPrefix = u"", const tWString& asSuffix = u"");
  virtual void CloneComponents(iEdObjectData* apData, const tEdObjectIDVec& avIDs) { (void)apData, (void)avIDs; }
  virtual bool CanBeSaved() const { return true; }
  // The element of the object's data copy under the parent; with apCopies the copy is theirs,
  // as a writer of many objects keeps them.
  virtual bool SaveToElement(cXmlElement* apParent, cXmlElement** apOutElement = nullptr,
                             cEdObjectDataCopies* apCopies = nullptr);

  // ---- Typed properties: true when the object knows the ID ----
  virtual bool SetPropertyVector3f(int alId, const cVector3f& avValue) { return (void)alId, (void)avValue, false; }
  virtual bool SetPropertyVector2f(int alId, const cVector2f& avValue) { return (void)alId, (void)avValue, false; }
  virtual bool SetPropertyColor(int alId, const cColor& aValue) { return (void)alId, (void)aValue, false; }
  virtual bool SetPropertyString(int alId, const tString& asValue);
  virtual bool SetPropertyBool(int alId, bool abValue) { return (void)alId, (void)abValue, false; }
  virtual bool SetPropertyFloat(int alId, float afValue) { return (void)alId, (void)afValue, false; }
  virtual bool SetPropertyUInt(int alId, uint32_t alValue) { return (void)alId, (void)alValue, false; }
  virtual bool SetPropertyInt(int alId, int alValue) { return (void)alId, (void)alValue, false; }
  virtual bool GetPropertyVector3f(int alId, cVector3f& avValue) { return (void)alId, (void)avValue, false; }
  virtual bool GetPropertyVector2f(int alId, cVector2f& avValue) { return (void)alId, (void)avValue, false; }
  virtual bool GetPropertyColor(int alId, cColor& aValue) { return (void)alId, (void)aValue, false; }
  virtual bool GetPropertyString(int alId, tString& asValue);
  virtual bool GetPropertyBool(int alId, bool& abValue) { return (void)alId, (void)abValue, false; }
  virtual bool GetPropertyFloat(int alId, float& afValue) { return (void)alId, (void)afValue, false; }
  virtual bool GetPropertyUInt(int alId, uint32_t& alValue) { return (void)alId, (void)alValue, false; }
  virtual bool GetPropertyInt(int alId, int& alValue) { return (void)alId, (void)alValue, false; }

  // ---- Undoable property changes; the caller hands the action to the editor ----
  virtual iEdAction* CreateSetPropertyActionInt(int alId, int alValue);
  virtual iEdAction* CreateSetPropertyActionUInt(int alId, uint32_t alValue);
  virtual iEdAction* CreateSetPropertyActionFloat(int alId, float afValue);
  virtual iEdAction* CreateSetPropertyActionBool(int alId, bool abValue);
  virtual iEdAction* CreateSetPropertyActionString(int alId, const tString& asValue);
  virtual iEdAction* CreateSetPropertyActionVector2f(int alId, const cVector2f& avValue);
  virtual iEdAction* CreateSetPropertyActionVector3f(int alId, const cVector3f& avValue);
  virtual iEdAction* CreateSetPropertyActionColor(int alId, const cColor& aValue);
  // "Set object name"; refused when the name is unchanged, blank or taken.
  virtual iEdAction* CreateSetNameAction(const tWString& asName);

  virtual iEdEditPane* CreateEditPane() = 0;
  virtual bool CreateAppearance() = 0;
  virtual void OnFinishCreation(bool abDeleteData) = 0;
  virtual bool UpdateEntity(bool abForce) = 0;
  virtual void OnBeforeDelete() = 0;
  virtual bool CanBeSelected() const { return true; }
  virtual void DrawObjectHelpers(const cEdViewportDrawData* apData) { (void)apData; }
  // True while the helper pass would draw nothing for the object, which the pass then need not
  // visit. An object whose answer changes tells its entry (cEdObjectTypeEntry::MarkHelpersStale).
  virtual bool SkipsHelperPass() const { return false; }
  virtual iEdAction* WrapSetPropertyAction(iEdAction* apAction) { return apAction; }

  // ---- Plain operations ----
  void SetID(uint32_t alID);
  // False when the name is unchanged, or the object was registered and the new name is taken.
  bool SetName(const tWString& asName);
  void SetModified(bool abModified);
  // The caller owns the copy.
  iEdObjectData* CreateDataCopy();

  uint32_t GetID() const { return mlID; }
  const tWString& GetName() const { return msName; }
  // Grows whenever any object's name may have changed (a rename, an object made or deleted):
  // a list of names taken at one value still shows every name while the value stays.
  static uint64_t GetNameGeneration();
  iEdObjectData* GetData() const { return mpData; }
  // Deletes the data an object still holds after a failed load.
  void DropData();
  // Forgets the data without deleting it: whoever made it keeps it.
  void ReleaseData() {
    mpData = nullptr;
    mbOwnsData = false;
  }
  // The object takes its data over: nobody else holds it, so the object deletes it when it lets
  // it go, also when it is destroyed before it is finished. Data an action keeps for its own
  // redo is never adopted.
  void AdoptData() { mbOwnsData = mpData != nullptr; }
  bool OwnsData() const { return mbOwnsData; }
  cEdObjectTypeEntry* GetEntry() const { return mpEntry; }
  iEdObjectType* GetType() const;
  cEdObjectContainer* GetContainer() const;
  iEdWorld* GetWorld() const;
  bool IsModified() const { return mbModified; }
  // Only the container clears the flag, when it drops the object from its modified set.
  void ClearModifiedFlag() { mbModified = false; }
  // The container's own record of where the object stands in its list of modified objects.
  size_t GetModifiedSlot() const { return mlModifiedSlot; }
  void SetModifiedSlot(size_t alSlot) { mlModifiedSlot = alSlot; }
  uint32_t GetCreationTicks() const { return mlCreationTicks; }
  void SetCreationTicks(uint32_t alTicks) { mlCreationTicks = alTicks; }
  uint64_t GetCreStamp() const { return mlCreStamp; }
  void SetCreStamp(uint64_t alStamp) { mlCreStamp = alStamp; }
  uint64_t GetModStamp() const { return mlModStamp; }
  void SetModStamp(uint64_t alStamp) { mlModStamp = alStamp; }

 protected:
  // An object whose type changes moves to that type's entry of its container; objects made
  // without data, such as the selection, keep an entry of their own.
  void SetEntry(cEdObjectTypeEntry* apEntry) { mpEntry = apEntry; }

 private:
  template <class T>
  iEdAction* CreateSetPropertyAction(int alId, const T& aValue);

  iEdObjectData* mpData;
  bool mbOwnsData = false;
  cEdObjectTypeEntry* mpEntry;
  uint32_t mlID = kNoID;
  tWString msName;
  uint32_t mlCreationTicks = 0;
  bool mbModified = false;
  size_t mlModifiedSlot = static_cast<size_t>(-1);
  uint64_t mlCreStamp = 0;
  uint64_t mlModStamp = 0;
};

}  // namespace vyke
