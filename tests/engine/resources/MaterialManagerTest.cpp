#include "engine/resources/MaterialManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/MaterialType_Decal.h"
#include "engine/graphics/MaterialType_ProjectedUV.h"
#include "engine/graphics/MaterialType_SolidDiffuse.h"
#include "engine/graphics/MaterialType_Terrain.h"
#include "engine/graphics/MaterialType_TerrainDecal.h"
#include "engine/graphics/MaterialType_Water.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

class cDDSBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override { mCoreBox.AddTo(apHandler); }

 private:
  test::cCoreBoxStandIn mCoreBox;
};

// Opens, makes data-taking textures and remembers what it was asked for.
class cTextureDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  // Counts the images it is given (a load and every reload).
  class cCountedTexture : public cTestTexture {
   public:
    using cTestTexture::cTestTexture;
    bool CreateFromBitmap(cBitmap* apBitmap) override {
      ++mlImages;
      return cTestTexture::CreateFromBitmap(apBitmap);
    }
    void SetMipMapCount(int alX) { mlMipMapCount = alX; }
    // Keeps what it was made as, the way a device texture does.
    void SetCreationFlag(bool abX) override { mbSRGB = abX; }
    void SetType(eTextureType aType) { mType = aType; }
    int mlImages = 0;
  };
  // A texture named with "flat" is one the device keeps without mipmaps.
  class cFlatTexture : public cCountedTexture {
   public:
    using cCountedTexture::cCountedTexture;
    bool CreateFromBitmap(cBitmap* apBitmap) override {
      SetUseMipMaps(false);
      return cCountedTexture::CreateFromBitmap(apBitmap);
    }
  };
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage) override {
    auto* pTexture =
        asName.find("flat") != tString::npos ? new cFlatTexture(1, asName) : new cCountedTexture(1, asName);
    pTexture->mbAcceptsData = true;
    pTexture->SetType(aType);
    mvTypes.push_back(aType);
    return pTexture;
  }
  int GetCaps(eGraphicCaps aType) override {
    if (aType == eGraphicCaps_AnisotropicFiltering) return mbAnisotropic ? 1 : 0;
    if (aType == eGraphicCaps_MaxAnisotropicFiltering) return mbAnisotropic ? 8 : 0;
    return 0;
  }
  std::vector<eTextureType> mvTypes;
  bool mbAnisotropic = true;
};

void WriteDDS(const tWString& asPath, int alMips = 3) {
  cBitmap bitmap;
  bitmap.SetUpData(1, alMips);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  int lSize = 4;
  for (int lMip = 0; lMip < alMips; ++lMip, lSize = std::max(lSize / 2, 1)) {
    std::vector<unsigned char> vBytes(static_cast<size_t>(lSize * lSize * 4), 128);
    bitmap.GetData(0, lMip)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  }
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, asPath, 0));
}

class MaterialManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("data/materials");
    mFolder.MakeFolder("data/textures");
    WriteDDS(mFolder.Path("data/materials/stone.dds"));
    WriteDDS(mFolder.Path("data/materials/flame01.dds"));
    WriteDDS(mFolder.Path("data/materials/flame02.dds"));
    WriteDDS(mFolder.Path("data/textures/stone_nrm.dds"));
    WriteDDS(mFolder.Path("data/textures/sky.dds"));
  }
  // After the test's files are written: the resource folders are indexed once.
  void Start() {
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpManager = mpResources->GetMaterialManager();
  }
  // The engine's own order: graphics goes first, since its material types give their shaders
  // back to the resources' shader manager.
  void TearDown() override {
    mpGraphics.reset();
    mpResources.reset();
  }

  void WriteMaterial(const std::string& asName, const std::string& asMain, const std::string& asUnits,
                     const std::string& asRest = "") {
    mFolder.Write("data/materials/" + asName,
                  "<Material><Main " + asMain + " /><TextureUnits>" + asUnits + "</TextureUnits>" + asRest +
                      "</Material>");
  }

  test::cTempFolder mFolder;
  cDDSBackEnd mBackEnd;
  cTextureDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  cMaterialManager* mpManager = nullptr;
};

TEST_F(MaterialManagerTest, LoadsOncePerFileWithTexturesAnimationsAndVariables) {
  WriteMaterial("stone.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Rock" UVSubDivs="2 3")",
                R"(<Diffuse File="flame01.dds" Wrap="Clamp" AnimMode="Loop" AnimFrameTime="0.25" />
                   <NMap File="textures/stone_nrm.dds" />
                   <DiffuseSide File="sky.dds" />)",
                R"(<UvAnimations><A Type="Translate" Axis="Y" Speed="2" /></UvAnimations>
                   <SpecificVariables><Var Name="DissolveLayer" Value="2" /></SpecificVariables>)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("stone");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(mpManager->CreateMaterial("stone.dds"), pMat);
  EXPECT_EQ(pMat->GetUserCount(), 2u);
  EXPECT_EQ(pMat->GetType(), mpGraphics->GetMaterialType("soliddiffuse"));
  EXPECT_EQ(pMat->GetPhysicsMaterial(), "Rock");
  EXPECT_EQ(pMat->GetUvSubDivs(), cVector2l(2, 3));
  EXPECT_EQ(pMat->GetUvAnimationNum(), 1);

  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pDiffuse, nullptr);
  // The bare name came from the material's own folder.
  EXPECT_NE(cString::To8Char(pDiffuse->GetFullPath()).find("materials/flame01.dds"), tString::npos);
  EXPECT_EQ(pDiffuse->GetWrapS(), eTextureWrap_Clamp);
  // The wrap holds on every axis, not only the first.
  EXPECT_EQ(pDiffuse->GetWrapT(), eTextureWrap_Clamp);
  EXPECT_EQ(pDiffuse->GetWrapR(), eTextureWrap_Clamp);
  EXPECT_EQ(pDiffuse->GetFilter(), eTextureFilter_Trilinear);
  ASSERT_NE(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse)->GetFrameTime(), 0.25f);
  EXPECT_TRUE(pMat->HasAnimatedTextures());
  pMat->UpdateTextureAnimations(0.3f);
  ASSERT_NE(pDiffuse->GetFrameTexture(1), pDiffuse);
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), pDiffuse->GetFrameTexture(1));
  EXPECT_NE(pMat->GetTexture(eMaterialTexture_NMap), nullptr);
  // The solid type reads no side textures.
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_DiffuseSide), nullptr);
  auto* pVars = static_cast<cMaterialType_SolidDiffuse_Vars*>(pMat->GetVars());
  ASSERT_NE(pVars, nullptr);
  EXPECT_EQ(pVars->mfDissolveLayer, 2.0f);
  EXPECT_EQ(pVars->mfHeightMapScale, 0.1f);

  mpManager->Destroy(pMat);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

