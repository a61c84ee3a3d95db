#pragma once

// Checks on XML text before it reaches the XML library's parser, shared by every reader of
// the library. The parser recurses once per nesting level and can step over the terminating
// zero of a text cut inside a multi-byte character, so hostile or damaged files are caught here.

#include <cstddef>
#include <cstdio>
#include <vector>

namespace vyke {

// No data file of the engine nests anywhere near this deep.
constexpr int kXmlMaxNestingDepth = 1024;
// Zero bytes after the text, so the parser's reads past a cut character stay inside the buffer.
constexpr size_t kXmlZeroPadding = 8;

// Reads the rest of an open regular file into a zero-terminated, zero-padded buffer; false
// when the file cannot be read whole.
bool ReadXmlFileText(FILE* apFile, std::vector<char>& avText);
// Turns "\r\n" and every lone '\r' into '\n' in the zero-terminated text, in place.
void NormalizeXmlLineEnds(char* apText);
// The first element opened deeper than kXmlMaxNestingDepth, or null. Comments, CDATA,
// declarations and quoted attribute values hold no elements; where this count and the
// parser's could disagree, this one is the higher.
const char* FindTooDeepXmlElement(const char* apText);

}  // namespace vyke
