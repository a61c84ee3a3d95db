#include "engine/system/XmlTextChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyke {
namespace {

// PrepareXmlText on a zero-terminated copy in avText, which holds the text as it reads afterwards.
const char* Prepare(std::vector<char>& avText, const std::string& asText) {
  avText.assign(asText.begin(), asText.end());
  avText.push_back('\0');
  return PrepareXmlText(avText.data());
}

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
      // A quote of the other kind inside a value neither opens nor closes it.
      {Nested(kXmlMaxNestingDepth - 1, "<d x=\"'>\" y='\">'/>"), false},
      {Nested(kXmlMaxNestingDepth - 1, "<d x=\"'\"><e/></d>"), false},
      {Nested(kXmlMaxNestingDepth - 1, "<d x='\"'><e>"), true},
  };
  std::vector<char> vText;
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msText.substr(3 * (kXmlMaxNestingDepth - 1), 60));
    EXPECT_EQ(Prepare(vText, c.msText) != nullptr, c.mbTooDeep);
  }
  // The element reported is the first one too deep, where it stands once line ends are one byte.
  const char* pTooDeep = Prepare(vText, "\r\n" + Nested(kXmlMaxNestingDepth + 5));
  EXPECT_EQ(pTooDeep, vText.data() + 1 + 3 * kXmlMaxNestingDepth);
}

TEST(XmlTextChecks, LineEndsBecomeLineFeedsEverywhere) {
  const struct {
    std::string msText;
    const char* msExpected;
  } vCases[] = {
      {"a\r\nb\rc\n\r\r\nd", "a\nb\nc\n\n\nd"},
      {"<R a=\"1\r\n2\"\r\n><!--\r\r--><![CDATA[\r\n]]></R>\r", "<R a=\"1\n2\"\n><!--\n\n--><![CDATA[\n]]></R>\n"},
      // Unterminated markup stops the count, not the line ends.
      {"<R>\r\n<!-- open\r\n<A>\r", "<R>\n<!-- open\n<A>\n"},
      {"<R a='\r\n", "<R a='\n"},
      {"", ""},
  };
  std::vector<char> vText;
  for (const auto& c : vCases) {
    EXPECT_EQ(Prepare(vText, c.msText), nullptr);
    EXPECT_STREQ(vText.data(), c.msExpected);
  }
}

}  // namespace
}  // namespace vyke
