#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/system/Math.h"

namespace vyke {

namespace {

// Reads the two-character channel at alPos with strtoul's base-16 rules; missing characters read as 0.
template <class tStr>
float HexChannel(const tStr& asHex, size_t alPos) {
  char sDigits[3] = {0, 0, 0};
  for (size_t i = 0; i < 2 && alPos + i < asHex.size(); ++i) {
    auto lChar = asHex[alPos + i];
    // Anything outside ASCII is not a hex digit and ends the number, as NUL does.
    if (lChar <= 0 || lChar > 0x7F) break;
    sDigits[i] = char(lChar);
  }
  unsigned long lValue = std::strtoul(sDigits, nullptr, 16);
  return float(lValue & 0xFFu) * (1.f / 255.f);
}

template <class tStr>
cColor HexToColor(const tStr& asHex, bool abAlpha) {
  cColor result(HexChannel(asHex, 0), HexChannel(asHex, 2), HexChannel(asHex, 4), 1.f);
  if (abAlpha) result.a = HexChannel(asHex, 6);
  return result;
}

// The channel's byte: c·255 + 0.5 truncated, low 8 bits, so values outside [0, 1] wrap around.
unsigned ChannelByte(float afChannel) {
  float fValue = afChannel * 255.f + 0.5f;
  if (!(std::fabs(fValue) < 2147483648.f)) return 0;
  return unsigned(int(fValue)) & 0xFFu;
}

template <class tStr>
void AppendHexByte(tStr& asOut, float afChannel) {
  static const char kDigits[] = "0123456789ABCDEF";
  unsigned lByte = ChannelByte(afChannel);
  asOut.push_back(typename tStr::value_type(kDigits[lByte >> 4]));
  asOut.push_back(typename tStr::value_type(kDigits[lByte & 0xFu]));
}

template <class tStr>
tStr ColorToHex(const cColor& aRGB, bool abAlpha) {
  tStr sOut;
  AppendHexByte(sOut, aRGB.r);
  AppendHexByte(sOut, aRGB.g);
  AppendHexByte(sOut, aRGB.b);
  if (abAlpha) AppendHexByte(sOut, aRGB.a);
  return sOut;
}

}  // namespace

cColor cMath::HSBToRGB(const cVector3f& avHSB) {
  const float fHue = avHSB.x, fSat = avHSB.y, fBright = avHSB.z;
  cColor result(0.f, 0.f, 0.f, 1.f);
  if (fSat == 0.f) {
    result.r = result.g = result.b = fBright;
    return result;
  }

  float fSector = fHue == 360.f ? 0.f : fHue / 60.f;
  float fFloor = std::floor(fSector);
  float fFrac = fSector - fFloor;
  float fP = fBright * (1.f - fSat);
  float fQ = fBright * (1.f - fSat * fFrac);
  float fT = fBright * (1.f - fSat * (1.f - fFrac));

  // Hues outside [0, 360] fall in no sector and leave the colour black; so does a NaN hue, which
  // must not reach the integer conversion.
  if (!(fFloor >= 0.f && fFloor <= 5.f)) return result;
  switch (int(fFloor)) {
    case 0: result = cColor(fBright, fT, fP); break;
    case 1: result = cColor(fQ, fBright, fP); break;
    case 2: result = cColor(fP, fBright, fT); break;
    case 3: result = cColor(fP, fQ, fBright); break;
    case 4: result = cColor(fT, fP, fBright); break;
    default: result = cColor(fBright, fP, fQ); break;
  }
  return result;
}

cVector3f cMath::RGBToHSB(const cColor& aX) {
  float fMax = std::max({aX.r, aX.g, aX.b});
  float fMin = std::min({aX.r, aX.g, aX.b});
  float fSat = fMax == 0.f ? 0.f : (fMax - fMin) / fMax;
  // A grey has no hue; -1 marks it.
  if (fSat == 0.f) return cVector3f(-1.f, 0.f, fMax);

  float fDelta = fMax - fMin;
  float fHue;
  if (aX.r == fMax)
    fHue = (aX.g - aX.b) / fDelta;
  else if (aX.g == fMax)
    fHue = (aX.b - aX.r) / fDelta + 2.f;
  else
    fHue = (aX.r - aX.g) / fDelta + 4.f;
  fHue *= 60.f;
  if (fHue < 0.f) fHue += 360.f;
  return cVector3f(fHue, fSat, fMax);
}

cColor cMath::HexToRGB(const tString& asHex) { return HexToColor(asHex, false); }
cColor cMath::HexWToRGB(const tWString& asHex) { return HexToColor(asHex, false); }
cColor cMath::HexWToRGBA(const tWString& asHex) { return HexToColor(asHex, true); }

tString cMath::RGBToHex(const cColor& aRGB) { return ColorToHex<tString>(aRGB, false); }
tWString cMath::RGBToHexW(const cColor& aRGB) { return ColorToHex<tWString>(aRGB, false); }
tWString cMath::RGBAToHexW(const cColor& aRGB) { return ColorToHex<tWString>(aRGB, true); }

}  // namespace vyke