TEST_F(MaterialManagerTest, BrokenFilesGiveNullWithTheirMessage) {
  WriteMaterial("notype.mat", R"(Type="")", "");
  WriteMaterial("badtype.mat", R"(Type="Marble")", "");
  WriteMaterial("missingtex.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="nowhere.dds" />)");
  mFolder.Write("data/materials/nounits.mat", R"(<M><Main Type="SolidDiffuse" /></M>)");
  mFolder.Write("data/materials/nomain.mat", R"(<M><TextureUnits /></M>)");
  mFolder.Write("data/materials/garbage.mat", "<M><Main Type=");
  // Reaching outside the resource folders finds nothing: paths resolve through the index only.
  WriteMaterial("escape.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="/etc/passwd" />)");
  const struct {
    const char* msName;
    const char* msMessage;
  } vCases[] = {
      {"notype", "ERROR: Type not found.\n"},
      {"badtype", "ERROR: Invalid material type 'Marble'!\n"},
      {"missingtex", "ERROR: Couldn't load material 'missingtex.mat'\n"},
      {"nounits", "ERROR: TextureUnits child not found.\n"},
      {"nomain", "ERROR: Main child not found.\n"},
      {"garbage", "ERROR: Couldn't load material 'garbage.mat'\n"},
      {"escape", "ERROR: Couldn't load material 'escape.mat'\n"},
      {"absent", "ERROR: Couldn't create material 'absent.mat'\n"},
  };
  Start();
  for (const auto& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(mpManager->CreateMaterial(c.msName), nullptr) << c.msName;
    EXPECT_EQ(capture.Count(c.msMessage), 1) << c.msName;
    // Each message carries both the graphics and the resources label, so either log filter shows it.
    const std::string sBare = std::string(c.msMessage).substr(std::string("ERROR: ").size());
    EXPECT_EQ(capture.LabelsContaining(sBare), std::vector<int>{eLogLabel_Graphics | eLogLabel_Resources})
        << c.msName;
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

TEST_F(MaterialManagerTest, WordsOfTheFileMapToTheirValues) {
  WriteMaterial("glass.mat", R"(Type="Translucent" DepthTest="false")", "");
  WriteMaterial("glass_alpha.mat", R"(Type="Translucent" BlendMode="PREMULALPHA")", "");
  WriteMaterial("solid_blend.mat", R"(Type="SolidDiffuse" BlendMode="Alpha" DepthTest="false")", "");
  Start();
  cMaterial* pGlass = mpManager->CreateMaterial("glass");
  cMaterial* pAlpha = mpManager->CreateMaterial("glass_alpha");
  cMaterial* pSolid = mpManager->CreateMaterial("solid_blend");
  ASSERT_TRUE(pGlass && pAlpha && pSolid);
  EXPECT_EQ(pGlass->GetBlendMode(), eMaterialBlendMode_Add);
  EXPECT_FALSE(pGlass->GetDepthTest());
  EXPECT_EQ(pAlpha->GetBlendMode(), eMaterialBlendMode_PremulAlpha);
  EXPECT_EQ(pSolid->GetBlendMode(), eMaterialBlendMode_None);
  EXPECT_TRUE(pSolid->GetDepthTest());

  EXPECT_EQ(cMaterialManager::GetTextureType("CuBe"), eTextureType_CubeMap);
  EXPECT_EQ(cMaterialManager::GetTextureType("rect"), eTextureType_CubeMap);
  EXPECT_EQ(cMaterialManager::GetTextureType(""), eTextureType_2D);
  EXPECT_EQ(cMaterialManager::GetTextureWrap("ClampToBorder"), eTextureWrap_ClampToBorder);
  EXPECT_EQ(cMaterialManager::GetTextureAnimMode("OSCILLATE"), eTextureAnimMode_Oscillate);
  EXPECT_EQ(cMaterialManager::GetTextureUnitFromName("Blend"), eMaterialTexture_Blend);
  EXPECT_EQ(cMaterialManager::GetTextureUnitFromName("diffuse"), 24);
  EXPECT_EQ(cMaterialManager::BlendModeToString(eMaterialBlendMode_MulX2), "Mulx2");
  EXPECT_EQ(cMaterialManager::BlendModeToString(eMaterialBlendMode_Max), "");
  {
    test::cLogCapture capture;
    EXPECT_EQ(cMaterialManager::GetBlendMode("glow"), eMaterialBlendMode_Add);
    EXPECT_EQ(capture.Count("WARNING: Material BlendMode 'glow' does not exist!\n"), 1);
    EXPECT_EQ(cMaterialManager::GetUvAnimationType("spin"), eMaterialUvAnimation_LastEnum);
    EXPECT_EQ(capture.Count("ERROR: Invalid uv animation type spin\n"), 1);
    EXPECT_EQ(cMaterialManager::GetUvAnimationAxis("w"), eMaterialAnimationAxis_LastEnum);
    EXPECT_EQ(capture.Count("ERROR: Invalid animation axis w\n"), 1);
    // Both errors carry the graphics and the resources label, as every error of a material load.
    for (const char* sLine : {"Invalid uv animation type spin", "Invalid animation axis w"})
      EXPECT_EQ(capture.LabelsContaining(sLine), std::vector<int>{eLogLabel_Graphics | eLogLabel_Resources})
          << sLine;
  }
  for (cMaterial* p : {pGlass, pAlpha, pSolid}) mpManager->Destroy(p);
}

// A "Main" naming only its type takes every other setting's default: depth test on, blend mode
// Add for a translucent type, the "Default" physics material, one UV cell and scaled textures;
// a unit naming only its file repeats, without animation.
TEST_F(MaterialManagerTest, AMainWithOnlyItsTypeTakesTheDefaults) {
  WriteMaterial("bare.mat", R"(Type="Translucent")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("bare");
  ASSERT_NE(pMat, nullptr);
  EXPECT_TRUE(pMat->GetDepthTest());
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_Add);
  EXPECT_EQ(pMat->GetPhysicsMaterial(), "Default");
  EXPECT_EQ(pMat->GetUvSubDivs(), cVector2l(1, 1));
  EXPECT_FALSE(pMat->GetForceFullScaleTextures());
  EXPECT_EQ(pMat->GetUvAnimationNum(), 0);
  iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pDiffuse, nullptr);
  EXPECT_EQ(pDiffuse->GetWrapS(), eTextureWrap_Repeat);
  EXPECT_EQ(pMat->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  EXPECT_FALSE(pMat->HasAnimatedTextures());
  mpManager->Destroy(pMat);
}

TEST_F(MaterialManagerTest, UnitTypeWordsChooseTheTextureKind) {
  WriteMaterial("cube.mat", R"(Type="SolidDiffuse")", R"(<CubeMap File="sky.dds" Type="CUBE" />
                                                         <Diffuse File="stone.dds" />)");
  Start();
  // The renderers made their default textures at start; only the material's count here.
  mDevice.mvTypes.clear();
  cMaterial* pMat = mpManager->CreateMaterial("cube");
  ASSERT_NE(pMat, nullptr);
  ASSERT_EQ(mDevice.mvTypes.size(), 2u);
  EXPECT_EQ(mDevice.mvTypes[0], eTextureType_2D);  // the type's order: Diffuse first
  EXPECT_EQ(mDevice.mvTypes[1], eTextureType_CubeMap);
  mpManager->Destroy(pMat);
}

TEST_F(MaterialManagerTest, OutOfRangeSubDivisionsAreRefusedWithAnError) {
  WriteMaterial("sheet.mat", R"(Type="SolidDiffuse" UVSubDivs="0 4")", "");
  Start();
  test::cLogCapture capture;
  cMaterial* pMat = mpManager->CreateMaterial("sheet");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(pMat->GetUvSubDivs(), cVector2l(1, 1));
  EXPECT_EQ(capture.Count("ERROR: UVSubDivs (0, 4) of material 'sheet.mat' out of range, using (1, 1)\n"), 1);
  mpManager->Destroy(pMat);
}

TEST_F(MaterialManagerTest, GlobalTextureSettingsReachEveryMaterial) {
  WriteMaterial("a.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  WriteMaterial("full.mat", R"(Type="SolidDiffuse" ForceFullScaleTextures="true")", R"(<Diffuse File="sky.dds" />)");
  Start();
  cMaterial* pA = mpManager->CreateMaterial("a");
  cMaterial* pFull = mpManager->CreateMaterial("full");
  ASSERT_TRUE(pA && pFull);
  mpManager->SetTextureFilter(eTextureFilter_Nearest);
  EXPECT_EQ(pA->GetTexture(eMaterialTexture_Diffuse)->GetFilter(), eTextureFilter_Nearest);
  for (float fBad : {0.5f, 9.0f}) {
    mpManager->SetTextureAnisotropy(fBad);
    EXPECT_EQ(mpManager->GetTextureAnisotropy(), 1.0f);
  }
  mpManager->SetTextureAnisotropy(4.0f);
  EXPECT_EQ(pFull->GetTexture(eMaterialTexture_Diffuse)->GetAnisotropyDegree(), 4.0f);
  mpManager->SetTextureSizeDownScaleLevel(2);
  EXPECT_EQ(pA->GetTexture(eMaterialTexture_Diffuse)->GetSizeDownScaleLevel(), 2);
  EXPECT_EQ(pFull->GetTexture(eMaterialTexture_Diffuse)->GetSizeDownScaleLevel(), 0);
  mpManager->Destroy(pA);
  mpManager->Destroy(pFull);
}

// While textures stream, the reads a new down-scale level asks for are let through the memory
// limit: every request queued by then may upload its data at once.
TEST_F(MaterialManagerTest, ANewDownScaleLevelLetsTheQueuedReadsPassTheMemoryLimit) {
  WriteMaterial("plain.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  gbStreamTextureLoads = true;
  cMaterial* pMat = mpManager->CreateMaterial("plain");
  gbStreamTextureLoads = false;
  ASSERT_NE(pMat, nullptr);
  cTextureManager* pTextures = mpResources->GetTextureManager();
  const uint64_t lQueued = pTextures->GetStreamRequestsQueued();
  ASSERT_GT(lQueued, 0u);
  ASSERT_EQ(pTextures->GetStreamUploadLimit(), 0u);
  mpManager->SetTextureSizeDownScaleLevel(1);
  EXPECT_GE(pTextures->GetStreamUploadLimit(), lQueued);
  EXPECT_EQ(pTextures->GetStreamUploadLimit(), pTextures->GetStreamRequestsQueued());
  mpManager->Destroy(pMat);
}

// A new down-scale level reaches the textures of materials that do not force full scale; of
// those, the ones holding image data that is at hand read their file again at the new level: a
// streamed texture whose data has not arrived, and one without image data, wait.
TEST_F(MaterialManagerTest, ANewDownScaleLevelReloadsTheTexturesWhoseImageIsAtHand) {
  const struct {
    const char* msMaterial;
    const char* msMain;
    const char* msFile;
  } vFiles[] = {
      {"plain.mat", R"(Type="SolidDiffuse")", "stone.dds"},
      {"full.mat", R"(Type="SolidDiffuse" ForceFullScaleTextures="true")", "sky.dds"},
      {"waiting.mat", R"(Type="SolidDiffuse")", "flame01.dds"},
      {"arrived.mat", R"(Type="SolidDiffuse")", "flame02.dds"},
      {"noimage.mat", R"(Type="SolidDiffuse")", "stone_nrm.dds"},
  };
  for (const auto& f : vFiles) WriteMaterial(f.msMaterial, f.msMain, "<Diffuse File=\"" + std::string(f.msFile) + "\" />");
  Start();
  std::vector<cMaterial*> vMaterials;
  std::vector<cTextureDevice::cCountedTexture*> vTextures;
  for (const auto& f : vFiles) {
    vMaterials.push_back(mpManager->CreateMaterial(f.msMaterial));
    ASSERT_NE(vMaterials.back(), nullptr) << f.msMaterial;
    vTextures.push_back(
        dynamic_cast<cTextureDevice::cCountedTexture*>(vMaterials.back()->GetTexture(eMaterialTexture_Diffuse)));
    ASSERT_NE(vTextures.back(), nullptr) << f.msMaterial;
    EXPECT_EQ(vTextures.back()->mlImages, 1) << f.msMaterial;
  }
  vTextures[2]->mbStreamed = true;
  vTextures[2]->mbDataReady = false;
  vTextures[3]->mbStreamed = true;
  vTextures[3]->mbDataReady = true;
  vTextures[4]->SetMipMapCount(0);

  cTextureManager* pTextures = mpResources->GetTextureManager();
  const uint64_t lQueuedBefore = pTextures->GetStreamRequestsQueued();
  mpManager->SetTextureSizeDownScaleLevel(1);
  EXPECT_EQ(mpManager->GetTextureSizeDownScaleLevel(), 1);
  // -1: a streamed texture reads its file again through the stream, or at once.
  const int vImages[] = {2, 1, 1, -1, 1};
  const int vLevels[] = {1, 0, 1, 1, 1};
  for (size_t i = 0; i < std::size(vFiles); ++i) {
    SCOPED_TRACE(vFiles[i].msMaterial);
    if (vImages[i] >= 0) {
      EXPECT_EQ(vTextures[i]->mlImages, vImages[i]);
    }
    EXPECT_EQ(vTextures[i]->GetSizeDownScaleLevel(), vLevels[i]);
  }
  // Exactly one read for the streamed texture whose data had arrived, none for the waiting one.
  const uint64_t lQueued = pTextures->GetStreamRequestsQueued() - lQueuedBefore;
  EXPECT_EQ(static_cast<uint64_t>(vTextures[3]->mlImages - 1) + lQueued, 1u);
  // The same level again reads nothing.
  mpManager->SetTextureSizeDownScaleLevel(1);
  EXPECT_EQ(vTextures[0]->mlImages, 2);
  for (cMaterial* pMat : vMaterials) mpManager->Destroy(pMat);
}

TEST_F(MaterialManagerTest, ProgramsAreGeneratedOnePerUpdateAndReloadKeepsTheMaterial) {
  WriteMaterial("r.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Wood")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("r");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 1u);
  for (int i = 0; i < 8 && mpManager->GetPendingMaterialNum() > 0; ++i) mpManager->UpdateStreaming(0);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 0u);
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("r"), "Wood");

  // A reload that fails leaves the material alive and registered.
  WriteMaterial("r.mat", R"(Type="Nothing")", "");
  EXPECT_FALSE(mpManager->ReloadMaterial(pMat, true));
  EXPECT_EQ(mpManager->CreateMaterial("r"), pMat);
  WriteMaterial("r.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Iron")", R"(<Diffuse File="stone.dds" />)");
  EXPECT_TRUE(mpManager->ReloadMaterial(pMat, true));
  EXPECT_EQ(pMat->GetPhysicsMaterial(), "Iron");
  EXPECT_NE(pMat->GetTexture(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("unknown"), "");
  mpManager->Destroy(pMat);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

// Setting a slot does not give back the texture it held: the material's owner does that, and the
// material gives back only what its slots hold when its data goes.
TEST_F(MaterialManagerTest, SettingASlotKeepsTheTextureItHeldAndTheReleaseGivesBackWhatTheSlotsHold) {
  WriteMaterial("stone.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cTextureManager* pTextures = mpResources->GetTextureManager();
  cMaterial* pMat = mpManager->CreateMaterial("stone.mat");
  ASSERT_NE(pMat, nullptr);
  iTexture* pStone = pMat->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pStone, nullptr);
  const auto lUsers = pStone->GetUserCount();
  ASSERT_EQ(pTextures->GetResourceNum(), 1u);
  pMat->SetTexture(eMaterialTexture_Diffuse, nullptr);
  EXPECT_EQ(pStone->GetUserCount(), lUsers);
  EXPECT_EQ(pTextures->GetResourceNum(), 1u);
  // Moved to another slot, it goes back once with the material.
  pMat->SetTexture(eMaterialTexture_Specular, pStone);
  mpManager->Destroy(pMat);
  EXPECT_EQ(pTextures->GetResourceNum(), 0u);
}

// A mesh filled without its materials, as the streaming thread fills one, loads them by name
// when it is compiled; a material already set or a name that loads nothing is left as it is.
TEST_F(MaterialManagerTest, CompilingAMeshLoadsTheMaterialsItOnlyNames) {
  WriteMaterial("stone.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pKept = mpManager->CreateMaterial("stone.mat");
  ASSERT_NE(pKept, nullptr);
  ASSERT_EQ(pKept->GetUserCount(), 1u);
  {
    cMesh mesh("rock.msh", u"", mpManager, nullptr);
    mesh.SetCreatedForStreaming(true);
    cSubMesh* pNamed = mesh.CreateSubMesh("named");
    cSubMesh* pMissing = mesh.CreateSubMesh("missing");
    cSubMesh* pBare = mesh.CreateSubMesh("bare");
    cSubMesh* pSet = mesh.CreateSubMesh("set");
    pNamed->SetMaterialName("stone.mat");
    pMissing->SetMaterialName("nowhere.mat");
    pSet->SetMaterialName("nowhere.mat");
    pKept->IncUserCount();
    pSet->SetMaterial(pKept);
    for (cSubMesh* pSub : {pNamed, pMissing, pBare, pSet}) pSub->SetVertexBuffer(new test::cTestVertexBuffer());
    test::cLogCapture capture;
    mesh.Compile(true);
    EXPECT_EQ(pNamed->GetMaterial(), pKept);
    EXPECT_EQ(pMissing->GetMaterial(), nullptr);
    EXPECT_EQ(pBare->GetMaterial(), nullptr);
    EXPECT_EQ(pSet->GetMaterial(), pKept);
    EXPECT_EQ(pKept->GetUserCount(), 3u);
    EXPECT_EQ(capture.CountContaining("nowhere.mat"), 1);
    // Compiled again, nothing more is loaded.
    mesh.Compile(true);
    EXPECT_EQ(pKept->GetUserCount(), 3u);
  }
  // The mesh gave its users back.
  EXPECT_EQ(pKept->GetUserCount(), 1u);
  // A mesh loaded whole asked for its materials as it was read: compiling it asks for none again,
  // so a material that could not be had is not reported twice.
  {
    cMesh whole("whole.msh", u"", mpManager, nullptr);
    cSubMesh* pNamed = whole.CreateSubMesh("named");
    pNamed->SetMaterialName("nowhere.mat");
    pNamed->SetVertexBuffer(new test::cTestVertexBuffer());
    test::cLogCapture capture;
    whole.Compile(true);
    EXPECT_EQ(pNamed->GetMaterial(), nullptr);
    EXPECT_EQ(capture.CountContaining("nowhere.mat"), 0);
  }
}

// A sub-mesh given another material, or none, hands the one it had back to the manager first.
TEST_F(MaterialManagerTest, ASubMeshGivesItsFormerMaterialBackWhenGivenAnother) {
  WriteMaterial("stone.mat", R"(Type="SolidDiffuse")", "");
  WriteMaterial("moss.mat", R"(Type="SolidDiffuse")", "");
  Start();
  cMaterial* pStone = mpManager->CreateMaterial("stone.mat");
  cMaterial* pMoss = mpManager->CreateMaterial("moss.mat");
  ASSERT_NE(pStone, nullptr);
  ASSERT_NE(pMoss, nullptr);
  {
    cMesh mesh("rock.msh", u"", mpManager, nullptr);
    cSubMesh* pSub = mesh.CreateSubMesh("main");
    pSub->SetMaterial(mpManager->CreateMaterial("stone.mat"));
    EXPECT_EQ(pStone->GetUserCount(), 2u);
    pSub->SetMaterial(mpManager->CreateMaterial("moss.mat"));
    EXPECT_EQ(pSub->GetMaterial(), pMoss);
    EXPECT_EQ(pStone->GetUserCount(), 1u);
    EXPECT_EQ(pMoss->GetUserCount(), 2u);
    pSub->SetMaterial(nullptr);
    EXPECT_EQ(pSub->GetMaterial(), nullptr);
    EXPECT_EQ(pMoss->GetUserCount(), 1u);
    pSub->SetMaterial(mpManager->CreateMaterial("stone.mat"));
  }
  // Deleting the mesh gave the last one back too.
  EXPECT_EQ(pStone->GetUserCount(), 1u);
  mpManager->Destroy(pStone);
  mpManager->Destroy(pMoss);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// Sees, as it is deleted, how many materials the manager still holds.
class cMaterialWatchingVertexBuffer : public test::cTestVertexBuffer {
 public:
  cMaterialWatchingVertexBuffer(cMaterialManager* apManager, size_t* apMaterialsLeft)
      : mpManager(apManager), mpMaterialsLeft(apMaterialsLeft) {}
  ~cMaterialWatchingVertexBuffer() override { *mpMaterialsLeft = mpManager->GetResourceNum(); }
  cMaterialManager* mpManager;
  size_t* mpMaterialsLeft;
};

// A sub-mesh being deleted hands its material back before it lets go of its vertex buffer.
TEST_F(MaterialManagerTest, ADeletedSubMeshGivesItsMaterialBackBeforeItsBuffer) {
  WriteMaterial("stone.mat", R"(Type="SolidDiffuse")", "");
  Start();
  size_t lMaterialsLeft = 99;
  {
    cMesh mesh("rock.msh", u"", mpManager, nullptr);
    cSubMesh* pSub = mesh.CreateSubMesh("main");
    pSub->SetMaterial(mpManager->CreateMaterial("stone.mat"));
    ASSERT_NE(pSub->GetMaterial(), nullptr);
    pSub->SetVertexBuffer(new cMaterialWatchingVertexBuffer(mpManager, &lMaterialsLeft));
    ASSERT_EQ(mpManager->GetResourceNum(), 1u);
  }
  EXPECT_EQ(lMaterialsLeft, 0u);
}

TEST_F(MaterialManagerTest, PhysicsNamesAreReadFromTheFileWithoutLoadingTheMaterial) {
  WriteMaterial("oak.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Oak")", "");
  WriteMaterial("plain.mat", R"(Type="SolidDiffuse")", "");
  mFolder.Write("data/materials/headless.mat", R"(<M><TextureUnits /></M>)");
  mFolder.Write("data/materials/unreadable.mat", "<M><Main PhysicsMaterial=");
  Start();
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("unreadable"), "");
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("oak.dds"), "Oak");
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("plain"), "Default");
  test::cLogCapture log;
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("headless"), "");
  EXPECT_EQ(log.Count("ERROR: Main child not found in '" + cString::To8Char(mFolder.Path("data/materials/headless.mat")) +
                      "'\n"),
            1);
  EXPECT_EQ(log.LabelsContaining("Main child not found in"), std::vector<int>{eLogLabel_Graphics | eLogLabel_Resources});
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(MaterialManagerTest, TexturesWithoutMipmapsAreReportedUnlessTheUnitSaysSo) {
  WriteDDS(mFolder.Path("data/materials/flat.dds"));
  WriteMaterial("flat.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="flat.dds" />)");
  WriteMaterial("flat_ok.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="flat.dds" MipMaps="false" />)");
  Start();
  test::cLogCapture log;
  cMaterial* pFlat = mpManager->CreateMaterial("flat");
  ASSERT_NE(pFlat, nullptr);
  iTexture* pTexture = pFlat->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pTexture, nullptr);
  ASSERT_FALSE(pTexture->GetUseMipMaps());
  EXPECT_EQ(log.Count("ERROR: Texture '" + cString::To8Char(pTexture->GetFullPath()) +
                      "' for material 'flat.mat' lacks MipMaps\n"),
            1);
  EXPECT_EQ(log.LabelsContaining("lacks MipMaps"), std::vector<int>{eLogLabel_Graphics | eLogLabel_Resources});
  log.Clear();
  cMaterial* pOk = mpManager->CreateMaterial("flat_ok");
  ASSERT_NE(pOk, nullptr);
  EXPECT_EQ(pOk->GetTexture(eMaterialTexture_Diffuse), pTexture);
  EXPECT_EQ(log.CountContaining("lacks MipMaps"), 0);
  mpManager->Destroy(pFlat);
  mpManager->Destroy(pOk);
}

TEST_F(MaterialManagerTest, ReloadsOnlyChangedFilesUnlessForcedAndTeardownSaysItIsDone) {
  WriteMaterial("r.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("r");
  ASSERT_NE(pMat, nullptr);
  test::cLogCapture log;
  // An unchanged file counts as reloaded, with nothing read.
  EXPECT_TRUE(mpManager->ReloadMaterial(pMat, false));
  EXPECT_TRUE(mpManager->ReloadChangedMaterials(false));
  EXPECT_EQ(log.CountContaining("reloading material"), 0);
  auto* pBefore = dynamic_cast<cTextureDevice::cCountedTexture*>(pMat->GetTexture(eMaterialTexture_Diffuse));
  ASSERT_NE(pBefore, nullptr);
  const unsigned int lUsers = pBefore->GetUserCount();
  const size_t lDeviceTextures = mDevice.mvTypes.size();
  EXPECT_TRUE(mpManager->ReloadChangedMaterials(true));
  EXPECT_EQ(log.Count("reloading material '" + cString::To8Char(pMat->GetFullPath()) + "'\n"), 1);
  // A texture the material uses before and after stays loaded in between: the device makes no
  // new one and the file is not read again.
  EXPECT_EQ(mDevice.mvTypes.size(), lDeviceTextures);
  ASSERT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), pBefore);
  EXPECT_EQ(pBefore->mlImages, 1);
  EXPECT_EQ(pBefore->GetUserCount(), lUsers);
  mpManager->Destroy(pMat);
  log.Clear();
  mpGraphics.reset();
  mpResources.reset();
  EXPECT_EQ(log.Count(" Done with materials\n"), 1);
}

