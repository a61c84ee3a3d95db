#include "engine/graphics/GraphicsFormatTables.h"

#include <gtest/gtest.h>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Texture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// A texture without a device: only its identity as an attachment matters here.
class cTestTexture : public iTexture {
 public:
  cTestTexture() : iTexture("tex", u"", eTextureType_2D, eTextureUsage_RenderTarget, nullptr) {}

  void DestroyHandles() override {}
  bool CreateFromBitmap(cBitmap*) override { return false; }
  bool CreateAnimFromBitmapVec(const tBitmapVec&) override { return false; }
  bool CreateCubeFromBitmapVec(const tBitmapVec&) override { return false; }
  bool CreateFromRawData(const cVector3l&, ePixelFormat, const unsigned char*) override { return false; }
  void SetRawData(int, const cVector3l&, const cVector3l&, ePixelFormat, const void*) override {}
  void SetCreationFlag(bool) override {}
  void SetFilter(eTextureFilter) override {}
  void SetAnisotropyDegree(float) override {}
  void SetWrapS(eTextureWrap) override {}
  void SetWrapT(eTextureWrap) override {}
  void SetWrapR(eTextureWrap) override {}
  void SetWrapSTR(eTextureWrap) override {}
  void SetCompareMode(eTextureCompareMode) override {}
  void SetCompareFunc(eTextureCompareFunc) override {}
  void SetMinLod(float) override {}
  void SetMaxLod(float) override {}
  void GenerateMipmaps() override {}
  int GetHandleNum() override { return 0; }
  iTexture* GetFrameTexture(int) override { return this; }
  unsigned int GetCurrentLowLevelHandle() override { return 0; }
};

// An attachment that is no texture and keeps the type number its base class reports.
class cTestDepthStencilBuffer : public iDepthStencilBuffer {
 public:
  const cVector2l& GetSize() const override { return mvSize; }
  int GetDepthBits() const override { return 24; }
  int GetStencilBits() const override { return 8; }

 private:
  // GetSize returns a reference, so the size has to live in the object.
  cVector2l mvSize = cVector2l(16, 16);
};

// Claims to be a texture without being one.
class cMislabelledAttachment : public iFrameBufferAttachment {
 public:
  // 1 is the number that marks a texture, so ToTexture gets past the type number and has to notice
  // what the object really is.
  int GetFrameBufferAttachmentType() const override { return 1; }
};

TEST(GraphicsFormatTables, FlagOfEveryTypeLeadsBackToTheTypeOrTheLowerOfItsPair) {
  for (int lType = 0; lType < eVertexBufferElement_LastEnum; ++lType) {
    int lExpected = lType;
    // TexCoord1 to TexCoord3 reuse the bits of the types four places below. TexCoord1 and Tangent
    // both give 0x20, and 0x20 leads back to Tangent.
    if (lType >= eVertexBufferElement_TexCoord1 && lType <= eVertexBufferElement_TexCoord3) lExpected = lType - 4;
    EXPECT_EQ(GetVertexElementTypeFromFlag(GetVertexElementFlag(lType)), lExpected) << "type " << lType;
  }
}

// Pins the literal bits, which a round trip alone would not notice changing. The end marker and -1
// are out of range and give 0.
TEST(GraphicsFormatTables, FlagsOfTheTypesThatCodeRelyOn) {
  struct tCase {
    int mlType;
    int mlFlag;
  };
  const tCase kCases[] = {
      {eVertexBufferElement_Normal, 0x1},     {eVertexBufferElement_Position, 0x2},
      {eVertexBufferElement_Tangent, 0x20},   {eVertexBufferElement_TexCoord0, 0x10},
      {eVertexBufferElement_TexCoord1, 0x20}, {eVertexBufferElement_TexCoord8, 0x1000},
      {eVertexBufferElement_LastEnum, 0},     {-1, 0},
  };
  for (const tCase& c : kCases) EXPECT_EQ(GetVertexElementFlag(c.mlType), c.mlFlag) << "type " << c.mlType;
}

TEST(GraphicsFormatTables, EverySingleElementBitNamesATypeThatHoldsIt) {
  // Visits 13 bits, up to 0x1000 for TexCoord8. Going from flag to type and back is exact even for
  // shared bits, since both types of a pair hold the same one.
  for (int lBit = 0x1; lBit <= 0x1000; lBit <<= 1) {
    const eVertexBufferElement type = GetVertexElementTypeFromFlag(lBit);
    ASSERT_NE(type, eVertexBufferElement_LastEnum) << "flag " << lBit;
    EXPECT_EQ(GetVertexElementFlag(type), lBit) << "flag " << lBit;
  }
}

TEST(GraphicsFormatTables, FlagThatIsNotExactlyOneKnownBitGivesNoType) {
  // 0x30 joins two known bits, 0x2000 is a single bit just past the last, and the negative values
  // have the sign bit set among others.
  for (int lFlag : {0, 0x3, 0x30, 0x1001, 0x2000, iVertexBuffer::kAllElementBits, -1, -0x10}) {
    EXPECT_EQ(GetVertexElementTypeFromFlag(lFlag), eVertexBufferElement_LastEnum) << "flag " << lFlag;
  }
}

TEST(GraphicsFormatTables, ToTexture_GivesTheTextureItselfForItsAttachment) {
  cTestTexture texture;
  iFrameBufferAttachment* pAttachment = &texture;
  // The attachment base lies inside the texture object, so a plain reinterpretation would be wrong.
  ASSERT_NE(static_cast<void*>(pAttachment), static_cast<void*>(&texture));
  EXPECT_EQ(ToTexture(pAttachment), &texture);
}

TEST(GraphicsFormatTables, ToTexture_GivesNullForDepthStencilAndEmptySlots) {
  cTestDepthStencilBuffer depthStencil;
  // Starts before the calls so that it sees their output: both nulls are ordinary answers and must
  // log nothing.
  test::cLogCapture capture;
  EXPECT_EQ(ToTexture(&depthStencil), nullptr);
  EXPECT_EQ(ToTexture(nullptr), nullptr);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST(GraphicsFormatTables, ToTexture_RefusesAnAttachmentThatOnlyClaimsToBeATexture) {
  cMislabelledAttachment attachment;
  test::cLogCapture capture;
  EXPECT_EQ(ToTexture(&attachment), nullptr);
  // Unlike the quiet nulls, this mismatch is logged, exactly once per call.
  EXPECT_EQ(capture.CountContaining("reports a texture but is none"), 1);
}

}  // namespace
}  // namespace vyke
