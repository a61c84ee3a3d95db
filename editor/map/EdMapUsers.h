#pragma once

// cEdUserEntry: one user who has run the editor on this computer, as "editor/Users.lst" lists
// him. cEdRegisteredUser: one user registered in a map, owning the extra ID pool of the main
// container that his objects take their IDs from.

#include <cstdint>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectIdPool;
class cVykeMap;
class cXmlElement;

class cEdUserEntry {
 public:
  // An empty name stands for the editor's user ID.
  cEdUserEntry(const tWString& asName, const tString& asEditorUserId);
  explicit cEdUserEntry(const cXmlElement* apElement);

  void Save(cXmlElement* apParent) const;
  const tWString& GetID() const { return msID; }

 private:
  tWString msID;
  tWString msSecond;
};

class cEdRegisteredUser {
 public:
  // Takes the main container's extra ID pool of that name, or makes it; without room for one
  // more pool the user has none (HasPool).
  cEdRegisteredUser(cVykeMap* apMap, const tWString& asName, uint64_t alTimestamp);
  ~cEdRegisteredUser();
  cEdRegisteredUser(const cEdRegisteredUser&) = delete;
  cEdRegisteredUser& operator=(const cEdRegisteredUser&) = delete;

  const tWString& GetName() const { return msName; }
  uint64_t GetTimestamp() const { return mlTimestamp; }
  cEdObjectIdPool* GetIDPool() const { return mpIDPool; }
  // Binding the users to their places hands a user another of the container's pools.
  void SetIDPool(cEdObjectIdPool* apPool) { mpIDPool = apPool; }
  bool HasPool() const { return mpIDPool != nullptr; }

 private:
  cVykeMap* mpMap;
  tWString msName;
  cEdObjectIdPool* mpIDPool = nullptr;
  uint64_t mlTimestamp;
};

}  // namespace vyke