// A reload whose file now names other textures gives the old ones back: a texture only the old
// file named is unloaded, one both name is kept with the users it had, and the new one is loaded.
TEST_F(MaterialManagerTest, AReloadGivesBackTheTexturesTheFileNoLongerNames) {
  WriteMaterial("swap.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="stone.dds" /><NMap File="textures/stone_nrm.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("swap");
  ASSERT_NE(pMat, nullptr);
  cTextureManager* pTextures = mpResources->GetTextureManager();
  ASSERT_EQ(pTextures->GetResourceNum(), 2u);
  iTexture* pNormal = pMat->GetTexture(eMaterialTexture_NMap);
  ASSERT_NE(pNormal, nullptr);
  const unsigned int lNormalUsers = pNormal->GetUserCount();

  WriteMaterial("swap.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="textures/sky.dds" /><NMap File="textures/stone_nrm.dds" />)");
  EXPECT_TRUE(mpManager->ReloadMaterial(pMat, true));
  ASSERT_NE(pMat->GetTexture(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(cString::GetFileName(cString::To8Char(pMat->GetTexture(eMaterialTexture_Diffuse)->GetFullPath())),
            "sky.dds");
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_NMap), pNormal);
  EXPECT_EQ(pNormal->GetUserCount(), lNormalUsers);
  EXPECT_EQ(pTextures->GetResourceNum(), 2u);
  EXPECT_EQ(pTextures->FindLoadedResourceByFullPath(mFolder.Path("data/materials/stone.dds")), nullptr);
  mpManager->Destroy(pMat);
  EXPECT_EQ(pTextures->GetResourceNum(), 0u);
}

// A file rewritten as another type reloads into what a new load of it gives: glass that was
// blended without its depth test, reloaded as a solid, is neither blended nor sees through, and
// reloaded as glass again takes the blend word and depth test its file now names.
TEST_F(MaterialManagerTest, AReloadAsAnotherTypeTakesWhatThatTypeReads) {
  const std::string sGlass = R"(Type="Translucent" BlendMode="Alpha" DepthTest="false")";
  const std::string sSolid = R"(Type="SolidDiffuse" BlendMode="Alpha" DepthTest="false")";
  WriteMaterial("pane.mat", sGlass, "");
  WriteMaterial("fresh_solid.mat", sSolid, "");
  Start();
  cMaterial* pPane = mpManager->CreateMaterial("pane");
  cMaterial* pFresh = mpManager->CreateMaterial("fresh_solid");
  ASSERT_TRUE(pPane && pFresh);
  ASSERT_EQ(pPane->GetBlendMode(), eMaterialBlendMode_Alpha);
  ASSERT_FALSE(pPane->GetDepthTest());

  WriteMaterial("pane.mat", sSolid, "");
  ASSERT_TRUE(mpManager->ReloadMaterial(pPane, true));
  EXPECT_EQ(pPane->GetType(), mpGraphics->GetMaterialType("soliddiffuse"));
  EXPECT_EQ(pPane->GetBlendMode(), eMaterialBlendMode_None);
  EXPECT_TRUE(pPane->GetDepthTest());
  EXPECT_EQ(pPane->GetBlendMode(), pFresh->GetBlendMode());
  EXPECT_EQ(pPane->GetDepthTest(), pFresh->GetDepthTest());

  WriteMaterial("pane.mat", R"(Type="Translucent" BlendMode="Mul" DepthTest="false")", "");
  ASSERT_TRUE(mpManager->ReloadMaterial(pPane, true));
  EXPECT_EQ(pPane->GetBlendMode(), eMaterialBlendMode_Mul);
  EXPECT_FALSE(pPane->GetDepthTest());
  mpManager->Destroy(pPane);
  mpManager->Destroy(pFresh);
}

TEST_F(MaterialManagerTest, BlankTypesAndDisabledNormalMapsAndPreloadedDocumentsChangeWhatALoadReads) {
  WriteDDS(mFolder.Path("data/textures/core_nmap.dds"));
  WriteMaterial("wall.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Brick")",
                R"(<Diffuse File="stone.dds" /><NMap File="textures/stone_nrm.dds" />)");
  WriteMaterial("disk.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Disk")", "");
  Start();
  // Blank types: the material keeps its physics name, no textures, nothing pending.
  mpManager->SetUseBlankMaterialTypes(true);
  cMaterial* pBlank = mpManager->CreateMaterial("wall");
  ASSERT_NE(pBlank, nullptr);
  EXPECT_EQ(pBlank->GetType(), cMaterialManagerBlankMaterialType::GetInstance());
  EXPECT_EQ(pBlank->GetPhysicsMaterial(), "Brick");
  EXPECT_EQ(pBlank->GetTexture(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 0u);
  mpManager->Destroy(pBlank);
  mpManager->SetUseBlankMaterialTypes(false);

  // Normal maps switched off: the normal-map slot holds the flat core map.
  mpManager->SetDisableNormalMaps(true);
  cMaterial* pWall = mpManager->CreateMaterial("wall");
  ASSERT_NE(pWall, nullptr);
  ASSERT_NE(pWall->GetTexture(eMaterialTexture_NMap), nullptr);
  EXPECT_EQ(cString::GetFileName(cString::To8Char(pWall->GetTexture(eMaterialTexture_NMap)->GetFullPath())),
            "core_nmap.dds");
  EXPECT_NE(cString::GetFileName(cString::To8Char(pWall->GetTexture(eMaterialTexture_Diffuse)->GetFullPath())),
            "core_nmap.dds");
  mpManager->Destroy(pWall);
  mpManager->SetDisableNormalMaps(false);

  // A document handed over ahead of time is read instead of the file.
  const tWString sDisk = mFolder.Path("data/materials/disk.mat");
  iXmlDocument* pDoc = mpResources->CreateXmlDocument("");
  ASSERT_NE(pDoc, nullptr);
  const tWString sAhead = mFolder.Write("ahead.mat", R"(<M><Main Type="SolidDiffuse" PhysicsMaterial="Ahead" /><TextureUnits /></M>)");
  ASSERT_TRUE(pDoc->CreateFromFile(sAhead));
  pDoc->SetPath(sDisk);
  mpManager->AddPreloadedDocument(pDoc);
  EXPECT_EQ(mpManager->FindPreloadedDocument(sDisk), pDoc);
  cMaterial* pDisk = mpManager->CreateMaterial("disk");
  ASSERT_NE(pDisk, nullptr);
  EXPECT_EQ(pDisk->GetPhysicsMaterial(), "Ahead");
  mpManager->ClearPreloadedDocuments();
  EXPECT_EQ(mpManager->FindPreloadedDocument(sDisk), nullptr);
  mpManager->Destroy(pDisk);
}

// With blank types the file's "Main" and its "Type" are still required, and nothing past them is
// read: a type the graphics module does not know and a file without "TextureUnits" still give a
// blank material, and the units it names load no texture.
TEST_F(MaterialManagerTest, BlankTypesStillNeedMainAndTypeAndReadNothingPastThem) {
  mFolder.Write("data/materials/marble.mat",
                R"(<M><Main Type="Marble" PhysicsMaterial="Rock" /><Diffuse File="stone.dds" /></M>)");
  WriteMaterial("unknown.mat", R"(Type="Marble")", R"(<Diffuse File="stone.dds" /><NMap File="missing.dds" />)");
  WriteMaterial("typeless.mat", R"(PhysicsMaterial="Rock")", R"(<Diffuse File="stone.dds" />)");
  mFolder.Write("data/materials/mainless.mat", R"(<M><TextureUnits><Diffuse File="stone.dds" /></TextureUnits></M>)");
  Start();
  mpManager->SetUseBlankMaterialTypes(true);
  const size_t lTexturesBefore = mDevice.mvTypes.size();
  for (const char* sName : {"marble", "unknown"}) {
    SCOPED_TRACE(sName);
    test::cLogCapture log;
    cMaterial* pMat = mpManager->CreateMaterial(sName);
    ASSERT_NE(pMat, nullptr);
    EXPECT_EQ(pMat->GetType(), cMaterialManagerBlankMaterialType::GetInstance());
    EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse), nullptr);
    EXPECT_EQ(pMat->GetTexture(eMaterialTexture_NMap), nullptr);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    mpManager->Destroy(pMat);
  }
  EXPECT_EQ(mDevice.mvTypes.size(), lTexturesBefore);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 0u);

  const struct {
    const char* msName;
    const char* msLine;
  } vFailures[] = {{"typeless", "ERROR: Type not found.\n"}, {"mainless", "ERROR: Main child not found.\n"}};
  for (const auto& c : vFailures) {
    SCOPED_TRACE(c.msName);
    test::cLogCapture log;
    EXPECT_EQ(mpManager->CreateMaterial(c.msName), nullptr);
    EXPECT_EQ(log.Count(c.msLine), 1);
    EXPECT_EQ(log.Count(std::string("ERROR: Couldn't load material '") + c.msName + ".mat'\n"), 1);
  }
  EXPECT_EQ(mDevice.mvTypes.size(), lTexturesBefore);
}

