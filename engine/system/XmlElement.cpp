#include "engine/system/XmlElement.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/system/BinaryBuffer.h"
#include "engine/system/Crc32.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SafeFileWriter.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlTextArena.h"
#include "engine/system/XmlWriter.h"

namespace vyke {

namespace {

// The byte order of names that std::string's operator< gives. Most names part at their first
// byte, which is told apart here without a call to compare the rest.
inline bool NameBelow(std::string_view asName, std::string_view asOther) {
  const size_t lName = asName.size(), lOther = asOther.size();
  if (lName != 0 && lOther != 0 && asName[0] != asOther[0]) {
    return static_cast<unsigned char>(asName[0]) < static_cast<unsigned char>(asOther[0]);
  }
  const int lOrder = std::memcmp(asName.data(), asOther.data(), std::min(lName, lOther));
  return lOrder < 0 || (lOrder == 0 && lName < lOther);
}
}  // namespace

// ---- Writer ----

void cXmlElement::SaveToBuffer(cBinaryBuffer* apBuffer, int alLevel) {
  if (apBuffer == nullptr) return;
  cXmlWriter writer;
  WriteXml(writer, alLevel);
  writer.AppendTo(apBuffer);
}

void cXmlElement::WriteXml(cXmlWriter& aWriter, int alLevel) const {
  if (mbDeferred) Settle();
  aWriter.AddIndent(alLevel);
  aWriter.Add('<');
  aWriter.Add(msValue);
  for (const tXmlAttribute& attribute : mvAttributes) aWriter.AddAttribute(attribute.msName, attribute.msValue);
  if (mlstChildren.empty()) {
    aWriter.Add(" />\n");
    return;
  }
  aWriter.Add('>');

  bool bHasText = false;
  for (const iXmlNode* pChild : mlstChildren) bHasText = bHasText || pChild->GetType() == eXmlNodeType_Text;
  if (mlstChildren.front()->GetType() == eXmlNodeType_Element) aWriter.Add('\n');
  for (const iXmlNode* pChild : mlstChildren) pChild->WriteXml(aWriter, alLevel + 1);
  if (!bHasText) aWriter.AddIndent(alLevel);
  aWriter.Add("</");
  aWriter.Add(msValue);
  aWriter.Add(">\n");
}

bool cXmlElement::WriteToBuffer(cBinaryBuffer* apBuffer) {
  SaveToBuffer(apBuffer, 0);
  return true;
}

bool cXmlElement::SafeSaveToFile(const tWString& asPath, int alCRCPoly, int alRetries, uint64_t* apSize,
                                 uint32_t* apCrc) {
  if (alRetries < 0) return false;
  const tString sPath = cSystem::WideToUtf8(asPath);

  cXmlWriter text;
  WriteXml(text, 0);
  const std::string_view sText = text.GetText();
  const cCrc32& crc = cCrc32::ForThread(static_cast<uint32_t>(alCRCPoly));

  cSafeFileWriter file(asPath);
  bool bSaved = false;
  for (int lAttempt = 0; lAttempt <= alRetries; ++lAttempt) {
    // The CRC of the text is taken as it is written; a failed write or read counts as a mismatch.
    uint32_t lWrittenCrc = 0;
    if (file.Write(sText.data(), sText.size(), &crc, &lWrittenCrc) && file.Check(sText.size(), crc, lWrittenCrc)) {
      bSaved = file.Commit();
      if (bSaved && apSize) *apSize = sText.size();
      if (bSaved && apCrc) *apCrc = lWrittenCrc;
      if (!bSaved) {
        Error(eLogLabel_Resources, "%s\n", file.GetError().c_str());
        Error(eLogLabel_Resources, "Could not save CRC correct file %s - Error in duplication\n", sPath.c_str());
      }
      break;
    }
    Error(eLogLabel_Resources, "%s\n", file.GetError().c_str());
    Error(eLogLabel_Resources, "Could not save CRC correct file %s - CRC failed%s\n", sPath.c_str(),
          lAttempt < alRetries ? ", retrying" : "");
  }
  // The temporary file goes with the writer when it was not moved into place: after a failed
  // check it holds bytes that did not read back as written, and left beside the target it would
  // look like a usable copy of the level. The target itself is replaced by an atomic rename rather
  // than a copy, so a crash during the last step cannot leave it half written either.
  return bSaved;
}

// ---- Attributes ----

size_t cXmlElement::LowerBound(std::string_view asName) const {
  size_t lNum = mvAttributes.size();
  // A name above the last one, as when a tree is read in name order, is placed without a search.
  if (lNum == 0 || NameBelow(mvAttributes[ByName(lNum - 1)].msName, asName)) return lNum;
  size_t lFirst = 0;
  while (lNum > 0) {
    const size_t lHalf = lNum / 2;
    if (NameBelow(mvAttributes[ByName(lFirst + lHalf)].msName, asName)) {
      lFirst += lHalf + 1;
      lNum -= lHalf + 1;
    } else {
      lNum = lHalf;
    }
  }
  return lFirst;
}

tXmlAttribute* cXmlElement::Find(size_t alPlace, std::string_view asName) {
  if (alPlace == mvAttributes.size()) return nullptr;
  tXmlAttribute& attribute = mvAttributes[ByName(alPlace)];
  return attribute.msName == asName ? &attribute : nullptr;
}

void cXmlElement::Insert(size_t alPlace, tXmlAttribute&& aAttribute) {
  const size_t lIndex = mvAttributes.size();
  OwnIndex();
  if (mvByName.empty() && alPlace != lIndex) {
    // The setting order stops being the name order: the index is made now.
    mvByName.reserve(std::max(mvAttributes.capacity(), lIndex + 1));
    for (size_t i = 0; i < lIndex; ++i) mvByName.push_back(static_cast<uint32_t>(i));
  }
  if (!mvByName.empty()) mvByName.insert(mvByName.begin() + static_cast<std::ptrdiff_t>(alPlace), static_cast<uint32_t>(lIndex));
  mvAttributes.push_back(std::move(aAttribute));
}

const char* cXmlElement::GetAttribute(const tString& asName) const {
  if (mbDeferred) {
    // The last value set is the attribute's.
    for (auto it = mvAttributes.rbegin(); it != mvAttributes.rend(); ++it) {
      if (it->msName == asName) return it->msValue.data();
    }
    return nullptr;
  }
  const size_t lPlace = LowerBound(asName);
  if (lPlace == mvAttributes.size()) return nullptr;
  const tXmlAttribute& attribute = mvAttributes[ByName(lPlace)];
  return attribute.msName == asName ? attribute.msValue.data() : nullptr;
}

tStringList cXmlElement::GetAttributeOrder() const {
  if (mbDeferred) Settle();
  tStringList lstNames;
  for (const tXmlAttribute& attribute : mvAttributes) lstNames.push_back(attribute.msName);
  return lstNames;
}

tString cXmlElement::GetAttributeString(const tString& asName, const tString& asDefault) const {
  const char* pValue = GetAttribute(asName);
  return pValue ? tString(pValue) : asDefault;
}

tWString cXmlElement::GetAttributeStringW(const tString& asName, const tWString& asDefault) const {
  const char* pValue = GetAttribute(asName);
  return pValue ? cString::To16Char(pValue) : asDefault;
}

float cXmlElement::GetAttributeFloat(const tString& asName, float afDefault) const {
  return cString::ToFloat(GetAttribute(asName), afDefault);
}
int cXmlElement::GetAttributeInt(const tString& asName, int alDefault) const {
  return cString::ToInt(GetAttribute(asName), alDefault);
}
uint32_t cXmlElement::GetAttributeUInt(const tString& asName, uint32_t alDefault) const {
  return cString::ToUInt(GetAttribute(asName), alDefault);
}
uint64_t cXmlElement::GetAttributeUInt64(const tString& asName, uint64_t alDefault) const {
  return cString::ToUInt64(GetAttribute(asName), alDefault);
}
bool cXmlElement::GetAttributeBool(const tString& asName, bool abDefault) const {
  return cString::ToBool(GetAttribute(asName), abDefault);
}
cVector2f cXmlElement::GetAttributeVector2f(const tString& asName, const cVector2f& avDefault) const {
  return cString::ToVector2f(GetAttribute(asName), avDefault);
}
cVector3f cXmlElement::GetAttributeVector3f(const tString& asName, const cVector3f& avDefault) const {
  return cString::ToVector3f(GetAttribute(asName), avDefault);
}
cVector2l cXmlElement::GetAttributeVector2l(const tString& asName, const cVector2l& avDefault) const {
  return cString::ToVector2l(GetAttribute(asName), avDefault);
}
cVector3l cXmlElement::GetAttributeVector3l(const tString& asName, const cVector3l& avDefault) const {
  return cString::ToVector3l(GetAttribute(asName), avDefault);
}
cColor cXmlElement::GetAttributeColor(const tString& asName, const cColor& aDefault) const {
  return cString::ToColor(GetAttribute(asName), aDefault);
}
tID cXmlElement::GetAttributeID(const tString& asName, const tID& aDefault) const {
  return cString::ToID(GetAttribute(asName), aDefault);
}

namespace {

// Whether the view's bytes lie in the buffer.
bool Within(std::string_view asText, const char* apBuffer, size_t alSize) {
  const auto lAt = reinterpret_cast<uintptr_t>(asText.data());
  const auto lBuffer = reinterpret_cast<uintptr_t>(apBuffer);
  return apBuffer != nullptr && lAt >= lBuffer && lAt < lBuffer + alSize;
}

// A new element's buffer takes this much at least, room for a few short attributes.
constexpr size_t kMinText = 64;

}  // namespace

bool cXmlElement::InBuffer(std::string_view asText) const { return Within(asText, mpText.get(), mlTextSize); }

size_t cXmlElement::SetAgainPlace(std::string_view asText) const {
  size_t lPlace = 0;
  while (lPlace < mvSetAgain.size() && mvSetAgain[lPlace]->data() != asText.data()) ++lPlace;
  return lPlace;
}

cXmlElement::tOldText cXmlElement::ReserveText(size_t alMore) {
  if (mlTextSize - mlTextUsed >= alMore) return {};
  auto own = [&](std::string_view asText) { return InBuffer(asText) || SetAgainPlace(asText) < mvSetAgain.size(); };
  // The texts still used move to a new buffer twice their size and the new ones together, so
  // values set over and over leave at most as much unused as is used.
  size_t lUsed = 0;
  for (const tXmlAttribute& attribute : mvAttributes) {
    if (own(attribute.msName)) lUsed += attribute.msName.size() + 1;
    if (own(attribute.msValue)) lUsed += attribute.msValue.size() + 1;
  }
  tOldText old;
  const size_t lSize = std::max(kMinText, 2 * (lUsed + alMore));
  old.mpBuffer = std::exchange(mpText, std::unique_ptr<char[]>(new char[lSize]));
  const size_t lOldSize = std::exchange(mlTextSize, lSize);
  mlTextUsed = 0;
  auto wasOwn = [&](std::string_view asText) {
    if (Within(asText, old.mpBuffer.get(), lOldSize)) return true;
    for (const auto& pText : mvSetAgain) {
      if (pText->data() == asText.data()) return true;
    }
    return false;
  };
  for (tXmlAttribute& attribute : mvAttributes) {
    if (wasOwn(attribute.msName)) attribute.msName = StoreText(attribute.msName);
    if (wasOwn(attribute.msValue)) attribute.msValue = StoreText(attribute.msValue);
  }
  old.mvSetAgain.swap(mvSetAgain);
  return old;
}

tXmlStringView cXmlElement::StoreText(std::string_view asText) {
  char* pOut = mpText.get() + mlTextUsed;
  // The room reserved lies after every text in use, so it never overlaps the text copied.
  if (!asText.empty()) std::memcpy(pOut, asText.data(), asText.size());
  pOut[asText.size()] = 0;
  mlTextUsed += asText.size() + 1;
  return tXmlStringView(pOut, asText.size());
}

void cXmlElement::SetAgain(tXmlAttribute& aAttribute, std::string_view asValue) {
  const size_t lPlace = SetAgainPlace(aAttribute.msValue);
  if (lPlace < mvSetAgain.size()) {
    // The attribute's own string takes the value, whatever it is a copy of.
    tString& sText = *mvSetAgain[lPlace];
    sText.assign(asValue.data(), asValue.size());
    aAttribute.msValue = tXmlStringView(sText.data(), sText.size());
  } else if (mlTextSize - mlTextUsed > asValue.size()) {
    aAttribute.msValue = StoreText(asValue);
  } else {
    const tString& sText = *mvSetAgain.emplace_back(std::make_unique<tString>(asValue));
    aAttribute.msValue = tXmlStringView(sText.data(), sText.size());
  }
}

void cXmlElement::Put(std::string_view asName, std::string_view asValue, bool abCopy) {
  if (mbDeferred) {
    if (!abCopy) {
      mvAttributes.push_back(tXmlAttribute{tXmlStringView(asName), tXmlStringView(asValue)});
      return;
    }
    // The texts may be the element's own, which a grown buffer moves: kept until copied.
    const tOldText old = ReserveText(asName.size() + asValue.size() + 2);
    const tXmlStringView sName = StoreText(asName);
    mvAttributes.push_back(tXmlAttribute{sName, StoreText(asValue)});
    return;
  }
  const size_t lPlace = LowerBound(asName);
  if (tXmlAttribute* pFound = Find(lPlace, asName)) {
    // A set value keeps the attribute's place in the order.
    if (abCopy) {
      SetAgain(*pFound, asValue);
    } else {
      pFound->msValue = tXmlStringView(asValue);
    }
    return;
  }
  if (!abCopy) {
    Insert(lPlace, tXmlAttribute{tXmlStringView(asName), tXmlStringView(asValue)});
    return;
  }
  const tOldText old = ReserveText(asName.size() + asValue.size() + 2);
  const tXmlStringView sName = StoreText(asName);
  Insert(lPlace, tXmlAttribute{sName, StoreText(asValue)});
}

void cXmlElement::SetAttribute(const tString& asName, const char* asValue) {
  Put(asName, asValue ? std::string_view(asValue) : std::string_view(), true);
}

void cXmlElement::TakeAttributes(std::vector<tXmlAttribute>& avAttributes, size_t alSpare) {
  mvAttributes.reserve(mvAttributes.size() + avAttributes.size() + alSpare);
  if (!mvAttributes.empty()) {
    for (tXmlAttribute& attribute : avAttributes) Put(attribute.msName, attribute.msValue, true);
    avAttributes.clear();
    return;
  }
  // Into an element without attributes: copied into one buffer, appended as they come, and the
  // name order sorted once instead of searched per attribute.
  size_t lBytes = 0;
  for (const tXmlAttribute& attribute : avAttributes) lBytes += attribute.msName.size() + attribute.msValue.size() + 2;
  const tOldText old = ReserveText(lBytes);
  for (tXmlAttribute& attribute : avAttributes) {
    const tXmlStringView sName = StoreText(attribute.msName);
    mvAttributes.push_back(tXmlAttribute{sName, StoreText(attribute.msValue)});
  }
  avAttributes.clear();
  IndexByNameRemembered(alSpare);
}

void cXmlElement::AdoptAttributes(std::vector<tXmlAttribute>& avAttributes,
                                  const std::shared_ptr<const cXmlTextArena>& apText, size_t alSpare,
                                  const cXmlElement* apSameNames) {
  if (avAttributes.empty()) return;
  if (!mvAttributes.empty() || (mpReadText != nullptr && mpReadText != apText)) {
    TakeAttributes(avAttributes, alSpare);
    return;
  }
  mpReadText = apText;
  // The list itself becomes the element's, so nothing is copied.
  mvAttributes = std::move(avAttributes);
  avAttributes.clear();
  if (mvAttributes.capacity() < mvAttributes.size() + alSpare) mvAttributes.reserve(mvAttributes.size() + alSpare);
  // Its names in order need no index, or it shares that index: then nothing is sorted.
  if (apSameNames != nullptr && apSameNames != this && apSameNames->mvAttributes.size() == mvAttributes.size() &&
      !apSameNames->mbDeferred && apSameNames->mvByName.empty()) {
    mpSharedByName = apSameNames->mpSharedByName;
    return;
  }
  IndexByNameRemembered(alSpare);
}

namespace {

// The name orders of the last few elements indexed on this thread. A writer fills the elements
// of one kind with the same names in the same order, and a file read holds them so, so the
// order sorted for one is that of the next ones too.
struct tSettledOrder {
  std::vector<tString> mvNames;  // in setting order
  std::shared_ptr<const std::vector<uint32_t>> mpByName;
};
constexpr size_t kSettledOrders = 4;
thread_local std::array<tSettledOrder, kSettledOrders> gvSettledOrders;
thread_local size_t glNextSettledOrder = 0;

bool SameNames(const std::vector<tString>& avNames, const std::vector<tXmlAttribute>& avAttributes) {
  if (avNames.size() != avAttributes.size()) return false;
  for (size_t i = 0; i < avNames.size(); ++i) {
    if (avNames[i] != avAttributes[i].msName) return false;
  }
  return true;
}

}  // namespace

void cXmlElement::OwnIndex() {
  if (mpSharedByName == nullptr) return;
  mvByName.reserve(mvAttributes.capacity());
  mvByName.assign(mpSharedByName->begin(), mpSharedByName->end());
  mpSharedByName.reset();
}

void cXmlElement::Settle() const {
  mbDeferred = false;
  mvByName.clear();
  mpSharedByName.reset();
  if (mvAttributes.empty()) return;
  IndexByNameRemembered(0);
}

void cXmlElement::IndexByNameRemembered(size_t alSpare) const {
  const size_t lNum = mvAttributes.size();
  if (lNum < 2) return;
  // Names already in order need no index, which a scan tells sooner than the remembered orders.
  size_t lFirstOut = 1;
  while (lFirstOut < lNum && NameBelow(mvAttributes[lFirstOut - 1].msName, mvAttributes[lFirstOut].msName)) {
    ++lFirstOut;
  }
  if (lFirstOut >= lNum) return;
  for (const tSettledOrder& order : gvSettledOrders) {
    if (!SameNames(order.mvNames, mvAttributes)) continue;
    // Shared until the element's attributes change, so elements of one kind allocate no index.
    mpSharedByName = order.mpByName;
    return;
  }
  IndexByName(alSpare);
  // Names given twice were merged: an order of that list is not kept.
  if (mvAttributes.size() != lNum) return;
  tSettledOrder& order = gvSettledOrders[glNextSettledOrder];
  glNextSettledOrder = (glNextSettledOrder + 1) % kSettledOrders;
  order.mvNames.clear();
  for (const tXmlAttribute& attribute : mvAttributes) order.mvNames.emplace_back(attribute.msName);
  order.mpByName = std::make_shared<const std::vector<uint32_t>>(mvByName.begin(), mvByName.end());
  // The element shares it too, so the elements read after it with its names can share it.
  mpSharedByName = order.mpByName;
  mvByName = {};
}

void cXmlElement::IndexByName(size_t alSpare) const {
  const size_t lNum = mvAttributes.size();
  size_t lFirstOut = 1;
  while (lFirstOut < lNum && NameBelow(mvAttributes[lFirstOut - 1].msName, mvAttributes[lFirstOut].msName)) {
    ++lFirstOut;
  }
  if (lFirstOut >= lNum) return;
  mvByName.reserve(mvAttributes.capacity());
  for (size_t i = 0; i < lNum; ++i) mvByName.push_back(static_cast<uint32_t>(i));
  std::sort(mvByName.begin(), mvByName.end(), [this](uint32_t alA, uint32_t alB) {
    return NameBelow(mvAttributes[alA].msName, mvAttributes[alB].msName);
  });
  for (size_t i = 1; i < lNum; ++i) {
    if (mvAttributes[mvByName[i - 1]].msName != mvAttributes[mvByName[i]].msName) continue;
    // A name given twice: taken one at a time, the later value replacing the earlier in place.
    // Their texts are the element's already.
    std::vector<tXmlAttribute> vAgain;
    vAgain.swap(mvAttributes);
    mvByName.clear();
    mvAttributes.reserve(vAgain.size() + alSpare);
    cXmlElement* pThis = const_cast<cXmlElement*>(this);
    for (const tXmlAttribute& attribute : vAgain) pThis->Put(attribute.msName, attribute.msValue, false);
    return;
  }
}

void cXmlElement::SetAttributeString(const tString& asName, const tString& asVal) {
  SetAttribute(asName, asVal.c_str());
}

void cXmlElement::SetAttributeStringW(const tString& asName, const tWString& asVal) {
  SetAttribute(asName, cString::To8Char(asVal).c_str());
}

namespace {

// Numbers written the way "%g" (and "%d", "%u") write them, without the cost of a format string:
// std::to_chars in the general style with six significant digits gives the same text.
class cNumberText {
 public:
  cNumberText& Float(float afVal) {
    Separate();
    const double fVal = static_cast<double>(afVal);
    if (std::isnan(fVal)) {
      Append(std::signbit(fVal) ? "-nan" : "nan");
    } else if (std::isinf(fVal)) {
      Append(fVal < 0 ? "-inf" : "inf");
    } else if (fVal == 0) {
      Append(std::signbit(fVal) ? "-0" : "0");
    } else if (std::fabs(fVal) < 1e6 && static_cast<double>(static_cast<int32_t>(fVal)) == fVal) {
      // A whole number below a million has at most six digits: "%g" writes it as it is.
      mpEnd = std::to_chars(mpEnd, std::end(mvText) - 1, static_cast<int32_t>(fVal)).ptr;
    } else if (!FixedForm(fVal)) {
      mpEnd = std::to_chars(mpEnd, std::end(mvText) - 1, fVal, std::chars_format::general, 6).ptr;
    }
    return *this;
  }
  template <typename T>
  cNumberText& Whole(T alVal) {
    Separate();
    mpEnd = std::to_chars(mpEnd, std::end(mvText) - 1, alVal).ptr;
    return *this;
  }
  const char* CStr() {
    *mpEnd = 0;
    return mvText;
  }

