#pragma once

// cXmlWriter: the engine's own XML text writer, which the node classes write themselves into.
// The text grows in one buffer; reserved characters are escaped while they are copied, so
// writing a tree makes no temporary strings.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace vyke {

class cBinaryBuffer;

class cXmlWriter {
 public:
  cXmlWriter() = default;
  // A writer moved from is empty.
  cXmlWriter(cXmlWriter&& aOther) noexcept
      : mpText(std::move(aOther.mpText)), mlSize(std::exchange(aOther.mlSize, 0)),
        mlCapacity(std::exchange(aOther.mlCapacity, 0)) {}
  cXmlWriter& operator=(cXmlWriter&& aOther) noexcept {
    mpText = std::move(aOther.mpText);
    mlSize = std::exchange(aOther.mlSize, 0);
    mlCapacity = std::exchange(aOther.mlCapacity, 0);
    return *this;
  }

  void Add(std::string_view asText) {
    char* pOut = Grow(asText.size());
    if (!asText.empty()) std::memcpy(pOut, asText.data(), asText.size());
    mlSize += asText.size();
  }
  void Add(char acChar) {
    *Grow(1) = acChar;
    ++mlSize;
  }
  // Four spaces per level.
  void AddIndent(int alLevel);
  // The text with the characters XML reserves (&, <, >, ") written as the standard entities,
  // so stored names, values and texts can never add markup to the written file.
  void AddEscaped(std::string_view asText);
  // ' name="value"' with the value escaped.
  void AddAttribute(std::string_view asName, std::string_view asValue);

  std::string_view GetText() const { return std::string_view(mpText.get(), mlSize); }
  // Adds the text after the last byte the buffer holds, whatever its read position.
  void AppendTo(cBinaryBuffer* apBuffer) const;
  // Room for a text of that many characters in all, for a writer that knows about how much it
  // will write; the text grows past it as it would otherwise.
  void ReserveTotal(size_t alSize) {
    if (alSize > mlCapacity) Reserve(alSize);
  }

 private:
  // Copies the text escaped to apOut, which has room for the worst case; the end of the copy.
  static char* CopyEscaped(std::string_view asText, char* apOut);
  // Room for alMore more characters; the end of the text.
  char* Grow(size_t alMore) {
    if (mlCapacity - mlSize < alMore) Reserve(mlSize + alMore);
    return mpText.get() + mlSize;
  }
  void Reserve(size_t alWanted);

  std::unique_ptr<char[]> mpText;
  size_t mlSize = 0;
  size_t mlCapacity = 0;
};

}  // namespace vyke
