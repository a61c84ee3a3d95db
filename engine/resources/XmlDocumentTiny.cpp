#include "engine/resources/XmlDocumentTiny.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/system/FileReader.h"
#include "engine/system/SafeFileWriter.h"
#include "engine/system/System.h"
#include "engine/system/XmlText.h"
#include "engine/system/XmlTextArena.h"
#include "engine/system/XmlTextChecks.h"

namespace vyke {

namespace {

// The straight reader reads up to 16 bytes at a time, from no later than the text's end.
constexpr size_t kReadPadding = kXmlZeroPadding > 16 ? kXmlZeroPadding : 16;

// Reads the open file into a zero-terminated, zero-padded text; null when it cannot be read
// whole. With a positive piece size it reads that many bytes at a time and pauses between
// pieces, so a background thread leaves the disk and the CPU to others while more of the file
// remains; then an empty file counts as unreadable. Only the padding is zeroed: the file's bytes
// overwrite the rest.
// The reader pauses between pieces of its chunk size, never after the last.
// alSize: the length read.
std::unique_ptr<char[]> ReadFile(cFileReader& aReader, int alPieceSize, size_t& alSize) {
  constexpr size_t kPadding = 1 + kReadPadding;
  const int64_t lLength = aReader.GetLength();
  if (lLength < 0 || (alPieceSize > 0 && lLength == 0) || static_cast<uint64_t>(lLength) > SIZE_MAX - kPadding) {
    return nullptr;
  }
  const size_t lSize = static_cast<size_t>(lLength);
  // A length the process cannot hold counts as a failed read.
  std::unique_ptr<char[]> pText(new (std::nothrow) char[lSize + kPadding]);
  if (pText == nullptr) return nullptr;
  std::memset(pText.get() + lSize, 0, kPadding);
  if (lSize > 0 && !aReader.Read(pText.get(), lSize)) return nullptr;
  alSize = lSize;
  return pText;
}

// The 1-based row and column of a position in the text.
void RowAndColumn(const char* apText, const char* apAt, int& alRow, int& alCol) {
  alRow = 1;
  alCol = 1;
  for (const char* p = apText; p < apAt; ++p) {
    if (*p == '\n') {
      ++alRow;
      alCol = 1;
    } else {
      ++alCol;
    }
  }
}

// The library's node values are moved rather than copied: its tree is this reader's own and is
// thrown away afterwards. Attributes are copied from it into the element's own buffer.
tString&& Take(const std::string& asText) { return std::move(const_cast<std::string&>(asText)); }

// Moves a library node into an engine node and then its children, depth first. A node of the
// library's unknown kind stops the move and is returned in apUnknown.
bool MoveFromLibrary(const TiXmlNode* apSource, iXmlNode* apTarget, const TiXmlNode*& apUnknown) {
  apTarget->SetValue(Take(apSource->ValueTStr()));
  if (const TiXmlElement* pSourceElement = apSource->ToElement()) {
    cXmlElement* pTargetElement = apTarget->ToElement();
    size_t lNum = pTargetElement->GetAttributes().size();
    for (const TiXmlAttribute* pAttr = pSourceElement->FirstAttribute(); pAttr; pAttr = pAttr->Next()) ++lNum;
    // One spare place: readers stamp an attribute of their own on what they read (the old map
    // format its section on every object), which would otherwise move all the others.
    pTargetElement->ReserveAttributes(lNum + 1);
    for (const TiXmlAttribute* pAttr = pSourceElement->FirstAttribute(); pAttr != nullptr;) {
      const TiXmlAttribute* pNext = pAttr->Next();
      pTargetElement->TakeAttribute(Take(pAttr->NameTStr()), Take(pAttr->ValueStr()));
      pAttr = pNext;
    }
  }
  for (const TiXmlNode* pChild = apSource->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling()) {
    switch (pChild->Type()) {
      case TiXmlNode::TINYXML_ELEMENT:
        if (!MoveFromLibrary(pChild, apTarget->CreateChildElement(), apUnknown)) return false;
        break;
      case TiXmlNode::TINYXML_TEXT:
        if (!MoveFromLibrary(pChild, apTarget->CreateChildText(), apUnknown)) return false;
        break;
      case TiXmlNode::TINYXML_UNKNOWN:
        apUnknown = pChild;
        return false;
      default:
        break;
    }
  }
  return true;
}

// What the straight reader takes each byte for, looked up once per byte of the text.
constexpr uint8_t kPlainSpace = 1;
constexpr uint8_t kPlainNameStart = 2;
constexpr uint8_t kPlainNameByte = 4;
// Where a value in double or single quotes stops being plain: its quote, an entity, a byte of a
// longer character or the end of the text.
constexpr uint8_t kValueStopDouble = 8;
constexpr uint8_t kValueStopSingle = 16;

struct tByteClasses {
  constexpr tByteClasses() {
    for (int c = 0; c < 256; ++c) {
      uint8_t lClass = 0;
      if (c == ' ' || (c >= '\t' && c <= '\r')) lClass |= kPlainSpace;
      const bool bStart = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      if (bStart) lClass |= kPlainNameStart;
      if (bStart || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':') lClass |= kPlainNameByte;
      if (c == 0 || c == '&' || c >= 0x80) lClass |= kValueStopDouble | kValueStopSingle;
      if (c == '"') lClass |= kValueStopDouble;
      if (c == '\'') lClass |= kValueStopSingle;
      mvClass[c] = lClass;
    }
  }
  uint8_t mvClass[256] = {};
};
constexpr tByteClasses kByteClasses;

// Reads a document straight into the engine's tree, one node at a time, with the library's own
// readers of names, attributes, texts and the nodes the tree keeps nothing of. It builds no tree of
// the library, so nothing is walked twice and nothing is deleted afterwards; each attribute and
// text is read into the same few objects. The steps between those readers are the library's own
// (white space, the end of a start tag, end tags, which node a '<' opens), and whatever it would
// read differently, or report as an error, makes it give up: the library's whole parse then
// reads the text and decides. It derives from the library's element only to reach its readers.
// The elements made keep the text in an arena: a plain value stays where it lies, ended by a zero
// written over its closing quote (put back before anything else reads the text whole: the check
// and the whole parse), and the names and the other values are copied into the same arena.
//
// The nesting check of the text (PrepareXmlText) is one more pass over every byte. Markup of plain
// elements, end tags and texts alone is scanned by that check exactly as read here, so there the
// read's own depth tells what the check would: a read deeper than the check allows gives up. The
// check is run on the whole text, once, before the read meets anything else (comments, CDATA,
// declarations, what the library's readers take), and a text it finds too deep stops the read.
// The text must have no '\r' left: the check, which changes those, is then run first.
class cStreamReader : private TiXmlElement {
 public:
  // apArena: the arena holding the text, which the reader fills.
  // abChecked: the check has been run on the text and passed.
  cStreamReader(const std::shared_ptr<cXmlTextArena>& apArena, bool abChecked)
      : TiXmlElement(""), mpText(apArena->GetText()), mbChecked(abChecked), mpArena(apArena), mpArenaToFill(apArena.get()) {}

