#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "editor/world/EdProp.h"
#include "engine/system/ID.h"
#include "engine/system/String.h"

namespace vyke {
namespace {

// The same float, NaN included.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The property readers cut vectors and colours without the engine's split, and must still give
// exactly what the engine's readers give: too few or too many numbers keep the default, any of
// the separators splits, every piece is read as the engine reads a float.
TEST(EdProp, VectorAndColourTextsReadAsTheEnginesReadersReadThem) {
  const std::string sLong(80, '7');
  const char* vTexts[] = {"1 2 3",
                          "1,2,3",
                          " \t1\n2\r3 ",
                          "1,,2 , 3,",
                          "1 2",
                          "1 2 3 4",
                          "1 2 3 4 5",
                          "",
                          "   ",
                          "a b c",
                          "1e3 -2.5 0x10",
                          "1\v2 3 4",
                          "nan inf -inf",
                          "0.5;1 2 3",
                          "-0 +7. .25 1",
                          nullptr};
  const cVector2f vDefault2(-7, -8);
  const cVector3f vDefault3(-7, -8, -9);
  const cColor defaultColor(-7, -8, -9, -10);
  auto Check = [&](const char* asText, const std::string& asLabel) {
    const cVector2f v2 = ReadPropText(asText, vDefault2);
    const cVector2f e2 = cString::ToVector2f(asText, vDefault2);
    EXPECT_TRUE(SameBits(v2.x, e2.x) && SameBits(v2.y, e2.y)) << asLabel;
    const cVector3f v3 = ReadPropText(asText, vDefault3);
    const cVector3f e3 = cString::ToVector3f(asText, vDefault3);
    EXPECT_TRUE(SameBits(v3.x, e3.x) && SameBits(v3.y, e3.y) && SameBits(v3.z, e3.z)) << asLabel;
    const cColor c = ReadPropText(asText, defaultColor);
    const cColor e = cString::ToColor(asText, defaultColor);
    EXPECT_TRUE(SameBits(c.r, e.r) && SameBits(c.g, e.g) && SameBits(c.b, e.b) && SameBits(c.a, e.a)) << asLabel;
  };
  for (const char* sText : vTexts) Check(sText, sText ? sText : "(null)");
  // A piece longer than the reader's own room.
  const std::string sWithLong = "1 " + sLong + " 3";
  Check(sWithLong.c_str(), "long piece");
  const std::string sLongFraction = "1 0." + sLong + "1 3 4";
  Check(sLongFraction.c_str(), "long fraction");
}

TEST(EdProp, IDNumbersSplitAsTheEnginesIDReaderSplitsThem) {
  const tID defaultID(1, 2, 3);
  const std::initializer_list<const char*> vTexts = {"7 8 9", "300 8 9", "-1 5 7", "4294967296 1 2", "0x10,2,3",
                                                     " 1\t2\n3 ", "1 2", "1 2 3 4", "", "a 2 3", nullptr};
  for (const char* sText : vTexts) {
    const std::string sLabel = sText ? sText : "(null)";
    const tID expected = cString::ToID(sText, defaultID);
    uint32_t v[3];
    if (ReadPropNumbers(sText, v, 3)) {
      // The engine's reader keeps the space's low byte and reads the index before the check value.
      EXPECT_EQ(tID(v[0] & 0xFFu, v[2], v[1]), expected) << sLabel;
    } else {
      EXPECT_EQ(expected, defaultID) << sLabel;
    }
  }
}

}  // namespace
}  // namespace vyke
