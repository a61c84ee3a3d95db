/*
 * Checks how a terrain's map of physics material ids, one byte per texel, is filled: first from
 * the base material, then from the weight textures of its blend layers. The claiming rule is
 * tested on raw weights through ClaimTerrainPhysicsTexels, and GeneratePhysicsMaterialMap is then
 * run without layers, with names that cannot be found, and with layers. For the layered runs
 * cMapDevice takes the place of the graphics device: the texture and frame buffer it hands out
 * write what they are given into its tTargetRecord, and it logs the drawing steps in mvEvents. The
 * test reads both after the run, when the target no longer exists.
 */
#include "engine/scene/TerrainPhysicsMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/TerrainBlendLayer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestPhysics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// A slot needs a minimum weight and must also come within one unit of the running weight m, which
// blends towards each slot's weight as the slots are walked in order. With {255, 40, 0, 0} slot 0
// gives m = 255, slot 1 then gives m = trunc(0.843 * 255 + 40 * 0.157) = 221, and 40 < 220 leaves
// the texel at 10. The rows with 25 and 26 bracket the minimum: 25 would pass the running-weight
// check but is still refused.
TEST(TerrainPhysicsMapTest, ASlotClaimsATexelWithAStrongEnoughWeight) {
  // Slot 2 has the id -1, which marks it as empty; the other ids differ so that the result names
  // the slot that claimed.
  const int vIds[4] = {10, 11, -1, 13};
  const struct {
    unsigned char mvWeights[4];
    int mlExpected;  // 99: the texel keeps its value
  } vCases[] = {
      {{255, 0, 0, 0}, 10},
      // Slot 0: m = trunc(200 * 200 / 255) = 156, claims; slot 1: m = trunc(0.2157 * 156 + 200 * 0.7843)
      // = 190, and 200 >= 189 claims.
      {{200, 200, 0, 0}, 11},
      {{25, 25, 0, 25}, 99},
      {{26, 0, 0, 0}, 10},
      // Slot 2 is empty, whatever its weight.
      {{0, 0, 255, 0}, 99},
      {{0, 0, 0, 255}, 13},
      // Slot 0 strong, slot 1 much weaker than the running weight: slot 0 keeps it.
      {{255, 40, 0, 0}, 10},
      // The claim's one unit of slack: slot 0 gives m = trunc(85 * 85 / 255) = 28, slot 1 then
      // m = trunc(0.898 * 28 + 26 * 0.102) = 27, and 26 >= 26 claims; with 86, m = 29 then 28, and
      // 26 < 27 leaves slot 0's claim.
      {{85, 26, 0, 0}, 11},
      {{86, 26, 0, 0}, 10},
  };
  for (const auto& c : vCases) {
    // Starts at a value that is no slot's id, so a texel nobody claims can be told from one that
    // was written.
    unsigned char lTexel = 99;
    ClaimTerrainPhysicsTexels(&lTexel, c.mvWeights, 1, vIds);
    // The casts make a failure print the weights as numbers; an unsigned char would be streamed as
    // a character.
    EXPECT_EQ(lTexel, c.mlExpected) << int(c.mvWeights[0]) << "," << int(c.mvWeights[1]);
  }
  // Ids keep their low byte.
  const int vBig[4] = {0x1234, 0, 0, 0};
  const unsigned char vFull[4] = {255, 0, 0, 0};
  unsigned char lTexel = 0;
  // 0x1234 does not fit the one-byte texel, so 0x34 remains; the texel started at 0, so the result
  // also shows that the claim took place.
  ClaimTerrainPhysicsTexels(&lTexel, vFull, 1, vBig);
  EXPECT_EQ(lTexel, 0x34);
}