  // The subtree of the text's first element into apChildren, which is left part way filled when
  // this returns false: the whole parse must decide then. That element's name and attributes are
  // kept in GetRootName and GetRootAttributes.
  bool ReadDocument(const char* apText, cXmlElement* apChildren);
  std::string& GetRootName() { return msRootName; }
  // Views into the reader's arena, valid while the reader lives.
  std::vector<tXmlAttribute>& GetRootAttributes() { return mvRootAttributes; }
  // Whether the nesting check has been run, and where it found the text too deep (or null).
  bool IsChecked() const { return mbChecked; }
  const char* GetTooDeep() const { return mpTooDeep; }
  // Puts back the closing quotes of the values read in place, for the whole parse to read the
  // text as it was after a read that gave up; the tree read so far must be as the read left it.
  void RestoreText() { EndValues(false); }

 private:
  // Runs the nesting check once, on the text as it was; false when it found the text too deep.
  bool Check() {
    if (!mbChecked) {
      mbChecked = true;
      EndValues(false);
      mpTooDeep = PrepareXmlText(mpText);
      // Without a '\r' the check leaves every byte where it was.
      if (mpTooDeep == nullptr) EndValues(true);
    }
    return mpTooDeep == nullptr;
  }
  // Ends each value read in place so far with a zero (abEnd), or with its quote again: those of
  // the elements made, of the root and of the element being read.
  void EndValues(bool abEnd);
  void EndValues(const std::vector<tXmlAttribute>& avAttributes, bool abEnd) const {
    for (const tXmlAttribute& attribute : avAttributes) {
      const char* pValue = attribute.msValue.data();
      if (!mpArena->InText(pValue)) continue;
      // Right after the opening quote, so the byte before it is that quote.
      mpText[pValue - mpText + static_cast<std::ptrdiff_t>(attribute.msValue.size())] = abEnd ? 0 : pValue[-1];
    }
  }
  // The element starting at p (white space first allowed), into apTarget; the text after it,
  // or null. ReadElement counts the depth, ReadElementAt reads.
  const char* ReadElement(const char* p, cXmlElement* apTarget);
  const char* ReadElementAt(const char* p, cXmlElement* apTarget);
  // The content after a start tag up to its end tag, which is returned; null on failure.
  const char* ReadContent(const char* p, cXmlElement* apTarget);
  // The name at p into asName, as the library's reader takes it; read here while it is plain
  // ASCII, by the library otherwise. The text after it, or null when no name starts at p.
  const char* ReadPlainName(const char* p, std::string& asName);
  // The attribute at p, white space skipped, into aAttribute (its texts in the arena); the text
  // after it, or null. A plain attribute (ASCII name, '=', a quoted value of ASCII without
  // entities) is read here, any other by the library's own reader, from the same place.
  const char* ReadAttribute(const char* p, tXmlAttribute& aAttribute);
  tXmlStringView Keep(std::string_view asText) { return tXmlStringView(mpArenaToFill->Add(asText)); }
  // The name of the attribute at alPlace of its element: that of the same place of the element
  // before when it is the same, which elements of one kind mostly have, else a new copy.
  // apInText: where the name lies in the text when it was read there as a plain name, or null.
  tXmlStringView KeepName(size_t alPlace, std::string_view asName, const char* apInText) {
    if (alPlace < mvLastNames.size() && SameText(mvLastNames[alPlace].msName, asName)) {
      ++mlSameNames;
      return mvLastNames[alPlace].msName;
    }
    if (alPlace >= mvLastNames.size()) mvLastNames.resize(alPlace + 1);
    mvLastNames[alPlace] = tLastName{Keep(asName), apInText};
    return mvLastNames[alPlace].msName;
  }
  // The length of the plain name at p when it is the name at alPlace of the element before,
  // read as a plain name there too, else 0: the name is then known without a scan of its own.
  size_t SameNameAt(size_t alPlace, const char* p) const {
    if (alPlace >= mvLastNames.size() || mvLastNames[alPlace].mpInText == nullptr) return 0;
    const size_t lSize = mvLastNames[alPlace].msName.size();
    return SameBytes(p, mvLastNames[alPlace].mpInText, lSize) && !IsPlainNameByte(p[lSize]) ? lSize : 0;
  }
  // Whether two short texts hold the same bytes, compared here instead of by a call per name.
  static bool SameText(std::string_view asText, std::string_view asOther) {
    if (asText.size() != asOther.size()) return false;
    for (size_t i = 0; i < asText.size(); ++i) {
      if (asText[i] != asOther[i]) return false;
    }
    return true;
  }
  // Whether alSize bytes at apText, in the text, are those at apOther, earlier in the text. They
  // are compared eight at a time: the bytes read past either lie before the text's end or in its
  // padding, as a zero of the text stops the comparison at the word holding it (a name holds none).
  static bool SameBytes(const char* apText, const char* apOther, size_t alSize) {
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t lText = 0, lOther = 0;
      for (; alSize >= 8; alSize -= 8, apText += 8, apOther += 8) {
        std::memcpy(&lText, apText, 8);
        std::memcpy(&lOther, apOther, 8);
        if (lText != lOther) return false;
      }
      if (alSize == 0) return true;
      std::memcpy(&lText, apText, 8);
      std::memcpy(&lOther, apOther, 8);
      return ((lText ^ lOther) & ((uint64_t(1) << (8 * alSize)) - 1)) == 0;
    } else {
      return std::memcmp(apText, apOther, alSize) == 0;
    }
  }
  // The first byte from p on where a value in the quote stops being plain (see kValueStopDouble),
  // sixteen bytes at a time where the processor can: the text's padding holds what is read past
  // its end.
  static const char* ValueStop(const char* p, char acQuote) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8(acQuote), amp = _mm_set1_epi8('&'), zero = _mm_setzero_si128();
    for (;; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i stops =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, amp)), _mm_cmpeq_epi8(bytes, zero));
      // The high bits are the bytes of longer characters.
      const unsigned lStops = static_cast<unsigned>(_mm_movemask_epi8(stops) | _mm_movemask_epi8(bytes));
      if (lStops != 0) return p + std::countr_zero(lStops);
    }
