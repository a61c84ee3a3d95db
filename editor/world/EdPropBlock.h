#pragma once

// cEdPropLayout: where the property values of one type (its ancestors' first, per apply list in
// declaration order) lie in one block, with a table that finds the values an attribute name
// gives, so that an element's attributes are read in one walk without a search per attribute,
// and the values' IDs and kinds side by side for the look-ups by ID. Built by the type and
// shared with the blocks made from it, which keep it while the type makes a newer one.
// cEdPropBlock: the property values of one object data, made from a layout in one allocation
// (the value table, then the values). A map holds one data per object while it opens, so a
// value per allocation was most of what opening allocated and then freed again. Owned by the
// data; the values are ended with the block, never deleted alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vyke {

class iEdObjectType;
class iProp;
class iPropVal;

class cEdPropLayout {
 public:
  static constexpr int kListNum = 3;

  explicit cEdPropLayout(const iEdObjectType* apType);

  size_t GetValueNum() const { return mvProps.size(); }
  iProp* GetProp(size_t alIndex) const { return mvProps[alIndex]; }
  size_t GetOffset(size_t alIndex) const { return mvOffsets[alIndex]; }
  // The values of list alList are those from the end of the list before up to this.
  size_t GetListEnd(int alList) const { return mvListEnd[static_cast<size_t>(alList)]; }
  size_t GetBlockSize() const { return mlBlockSize; }
  // Table positions of the values whose ending does something, in table order.
  std::span<const uint32_t> GetEndedValues() const { return mvEnded; }
  // Table positions of the values whose attribute has this name, in table order; empty when
  // none has it.
  std::span<const uint32_t> FindByName(std::string_view asName) const;
  // The table position of the first value with that ID and kind, or -1.
  int FindById(int alId, int alKind) const;

 private:
  void Collect(const iEdObjectType* apType, int alList);
  static uint64_t HashName(std::string_view asName);

  std::vector<iProp*> mvProps;
  std::vector<size_t> mvOffsets;
  std::vector<size_t> mvListEnd;
  // Per value, the ID in the low half and the kind in the high half.
  std::vector<uint64_t> mvKeys;
  std::vector<uint32_t> mvEnded;
  // Table positions grouped by name (equal names in table order); one entry per name points at
  // its group. Open addressing: a slot holds an entry + 1, or 0 when free.
  struct tNameEntry {
    std::string_view msName;
    uint32_t mlBegin;
    uint32_t mlEnd;
  };
  std::vector<uint32_t> mvByName;
  std::vector<tNameEntry> mvNames;
  std::vector<uint32_t> mvSlots;
  size_t mlBlockSize = 0;
};

class cEdPropBlock {
 public:
  cEdPropBlock() = default;
  ~cEdPropBlock() { Clear(); }
  cEdPropBlock(const cEdPropBlock&) = delete;
  cEdPropBlock& operator=(const cEdPropBlock&) = delete;

  // Ends the values held and makes the layout's, each at its property's default.
  void Create(std::shared_ptr<const cEdPropLayout> apLayout);
  void Clear();

  // Lists 0, 1, 2 one after the other.
  std::span<iPropVal* const> GetAll() const { return {Table(), mlValueNum}; }
  std::span<iPropVal* const> GetList(int alList) const;
  // The layout the values were made from; null before Create.
  const cEdPropLayout* GetLayout() const { return mpLayout.get(); }

 private:
  iPropVal** Table() const { return reinterpret_cast<iPropVal**>(mpBlock); }

  std::shared_ptr<const cEdPropLayout> mpLayout;
  std::byte* mpBlock = nullptr;
  uint32_t mlValueNum = 0;
  uint32_t mvListEnd[cEdPropLayout::kListNum] = {};
};

}  // namespace vyke