// With normal maps switched off every normal-map slot of either type's list holds the flat core
// map, the liquid map included, while the slots holding colours, heights or masks keep their files.
TEST_F(MaterialManagerTest, EveryNormalMapSlotTakesTheFlatMapWhenNormalMapsAreOff) {
  WriteDDS(mFolder.Path("data/textures/core_nmap.dds"));
  WriteMaterial("solid.mat", R"(Type="SolidDiffuse")",
                R"(<NMap File="stone.dds" /><DetailNMap File="stone.dds" /><Liquid File="stone.dds" />
                   <DetailDiffuse File="stone.dds" /><Height File="stone.dds" /><Translucency File="stone.dds" />)");
  WriteMaterial("cliff.mat", R"(Type="projectedUV")",
                R"(<NMapSide File="stone.dds" /><NMapTop File="stone.dds" /><NMapBottom File="stone.dds" />
                   <DiffuseSide File="stone.dds" /><SpecularTop File="stone.dds" />)");
  Start();
  mpManager->SetDisableNormalMaps(true);
  cMaterial* pSolid = mpManager->CreateMaterial("solid");
  cMaterial* pCliff = mpManager->CreateMaterial("cliff");
  ASSERT_TRUE(pSolid && pCliff);
  const struct {
    cMaterial* mpMat;
    eMaterialTexture mSlot;
    const char* msFile;
  } vCases[] = {
      {pSolid, eMaterialTexture_NMap, "core_nmap.dds"},       {pSolid, eMaterialTexture_DetailNMap, "core_nmap.dds"},
      {pSolid, eMaterialTexture_Liquid, "core_nmap.dds"},     {pSolid, eMaterialTexture_DetailDiffuse, "stone.dds"},
      {pSolid, eMaterialTexture_Height, "stone.dds"},         {pSolid, eMaterialTexture_Translucency, "stone.dds"},
      {pCliff, eMaterialTexture_NMapSide, "core_nmap.dds"},   {pCliff, eMaterialTexture_NMapTop, "core_nmap.dds"},
      {pCliff, eMaterialTexture_NMapBottom, "core_nmap.dds"}, {pCliff, eMaterialTexture_DiffuseSide, "stone.dds"},
      {pCliff, eMaterialTexture_SpecularTop, "stone.dds"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(cMaterialManager::GetTextureUnitName(c.mSlot));
    iTexture* pTexture = c.mpMat->GetTexture(c.mSlot);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(cString::GetFileName(cString::To8Char(pTexture->GetFullPath())), c.msFile);
  }
  mpManager->Destroy(pSolid);
  mpManager->Destroy(pCliff);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

// The level set before a load reaches the textures of materials that do not force full scale;
// a unit naming no file stays empty; start times and UV animations come from the file, a UV
// animation with words the file does not know adding a still one with both errors logged.
TEST_F(MaterialManagerTest, DownScaleStartTimesEmptyUnitsAndUvAnimationsComeFromTheFile) {
  WriteMaterial("wave.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="flame01.dds" AnimMode="Loop" AnimStartTime="1.5" />
                   <NMap File="textures/stone_nrm.dds" />
                   <Specular File="" />)",
                R"(<UvAnimations><Wave Type="Sin" Axis="X" Speed="2" Amplitude="0.5" /><Odd /></UvAnimations>)");
  WriteMaterial("fullwave.mat", R"(Type="SolidDiffuse" ForceFullScaleTextures="true")",
                R"(<Diffuse File="sky.dds" />)");
  Start();
  mpManager->SetTextureSizeDownScaleLevel(2);
  test::cLogCapture log;
  cMaterial* pWave = mpManager->CreateMaterial("wave");
  cMaterial* pFull = mpManager->CreateMaterial("fullwave");
  ASSERT_TRUE(pWave && pFull);
  ASSERT_NE(pWave->GetTexture(eMaterialTexture_NMap), nullptr);
  EXPECT_EQ(pWave->GetTexture(eMaterialTexture_NMap)->GetSizeDownScaleLevel(), 2);
  EXPECT_EQ(pWave->GetTexture(eMaterialTexture_NMap)->GetWrapS(), eTextureWrap_Repeat);
  EXPECT_EQ(pFull->GetTexture(eMaterialTexture_Diffuse)->GetSizeDownScaleLevel(), 0);
  EXPECT_EQ(pWave->GetTexture(eMaterialTexture_Specular), nullptr);
  ASSERT_NE(pWave->GetTextureAnimation(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(pWave->GetTextureAnimation(eMaterialTexture_Diffuse)->GetStartTime(), 1.5f);
  EXPECT_EQ(pWave->GetTextureAnimation(eMaterialTexture_Diffuse)->GetFrameTime(), 1.0f);

  EXPECT_EQ(pWave->GetUvAnimationNum(), 2);
  EXPECT_EQ(log.Count("ERROR: Invalid uv animation type \n"), 1);
  EXPECT_EQ(log.Count("ERROR: Invalid animation axis \n"), 1);
  pWave->UpdateUvAnimation(1.0f);
  const cVector3f vOrigin = cMath::MatrixMul(pWave->GetUvMatrix(), cVector3f(0, 0, 0));
  EXPECT_NEAR(vOrigin.x, std::sin(2.0f) * 0.5f, 1e-5f);
  EXPECT_NEAR(vOrigin.y, 0.0f, 1e-6f);
  mpManager->Destroy(pWave);
  mpManager->Destroy(pFull);
}

// An animated unit loads its frames with the unit's texture kind, the level in force (none where
// the material forces full scale) and the colour flag of its slot, like a still one.
TEST_F(MaterialManagerTest, AnimatedUnitsTakeTheKindLevelAndColourFlagOfTheirSlot) {
  WriteDDS(mFolder.Path("data/materials/mask01.dds"));
  WriteDDS(mFolder.Path("data/materials/mask02.dds"));
  WriteDDS(mFolder.Path("data/materials/fire01.dds"));
  WriteDDS(mFolder.Path("data/materials/fire02.dds"));
  WriteMaterial("anim.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="flame01.dds" AnimMode="Oscillate" /><Alpha File="mask01.dds" AnimMode="loop" />)");
  WriteMaterial("animfull.mat", R"(Type="SolidDiffuse" ForceFullScaleTextures="true")",
                R"(<Diffuse File="fire01.dds" AnimMode="Loop" />)");
  Start();
  mpManager->SetTextureSizeDownScaleLevel(2);
  mDevice.mvTypes.clear();
  cMaterial* pMat = mpManager->CreateMaterial("anim");
  ASSERT_NE(pMat, nullptr);
  const struct {
    eMaterialTexture mSlot;
    bool mbSRGB;
    eTextureAnimMode mMode;
  } vCases[] = {{eMaterialTexture_Diffuse, true, eTextureAnimMode_Oscillate},
                {eMaterialTexture_Alpha, false, eTextureAnimMode_Loop}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(cMaterialManager::GetTextureUnitName(c.mSlot));
    iTexture* pTexture = pMat->GetTexture(c.mSlot);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetType(), eTextureType_2D);
    EXPECT_EQ(pTexture->GetSizeDownScaleLevel(), 2);
    EXPECT_EQ(pTexture->GetCreationFlag(), c.mbSRGB);
    EXPECT_NE(pTexture->GetFrameTexture(1), pTexture);
    ASSERT_NE(pMat->GetTextureAnimation(c.mSlot), nullptr);
    EXPECT_EQ(pMat->GetTextureAnimation(c.mSlot)->GetMode(), c.mMode);
  }
  for (eTextureType type : mDevice.mvTypes) EXPECT_EQ(type, eTextureType_2D);
  cMaterial* pFull = mpManager->CreateMaterial("animfull");
  ASSERT_NE(pFull, nullptr);
  ASSERT_NE(pFull->GetTexture(eMaterialTexture_Diffuse), nullptr);
  EXPECT_EQ(pFull->GetTexture(eMaterialTexture_Diffuse)->GetSizeDownScaleLevel(), 0);
  mpManager->Destroy(pMat);
  mpManager->Destroy(pFull);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

// A file name without a folder, or whose folder part is a single character, is looked for beside
// the material first, though files of that name lie in other folders too.
TEST_F(MaterialManagerTest, BareNamesAndOneCharacterFoldersAreLookedForBesideTheMaterial) {
  // A file of the same name elsewhere, which the folder of the material must win over.
  for (const char* sOther : {"data/aaa/stone.dds", "data/zzz/stone.dds"}) {
    mFolder.MakeFolder(cString::GetFilePath(sOther));
    WriteDDS(mFolder.Path(sOther));
  }
  WriteMaterial("rooted.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="/stone.dds" />)");
  WriteMaterial("bare.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  for (const char* sName : {"rooted", "bare"}) {
    SCOPED_TRACE(sName);
    cMaterial* pMat = mpManager->CreateMaterial(sName);
    ASSERT_NE(pMat, nullptr);
    iTexture* pDiffuse = pMat->GetTexture(eMaterialTexture_Diffuse);
    ASSERT_NE(pDiffuse, nullptr);
    EXPECT_EQ(pDiffuse->GetFullPath(), mFolder.Path("data/materials/stone.dds"));
    mpManager->Destroy(pMat);
  }
}

// A material given back before its programs were all made leaves the pending list with it.
TEST_F(MaterialManagerTest, AMaterialDestroyedWhilePendingIsNoLongerStreamed) {
  WriteMaterial("p.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("p");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 1u);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetPendingMaterialNum(), 0u);
  mpManager->UpdateStreaming(0);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// Every unit name maps back to its slot; the colour units are the ones loaded with the sRGB flag.
TEST_F(MaterialManagerTest, UnitNamesAndColourUnitsCoverEverySlot) {
  const std::vector<int> vColour = {eMaterialTexture_Diffuse,       eMaterialTexture_Specular,
                                    eMaterialTexture_Illumination,  eMaterialTexture_CubeMapAlpha,
                                    eMaterialTexture_DetailDiffuse, eMaterialTexture_DiffuseSide,
                                    eMaterialTexture_DiffuseTop,    eMaterialTexture_DiffuseBottom,
                                    eMaterialTexture_SpecularSide,  eMaterialTexture_SpecularTop,
                                    eMaterialTexture_SpecularBottom};
  const char* const vNames[] = {"Diffuse",       "NMap",        "Specular",     "Alpha",          "Height",
                                "Illumination",  "CubeMap",     "DissolveAlpha", "CubeMapAlpha",  "DetailDiffuse",
                                "DetailNMap",    "Translucency", "Liquid",      "DiffuseSide",    "DiffuseTop",
                                "DiffuseBottom", "NMapSide",    "NMapTop",      "NMapBottom",     "SpecularSide",
                                "SpecularTop",   "SpecularBottom", "Blend"};
  ASSERT_EQ(std::size(vNames), static_cast<size_t>(eMaterialTexture_LastEnum));
  for (int i = 0; i < eMaterialTexture_LastEnum; ++i) {
    const auto slot = static_cast<eMaterialTexture>(i);
    EXPECT_EQ(cMaterialManager::GetTextureUnitName(slot), vNames[i]) << i;
    EXPECT_EQ(cMaterialManager::GetTextureUnitFromName(vNames[i]), i);
    EXPECT_EQ(cMaterialManager::IsColorTextureUnit(slot), std::find(vColour.begin(), vColour.end(), i) != vColour.end())
        << vNames[i];
  }
  EXPECT_EQ(cMaterialManager::GetTextureUnitName(eMaterialTexture_LastEnum), "");
  EXPECT_EQ(cMaterialManager::GetTextureUnitFromName(""), 24);
}

// Terrain layers and decals load from their files like any other material: their own type and
// variables object, the slots their type lists, and no program in any mode, since the terrain
// draws them itself. The variables of the file are not read, and a second load is the same one.
TEST_F(MaterialManagerTest, TerrainLayerAndDecalFilesLoadWithTheirTypesAndNoPrograms) {
  WriteMaterial("layer.mat", R"(Type="terrain")",
                R"(<Diffuse File="stone.dds" /><CubeMap File="textures/sky.dds" />)",
                R"(<SpecificVariables><Var Name="HeightMapScale" Value="3" /></SpecificVariables>)");
  WriteMaterial("edge.mat", R"(Type="terraindecal")", R"(<NMap File="textures/stone_nrm.dds" />)");
  Start();
  const struct {
    const char* msFile;
    const char* msType;
    eMaterialTexture mSlot;
  } vCases[] = {{"layer", "terrain", eMaterialTexture_Diffuse}, {"edge", "terraindecal", eMaterialTexture_NMap}};
  for (const auto& c : vCases) {
    cMaterial* pMat = mpManager->CreateMaterial(c.msFile);
    ASSERT_NE(pMat, nullptr) << c.msFile;
    EXPECT_EQ(pMat->GetType(), mpGraphics->GetMaterialType(c.msType)) << c.msFile;
    // Each name is registered to its own class.
    if (tString(c.msType) == "terrain")
      EXPECT_NE(dynamic_cast<cMaterialType_Terrain*>(pMat->GetType()), nullptr);
    else
      EXPECT_NE(dynamic_cast<cMaterialType_TerrainDecal*>(pMat->GetType()), nullptr);
    auto* pVars = dynamic_cast<cMaterialType_Terrain_Vars*>(pMat->GetVars());
    ASSERT_NE(pVars, nullptr) << c.msFile;
    EXPECT_FLOAT_EQ(pVars->mfValue, 0.05f) << c.msFile;
    EXPECT_EQ(pVars->mlValue, 0u) << c.msFile;
    EXPECT_NE(pMat->GetTexture(c.mSlot), nullptr) << c.msFile;
    // A cube map is no terrain slot.
    EXPECT_EQ(pMat->GetTexture(eMaterialTexture_CubeMap), nullptr) << c.msFile;
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) {
      const auto mode = static_cast<eMaterialRenderMode>(lMode);
      EXPECT_EQ(pMat->GetProgram(mode), nullptr) << c.msFile << " " << lMode;
      EXPECT_EQ(pMat->GetTextureInUnit(mode, 0), nullptr) << c.msFile << " " << lMode;
    }
    // The engine loaded the type's data, which defines no program set.
    EXPECT_TRUE(pMat->GetType()->IsDataLoaded()) << c.msFile;
    if (const ProgramComboManager* pManager = pMat->GetType()->GetProgramComboManager()) {
      for (int lSet = 0; lSet < kMaterialRenderModeNum; ++lSet) {
        const cProgramComboSet* pSet = pManager->GetProgramSet(lSet);
        ASSERT_NE(pSet, nullptr);
        EXPECT_TRUE(pSet->msVtxShader.empty()) << c.msFile << " " << lSet;
        EXPECT_TRUE(pSet->mvFlags.empty()) << c.msFile << " " << lSet;
      }
    }
    EXPECT_EQ(mpManager->CreateMaterial(c.msFile), pMat) << c.msFile;
    EXPECT_EQ(pMat->GetVars(), pVars) << c.msFile;
    mpManager->Destroy(pMat);
    mpManager->Destroy(pMat);
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// A decal file loads with the decal type: its variables object holds the file's values and the
// load defaults for the rest (a height scale of 0.1) and fill the compiled block, the file's blend
// mode is kept, and the normal map selects the full-buffer variant.
TEST_F(MaterialManagerTest, DecalFileLoadsWithItsVariablesBlendModeAndVariant) {
  WriteMaterial("splat.mat", R"(Type="decal" BlendMode="MulX2")",
                R"(<Diffuse File="stone.dds" /><NMap File="textures/stone_nrm.dds" />)",
                R"(<SpecificVariables><Var Name="DetailFadeStart" Value="2" /><Var Name="DetailWeight" Value="0.5" />)"
                R"(<Var Name="DetailUvMul" Value="3 6" /></SpecificVariables>)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("splat");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(pMat->GetType(), mpGraphics->GetMaterialType("decal"));
  EXPECT_NE(dynamic_cast<cMaterialType_Decal*>(pMat->GetType()), nullptr);
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_MulX2);
  auto* pVars = dynamic_cast<cMaterialType_Decal_Vars*>(pMat->GetVars());
  ASSERT_NE(pVars, nullptr);
  EXPECT_FLOAT_EQ(pVars->mfHeightMapScale, 0.1f);
  EXPECT_FLOAT_EQ(pVars->mfDetailFadeStart, 2);
  EXPECT_FLOAT_EQ(pVars->mfDetailFadeEnd, 10);
  EXPECT_FLOAT_EQ(pVars->mfDetailWeight, 0.5f);
  EXPECT_EQ(pVars->mvDetailUvMul, cVector2f(3, 6));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(cMaterialType_Decal::kD_UseNormalMapping | cMaterialType_Decal::kD_UseNormals |
                     cMaterialType_Decal::kD_UseFullBuffer));
  EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 1), pMat->GetTexture(eMaterialTexture_NMap));
  EXPECT_NE(pMat->GetTexture(eMaterialTexture_NMap), nullptr);
  // The compiled block: fade start, fade length, the detail scale, then the height scale.
  const float* pBlock = pVars->mvUniformBlock;
  EXPECT_FLOAT_EQ(pBlock[0], 2);
  EXPECT_FLOAT_EQ(pBlock[1], 8);
  EXPECT_FLOAT_EQ(pBlock[2], 3);
  EXPECT_FLOAT_EQ(pBlock[3], 6);
  EXPECT_FLOAT_EQ(pBlock[8], 0.1f);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// A water file loads with its type and multiplies whatever blend mode it names; the words it
// leaves out take the file defaults (no vertex waves, a small surface). Read again after the file
// changed, the same material follows the new words, its world reflection and per-object
// variants included.
TEST_F(MaterialManagerTest, WaterFileLoadsWithItsVariablesAndAReloadFollowsTheNewFile) {
  using W = cMaterialType_Water;
  WriteMaterial("lake.mat", R"(Type="water" BlendMode="Alpha")", "",
                R"(<SpecificVariables><Var Name="HasVertexWaves" Value="true" />)"
                R"(<Var Name="ReflectionFadeEnd" Value="30" /><Var Name="ReflectTerrain" Value="true" />)"
                R"(</SpecificVariables>)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("lake");
  ASSERT_NE(pMat, nullptr);
  EXPECT_NE(dynamic_cast<W*>(pMat->GetType()), nullptr);
  EXPECT_EQ(pMat->GetType(), mpGraphics->GetMaterialType("water"));
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_Mul);
  auto* pVars = dynamic_cast<cMaterialType_Water_Vars*>(pMat->GetVars());
  ASSERT_NE(pVars, nullptr);
  EXPECT_TRUE(pVars->mbHasVertexWaves);
  EXPECT_TRUE(pMat->mbReflectTerrain);
  EXPECT_FALSE(pMat->mbLargeSurface);
  EXPECT_FLOAT_EQ(pMat->mfReflectionFadeEnd, 30);
  EXPECT_TRUE(pMat->mbUseWorldReflection);
  EXPECT_TRUE(pMat->mbUseObjectVariantFlags);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), uint32_t(W::kZ_UseVertexWaves));
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(W::kW_UseReflectionFading | W::kW_UseVertexWaves | W::kW_UseFadeWhenShallow |
                     W::kW_UseRefraction));

  WriteMaterial("lake.mat", R"(Type="water")", "",
                R"(<SpecificVariables><Var Name="HasReflection" Value="false" />)"
                R"(<Var Name="LargeSurface" Value="true" /></SpecificVariables>)");
  EXPECT_TRUE(mpManager->ReloadMaterial(pMat, true));
  // The reload reads the file into the same material; its variables are made afresh.
  pVars = dynamic_cast<cMaterialType_Water_Vars*>(pMat->GetVars());
  ASSERT_NE(pVars, nullptr);
  EXPECT_FALSE(pVars->mbHasVertexWaves);
  EXPECT_FALSE(pVars->mbHasReflection);
  EXPECT_TRUE(pMat->mbLargeSurface);
  EXPECT_FALSE(pMat->mbReflectTerrain);
  EXPECT_FLOAT_EQ(pMat->mfReflectionFadeEnd, 0);
  EXPECT_FALSE(pMat->mbUseWorldReflection);
  EXPECT_FALSE(pMat->mbUseObjectVariantFlags);
  EXPECT_FALSE(pMat->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z]);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Z), 0u);
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(W::kW_UseFadeWhenShallow | W::kW_UseRefraction));
  EXPECT_EQ(pMat->GetBlendMode(), eMaterialBlendMode_Mul);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// A projected-UV file loads with its type: the file's variables and the load defaults for the