TEST(TerrainPhysicsMapTest, WithoutLayersTheMapHoldsTheBaseMaterial) {
  test::cTestPhysicsWorld world;
  const int lGrass = world.CreateMaterial("Grass")->GetId();
  // The world brings its own "Default" with id 0, the same value as an unresolved material, so the
  // zero maps below do not tell these two apart. The log lines do.
  ASSERT_EQ(world.GetMaterialFromName("Default")->GetId(), 0);
  // Grass must not be 0, or a map filled with it would look like one filled with the fallback.
  ASSERT_NE(lGrass, 0);
  cTerrain terrain(4, 8, nullptr, nullptr, nullptr);
  // 77 is neither of the ids looked for, so texels the call does not write would show up.
  std::vector<unsigned char> vMap(16, 77);
  // No base material: zeros.
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));

  cMaterial base("ground", u"", nullptr, nullptr, nullptr);
  base.SetPhysicsMaterial("Grass");
  terrain.mpBaseMaterial = &base;
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, static_cast<unsigned char>(lGrass)));

  // An unknown name falls back to "Default" with the base material's message.
  base.SetPhysicsMaterial("Lava");
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_EQ(log.Count("ERROR: Could not load physics material 'Lava' for terrain base material! Using 'Default'\n"), 1);
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  // Without "Default" either (here without a world) both messages come and the id is 0.
  std::fill(vMap.begin(), vMap.end(), 77);
  {
    test::cLogCapture log;
    // Without a world both lookups fail, the one for "Lava" and then the one for the fallback,
    // which gives the two messages in that order.
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ERROR: Could not load physics material 'Lava' for terrain base material! Using 'Default'\n",
                                        "ERROR: Could not load physics material 'Default' for terrain base material!\n"}));
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  // The base material is declared after the terrain and so is destroyed before it; clearing the
  // pointer keeps the terrain's destructor from seeing a dead material.
  terrain.mpBaseMaterial = nullptr;
}

// A base material naming no physics material takes "Default" without a word; the base material's
// messages are errors of the physics and resources categories; no map or an empty size is left
// alone.
TEST(TerrainPhysicsMapTest, AnUnnamedBaseIsSilentAndNoMapIsLeftAlone) {
  test::cTestPhysicsWorld world;
  const int lGrass = world.CreateMaterial("Grass")->GetId();
  cTerrain terrain(4, 8, nullptr, nullptr, nullptr);
  cMaterial base("ground", u"", nullptr, nullptr, nullptr);
  terrain.mpBaseMaterial = &base;
  std::vector<unsigned char> vMap(16, 77);
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, 0));
  // Unnamed and no "Default": only the second message.
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"ERROR: Could not load physics material 'Default' for terrain base material!\n"}));
    // One label comes back per matching message: a single one here, where no name was looked up
    // before "Default", and two below, where "Lava" fails first.
    EXPECT_EQ(log.LabelsContaining("for terrain base material"), std::vector<int>{34});
  }
  base.SetPhysicsMaterial("Lava");
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), nullptr);
    EXPECT_EQ(log.LabelsContaining("for terrain base material"), (std::vector<int>{34, 34}));
  }

  base.SetPhysicsMaterial("Grass");
  // The earlier runs left zeros in the map; refilling it makes an untouched map recognisable.
  std::fill(vMap.begin(), vMap.end(), 77);
  // Zero on either axis and a negative side are each tried with a material that does resolve, so
  // only the size can stop the fill.
  for (const cVector2l& vSize : {cVector2l(0, 4), cVector2l(4, 0), cVector2l(-1, 4)}) {
    terrain.GeneratePhysicsMaterialMap(vMap.data(), vSize, &world);
    EXPECT_EQ(vMap, std::vector<unsigned char>(16, 77)) << vSize.x << "," << vSize.y;
  }
  // There is nothing to compare after a null map: returning at all is the check, and the next call
  // shows that the terrain still fills a real one.
  terrain.GeneratePhysicsMaterialMap(nullptr, cVector2l(4, 4), &world);
  terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(4, 4), &world);
  EXPECT_EQ(vMap, std::vector<unsigned char>(16, static_cast<unsigned char>(lGrass)));
  terrain.mpBaseMaterial = nullptr;
}

// What the run made its target with; kept by the device, the target itself is gone after the run.
struct tTargetRecord {
  // The defaults differ from what the first layered run expects (no name, size 0, wrap repeat,
  // attach position -1, data given), so a step that is skipped fails the test instead of passing
  // by accident.
  tString msName;
  eTextureType mType = eTextureType_LastEnum;
  eTextureUsage mUsage = eTextureUsage_LastEnum;
  cVector3l mvSize = cVector3l(0, 0, 0);
  ePixelFormat mFormat = ePixelFormat_Unknown;
  bool mbWithData = true;
  eTextureWrap mWrapS = eTextureWrap_Repeat, mWrapT = eTextureWrap_Repeat;
  tString msFrameBufferName;
  int mlAttachPos = -1, mlAttachMip = -1;
  bool mbAttachedTheTarget = false;
  // Counts over the device's whole life and is not reset between runs: 1 after the first run, 2
  // after the second.
  int mlFrameBuffersDestroyed = 0;
};