#else
    const uint8_t lStop = acQuote == '"' ? kValueStopDouble : kValueStopSingle;
    while (!Is(*p, lStop)) ++p;
    return p;
#endif
  }
  // White space skipped as the library skips it: the ASCII spaces here, the rest by the library.
  const char* SkipSpace(const char* p) const {
    if (p == nullptr) return nullptr;
    while (IsPlainSpace(*p)) ++p;
    return static_cast<unsigned char>(*p) < 0x80 ? p : SkipWhiteSpace(p, mEncoding);
  }
  static bool IsPlainSpace(char c) { return Is(c, kPlainSpace); }
  static bool IsPlainNameStart(char c) { return Is(c, kPlainNameStart); }
  static bool IsPlainNameByte(char c) { return Is(c, kPlainNameByte); }
  static bool Is(char c, uint8_t alClass) { return (kByteClasses.mvClass[static_cast<unsigned char>(c)] & alClass) != 0; }
  // Reads and forgets the node at p, which the tree keeps nothing of; the text after it, or null.
  const char* SkipNode(TiXmlNode* apNode, const char* p);
  bool OpensElement(const char* p) const;
  static bool HasNameTwice(const std::vector<tXmlAttribute>& avAttributes);
  // A text of white space only, which the tree leaves out.
  static bool Blank(const std::string& asText) {
    for (char c : asText) {
      if (!IsWhiteSpace(c)) return false;
    }
    return true;
  }

  char* mpText;
  bool mbChecked;
  std::shared_ptr<const cXmlTextArena> mpArena;
  cXmlTextArena* mpArenaToFill;
  const char* mpTooDeep = nullptr;
  // Elements open around the one being read.
  int mlDepth = 0;
  TiXmlEncoding mEncoding = TIXML_DEFAULT_ENCODING;
  TiXmlAttribute mAttribute;
  TiXmlText mText{""};
  std::string msName;
  std::vector<tXmlAttribute> mvAttributes;
  // The names of the attributes last read, by place; how many of the element's so far were the
  // same; the element last given attributes and their number.
  struct tLastName {
    tXmlStringView msName;
    const char* mpInText = nullptr;
  };
  std::vector<tLastName> mvLastNames;
  size_t mlSameNames = 0;
  const cXmlElement* mpLastElement = nullptr;
  size_t mlLastNum = 0;
  cXmlElement* mpRoot = nullptr;
  std::string msRootName;
  std::vector<tXmlAttribute> mvRootAttributes;
};