// rest, the frame built from its rotation, the compiled block, its textures standing in for the
// missing members of their group, and the variant its textures and detail mode select.
TEST_F(MaterialManagerTest, ProjectedUVFileLoadsWithItsVariablesFrameAndStandInTextures) {
  WriteMaterial("cliff.mat", R"(Type="projectedUV")",
                R"(<DiffuseTop File="stone.dds" /><NMapSide File="textures/stone_nrm.dds" />)",
                R"(<SpecificVariables><Var Name="TextureUVScaleTop" Value="8" />)"
                R"(<Var Name="DetailTextureActive" Value="true" /><Var Name="DetailBlendMode" Value="Darken" />)"
                R"(<Var Name="PlanarUVRotation" Value="0 90 0" /></SpecificVariables>)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("cliff");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(pMat->GetType(), mpGraphics->GetMaterialType("projectedUV"));
  EXPECT_NE(dynamic_cast<cMaterialType_ProjectedUV*>(pMat->GetType()), nullptr);
  auto* pVars = dynamic_cast<cMaterialType_ProjectedUV_Vars*>(pMat->GetVars());
  ASSERT_NE(pVars, nullptr);
  EXPECT_FLOAT_EQ(pVars->mfTextureUVScaleTop, 8);
  EXPECT_FLOAT_EQ(pVars->mfTextureUVScaleSide, 4);
  EXPECT_TRUE(pVars->mbDetailTextureActive);
  EXPECT_EQ(pVars->msDetailBlendMode, "Darken");
  // A quarter turn about y: the frame's x axis goes to -z.
  const cVector3f vX = cMath::MatrixMul(pVars->m_mtxProjection, cVector3f(1, 0, 0));
  const cVector3f vExpected = cMath::MatrixMul(cMath::MatrixRotateY(cMath::ToRad(90)), cVector3f(1, 0, 0));
  EXPECT_NEAR(vX.x, 0, 1e-5f);
  EXPECT_NEAR(vX.z, vExpected.z, 1e-5f);
  EXPECT_NEAR(std::fabs(vX.z), 1, 1e-5f);
  EXPECT_FLOAT_EQ(pVars->mvUniformBlock[4], 0.25f);
  EXPECT_FLOAT_EQ(pVars->mvUniformBlock[5], 0.125f);
  iTexture* pTop = pMat->GetTexture(eMaterialTexture_DiffuseTop);
  iTexture* pNormals = pMat->GetTexture(eMaterialTexture_NMapSide);
  ASSERT_NE(pTop, nullptr);
  ASSERT_NE(pNormals, nullptr);
  for (int lUnit = 0; lUnit < 3; ++lUnit) {
    EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, lUnit), pTop) << lUnit;
    EXPECT_EQ(pMat->GetTextureInUnit(eMaterialRenderMode_Diffuse, 3 + lUnit), pNormals) << lUnit;
  }
  using T = cMaterialType_ProjectedUV;
  EXPECT_EQ(pMat->GetVariantFlags(eMaterialRenderMode_Diffuse),
            uint32_t(T::kP_UseNormalMapping | T::kP_UseDiffuseMap | T::kP_UseDetail | T::kP_DetailBlend_Darken));
  EXPECT_EQ(pMat->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse], 32);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// Colour units load as sRGB and the others as plain data; a cube map loads at full scale
