#include "engine/system/XmlWriter.h"

namespace vyke {

tString XmlEscape(const tString& asText) {
  tString sResult;
  sResult.reserve(asText.size());
  for (char c : asText) {
    switch (c) {
      case '&': sResult += "&amp;"; break;
      case '<': sResult += "&lt;"; break;
      case '>': sResult += "&gt;"; break;
      case '"': sResult += "&quot;"; break;
      default: sResult.push_back(c); break;
    }
  }
  return sResult;
}

}  // namespace vyke
