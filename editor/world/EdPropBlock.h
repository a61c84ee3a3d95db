#pragma once

// cEdPropLayout: where the property values of one type (its ancestors' first, per apply list in
// declaration order) lie in one block, and the same values in ascending byte order of their
// attribute names, so that an element's attributes are read in one walk. Built and owned by
// the type. cEdPropBlock: the property values of one object data, made from a layout in one
// allocation (the value table, the name order, then the values). A map holds one data per
// object while it opens, so a value per allocation was most of what opening allocated and then
// freed again. Owned by the data; the values are ended with the block, never deleted alone.

#include <cstddef>
#include <cstdint>
#include <span>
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
  // Value positions by attribute name; equal names keep their table order.
  const std::vector<uint32_t>& GetNameOrder() const { return mvNameOrder; }

 private:
  void Collect(const iEdObjectType* apType, int alList);

  std::vector<iProp*> mvProps;
  std::vector<size_t> mvOffsets;
  std::vector<size_t> mvListEnd;
  std::vector<uint32_t> mvNameOrder;
  size_t mlBlockSize = 0;
};

class cEdPropBlock {
 public:
  cEdPropBlock() = default;
  ~cEdPropBlock() { Clear(); }
  cEdPropBlock(const cEdPropBlock&) = delete;
  cEdPropBlock& operator=(const cEdPropBlock&) = delete;

  // Ends the values held and makes the layout's, each at its property's default.
  void Create(const cEdPropLayout& aLayout);
  void Clear();

  // Lists 0, 1, 2 one after the other.
  std::span<iPropVal* const> GetAll() const { return {Table(), mlValueNum}; }
  std::span<iPropVal* const> GetList(int alList) const;
  // Positions in the table, in ascending byte order of the attribute names.
  std::span<const uint32_t> GetNameOrder() const { return {NameOrder(), mlValueNum}; }

 private:
  iPropVal** Table() const { return reinterpret_cast<iPropVal**>(mpBlock); }
  const uint32_t* NameOrder() const { return reinterpret_cast<const uint32_t*>(mpBlock + mlValueNum * sizeof(iPropVal*)); }

  std::byte* mpBlock = nullptr;
  uint32_t mlValueNum = 0;
  uint32_t mvListEnd[cEdPropLayout::kListNum] = {};
};

}  // namespace vyke