// whatever the level, and so does the flat map that stands in for normal maps switched off,
// which is no colour either.
TEST_F(MaterialManagerTest, ColourUnitsLoadAsSrgbAndCubeMapsAndStandInNormalMapsAtFullScale) {
  for (const char* sName : {"core_nmap.dds", "glow.dds", "mask.dds", "env.dds", "bump.dds"})
    WriteDDS(mFolder.Path(tString("data/textures/") + sName));
  WriteMaterial("lit.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="stone.dds" /><NMap File="textures/stone_nrm.dds" />
                   <Illumination File="textures/glow.dds" /><Alpha File="textures/mask.dds" />
                   <CubeMap File="textures/env.dds" Type="cube" />)");
  WriteMaterial("bumpy.mat", R"(Type="SolidDiffuse")", R"(<NMap File="textures/bump.dds" />)");
  Start();
  mpManager->SetTextureSizeDownScaleLevel(2);
  cMaterial* pLit = mpManager->CreateMaterial("lit");
  ASSERT_NE(pLit, nullptr);
  const struct {
    eMaterialTexture mSlot;
    bool mbSRGB;
    int mlLevel;
  } vCases[] = {
      {eMaterialTexture_Diffuse, true, 2},      {eMaterialTexture_NMap, false, 2},
      {eMaterialTexture_Illumination, true, 2}, {eMaterialTexture_Alpha, false, 2},
      {eMaterialTexture_CubeMap, false, 0},
  };
  for (const auto& c : vCases) {
    iTexture* pTexture = pLit->GetTexture(c.mSlot);
    ASSERT_NE(pTexture, nullptr) << cMaterialManager::GetTextureUnitName(c.mSlot);
    EXPECT_EQ(pTexture->GetCreationFlag(), c.mbSRGB) << cMaterialManager::GetTextureUnitName(c.mSlot);
    EXPECT_EQ(pTexture->GetSizeDownScaleLevel(), c.mlLevel) << cMaterialManager::GetTextureUnitName(c.mSlot);
  }
  EXPECT_EQ(pLit->GetTexture(eMaterialTexture_CubeMap)->GetType(), eTextureType_CubeMap);

  mpManager->SetDisableNormalMaps(true);
  cMaterial* pBumpy = mpManager->CreateMaterial("bumpy");
  ASSERT_NE(pBumpy, nullptr);
  iTexture* pFlat = pBumpy->GetTexture(eMaterialTexture_NMap);
  ASSERT_NE(pFlat, nullptr);
  EXPECT_EQ(cString::GetFileName(cString::To8Char(pFlat->GetFullPath())), "core_nmap.dds");
  EXPECT_FALSE(pFlat->GetCreationFlag());
  EXPECT_EQ(pFlat->GetSizeDownScaleLevel(), 0);
  EXPECT_EQ(pFlat->GetType(), eTextureType_2D);
  EXPECT_TRUE(pFlat->GetUseMipMaps());
  mpManager->Destroy(pLit);
  mpManager->Destroy(pBumpy);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

// The filter and anisotropy in force when a material loads reach its textures; a device
// without anisotropic filtering keeps the degree at 1 whatever is asked.
TEST_F(MaterialManagerTest, TexturesTakeTheSettingsInForceAndAnisotropyNeedsTheDevice) {
  WriteMaterial("a.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  WriteMaterial("b.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="textures/sky.dds" />)");
  Start();
  mpManager->SetTextureFilter(eTextureFilter_Bilinear);
  mpManager->SetTextureAnisotropy(8.0f);
  cMaterial* pA = mpManager->CreateMaterial("a");
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(pA->GetTexture(eMaterialTexture_Diffuse)->GetFilter(), eTextureFilter_Bilinear);
  EXPECT_EQ(pA->GetTexture(eMaterialTexture_Diffuse)->GetAnisotropyDegree(), 8.0f);
  mpManager->Destroy(pA);

  mpManager->SetTextureAnisotropy(1.0f);
  mDevice.mbAnisotropic = false;
  mpManager->SetTextureAnisotropy(4.0f);
  EXPECT_EQ(mpManager->GetTextureAnisotropy(), 1.0f);
  cMaterial* pB = mpManager->CreateMaterial("b");
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pB->GetTexture(eMaterialTexture_Diffuse)->GetAnisotropyDegree(), 1.0f);
  mpManager->Destroy(pB);
}

