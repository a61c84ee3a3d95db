#pragma once

// Preparing XML text before it reaches the XML library's parser, shared by every reader of the
// library. The parser recurses once per nesting level and can step over the terminating zero
// of a text cut inside a multi-byte character, so hostile or damaged files are caught here.

#include <cstddef>

namespace vyke {

// No data file of the engine nests anywhere near this deep.
constexpr int kXmlMaxNestingDepth = 1024;
// Zero bytes after the text, so the parser's reads past a cut character stay inside the buffer.
constexpr size_t kXmlZeroPadding = 8;

// One pass over the zero-terminated text: turns "\r\n" and every lone '\r' into '\n' in place,
// and returns the first element opened deeper than kXmlMaxNestingDepth (in the text as it now
// reads, which is cut there), or null. Comments, CDATA, declarations and quoted attribute
// values hold no elements; where this count and the parser's could disagree, this one is the
// higher.
const char* PrepareXmlText(char* apText);

}  // namespace vyke