class cTargetTexture : public cTestTexture {
 public:
  cTargetTexture(const tString& asName, tTargetRecord* apRecord) : cTestTexture(1, asName), mpRecord(apRecord) {}
  // The wrap modes are read at this moment, so the run has to set clamping before it creates the
  // storage for the record to show it.
  bool CreateFromRawData(const cVector3l& avSize, ePixelFormat aFormat, const unsigned char* apData) override {
    mpRecord->mvSize = avSize;
    mpRecord->mFormat = aFormat;
    mpRecord->mbWithData = apData != nullptr;
    mpRecord->mWrapS = GetWrapS();
    mpRecord->mWrapT = GetWrapT();
    return true;
  }
  // Points into the device, which must therefore outlive the texture.
  tTargetRecord* mpRecord;
};

class cMapFrameBuffer : public iFrameBuffer {
 public:
  cMapFrameBuffer(const tString& asName, iLowLevelGraphics* apLowLevel, bool abValid, tTargetRecord* apRecord,
                  iTexture* apTarget)
      : iFrameBuffer(asName, apLowLevel), mbValid(abValid), mpRecord(apRecord), mpTarget(apTarget) {}
  // The frame buffer is gone by the time the test looks, so its destruction is counted in the
  // record, which survives it.
  ~cMapFrameBuffer() override { ++mpRecord->mlFrameBuffersDestroyed; }
  void SetTexture2D(int alPos, iTexture* apTexture, int alMip) override {
    mpRecord->mlAttachPos = alPos;
    // Compares addresses, so attaching another texture, or none, leaves this false.
    mpRecord->mbAttachedTheTarget = apTexture != nullptr && apTexture == mpTarget;
    mpRecord->mlAttachMip = alMip;
  }
  // The other attachment calls and the binding hooks do nothing and leave no trace in the record.
  void SetTexture3D(int, iTexture*, int, int) override {}
  void SetTextureCube(int, iTexture*, int, int) override {}
  void SetDepthTexture2D(iTexture*, int) override {}
  void SetDepthTextureCube(iTexture*, int, int) override {}
  void SetDepthStencilBuffer(iDepthStencilBuffer*) override {}
  void SetFrameBufferValue(bool) override {}
  bool GetFrameBufferValue() const override { return false; }
  // The test picks the verdict through the device's mbValid, which is copied when the frame buffer
  // is made.
  bool CompileAndValidate() override { return mbValid; }
  void PostBindUpdate() override {}
  bool mbValid;
  tTargetRecord* mpRecord;
  iTexture* mpTarget;
};