// Every word of the file's tables in some letter case, the words nobody knows falling back, and
// the unit kinds reaching the device as the words ask; a 3D texture keeps the level.
TEST_F(MaterialManagerTest, EveryWordOfTheTablesAndEveryUnitKindLoads) {
  const struct {
    const char* msWord;
    eMaterialBlendMode mMode;
    const char* msName;
  } vBlends[] = {
      {"NONE", eMaterialBlendMode_None, "None"},
      {"add", eMaterialBlendMode_Add, "Add"},
      {"Mul", eMaterialBlendMode_Mul, "Mul"},
      {"MulX2", eMaterialBlendMode_MulX2, "Mulx2"},
      {"alpha", eMaterialBlendMode_Alpha, "Alpha"},
      {"PremulAlpha", eMaterialBlendMode_PremulAlpha, "PremulAlpha"},
      {"modulate", eMaterialBlendMode_Modulate, "Modulate"},
      {"ModulateADD", eMaterialBlendMode_ModulateAdd, "ModulateAdd"},
  };
  for (const auto& c : vBlends) {
    EXPECT_EQ(cMaterialManager::GetBlendMode(c.msWord), c.mMode) << c.msWord;
    EXPECT_EQ(cMaterialManager::BlendModeToString(c.mMode), c.msName);
    EXPECT_EQ(cMaterialManager::GetBlendMode(c.msName), c.mMode) << c.msName;
  }
  EXPECT_EQ(cMaterialManager::BlendModeToString(static_cast<eMaterialBlendMode>(-1)), "");
  const std::pair<const char*, eTextureWrap> vWraps[] = {
      {"REPEAT", eTextureWrap_Repeat},     {"clamp", eTextureWrap_Clamp},
      {"ClampToEdge", eTextureWrap_ClampToEdge}, {"clamptoborder", eTextureWrap_ClampToBorder},
      {"", eTextureWrap_Repeat},           {"mirror", eTextureWrap_Repeat}};
  for (const auto& [sWord, wrap] : vWraps) EXPECT_EQ(cMaterialManager::GetTextureWrap(sWord), wrap) << sWord;
  const std::pair<const char*, eTextureAnimMode> vAnims[] = {{"None", eTextureAnimMode_None},
                                                             {"LOOP", eTextureAnimMode_Loop},
                                                             {"oscillate", eTextureAnimMode_Oscillate},
                                                             {"bounce", eTextureAnimMode_None}};
  for (const auto& [sWord, mode] : vAnims) EXPECT_EQ(cMaterialManager::GetTextureAnimMode(sWord), mode) << sWord;
  const std::pair<const char*, eTextureType> vTypes[] = {{"1D", eTextureType_1D},      {"2d", eTextureType_2D},
                                                         {"3D", eTextureType_3D},      {"cube", eTextureType_CubeMap},
                                                         {"RECT", eTextureType_CubeMap}, {"4d", eTextureType_2D}};
  for (const auto& [sWord, type] : vTypes) EXPECT_EQ(cMaterialManager::GetTextureType(sWord), type) << sWord;
  const std::pair<const char*, eMaterialUvAnimation> vUvTypes[] = {{"TRANSLATE", eMaterialUvAnimation_Translate},
                                                                   {"sin", eMaterialUvAnimation_Sin},
                                                                   {"Rotate", eMaterialUvAnimation_Rotate}};
  for (const auto& [sWord, type] : vUvTypes) EXPECT_EQ(cMaterialManager::GetUvAnimationType(sWord), type) << sWord;
  const std::pair<const char*, eMaterialAnimationAxis> vAxes[] = {
      {"X", eMaterialAnimationAxis_X}, {"y", eMaterialAnimationAxis_Y}, {"Z", eMaterialAnimationAxis_Z}};
  for (const auto& [sWord, axis] : vAxes) EXPECT_EQ(cMaterialManager::GetUvAnimationAxis(sWord), axis) << sWord;

  WriteMaterial("kinds.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="stone.dds" Type="1d" /><NMap File="textures/stone_nrm.dds" Type="3D" />
                   <Specular File="textures/sky.dds" Type="Rect" Wrap="ClampToEdge" />)");
  Start();
  mpManager->SetTextureSizeDownScaleLevel(1);
  mDevice.mvTypes.clear();
  cMaterial* pMat = mpManager->CreateMaterial("kinds");
  ASSERT_NE(pMat, nullptr);
  EXPECT_EQ(mDevice.mvTypes,
            (std::vector<eTextureType>{eTextureType_1D, eTextureType_3D, eTextureType_CubeMap}));
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Diffuse)->GetSizeDownScaleLevel(), 1);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_NMap)->GetSizeDownScaleLevel(), 1);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Specular)->GetSizeDownScaleLevel(), 0);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Specular)->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Specular)->GetWrapT(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(pMat->GetTexture(eMaterialTexture_Specular)->GetWrapR(), eTextureWrap_ClampToEdge);
  EXPECT_TRUE(pMat->GetTexture(eMaterialTexture_Specular)->GetCreationFlag());
  mpManager->Destroy(pMat);
}

// An empty name asks for nothing; reloads that fail each way keep the material alive and
// registered, and a forced reload of every material where all fail reports none done.
TEST_F(MaterialManagerTest, AnEmptyNameGivesNullAndFailedReloadsKeepTheMaterial) {
  WriteMaterial("r.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  {
    test::cLogCapture log;
    EXPECT_EQ(mpManager->CreateMaterial(""), nullptr);
    EXPECT_EQ(log.CountContaining("material"), 0);
  }
  cMaterial* pMat = mpManager->CreateMaterial("r");
  ASSERT_NE(pMat, nullptr);
  const struct {
    const char* msFile;
    const char* msMessage;
  } vCases[] = {
      {R"(<M><Main Type="SolidDiffuse" /></M>)", "ERROR: TextureUnits child not found.\n"},
      {R"(<M><Main Type="SolidDiffuse" /><TextureUnits><Diffuse File="gone.dds" /></TextureUnits></M>)", nullptr},
      {R"(<M><TextureUnits /></M>)", "ERROR: Main child not found.\n"},
      {R"(<M><Main Type="" /><TextureUnits /></M>)", "ERROR: Type not found.\n"},
  };
  for (const auto& c : vCases) {
    mFolder.Write("data/materials/r.mat", c.msFile);
    test::cLogCapture log;
    EXPECT_FALSE(mpManager->ReloadChangedMaterials(true)) << c.msFile;
    if (c.msMessage) {
      EXPECT_EQ(log.Count(c.msMessage), 1) << c.msFile;
    }
    EXPECT_EQ(mpManager->GetResourceNum(), 1u);
    EXPECT_EQ(mpManager->CreateMaterial("r"), pMat);
    mpManager->Destroy(pMat);
  }
  WriteMaterial("r.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Back")", R"(<Diffuse File="stone.dds" />)");
  EXPECT_TRUE(mpManager->ReloadChangedMaterials(true));
  EXPECT_EQ(pMat->GetPhysicsMaterial(), "Back");
  EXPECT_NE(pMat->GetTexture(eMaterialTexture_Diffuse), nullptr);
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpResources->GetTextureManager()->GetResourceNum(), 0u);
}

// With shaders at hand the programs are made over frames, one a call, in the order the materials
// were loaded: the second waits until the first has all of its own, and the call that finds the
// first complete makes none and lets it go.
TEST_F(MaterialManagerTest, StreamingMakesOneProgramACallMaterialByMaterial) {
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_gbuffer_solid_frag.vksl",
                            "deferred_illumination_solid_frag.vksl"})
    mFolder.Write(std::string("data/shaders/") + sFile, "x\n");
  WriteMaterial("first.mat", R"(Type="SolidDiffuse")", "");
  // The alpha map gives the second material masks of its own in every mode, so no program of the
  // first serves it.
  WriteMaterial("second.mat", R"(Type="SolidDiffuse")", R"(<Alpha File="stone.dds" />)");
  Start();
  cMaterial* pFirst = mpManager->CreateMaterial("first");
  cMaterial* pSecond = mpManager->CreateMaterial("second");
  ASSERT_TRUE(pFirst && pSecond);
  ASSERT_EQ(mpManager->GetPendingMaterialNum(), 2u);
  std::vector<int> vMade;
  std::vector<size_t> vPending;
  for (int i = 0; i < 20 && mpManager->GetPendingMaterialNum() > 0; ++i) {
    const int lBefore = mDevice.mlLivePrograms;
    mpManager->UpdateStreaming(0);
    vMade.push_back(mDevice.mlLivePrograms - lBefore);
    vPending.push_back(mpManager->GetPendingMaterialNum());
  }
  // Each material has programs for the two depth modes, the geometry and the illumination mode.
  EXPECT_EQ(vMade, (std::vector<int>{1, 1, 1, 1, 0, 1, 1, 1, 1, 0}));
  EXPECT_EQ(vPending, (std::vector<size_t>{2, 2, 2, 2, 1, 1, 1, 1, 1, 0}));
  // Nothing is left to make: drawing asks for no new program.
  const int lMade = mDevice.mlLivePrograms;
  for (cMaterial* pMat : {pFirst, pSecond})
    for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse})
      EXPECT_NE(pMat->GetProgram(mode), nullptr);
  EXPECT_EQ(mDevice.mlLivePrograms, lMade);
  mpManager->Destroy(pFirst);
  mpManager->Destroy(pSecond);
}

// A setting given its current value again reaches no texture (a texture set apart keeps its own);
// a loaded material answers its physics name as loaded, whatever its file says since; documents
// handed over ahead of time are told apart by their paths.
TEST_F(MaterialManagerTest, UnchangedSettingsTouchNothingAndLoadedNamesAndDocumentsAreTheirOwn) {
  WriteMaterial("a.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Wood")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("a");
  ASSERT_NE(pMat, nullptr);
  iTexture* pTexture = pMat->GetTexture(eMaterialTexture_Diffuse);
  ASSERT_NE(pTexture, nullptr);
  pTexture->SetFilter(eTextureFilter_Nearest);
  pTexture->SetAnisotropyDegree(2.0f);
  mpManager->SetTextureFilter(eTextureFilter_Trilinear);
  mpManager->SetTextureAnisotropy(1.0f);
  EXPECT_EQ(pTexture->GetFilter(), eTextureFilter_Nearest);
  EXPECT_EQ(pTexture->GetAnisotropyDegree(), 2.0f);
  mpManager->SetTextureFilter(eTextureFilter_Bilinear);
  mpManager->SetTextureAnisotropy(4.0f);
  EXPECT_EQ(pTexture->GetFilter(), eTextureFilter_Bilinear);
  EXPECT_EQ(pTexture->GetAnisotropyDegree(), 4.0f);

  WriteMaterial("a.mat", R"(Type="SolidDiffuse" PhysicsMaterial="Glass")", R"(<Diffuse File="stone.dds" />)");
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("a"), "Wood");
  mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetMaterialPhysicsName("a"), "Glass");

  const tWString sFirst = mFolder.Path("data/materials/one.mat");
  const tWString sSecond = mFolder.Path("data/materials/two.mat");
  iXmlDocument* pOne = mpResources->CreateXmlDocument("");
  iXmlDocument* pTwo = mpResources->CreateXmlDocument("");
  ASSERT_TRUE(pOne && pTwo);
  pOne->SetPath(sFirst);
  pTwo->SetPath(sSecond);
  mpManager->AddPreloadedDocument(pOne);
  mpManager->AddPreloadedDocument(pTwo);
  mpManager->AddPreloadedDocument(nullptr);
  EXPECT_EQ(mpManager->FindPreloadedDocument(sSecond), pTwo);
  EXPECT_EQ(mpManager->FindPreloadedDocument(sFirst), pOne);
  EXPECT_EQ(mpManager->FindPreloadedDocument(mFolder.Path("data/materials/three.mat")), nullptr);
  // The manager deletes what it was handed at teardown.
}

