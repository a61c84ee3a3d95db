#pragma once

// cEdObjectNameRegistry: the names of the objects that share one namespace, each mapped to its
// object (not owned), and the numbering rule that makes a name none of them holds. Owned by
// its object container.

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>
#include <unordered_map>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class iEdObject;

class cEdObjectNameRegistry {
 public:
  cEdObjectNameRegistry(cEdObjectContainer* apOwner, const tWString& asName);

  iEdObject* GetObject(const tWString& asName) const;
  bool IsNameFree(const tWString& asName) const { return GetObject(asName) == nullptr; }
  // Under the object's current name; false for an empty or taken name (the holder stays), and
  // for the name of one NUL unit, which no text read or typed holds.
  bool AddObject(iEdObject* apObject);
  // Whatever object holds the name.
  bool RemoveName(const tWString& asName);
  // Only when the object's current name is registered to this very object.
  bool RemoveObject(iEdObject* apObject);
  void Clear();
  // Room for that many more names, so an open that registers them does not rehash on the way.
  void Reserve(size_t alMore) { mmapNames.resize(mmapNames.size() + alMore); }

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
  // Found by hash in one flat table: a map opening asks for every object's name, and registers
  // it, in no order a cache could follow; a table of nodes costs several misses per question.
  // Its empty key is the empty name and its deleted key the name of one NUL unit, neither of
  // which is ever registered.
  // Names are told apart by their bytes: the library's compare of wide strings goes one unit at
  // a time, and every probe of the table compares.
  struct tNameEqual {
    bool operator()(const tWString& a, const tWString& b) const {
      return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
    }
  };
  google::dense_hash_map<tWString, iEdObject*, std::hash<tWString>, tNameEqual> mmapNames;

  // The numbers taken after each prefix and before each tail, as runs of consecutive numbers
  // (first to last), so the first free number after a start is found without walking the run of
  // taken ones (a thousand clones of one stem). A name counts as prefix + number + tail when its
  // tail is its trailing run of non-digits, its number the digits before that, written without
  // leading zeros, and its prefix the rest; the key packs prefix and tail (see NumberKey), and
  // is found from the parts of a name without making it (tKeyParts).
  using tRuns = std::map<uint64_t, uint64_t>;
  struct tKeyParts {
    std::u16string_view mPrefix;
    std::u16string_view mTail;
  };
  struct tKeyHash {
    using is_transparent = void;
    size_t operator()(const tWString& asKey) const;
    size_t operator()(const tKeyParts& aParts) const;
  };
  struct tKeyEqual {
    using is_transparent = void;
    bool operator()(const tWString& a, const tWString& b) const { return a == b; }
    bool operator()(const tKeyParts& a, const tWString& b) const;
    bool operator()(const tWString& a, const tKeyParts& b) const { return (*this)(b, a); }
  };
  std::unordered_map<tWString, tRuns, tKeyHash, tKeyEqual> mmapNumbers;

  static bool SplitNumbered(const tWString& asName, tKeyParts& aKey, uint64_t& alNumber);
  void AddNumber(const tWString& asName);
  void RemoveNumber(const tWString& asName);
  // The first number above alStart that no name of prefix + number + tail holds.
  uint64_t FirstFreeNumber(const tWString& asPrefix, const tWString& asTail, uint64_t alStart) const;
};

}  // namespace vyke
