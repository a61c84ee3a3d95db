#pragma once

// cEdObjectNameRegistry: the names of the objects that share one namespace, each mapped to its
// object (not owned), and the numbering rule that makes a name none of them holds. Owned by
// its object container.

#include <map>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class iEdObject;

class cEdObjectNameRegistry {
 public:
  cEdObjectNameRegistry(cEdObjectContainer* apOwner, const tWString& asName) : mpOwner(apOwner), msName(asName) {}

  iEdObject* GetObject(const tWString& asName) const;
  bool IsNameFree(const tWString& asName) const { return GetObject(asName) == nullptr; }
  // Under the object's current name; false for an empty or taken name (the holder stays).
  bool AddObject(iEdObject* apObject);
  // Whatever object holds the name.
  bool RemoveName(const tWString& asName);
  // Only when the object's current name is registered to this very object.
  bool RemoveObject(iEdObject* apObject);
  void Clear() { mmapNames.clear(); }

  // Stem + separator + the first free number + tail. With abStripNumber, a base ending in "_"
  // and digits drops them and counts on from their value.
  tWString MakeUniqueName(const tWString& asBase, bool abStripNumber, const tWString& asSeparator,
                          const tWString& asTail) const;

  cEdObjectContainer* GetOwner() const { return mpOwner; }
  const tWString& GetName() const { return msName; }
  size_t GetNameNum() const { return mmapNames.size(); }

 private:
  cEdObjectContainer* mpOwner;
  tWString msName;
  // Ordered by 16-bit code units, a prefix first, as std::less orders them.
  struct tUnitOrder {
    bool operator()(const tWString& a, const tWString& b) const;
  };
  std::map<tWString, iEdObject*, tUnitOrder> mmapNames;
};

}  // namespace vyke