// A UV animation naming no speed stands still, and a sine naming no amplitude does not move:
// both default to 0. One naming its speed moves along its axis, so the file was read.
TEST_F(MaterialManagerTest, UvAnimationsWithoutSpeedOrAmplitudeStandStill) {
  WriteMaterial("still.mat", R"(Type="SolidDiffuse")", "",
                R"(<UvAnimations><A Type="Translate" Axis="X" /><B Type="Sin" Axis="Y" Speed="3" />
                   <C Type="Translate" Axis="Z" Speed="0.5" /></UvAnimations>)");
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("still");
  ASSERT_NE(pMat, nullptr);
  ASSERT_EQ(pMat->GetUvAnimationNum(), 3);
  pMat->UpdateUvAnimation(2.0f);
  const cVector3f vOrigin = cMath::MatrixMul(pMat->GetUvMatrix(), cVector3f(0, 0, 0));
  EXPECT_NEAR(vOrigin.x, 0.0f, 1e-6f);
  EXPECT_NEAR(vOrigin.y, 0.0f, 1e-6f);
  EXPECT_NEAR(vOrigin.z, 0.5f * 2.0f, 1e-6f);
  mpManager->Destroy(pMat);
}

// A reload reads the file's UV animations in place of those read before: the same file scrolls
// as fast as it did, and a file that names none any more stands still.
// A swaying file read again without sway, of its own type or the other one, asks for per-object
// variants and force fields no more, as a fresh load of the plain file does not.
TEST_F(MaterialManagerTest, AReloadWithoutSwayStopsAskingForObjectVariantsAndForceFields) {
  const std::string sSway = R"(<SpecificVariables><Var Name="SwayActive" Value="true" /></SpecificVariables>)";
  const struct {
    const char* msSwaying;
    const char* msPlain;
  } vCases[] = {
      {"SolidDiffuse", "SolidDiffuse"},
      {"Translucent", "SolidDiffuse"},
      {"SolidDiffuse", "Translucent"},
  };
  WriteMaterial("plain_solid.mat", R"(Type="SolidDiffuse")", "");
  WriteMaterial("plain_glass.mat", R"(Type="Translucent")", "");
  for (int i = 0; i < 3; ++i)
    WriteMaterial("reed" + std::to_string(i) + ".mat", std::string("Type=\"") + vCases[i].msSwaying + "\"", "",
                  sSway);
  Start();
  for (int i = 0; i < 3; ++i) {
    const auto& c = vCases[i];
    SCOPED_TRACE(std::string(c.msSwaying) + " to " + c.msPlain);
    const std::string sName = "reed" + std::to_string(i);
    cMaterial* pMat = mpManager->CreateMaterial(sName);
    ASSERT_NE(pMat, nullptr);
    ASSERT_TRUE(pMat->mbUseObjectVariantFlags);
    ASSERT_TRUE(pMat->mbAffectedByForceFields);

    WriteMaterial(sName + ".mat", std::string("Type=\"") + c.msPlain + "\"", "");
    ASSERT_TRUE(mpManager->ReloadMaterial(pMat, true));
    cMaterial* pFresh = mpManager->CreateMaterial(std::string(c.msPlain) == "SolidDiffuse" ? "plain_solid" : "plain_glass");
    ASSERT_NE(pFresh, nullptr);
    EXPECT_FALSE(pFresh->mbUseObjectVariantFlags);
    EXPECT_FALSE(pFresh->mbAffectedByForceFields);
    EXPECT_FALSE(pMat->mbUseObjectVariantFlags);
    EXPECT_FALSE(pMat->mbAffectedByForceFields);
    mpManager->Destroy(pFresh);
    mpManager->Destroy(pMat);
  }
}

// A translucent file reloaded as a solid draws as a fresh solid does: nothing the translucent type
// set (refraction, the environment map, the renderer's textures, light level, depth of field)
// is left over.
TEST_F(MaterialManagerTest, AReloadAsASolidKeepsNoneOfTheTranslucentSettings) {
  const struct {
    const char* msName;
    const char* msMain;
    const char* msUnits;
    const char* msVars;
  } vCases[] = {
      {"refracting", R"(Type="Translucent")", "",
       R"(<Var Name="Refraction" Value="true" /><Var Name="RefractionScale" Value="0.5" />)"
       R"(<Var Name="AffectedByLightLevel" Value="true" /><Var Name="AffectedByDepthOfField" Value="false" />)"},
      {"mirroring", R"(Type="Translucent")", R"(<CubeMap File="textures/sky.dds" Type="cube" />)",
       R"(<Var Name="SoftParticleActive" Value="true" />)"},
      {"halo", R"(Type="Translucent" DepthTest="false")", "", ""},
  };
  const std::string sSolid = R"(Type="SolidDiffuse")";
  WriteMaterial("fresh_solid.mat", sSolid, R"(<CubeMap File="textures/sky.dds" Type="cube" />)");
  for (const auto& c : vCases)
    WriteMaterial(std::string(c.msName) + ".mat", c.msMain, c.msUnits,
                  std::string("<SpecificVariables>") + c.msVars + "</SpecificVariables>");
  Start();
  cMaterial* pFresh = mpManager->CreateMaterial("fresh_solid");
  ASSERT_NE(pFresh, nullptr);
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    cMaterial* pMat = mpManager->CreateMaterial(c.msName);
    ASSERT_NE(pMat, nullptr);
    // The translucent file took hold first.
    ASSERT_TRUE(pMat->mbRefraction || pMat->mbUseEnvMap || pMat->mbUseRendererTextures);
    ASSERT_TRUE(pMat->mbUseRendererTextures);

    WriteMaterial(std::string(c.msName) + ".mat", sSolid, R"(<CubeMap File="textures/sky.dds" Type="cube" />)");
    ASSERT_TRUE(mpManager->ReloadMaterial(pMat, true));
    EXPECT_EQ(pMat->mbRefraction, pFresh->mbRefraction);
    EXPECT_FALSE(pMat->mbRefraction);
    EXPECT_EQ(pMat->mbUseEnvMap, pFresh->mbUseEnvMap);
    EXPECT_EQ(pMat->mbUseRendererTextures, pFresh->mbUseRendererTextures);
    EXPECT_FALSE(pMat->mbUseRendererTextures);
    EXPECT_EQ(pMat->mbAffectedByLightLevel, pFresh->mbAffectedByLightLevel);
    EXPECT_EQ(pMat->mbAffectedByDepthOfField, pFresh->mbAffectedByDepthOfField);
    EXPECT_TRUE(pMat->mbAffectedByDepthOfField);
    for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode)
      EXPECT_EQ(pMat->mlMaterialSpecificDataSize[lMode], pFresh->mlMaterialSpecificDataSize[lMode]) << lMode;
    mpManager->Destroy(pMat);
  }
  mpManager->Destroy(pFresh);
}

TEST_F(MaterialManagerTest, AReloadReadsTheUvAnimationsInPlaceOfTheEarlierOnes) {
  const std::string sScroll = R"(<UvAnimations><A Type="Translate" Axis="X" Speed="0.25" /></UvAnimations>)";
  WriteMaterial("scroll.mat", R"(Type="SolidDiffuse")", "", sScroll);
  Start();
  cMaterial* pMat = mpManager->CreateMaterial("scroll");
  ASSERT_NE(pMat, nullptr);
  ASSERT_EQ(pMat->GetUvAnimationNum(), 1);
  ASSERT_TRUE(mpManager->ReloadMaterial(pMat, true));
  EXPECT_EQ(pMat->GetUvAnimationNum(), 1);
  pMat->UpdateUvAnimation(2.0f);
  // Translate by speed x time along the axis: 0.25 x 2.
  EXPECT_NEAR(cMath::MatrixMul(pMat->GetUvMatrix(), cVector3f(0, 0, 0)).x, 0.5f, 1e-6f);

  WriteMaterial("scroll.mat", R"(Type="SolidDiffuse")", "");
  ASSERT_TRUE(mpManager->ReloadMaterial(pMat, true));
  EXPECT_EQ(pMat->GetUvAnimationNum(), 0);
  EXPECT_FALSE(pMat->HasUvAnimation());
  const cVector3f vOrigin = cMath::MatrixMul(pMat->GetUvMatrix(), cVector3f(0, 0, 0));
  EXPECT_EQ(vOrigin, cVector3f(0, 0, 0));
  mpManager->Destroy(pMat);
}

// Reloading every material answers true when any one of them reloaded, and false only when all
// failed; a material that failed stays loaded beside the one that reloaded.
TEST_F(MaterialManagerTest, ReloadingEveryMaterialIsTrueWhenAnyOneReloads) {
  WriteMaterial("good.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  WriteMaterial("bad.mat", R"(Type="SolidDiffuse")", R"(<Diffuse File="stone.dds" />)");
  Start();
  cMaterial* pGood = mpManager->CreateMaterial("good");
  cMaterial* pBad = mpManager->CreateMaterial("bad");
  ASSERT_TRUE(pGood && pBad);
  WriteMaterial("bad.mat", R"(Type="Nothing")", "");
  {
    test::cLogCapture log;
    EXPECT_TRUE(mpManager->ReloadChangedMaterials(true));
    EXPECT_EQ(log.Count("ERROR: Invalid material type 'Nothing'!\n"), 1);
  }
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);
  WriteMaterial("good.mat", R"(Type="")", "");
  {
    test::cLogCapture log;
    EXPECT_FALSE(mpManager->ReloadChangedMaterials(true));
    EXPECT_EQ(log.Count("ERROR: Type not found.\n"), 1);
  }
  EXPECT_EQ(mpManager->CreateMaterial("good"), pGood);
  EXPECT_EQ(mpManager->CreateMaterial("bad"), pBad);
  for (cMaterial* pMat : {pGood, pGood, pBad, pBad}) mpManager->Destroy(pMat);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

// A new filter or anisotropy reaches every slot texture of every loaded material, those forcing
// full scale included, not only the first slot or the first material.
TEST_F(MaterialManagerTest, NewFilterAndAnisotropyReachEverySlotOfEveryMaterial) {
  WriteMaterial("one.mat", R"(Type="SolidDiffuse")",
                R"(<Diffuse File="stone.dds" /><NMap File="textures/stone_nrm.dds" />)");
  WriteMaterial("two.mat", R"(Type="SolidDiffuse" ForceFullScaleTextures="true")",
                R"(<Diffuse File="flame01.dds" /><Specular File="textures/sky.dds" />)");
  Start();
  cMaterial* pOne = mpManager->CreateMaterial("one");
  cMaterial* pTwo = mpManager->CreateMaterial("two");
  ASSERT_TRUE(pOne && pTwo);
  const std::pair<cMaterial*, eMaterialTexture> vSlots[] = {{pOne, eMaterialTexture_Diffuse},
                                                            {pOne, eMaterialTexture_NMap},
                                                            {pTwo, eMaterialTexture_Diffuse},
                                                            {pTwo, eMaterialTexture_Specular}};
  mpManager->SetTextureFilter(eTextureFilter_Bilinear);
  mpManager->SetTextureAnisotropy(2.0f);
  EXPECT_EQ(mpManager->GetTextureFilter(), eTextureFilter_Bilinear);
  EXPECT_EQ(mpManager->GetTextureAnisotropy(), 2.0f);
  for (const auto& [pMat, slot] : vSlots) {
    SCOPED_TRACE(pMat->GetName() + " " + cMaterialManager::GetTextureUnitName(slot));
    iTexture* pTexture = pMat->GetTexture(slot);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetFilter(), eTextureFilter_Bilinear);
    EXPECT_EQ(pTexture->GetAnisotropyDegree(), 2.0f);
  }
  mpManager->Destroy(pOne);
  mpManager->Destroy(pTwo);
}

}  // namespace
}  // namespace vyke