bool cStreamReader::HasNameTwice(const std::vector<tXmlAttribute>& avAttributes) {
  const size_t lNum = avAttributes.size();
  if (lNum <= 16) {
    for (size_t i = 1; i < lNum; ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (SameText(avAttributes[j].msName, avAttributes[i].msName)) return true;
      }
    }
    return false;
  }
  std::vector<std::string_view> vNames;
  vNames.reserve(lNum);
  for (const tXmlAttribute& attribute : avAttributes) vNames.push_back(attribute.msName);
  std::sort(vNames.begin(), vNames.end());
  return std::adjacent_find(vNames.begin(), vNames.end()) != vNames.end();
}

void cStreamReader::EndValues(bool abEnd) {
  EndValues(mvAttributes, abEnd);
  EndValues(mvRootAttributes, abEnd);
  if (mpRoot == nullptr) return;
  // Depth first, without recursion: the tree may be as deep as the check allows.
  std::vector<const iXmlNode*> vOpen{mpRoot};
  while (!vOpen.empty()) {
    const iXmlNode* pNode = vOpen.back();
    vOpen.pop_back();
    if (pNode->GetType() != eXmlNodeType_Element) continue;
    EndValues(static_cast<const cXmlElement*>(pNode)->GetAttributes(), abEnd);
    vOpen.insert(vOpen.end(), pNode->GetChildren().begin(), pNode->GetChildren().end());
  }
}