 private:
  void Separate() {
    if (mpEnd != mvText) *mpEnd++ = ' ';
  }
  void Append(const char* asText) {
    while (*asText) *mpEnd++ = *asText++;
  }

  // The fixed form "%g" takes for a value whose exponent after rounding to six digits lies in
  // -4..5, written from its digits as a whole number; false leaves the other values (zero, the
  // exponent form, a value exactly halfway between two six-digit texts) to std::to_chars. A
  // float times 10^k for k <= 9 is exact in a double (24 bits of the float, 21 of 5^9), so the
  // rounding below sees the value's true digits.
  bool FixedForm(double afVal) {
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // The lowest value of each scale's six digits, up to rounding, which the loop below mends.
    static constexpr double kLowest[] = {1e5, 1e4, 1e3, 1e2, 1e1, 1, 1e-1, 1e-2, 1e-3, 1e-4};
    const double fAbs = std::fabs(afVal);
    if (!(fAbs >= 1e-5 && fAbs < 1e6)) return false;
    // k = 5 - the exponent: the scale that puts the six digits before the point.
    int lScale = 0;
    while (lScale < 9 && fAbs < kLowest[lScale]) ++lScale;
    uint32_t lDigits = 0;
    for (int lTry = 0; lTry < 3; ++lTry) {
      if (lScale < 0 || lScale > 9) return false;
      // Below 10^7 here, so the whole part fits the integer and the rest is exact.
      const double fScaled = fAbs * kPowers[lScale];
      const uint32_t lWhole = static_cast<uint32_t>(fScaled);
      const double fRest = fScaled - static_cast<double>(lWhole);
      if (fRest == 0.5) return false;
      lDigits = lWhole + (fRest > 0.5 ? 1 : 0);
      if (lDigits >= 1000000) {
        --lScale;
      } else if (lDigits < 100000) {
        ++lScale;
      } else {
        break;
      }
    }
    if (lDigits < 100000 || lDigits >= 1000000) return false;
    char vDigits[6];
    for (int i = 5; i >= 0; --i) {
      vDigits[i] = static_cast<char>('0' + lDigits % 10);
      lDigits /= 10;
    }
    // Digits after the point, without trailing zeros.
    int lFraction = lScale;
    int lLast = 6;
    while (lFraction > 0 && vDigits[lLast - 1] == '0') {
      --lLast;
      --lFraction;
    }
    if (std::signbit(afVal)) *mpEnd++ = '-';
    const int lWhole = 6 - lScale;
    if (lWhole <= 0) {
      *mpEnd++ = '0';
      *mpEnd++ = '.';
      for (int i = lWhole; i < 0; ++i) *mpEnd++ = '0';
      for (int i = 0; i < lLast; ++i) *mpEnd++ = vDigits[i];
    } else {
      for (int i = 0; i < lWhole; ++i) *mpEnd++ = vDigits[i];
      if (lFraction > 0) {
        *mpEnd++ = '.';
        for (int i = lWhole; i < lLast; ++i) *mpEnd++ = vDigits[i];
      }
    }
    return true;
  }

