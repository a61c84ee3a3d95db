#include "engine/system/XmlTextChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyke {
namespace {

std::string Nested(int alDepth, const std::string& asInner = "") {
  std::string sText;
  for (int i = 0; i < alDepth; ++i) sText += "<a>";
  sText += asInner;
  for (int i = 0; i < alDepth; ++i) sText += "</a>";
  return sText;
}

TEST(XmlTextChecks, NestingIsCountedAsTheParserMeetsIt) {
  const struct {
    std::string msText;
    bool mbTooDeep;
  } vCases[] = {
      {Nested(kXmlMaxNestingDepth), false},
      {Nested(kXmlMaxNestingDepth + 1), true},
      // Closed and empty elements give their level back.
      {Nested(kXmlMaxNestingDepth - 1, "<b /><c></c><d x='>'/>"), false},
      {Nested(kXmlMaxNestingDepth, "<c></c>"), true},
      // Markup inside comments, CDATA and quoted values opens nothing.
      {Nested(kXmlMaxNestingDepth, "<!-- <e> --><![CDATA[<f>]]><g v=\"<h>\" />"), false},
      {Nested(kXmlMaxNestingDepth, "<?pi <i>?><!DOCTYPE j>"), false},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msText.substr(3 * (kXmlMaxNestingDepth - 1), 60));
    EXPECT_EQ(FindTooDeepXmlElement(c.msText.c_str()) != nullptr, c.mbTooDeep);
  }
  // The element reported is the first one too deep.
  const std::string sDeep = Nested(kXmlMaxNestingDepth + 5);
  EXPECT_EQ(FindTooDeepXmlElement(sDeep.c_str()), sDeep.c_str() + 3 * kXmlMaxNestingDepth);
}

TEST(XmlTextChecks, LineEndsBecomeLineFeeds) {
  std::vector<char> vText{'a', '\r', '\n', 'b', '\r', 'c', '\n', '\r', '\r', '\n', 'd', '\0'};
  NormalizeXmlLineEnds(vText.data());
  EXPECT_STREQ(vText.data(), "a\nb\nc\n\n\nd");
}

}  // namespace
}  // namespace vyke