// Records the steps of a run; each read-back returns slot 0 at full weight on every texel.
class cMapDevice : public cRecordingLowLevelGraphics {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) override {
    mRecord.msName = asName;
    mRecord.mType = aType;
    mRecord.mUsage = aUsage;
    // Ownership passes to the caller. mpTarget is kept just to be compared with what gets
    // attached, and it dangles once the run has destroyed the texture.
    mpTarget = new cTargetTexture(asName, &mRecord);
    return mpTarget;
  }
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override {
    mRecord.msFrameBufferName = asName;
    // Takes the target as it is now, so the texture has to be created before the frame buffer for
    // the attachment check to succeed.
    return new cMapFrameBuffer(asName, this, mbValid, &mRecord, mpTarget);
  }
  void SetBlendActive(bool abX) override { mvEvents.push_back(abX ? "blend on" : "blend off"); }
  void SetDepthTestActive(bool abX) override { mvEvents.push_back(abX ? "depth on" : "depth off"); }
  void SetIdentityMatrix(eMatrix aType) override {
    mvEvents.push_back(aType == eMatrix_ModelView ? "identity model-view"
                       : aType == eMatrix_Texture ? "identity texture"
                                                  : "identity other");
  }
  void SetOrthoProjection(const cVector2f& avSize, float afMin, float afMax) override {
    mvEvents.push_back("ortho " + std::to_string(int(avSize.x)) + "x" + std::to_string(int(avSize.y)) + " " +
                       std::to_string(int(afMin)) + " " + std::to_string(int(afMax)));
  }
  void SetTexture(unsigned int alUnit, iTexture* apTex) override {
    if (apTex == nullptr) {
      // Unbinding is counted apart from mvEvents to keep the expected list short. The bit mask
      // adds which units were cleared: 16 calls that give 0xFFFF can only be units 0 to 15, once
      // each.
      ++mlUnbound;
      mlUnboundUnits |= 1u << alUnit;
    }
    else mvEvents.push_back("texture " + std::to_string(alUnit) + " " + apTex->GetName());
  }
  void SetCurrentFrameBuffer(iFrameBuffer* apFrameBuffer, const cVector2l& avPos, const cVector2l& avSize) override {
    mvEvents.push_back(apFrameBuffer ? "bind " + apFrameBuffer->GetName() + " " + std::to_string(avPos.x) + "," +
                                           std::to_string(avPos.y) + " " + std::to_string(avSize.x) + "x" +
                                           std::to_string(avSize.y)
                                     : "bind screen");
  }
  void DrawQuadRectUVColor(const cVector3f& avPos, const cVector2f& avSize, const cVector2f& avMinUV,
                           const cVector2f& avMaxUV, const cColor& aColor) override {
    // The expected values fit a map of 3 x 2 only: the quad starts at the origin and matches the 3
    // x 2 projection, so it covers the whole target, with v running from 1 down to 0.
    mvEvents.push_back("quad");
    EXPECT_EQ(avPos, cVector3f(0, 0, 0));
    EXPECT_EQ(avSize, cVector2f(3, 2));
    EXPECT_EQ(avMinUV, cVector2f(0, 1));
    EXPECT_EQ(avMaxUV, cVector2f(1, 0));
    EXPECT_EQ(aColor, cColor(1, 1, 1, 1));
  }
  void ReadPixelsColor(void* apDest, const cVector2l& avPos, const cVector2l& avSize) override {
    mvEvents.push_back("read " + std::to_string(avPos.x) + "," + std::to_string(avPos.y) + " " +
                       std::to_string(avSize.x) + "x" + std::to_string(avSize.y));
    // Writes four tightly packed bytes per texel, so the destination must hold 4 * width * height
    // bytes: 24 for the 3 x 2 map.
    auto* pRGBA = static_cast<unsigned char*>(apDest);
    for (int p = 0; p < avSize.x * avSize.y; ++p) {
      pRGBA[p * 4] = 255;
      pRGBA[p * 4 + 1] = pRGBA[p * 4 + 2] = pRGBA[p * 4 + 3] = 0;
    }
  }
  bool mbValid = true;
  tTargetRecord mRecord;
  iTexture* mpTarget = nullptr;
  int mlUnbound = 0;
  unsigned int mlUnboundUnits = 0;
};