  // Four floats of at most 13 characters or three 20-digit numbers, their spaces and the end.
  char mvText[80];
  char* mpEnd = mvText;
};

}  // namespace

void cXmlElement::SetAttributeFloat(const tString& asName, float afVal) {
  SetAttribute(asName, cNumberText().Float(afVal).CStr());
}
void cXmlElement::SetAttributeInt(const tString& asName, int alVal) {
  SetAttribute(asName, cNumberText().Whole(alVal).CStr());
}
void cXmlElement::SetAttributeUInt(const tString& asName, uint32_t alVal) {
  SetAttribute(asName, cNumberText().Whole(alVal).CStr());
}
void cXmlElement::SetAttributeUInt64(const tString& asName, uint64_t alVal) {
  SetAttribute(asName, cNumberText().Whole(alVal).CStr());
}
void cXmlElement::SetAttributeBool(const tString& asName, bool abVal) {
  SetAttribute(asName, abVal ? "true" : "false");
}
void cXmlElement::SetAttributeVector2f(const tString& asName, const cVector2f& avVal) {
  SetAttribute(asName, cNumberText().Float(avVal.x).Float(avVal.y).CStr());
}
void cXmlElement::SetAttributeVector3f(const tString& asName, const cVector3f& avVal) {
  SetAttribute(asName, cNumberText().Float(avVal.x).Float(avVal.y).Float(avVal.z).CStr());
}
void cXmlElement::SetAttributeVector2l(const tString& asName, const cVector2l& avVal) {
  SetAttribute(asName, cNumberText().Whole(avVal.x).Whole(avVal.y).CStr());
}
void cXmlElement::SetAttributeVector3l(const tString& asName, const cVector3l& avVal) {
  SetAttribute(asName, cNumberText().Whole(avVal.x).Whole(avVal.y).Whole(avVal.z).CStr());
}
void cXmlElement::SetAttributeColor(const tString& asName, const cColor& aVal) {
  SetAttribute(asName, cNumberText().Float(aVal.r).Float(aVal.g).Float(aVal.b).Float(aVal.a).CStr());
}
void cXmlElement::SetAttributeID(const tString& asName, const tID& aVal) {
  SetAttribute(asName, cNumberText().Whole(aVal.mlSpace).Whole(aVal.mlIndex).Whole(aVal.mlCheck).CStr());
}


void cXmlElement::RemoveAttribute(const tString& asName) {
  SettleAttributes();
  const size_t lPlace = LowerBound(asName);
  if (Find(lPlace, asName) == nullptr) return;
  const size_t lRemoved = ByName(lPlace);
  OwnIndex();
  // Without an index the rest stays in name order.
  if (!mvByName.empty()) mvByName.erase(mvByName.begin() + static_cast<std::ptrdiff_t>(lPlace));
  // A string of its value set again goes with it.
  const size_t lSetAgain = SetAgainPlace(mvAttributes[lRemoved].msValue);
  if (lSetAgain < mvSetAgain.size()) mvSetAgain.erase(mvSetAgain.begin() + static_cast<std::ptrdiff_t>(lSetAgain));
  mvAttributes.erase(mvAttributes.begin() + static_cast<std::ptrdiff_t>(lRemoved));
  for (uint32_t& lIndex : mvByName) {
    if (lIndex > lRemoved) --lIndex;
  }
}

}  // namespace vyke