bool cStreamReader::OpensElement(const char* p) const {
  // The other nodes a '<' opens all start with '!' or '?'; a name starts with a letter or '_'.
  const unsigned char c = static_cast<unsigned char>(p[1]);
  return p[0] == '<' && (c == '_' || (c < 127 && std::isalpha(c)));
}

const char* cStreamReader::SkipNode(TiXmlNode* apNode, const char* p) {
  if (apNode == nullptr) return nullptr;
  const char* pAfter = apNode->Parse(p, nullptr, mEncoding);
  delete apNode;
  // Some of these nodes reach the end of the text unclosed and still return where they stopped,
  // with an error the whole parse would report.
  return pAfter != nullptr && *pAfter != 0 ? pAfter : nullptr;
}

bool cStreamReader::ReadDocument(const char* p, cXmlElement* apTarget) {
  if (p == nullptr || *p == 0) return false;
  mpRoot = apTarget;
  const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(p);
  // The byte order mark of UTF-8.
  if (pBytes[0] == 0xefu && pBytes[1] == 0xbbu && pBytes[2] == 0xbfu) {
    mEncoding = TIXML_ENCODING_UTF8;
  }
  p = SkipWhiteSpace(p, mEncoding);
  bool bRoot = false;
  while (p != nullptr && *p != 0) {
    if (!bRoot && OpensElement(p)) {
      p = ReadElement(p, apTarget);
      if (p == nullptr) return false;
      bRoot = true;
    } else {
      if (!Check()) return false;
      TiXmlNode* pNode = Identify(p, mEncoding);
      if (pNode == nullptr) break;
      if (pNode->ToElement() != nullptr && !bRoot) {
        delete pNode;
        p = ReadElement(p, apTarget);
        if (p == nullptr) return false;
        bRoot = true;
      } else {
        // A declaration before anything tells the encoding, as in the whole parse.
        if (const TiXmlDeclaration* pDeclaration = pNode->ToDeclaration()) {
          if (mEncoding == TIXML_ENCODING_UNKNOWN) {
            p = pNode->Parse(p, nullptr, mEncoding);
            const char* sEncoding = pDeclaration->Encoding();
            if (*sEncoding == 0 || StringEqual(sEncoding, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                StringEqual(sEncoding, "UTF8", true, TIXML_ENCODING_UNKNOWN)) {
              mEncoding = TIXML_ENCODING_UTF8;
            } else {
              mEncoding = TIXML_ENCODING_LEGACY;
            }
            delete pNode;
            if (p == nullptr) return false;
            p = SkipWhiteSpace(p, mEncoding);
            continue;
          }
        }
        p = SkipNode(pNode, p);
        if (p == nullptr) return false;
      }
    }
    p = SkipWhiteSpace(p, mEncoding);
  }
  return bRoot;
}

const char* cStreamReader::ReadElement(const char* p, cXmlElement* apTarget) {
  // Deeper than the nesting check allows: the check decides, and then the whole parse.
  if (mlDepth >= kXmlMaxNestingDepth) return nullptr;
  ++mlDepth;
  p = ReadElementAt(p, apTarget);
  --mlDepth;
  return p;
}

const char* cStreamReader::ReadElementAt(const char* p, cXmlElement* apTarget) {
  p = SkipWhiteSpace(p, mEncoding);
  if (p == nullptr || *p != '<') return nullptr;
  p = SkipWhiteSpace(p + 1, mEncoding);
  p = ReadPlainName(p, msName);
  if (p == nullptr || *p == 0) return nullptr;
  const bool bRoot = apTarget == mpRoot;
  if (bRoot) {
    msRootName = msName;
  } else {
    apTarget->SetValue(msName);
  }

  // The list is handed to the element made, which keeps it; room for as many as the element
  // before had, and the spare place below.
  mvAttributes.clear();
  mvAttributes.reserve(mlLastNum + 1);
  mlSameNames = 0;
  while (true) {
    p = SkipSpace(p);
    if (p == nullptr || *p == 0) return nullptr;
    if (*p == '/' || *p == '>') break;
    p = ReadAttribute(p, mvAttributes.emplace_back());
    if (p == nullptr || *p == 0) return nullptr;
  }
  const size_t lNum = mvAttributes.size();
  // The names of the element before, in its order, which holds none twice.
  const bool bSameNames = lNum == mlLastNum && mlSameNames == lNum;
  // A name given twice is an error of the library's, which the element would merge: found
  // before the list is handed on, so each of its values read in place is still in it.
  if (!bSameNames && HasNameTwice(mvAttributes)) return nullptr;
  if (bRoot) {
    mvRootAttributes = std::move(mvAttributes);
  } else {
    // The element is new; its name index is that of the element before when their names are.
    const cXmlElement* pSameNames = bSameNames ? mpLastElement : nullptr;
    // One spare place: readers stamp an attribute of their own on what they read (the old map
    // format its section on every object), which would otherwise move all the others.
    apTarget->AdoptAttributes(mvAttributes, mpArena, 1, pSameNames);
    if (apTarget->GetAttributes().size() != lNum) return nullptr;
    if (lNum > 0) {
      mpLastElement = apTarget;
      mlLastNum = lNum;
    }
  }
  mvAttributes.clear();

  if (*p == '/') {
    ++p;
    return *p == '>' ? p + 1 : nullptr;
  }
  p = ReadContent(p + 1, apTarget);
  // The end tag is "</" and the element's name; the content's elements have used msName since.
  const std::string& sName = bRoot ? msRootName : apTarget->GetValue();
  if (p == nullptr || p[0] != '<' || p[1] != '/' || std::strncmp(p + 2, sName.c_str(), sName.size()) != 0) {
    return nullptr;
  }
  p = SkipSpace(p + 2 + sName.size());
  return p != nullptr && *p == '>' ? p + 1 : nullptr;
}

const char* cStreamReader::ReadPlainName(const char* p, std::string& asName) {
  if (!IsPlainNameStart(*p)) return Check() ? ReadName(p, &asName, mEncoding) : nullptr;
  const char* pStart = p;
  while (IsPlainNameByte(*p)) ++p;
  // The library takes the bytes from 127 up as letters.
  if (static_cast<unsigned char>(*p) >= 127) {
    return Check() ? ReadName(pStart, &asName, mEncoding) : nullptr;
  }
  asName.assign(pStart, p);
  return p;
}

const char* cStreamReader::ReadAttribute(const char* p, tXmlAttribute& aAttribute) {
  const char* pStart = p;
  const size_t lPlace = mvAttributes.size() - 1;
  auto byLibrary = [&]() -> const char* {
    if (!Check()) return nullptr;
    const char* pAfter = mAttribute.Parse(pStart, nullptr, mEncoding);
    aAttribute.msName = KeepName(lPlace, mAttribute.NameTStr(), nullptr);
    aAttribute.msValue = Keep(mAttribute.ValueStr());
    return pAfter;
  };
  if (!IsPlainNameStart(*p)) return byLibrary();
  const size_t lSameName = SameNameAt(lPlace, p);
  if (lSameName != 0) {
    p += lSameName;
  } else {
    while (IsPlainNameByte(*p)) ++p;
  }
  const char* pNameEnd = p;
  while (IsPlainSpace(*p)) ++p;
  if (*p != '=') return byLibrary();
  ++p;
  while (IsPlainSpace(*p)) ++p;
  const char cQuote = *p;
  if (cQuote != '"' && cQuote != '\'') return byLibrary();
  const char* pValue = ++p;
  // An entity, a byte of a longer character or the end of the text: the library decides.
  p = ValueStop(p, cQuote);
  if (*p != cQuote || p[1] == 0) return byLibrary();
  if (lSameName != 0) {
    ++mlSameNames;
    aAttribute.msName = mvLastNames[lPlace].msName;
  } else {
    aAttribute.msName = KeepName(lPlace, std::string_view(pStart, static_cast<size_t>(pNameEnd - pStart)), pStart);
  }
  // The value is kept where it lies, its closing quote made its end.
  mpText[p - mpText] = 0;
  aAttribute.msValue = tXmlStringView(pValue, static_cast<size_t>(p - pValue));
  return p + 1;
}

const char* cStreamReader::ReadContent(const char* p, cXmlElement* apTarget) {
  const char* pWithWhiteSpace = p;
  p = SkipSpace(p);
  while (p != nullptr && *p != 0) {
    if (*p != '<') {
      mText.SetCDATA(false);
      p = mText.Parse(IsWhiteSpaceCondensed() ? p : pWithWhiteSpace, nullptr, mEncoding);
      if (!Blank(mText.ValueTStr())) apTarget->CreateChildText()->SetValue(mText.ValueTStr());
    } else if (p[1] == '/') {
      return p;
    } else if (OpensElement(p)) {
      p = ReadElement(p, apTarget->CreateChildElement());
    } else if (StringEqual(p, "<![CDATA[", false, mEncoding)) {
      if (!Check()) return nullptr;
      mText.SetCDATA(true);
      p = mText.Parse(p, nullptr, mEncoding);
      apTarget->CreateChildText()->SetValue(mText.ValueTStr());
    } else {
      if (!Check()) return nullptr;
      TiXmlNode* pNode = Identify(p, mEncoding);
      if (pNode == nullptr) return nullptr;
      if (pNode->ToElement() != nullptr) {
        delete pNode;
        p = ReadElement(p, apTarget->CreateChildElement());
      } else if (pNode->ToComment() != nullptr || pNode->ToDeclaration() != nullptr) {
        p = SkipNode(pNode, p);
      } else {
        // The whole parse reports what the engine's tree has no node for.
        delete pNode;
        return nullptr;
      }
    }
    pWithWhiteSpace = p;
    p = SkipSpace(p);
  }
  return nullptr;
}

// Copies an engine node into a library node, attributes in name order, then its children.
void CopyToLibrary(iXmlNode* apSource, TiXmlNode* apTarget) {
  apTarget->SetValue(apSource->GetValue());
  if (cXmlElement* pSourceElement = apSource->ToElement()) {
    TiXmlElement* pTargetElement = apTarget->ToElement();
    pSourceElement->ForEachAttributeByName(
        [&](const tXmlAttribute& aAttribute) {
          pTargetElement->SetAttribute(tString(aAttribute.msName), tString(aAttribute.msValue));
        });
  }
  for (iXmlNode* pChild : apSource->GetChildren()) {
    TiXmlNode* pAdded = nullptr;
    if (pChild->GetType() == eXmlNodeType_Element) {
      pAdded = apTarget->LinkEndChild(new TiXmlElement(""));
    } else {
      pAdded = apTarget->LinkEndChild(new TiXmlText(""));
    }
    if (pAdded != nullptr) CopyToLibrary(pChild, pAdded);
  }
}

// True for a name the markup can hold as an element or attribute name: a letter, '_', ':' or a
// byte of a multi-byte character first, then those, digits, '-' and '.'.
bool IsXmlName(std::string_view asName) {
  if (asName.empty()) return false;
  for (size_t i = 0; i < asName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(asName[i]);
    const bool bStart = std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
    if (!bStart && (i == 0 || !(std::isdigit(c) || c == '-' || c == '.'))) return false;
  }
  return true;
}

// Whether an element or attribute name under apNode (apNode's own included) is no XML name; the
// first such goes to asBad.
bool FindNonXmlName(const iXmlNode* apNode, tString& asBad) {
  if (apNode->GetType() != eXmlNodeType_Element) return false;
  if (!IsXmlName(apNode->GetValue())) {
    asBad = apNode->GetValue();
    return true;
  }
  bool bFound = false;
  static_cast<const cXmlElement*>(apNode)->ForEachAttributeByName([&](const tXmlAttribute& aAttribute) {
    if (!bFound && !IsXmlName(aAttribute.msName)) {
      asBad = tString(aAttribute.msName);
      bFound = true;
    }
  });
  if (bFound) return true;
  for (const iXmlNode* pChild : apNode->GetChildren()) {
    if (FindNonXmlName(pChild, asBad)) return true;
  }
  return false;
}

}  // namespace