// The run's own target: its texture and frame buffer, the state it draws with, one draw and one
// read-back per layer, the screen bound again and both destroyed; a target that does not validate
// leaves the base material everywhere, with no word from the terrain.
TEST(TerrainPhysicsMapTest, EachLayerIsDrawnIntoTheRunsOwnTarget) {
  // Declared first so that it is destroyed last: the graphics module and the terrain use it, and
  // the record is read after the target has gone.
  cMapDevice device;
  cGraphics graphics(&device, nullptr);
  test::cTestPhysicsWorld world;
  const int lGrass = world.CreateMaterial("Grass")->GetId();
  const int lRock = world.CreateMaterial("Rock")->GetId();
  cTerrain terrain(4, 8, nullptr, &graphics, nullptr);
  cMaterial base("ground", u"", nullptr, nullptr, nullptr);
  base.SetPhysicsMaterial("Grass");
  cMaterial rock("rock", u"", nullptr, nullptr, nullptr);
  rock.SetPhysicsMaterial("Rock");
  terrain.mpBaseMaterial = &base;
  cTestTexture weights0(1, "weights0"), weights1(1, "weights1");
  cTerrainBlendLayer* pFirst = terrain.CreateBlendLayer();
  pFirst->mpWeightTexture = &weights0;
  // Rock sits in slot 0, the slot that each read-back gives full weight.
  pFirst->mvMaterials = {&rock, nullptr, nullptr, nullptr};
  cTerrainBlendLayer* pSecond = terrain.CreateBlendLayer();
  pSecond->mpWeightTexture = &weights1;
  // Rock is in slot 1 here, where the read-back holds weight 0, so this layer is drawn and read
  // but claims nothing.
  pSecond->mvMaterials = {nullptr, &rock, nullptr, nullptr};

  std::vector<unsigned char> vMap(6, 99);
  {
    test::cLogCapture quiet;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(3, 2), &world);
  }
  const tTargetRecord& rec = device.mRecord;
  EXPECT_EQ(rec.msName, "TerrainPhysicsGen");
  EXPECT_EQ(rec.mType, eTextureType_2D);
  EXPECT_EQ(rec.mUsage, eTextureUsage_RenderTarget);
  EXPECT_EQ(rec.mvSize, cVector3l(3, 2, 1));
  EXPECT_EQ(rec.mFormat, ePixelFormat_RGBA);
  EXPECT_FALSE(rec.mbWithData);
  EXPECT_EQ(rec.mWrapS, eTextureWrap_ClampToEdge);
  EXPECT_EQ(rec.mWrapT, eTextureWrap_ClampToEdge);
  EXPECT_EQ(rec.msFrameBufferName, "TerrainPhysicsGen");
  EXPECT_EQ(rec.mlAttachPos, 0);
  EXPECT_TRUE(rec.mbAttachedTheTarget);
  EXPECT_EQ(rec.mlAttachMip, 0);
  EXPECT_EQ(device.mlUnbound, 16);
  // Units 0 to 15, each once.
  EXPECT_EQ(device.mlUnboundUnits, 0xFFFFu);
  // Both layers share one target, so the first layer's weights must be read back before the second
  // is drawn over them. The states and matrices are set once, ahead of the bind.
  EXPECT_EQ(device.mvEvents,
            (std::vector<tString>{"blend off", "depth off", "identity model-view", "identity texture", "ortho 3x2 -100 100", "bind TerrainPhysicsGen 0,0 3x2",
                                  "texture 0 weights0", "quad", "read 0,0 3x2", "texture 0 weights1", "quad",
                                  "read 0,0 3x2", "bind screen"}));
  EXPECT_EQ(rec.mlFrameBuffersDestroyed, 1);
  // The target was taken out of the graphics module again, so repeated runs do not pile up
  // textures.
  EXPECT_EQ(graphics.GetTextureNum(), 0u);
  // Slot 0 of the first layer claims every texel; the second layer's slot 0 is empty.
  EXPECT_EQ(vMap, std::vector<unsigned char>(6, static_cast<unsigned char>(lRock)));

  device.mbValid = false;
  // The device keeps appending events, so the first run's list must go before the second is
  // compared with an empty one.
  device.mvEvents.clear();
  std::fill(vMap.begin(), vMap.end(), 99);
  {
    test::cLogCapture log;
    terrain.GeneratePhysicsMaterialMap(vMap.data(), cVector2l(3, 2), &world);
    EXPECT_TRUE(log.Lines().empty());
  }
  EXPECT_EQ(vMap, std::vector<unsigned char>(6, static_cast<unsigned char>(lGrass)));
  // Validation comes before the blend, depth and matrix changes, so a refused target leaves none
  // of them logged and there is no screen to bind again.
  EXPECT_EQ(device.mvEvents, std::vector<tString>{});
  // The frame buffer is destroyed on the refused path as well, and so is the texture, as the count
  // of 0 below shows.
  EXPECT_EQ(rec.mlFrameBuffersDestroyed, 2);
  EXPECT_EQ(graphics.GetTextureNum(), 0u);

  terrain.mpBaseMaterial = nullptr;
  // The weight textures and materials are locals that die before the terrain and its layers, so
  // each layer lets go of them first; the empty braces set all four slots to null.
  for (cTerrainBlendLayer* pLayer : {pFirst, pSecond}) {
    pLayer->mpWeightTexture = nullptr;
    pLayer->mvMaterials = {};
  }
}

}  // namespace
}  // namespace vyke