bool cXmlDocumentTiny::ParseFile(const tWString& asPath) { return Parse(asPath, true); }

bool cXmlDocumentTiny::ParseFileWhole(const tWString& asPath) { return Parse(asPath, false); }

bool cXmlDocumentTiny::Parse(const tWString& asPath, bool abStream) {
  SetError("", -1, -1);

  std::unique_ptr<char[]> pTextBuffer;
  size_t lTextSize = 0;
  {
    cFileReader reader(asPath, GetReadPieceSize());
    if (reader.IsOpen()) pTextBuffer = ReadFile(reader, GetReadPieceSize(), lTextSize);
  }
  if (pTextBuffer == nullptr) {
    SetError("file not found", 0, 0);
    return false;
  }
  char* pText = pTextBuffer.get();

  auto tooDeep = [&](const char* apTooDeep) {
    int lRow = 0, lCol = 0;
    RowAndColumn(pText, apTooDeep, lRow, lCol);
    SetError("Elements nested deeper than " + std::to_string(kXmlMaxNestingDepth) + " levels in line " +
                 std::to_string(lRow) + ", column " + std::to_string(lCol),
             lRow, lCol);
    return false;
  };
  // The nesting check turns line ends into '\n', which must come before any read; else the
  // straight read runs it only where it needs to (see cStreamReader).
  bool bChecked = false;
  if (!abStream || std::strchr(pText, '\r') != nullptr) {
    if (const char* pTooDeep = PrepareXmlText(pText)) return tooDeep(pTooDeep);
    bChecked = true;
  }

  // The straight read keeps the text, which its elements point into; it lives to the end here
  // either way, for the whole parse to read.
  std::shared_ptr<cXmlTextArena> pArena;
  if (abStream) {
    pArena = std::make_shared<cXmlTextArena>(std::move(pTextBuffer), lTextSize);
    cXmlElement children("", nullptr);
    cStreamReader reader(pArena, bChecked);
    bool bRead = false;
    {
      // The nodes read are entered in the registry of live objects together.
      cLiveObject::cBatch liveNodes;
      bRead = reader.ReadDocument(pText, &children);
    }
    if (bRead) {
      SetValue(std::move(reader.GetRootName()));
      // Copied: a document read again would otherwise keep the arena of each earlier read.
      TakeAttributes(reader.GetRootAttributes(), 1);
      TakeChildrenOf(children);
      return true;
    }
    reader.RestoreText();
    if (reader.GetTooDeep() != nullptr) return tooDeep(reader.GetTooDeep());
    bChecked = reader.IsChecked();
  }
  if (!bChecked) {
    if (const char* pTooDeep = PrepareXmlText(pText)) return tooDeep(pTooDeep);
  }

  TiXmlDocument document;
  document.Parse(pText, nullptr, TIXML_DEFAULT_ENCODING);
  pTextBuffer.reset();
  pArena.reset();
  if (document.Error()) {
    const int lRow = document.ErrorRow(), lCol = document.ErrorCol();
    const tString sDesc = document.ErrorDesc();
    if (sDesc.empty()) {
      SetError("file not found", 0, 0);
    } else {
      SetError(sDesc + " in line " + std::to_string(lRow) + ", column " + std::to_string(lCol), lRow, lCol);
    }
    return false;
  }
  const TiXmlElement* pRoot = document.RootElement();
  if (pRoot == nullptr) {
    SetError("No root element in line 1, column 1", 1, 1);
    return false;
  }

  DestroyChildren();
  const TiXmlNode* pUnknown = nullptr;
  if (!MoveFromLibrary(pRoot, this, pUnknown)) {
    const int lRow = pUnknown->Row(), lCol = pUnknown->Column();
    SetError("Unknown node type (" + pUnknown->ValueStr() + ") found at row " + std::to_string(lRow) + ", column " +
                 std::to_string(lCol),
             lRow, lCol);
    return false;
  }
  return true;
}

bool cXmlDocumentTiny::SaveToFile(const tWString& asPath) {
  if (asPath.empty()) return false;
  // The library prints any name as it stands, so a file with an empty or broken name could not
  // be read back; such a document is not saved.
  if (tString sBad; FindNonXmlName(this, sBad)) {
    Error(eLogLabel_Resources, "Can't save XML document %s: '%s' is no element or attribute name\n",
          cSystem::WideToUtf8(asPath).c_str(), sBad.c_str());
    return false;
  }
  TiXmlDocument document;
  TiXmlNode* pRoot = document.LinkEndChild(new TiXmlElement(""));
  if (pRoot != nullptr) CopyToLibrary(this, pRoot);

  // The library prints into memory; the text then replaces the file the safe way, so a crash
  // mid-save never leaves half a file.
  char* pText = nullptr;
  size_t lSize = 0;
  FILE* pMemory = open_memstream(&pText, &lSize);
  if (pMemory == nullptr) return false;
  bool bOk = document.SaveFile(pMemory);
  bOk = std::fclose(pMemory) == 0 && bOk;
  std::unique_ptr<char, void (*)(void*)> text(pText, &std::free);
  if (!bOk) return false;

  cSafeFileWriter file(asPath);
  return file.Write(text.get(), lSize) && file.Commit();
}

}  // namespace vyke
