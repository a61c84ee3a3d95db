/*
 * Drives the manager that builds GPU program variants from a set's files, its flag table and a bit
 * mask, with a fake shader device in place of a real one. The fixture writes tiny shader sources
 * that print the name of each variable they find defined, so a shader's text shows which flags
 * reached its stage. User counts on shaders and the device's live program count show who holds
 * what, and the captured log shows which failures were reported. Tests fill a set first, then
 * generate variants, then release them one by one or with DestroyAll. The last tests need no
 * manager: they pin the contents of the shared flag tables, the mask constants built on them and
 * two colour tables.
 */
#include "engine/graphics/ProgramComboManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LightInstanceData.h"
#include "engine/graphics/MaterialType_Decal.h"
#include "engine/graphics/MaterialType_ProjectedUV.h"
#include "engine/graphics/MaterialType_SolidDiffuse.h"
#include "engine/graphics/MaterialType_Translucent.h"
#include "engine/graphics/MaterialType_Water.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/UndergrowthDrawList.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cFakeProgram;
using test::cFakeShader;

// Entry i answers to bit i of a variant's mask, and the second field says which stages see it: 1
// vertex, 2 fragment, 3 both. So mask 1 turns on "VtxFlag" in the vertex shader alone, mask 2
// "FragFlag" in the fragment shader alone, and mask 4 "Both" in the two of them.
const cProgramComboFlag kvFlags[] = {{"VtxFlag", 1, 0}, {"FragFlag", 2, 0}, {"Both", 3, 0}};

// Set 0 is ready for use in each test, and sets 1 to 3 are free for the test to define. GoogleTest
// builds a new fixture for every test, so caches, user counts and live programs start from nothing
// each time.
class ProgramComboManagerTest : public ::testing::Test {
 protected:
  // The sources are written before the folder is added as a resource folder, and the set is
  // defined last. Defining a set loads nothing visible to the tests: shaders are built when a
  // variant is first asked for.
  void SetUp() override {
    // Each block leaves its "+Name" line only when that variable is defined, and the directive
    // lines vanish. With "FragFlag" alone, f.vksl becomes "F\n+FragFlag\n". A flag that reached
    // the wrong stage would therefore show up as an extra line.
    const char* sBody = "@ifdef VtxFlag\n+VtxFlag\n@endif\n@ifdef FragFlag\n+FragFlag\n@endif\n@ifdef Both\n+Both\n@endif\n";
    mFolder.Write("v.vksl", tString("V\n") + sBody);
    mFolder.Write("f.vksl", tString("F\n") + sBody);
    // Prints the value of the variable and not just its presence, which is what tells a set's
    // define from a flag of the same name. The line break ends the reference and is swallowed with
    // it, so a value of 7 gives "F7" without a newline.
    mFolder.Write("define_f.vksl", "F$FragFlag\n");
    // Loads like any other fragment shader, but a program containing it is expected not to link.
    // That separates the link failure path from the one of a file that cannot be loaded.
    mFolder.Write("nolink_f.vksl", "NOLINK\n");
    mFolder.Write("c.vksl", "C\n@ifdef Tess\n+Tess\n@endif\n");
    mFolder.Write("e.vksl", "E\n@ifdef Tess\n+Tess\n@endif\n");
    // Asks only about the flags at index 31 and 32, the two sides of the limit set by a 32-bit
    // mask.
    mFolder.Write("many_v.vksl", "M\n@ifdef F31\n+F31\n@endif\n@ifdef F32\n+F32\n@endif\n");
    // Reports four of the deferred light flags, at bits 1, 4, 6 and 12. Flags outside these four
    // can be set without changing the text.
    const char* sLightBody =
        "@ifdef UseSpecular\n+UseSpecular\n@endif\n@ifdef UseShadowMap\n+UseShadowMap\n@endif\n"
        "@ifdef UseTranslucency\n+UseTranslucency\n@endif\n@ifdef BoxMask\n+BoxMask\n@endif\n";
    mFolder.Write("base_v.vksl", tString("BASE\n") + sLightBody);
    mFolder.Write("light_v.vksl", tString("LIGHT\n") + sLightBody);
    mFolder.Write("light_f.vksl", tString("LF\n") + sLightBody);
    mResources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mResources.AddResourceDir(mFolder.Path(), false);
    mManager.SetupProgramSet(0, "Test", "v.vksl", "f.vksl", kvFlags, 3, nullptr);
  }

  // The cast holds because the shaders in these tests are created by the fake device, whose shader
  // class keeps the preprocessed source in msText.
  static const tString& Text(iGpuShader* apShader) { return static_cast<cFakeShader*>(apShader)->msText; }

  // The order of these members matters. Each is constructed from the addresses of ones above it,
  // and destruction runs the other way: the manager releases its programs and shaders while the
  // graphics object, the resources and the device still exist, and the folder goes last.
  test::cTempFolder mFolder;
  test::cFakeShaderDevice mDevice;
  cResources mResources{nullptr, &mDevice};
  cGraphics mGraphics{&mDevice, nullptr};
  ProgramComboManager mManager{"Mgr", &mGraphics, &mResources, 4};
};

// A variant's name is the manager's name, the set's name and the name of each set flag in bit
// order, joined by underscores.
TEST_F(ProgramComboManagerTest, NamesListTheSetFlagsOfTheMask) {
  // An empty manager name still gets its separator, hence the leading underscore in the expected
  // names. Mask 5 is bits 0 and 2, which pick "UseColorGrading" and "UseBloom" and skip
  // "UseBlendGrading" at bit 1.
  ProgramComboManager toneMapping("", &mGraphics, &mResources, 1);
  toneMapping.SetupProgramSet(0, "ToneMapping", "v.vksl", "f.vksl", gvToneMappingFlags,
                              static_cast<int>(std::size(gvToneMappingFlags)), nullptr);
  EXPECT_EQ(toneMapping.GetGeneratedProgramName(0, 5), "_ToneMapping_UseColorGrading_UseBloom");
  EXPECT_EQ(toneMapping.GetGeneratedProgramName(0, 0), "_ToneMapping");

  // A table ended early leaves empty flags: their bits add a bare "_" and no variable.
  const cProgramComboFlag vShort[] = {{"A", 2, 0}, {"", 0, 0}, {"Ignored", 2, 0}};
  // The count is 3, so the set keeps three flags, but copying stops at the empty entry and the
  // third stays empty too. Mask 7 then adds "_A" for bit 0 and a bare "_" for each of bits 1 and
  // 2, giving "Mgr_Short_A__".
  mManager.SetupProgramSet(1, "Short", "v.vksl", "f.vksl", vShort, 3, nullptr);
  EXPECT_EQ(mManager.GetGeneratedProgramName(1, 7), "Mgr_Short_A__");
  // The empty element's bit reaches no shader: the variant with it shares both of the other's.
  iGpuProgram* pWith = mManager.GenerateProgram(1, 3);
  // Masks 3 and 1 differ only in the empty flag's bit. The programs are cached by the full mask
  // and so are two objects, while the shaders are cached by the bits that concern their stage and
  // so are the same.
  iGpuProgram* pWithout = mManager.GenerateProgram(1, 1);
  ASSERT_TRUE(pWith && pWithout);
  EXPECT_NE(pWith, pWithout);
  EXPECT_EQ(pWith->GetShader(eGpuShaderType_Vertex), pWithout->GetShader(eGpuShaderType_Vertex));
  EXPECT_EQ(pWith->GetShader(eGpuShaderType_Fragment), pWithout->GetShader(eGpuShaderType_Fragment));
  EXPECT_EQ(pWith->GetShader(eGpuShaderType_Fragment)->GetUserCount(), 1u);  // loaded once
}

// Two sets defined from one table: the same mask gives both the same variables in each stage; only
// the files differ.
TEST_F(ProgramComboManagerTest, SetsSharingATableDifferOnlyInTheirFiles) {
  // Taken from the array itself, so the sets grow with the table. The bits used below are
  // positions in that table and would need changing if entries were inserted before them.
  const int lCount = static_cast<int>(std::size(gvDeferredLightFlags));
  mManager.SetupProgramSet(1, "Lights", "base_v.vksl", "light_f.vksl", gvDeferredLightFlags, lCount, nullptr);
  mManager.SetupProgramSet(2, "Lights", "light_v.vksl", "light_f.vksl", gvDeferredLightFlags, lCount, nullptr);
  // Bits 1 "UseSpecular" (both stages), 4 "UseShadowMap" (both), 6 "UseTranslucency" (fragment only).
  const unsigned lMask = (1u << 1) | (1u << 4) | (1u << 6);
  // The mask is the same for both sets, 2 + 16 + 64 = 82. Only the first line of the vertex text,
  // "BASE" or "LIGHT", can differ between them.
  iGpuProgram* pBase = mManager.GenerateProgram(1, lMask);
  iGpuProgram* pLight = mManager.GenerateProgram(2, lMask);
  ASSERT_TRUE(pBase && pLight);
  // "UseTranslucency" is missing here although its bit is set, because its stage mask is 2. The
  // vertex shader is compiled without the variable, and the fragment text below has it.
  EXPECT_EQ(Text(pBase->GetShader(eGpuShaderType_Vertex)), "BASE\n+UseSpecular\n+UseShadowMap\n");
  EXPECT_EQ(Text(pLight->GetShader(eGpuShaderType_Vertex)), "LIGHT\n+UseSpecular\n+UseShadowMap\n");
  const tString sFrag = "LF\n+UseSpecular\n+UseShadowMap\n+UseTranslucency\n";
  EXPECT_EQ(Text(pBase->GetShader(eGpuShaderType_Fragment)), sFrag);
  EXPECT_EQ(Text(pLight->GetShader(eGpuShaderType_Fragment)), sFrag);
  // The name is built from the set's name and flags, not from its index or files. Two sets called
  // "Lights" therefore yield equal names for different programs, so a name does not identify a
  // variant across sets.
  EXPECT_EQ(mManager.GetGeneratedProgramName(1, lMask), mManager.GetGeneratedProgramName(2, lMask));
  EXPECT_EQ(mManager.GetGeneratedProgramName(1, lMask), "Mgr_Lights_UseSpecular_UseShadowMap_UseTranslucency");
}

// Each stage is looked up by the mask reduced to the flags of that stage. Mask 2 reduces to 0 for
// the vertex stage and mask 1 reduces to 0 for the fragment stage, so both variants find the
// shader that mask 0 already loaded.
TEST_F(ProgramComboManagerTest, VariantsShareTheShadersOfStagesTheirFlagsDoNotConcern) {
  iGpuProgram* pBase = mManager.GenerateProgram(0, 0);
  iGpuProgram* pFrag = mManager.GenerateProgram(0, 2);
  iGpuProgram* pVtx = mManager.GenerateProgram(0, 1);
  ASSERT_TRUE(pBase && pFrag && pVtx);
  EXPECT_EQ(pBase->GetName(), "Mgr_Test");

  iGpuShader* pBaseVtx = pBase->GetShader(eGpuShaderType_Vertex);
  EXPECT_EQ(pFrag->GetShader(eGpuShaderType_Vertex), pBaseVtx);
  // Two variants use this shader, yet the count is 1: the manager's cache takes a single user from
  // the shader manager and keeps track of its variants itself.
  EXPECT_EQ(pBaseVtx->GetUserCount(), 1u);
  EXPECT_EQ(pVtx->GetShader(eGpuShaderType_Fragment), pBase->GetShader(eGpuShaderType_Fragment));
  EXPECT_EQ(Text(pFrag->GetShader(eGpuShaderType_Fragment)), "F\n+FragFlag\n");
  EXPECT_EQ(Text(pVtx->GetShader(eGpuShaderType_Vertex)), "V\n+VtxFlag\n");

  // Bit 2 concerns both stages, so neither can be shared with the variants above and both texts
  // gain the line.
  iGpuProgram* pBoth = mManager.GenerateProgram(0, 4);
  ASSERT_NE(pBoth, nullptr);
  EXPECT_EQ(Text(pBoth->GetShader(eGpuShaderType_Vertex)), "V\n+Both\n");
  EXPECT_EQ(Text(pBoth->GetShader(eGpuShaderType_Fragment)), "F\n+Both\n");
  // The program carries its own mask as user value, and asking for the same mask again returns the
  // cached program instead of building another.
  EXPECT_EQ(pBoth->GetUserValue(), 4u);
  EXPECT_EQ(mManager.GenerateProgram(0, 4), pBoth);
}

// A variable defined on the set wins over a flag of the same name. Separately, the variables and
// uniform blocks added to a set are handed to each program generated from it.
TEST_F(ProgramComboManagerTest, SetDefinesOverrideFlagsAndVariablesAreRegisteredOnEveryVariant) {
  cPrepParserVarContainer vars;
  // The flag "FragFlag" in the table has the value 0, and the set defines it as 7. The mask used
  // below switches the flag on, so both compete for the name, and the text "F7" shows which value
  // the shader got.
  vars.Add("FragFlag", "7");
  mManager.SetupProgramSet(1, "Define", "v.vksl", "define_f.vksl", kvFlags, 3, &vars);
  // Registered in the order they were added, not in name order.
  mManager.AddVariable("afKey", 0, 1);
  mManager.AddVariable("afExposure", 1, 1);
  mManager.AddUniformBlock("Block", 2, 1);
  mManager.AddUniformBlock("Another", 5, 1);
  // Compared as ordered lists of name and id. "afKey" comes before "afExposure" and "Block" before
  // "Another", so a container sorted by name would fail the comparison.
  const std::vector<std::pair<tString, int>> vVariables{{"afKey", 0}, {"afExposure", 1}};
  const std::vector<std::pair<tString, int>> vBlocks{{"Block", 2}, {"Another", 5}};
  iGpuProgram* pProgram = mManager.GenerateProgram(1, 2);
  ASSERT_NE(pProgram, nullptr);
  EXPECT_EQ(Text(pProgram->GetShader(eGpuShaderType_Fragment)), "F7");
  auto* pFake = static_cast<cFakeProgram*>(pProgram);
  EXPECT_EQ(pFake->mvVariables, vVariables);
  EXPECT_EQ(pFake->mvBlocks, vBlocks);
  // Another variant of the set gets the same registrations; another set gets none of them.
  auto* pOther = static_cast<cFakeProgram*>(mManager.GenerateProgram(1, 1));
  ASSERT_NE(pOther, nullptr);
  EXPECT_EQ(pOther->mvVariables, vVariables);
  EXPECT_EQ(pOther->mvBlocks, vBlocks);
  // Set 0 belongs to the same manager but had nothing added to it, so its programs must come out
  // with empty lists.
  auto* pSetZero = static_cast<cFakeProgram*>(mManager.GenerateProgram(0, 0));
  ASSERT_NE(pSetZero, nullptr);
  EXPECT_TRUE(pSetZero->mvVariables.empty());
  EXPECT_TRUE(pSetZero->mvBlocks.empty());
}

// A failure is remembered as a null entry in the cache. Without that, a caller asking for a broken
// variant each frame would load, fail and log each time.
TEST_F(ProgramComboManagerTest, FailedVariantsAreLoggedOnceAndStayNull) {
  mManager.SetupProgramSet(1, "Missing", "v.vksl", "missing.vksl", kvFlags, 3, nullptr);
  mManager.SetupProgramSet(2, "Bad", "v.vksl", "nolink_f.vksl", kvFlags, 3, nullptr);
  {
    // The inner block ends this capture before the next one begins, so the second capture holds
    // only what the repeated requests log, which must be nothing.
    test::cLogCapture capture;
    EXPECT_EQ(mManager.GenerateProgram(1, 0), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not load program manager 'Mgr' shader 'missing.vksl'\n"), 1);
    EXPECT_EQ(mManager.GenerateProgram(2, 0), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not link program 'Mgr_Bad' in ProgramComboManager!\n"), 1);
  }
  test::cLogCapture capture;
  EXPECT_EQ(mManager.GenerateProgram(1, 0), nullptr);
  EXPECT_EQ(mManager.GenerateProgram(2, 0), nullptr);
  // A new mask whose fragment key is the failed one's (its flag is the vertex stage's) finds the
  // failed fragment shader cached as null: nothing is loaded again.
  EXPECT_EQ(mManager.GenerateProgram(1, 1), nullptr);
  EXPECT_TRUE(capture.Lines().empty());
  // The program that did not link was created before the failure showed, so a zero count here
  // means it was deleted again and not just dropped.
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
}

// A two-stage variant builds both stages before it looks at either: the stage that loaded stays
// cached with one user per variant that asked for it, whether the other stage was missing or the
// pair did not link, and goes back only with DestroyAll.
TEST_F(ProgramComboManagerTest, TheStageThatLoadedBesideAFailedOneStaysHeldUntilDestroyAll) {
  // One row for each way to fail: vertex file missing, fragment file missing, and both loaded but
  // not linking. mHeld names the stage whose shader is watched because it loaded.
  struct cCase {
    const char* sVtx;
    const char* sFrag;
    eGpuShaderType mHeld;
  };
  const cCase vCases[] = {{"missing.vksl", "f.vksl", eGpuShaderType_Fragment},
                          {"v.vksl", "missing.vksl", eGpuShaderType_Vertex},
                          {"v.vksl", "nolink_f.vksl", eGpuShaderType_Vertex}};
  for (const cCase& c : vCases) {
    // Both sets are defined anew in each round. Set 1 fails with the row's files, and set 2 is a
    // working set over the plain files, used to get hold of the shader that set 1 kept.
    mManager.SetupProgramSet(1, "Half", c.sVtx, c.sFrag, kvFlags, 3, nullptr);
    mManager.SetupProgramSet(2, "Whole", "v.vksl", "f.vksl", kvFlags, 3, nullptr);
    test::cLogCapture capture;
    EXPECT_EQ(mManager.GenerateProgram(1, 0), nullptr) << c.sVtx << c.sFrag;
    // Mask 1 differs in a vertex flag, mask 2 in a fragment flag: the held stage is shared by
    // the one that leaves its key alone.
    const uint32_t lSame = c.mHeld == eGpuShaderType_Fragment ? 1u : 2u;
    EXPECT_EQ(mManager.GenerateProgram(1, lSame), nullptr);
    // The failed variants return null, so their shaders cannot be reached through them. This
    // working program compiles the same file with the same variables and so exposes the very
    // shader that set 1 still holds.
    iGpuProgram* pWhole = mManager.GenerateProgram(2, 0);
    ASSERT_NE(pWhole, nullptr);
    // The same file compiled with the same variables is the shader manager's one shader, held
    // once by each set's cache: a second load for the shared key would make it three.
    iGpuShader* pHeld = pWhole->GetShader(c.mHeld);
    EXPECT_EQ(pHeld->GetUserCount(), 2u) << c.sVtx << c.sFrag;
    // This was the variant's only user, so set 2's cache lets its shaders go and the count falls
    // from 2 to 1. What remains is set 1's hold, which only DestroyAll releases.
    mManager.DestroyGeneratedProgram(2, pWhole);
    EXPECT_EQ(pHeld->GetUserCount(), 1u) << c.sVtx << c.sFrag;
    mManager.DestroyAll();
    EXPECT_EQ(pHeld->GetUserCount(), 0u) << c.sVtx << c.sFrag;
    EXPECT_EQ(mDevice.mlLivePrograms, 0);
  }
}

// A variant counts the requests made for it, and each DestroyGeneratedProgram takes one back. The
// program and its stage shaders are released when the last request is returned.
TEST_F(ProgramComboManagerTest, TheLastUserDestroysAVariantAndGivesBackItsUnsharedShaders) {
  iGpuProgram* pBase = mManager.GenerateProgram(0, 0);
  iGpuProgram* pFrag = mManager.GenerateProgram(0, 2);
  // The second request gives the mask 2 variant two users, so it takes two destroy calls to remove
  // it.
  ASSERT_EQ(mManager.GenerateProgram(0, 2), pFrag);
  // The shader pointers are fetched now because the program they come from is deleted further
  // down.
  iGpuShader* pVtx = pFrag->GetShader(eGpuShaderType_Vertex);
  iGpuShader* pFragShader = pFrag->GetShader(eGpuShaderType_Fragment);

  mManager.DestroyGeneratedProgram(0, pFrag);
  // Still two live programs, the base variant and this one, since one of its two users is left.
  EXPECT_EQ(mDevice.mlLivePrograms, 2);
  mManager.DestroyGeneratedProgram(0, pFrag);
  EXPECT_EQ(mDevice.mlLivePrograms, 1);
  // The shader manager keeps released shaders, so their counts can still be read.
  EXPECT_EQ(pFragShader->GetUserCount(), 0u);
  // The base variant uses the same vertex shader, so the cache keeps its one user. The fragment
  // shader above had no other variant and dropped to 0.
  EXPECT_EQ(pVtx->GetUserCount(), 1u);

  test::cLogCapture capture;
  // Built directly on the device's counter, so it counts as a live program although no manager
  // made it. That is why one program is still alive after DestroyAll.
  cFakeProgram stranger("Stranger", &mDevice.mlLivePrograms);
  mManager.DestroyGeneratedProgram(0, &stranger);
  EXPECT_EQ(capture.Count("ERROR: Could not find and destroy generated program: Stranger\n"), 1);

  (void)pBase;
  // Destroys the base variant, which was never returned by hand, and with it the last hold on the
  // vertex shader. The definition of the set is kept, as the file name checked below shows.
  mManager.DestroyAll();
  EXPECT_EQ(mDevice.mlLivePrograms, 1);  // only the stranger
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  EXPECT_NE(mManager.GetProgramSet(0)->msVtxShader, "");
}

// The set index given on release must be the one the variant came from. A wrong index logs one
// error and changes nothing, even if that set has a variant with the same mask.
TEST_F(ProgramComboManagerTest, AVariantGivenUnderAnotherSetIsNotFoundAndStays) {
  mManager.SetupProgramSet(1, "Other", "v.vksl", "f.vksl", kvFlags, 3, nullptr);
  ASSERT_NE(mManager.GenerateProgram(1, 2), nullptr);  // set 1 holds mask 2 too
  iGpuProgram* pVariant = mManager.GenerateProgram(0, 2);
  ASSERT_NE(pVariant, nullptr);
  // The program's name is reported as it was generated, so the message reads the same for all four
  // indices, including the two that are no valid set.
  for (int lSet : {1, 3, 4, -1}) {  // another set's variant, an empty set, past the end, negative
    test::cLogCapture capture;
    mManager.DestroyGeneratedProgram(lSet, pVariant);
    EXPECT_EQ(capture.Count("ERROR: Could not find and destroy generated program: Mgr_Test_FragFlag\n"), 1) << lSet;
    EXPECT_EQ(capture.Lines().size(), 1u) << lSet;
  }
  EXPECT_EQ(mDevice.mlLivePrograms, 2);
  // Had one of the failed calls taken a user, the variant would be gone or would vanish at the
  // next destroy. With this request it has two, so the first release leaves both live programs and
  // the second leaves only set 1's.
  EXPECT_EQ(mManager.GenerateProgram(0, 2), pVariant);  // still cached, now with two users
  mManager.DestroyGeneratedProgram(0, pVariant);
  EXPECT_EQ(mDevice.mlLivePrograms, 2);
  mManager.DestroyGeneratedProgram(0, pVariant);
  EXPECT_EQ(mDevice.mlLivePrograms, 1);
}

// A fixed program is made from two files without a set or a mask. On success with the last
// argument false it belongs to the caller, and on failure the shaders loaded for it are given back
// before null is returned.
TEST_F(ProgramComboManagerTest, FixedProgramsGiveTheirShadersBack) {
  {
    test::cLogCapture capture;
    EXPECT_EQ(mManager.CreateProgramFromShaders("Fixed", "v.vksl", "missing.vksl", nullptr, false), nullptr);
  }
  iGpuProgram* pOwned = mManager.CreateProgramFromShaders("Fixed", "v.vksl", "f.vksl", nullptr, false);
  ASSERT_NE(pOwned, nullptr);
  iGpuShader* pVtx = pOwned->GetShader(eGpuShaderType_Vertex);
  EXPECT_EQ(pVtx->GetUserCount(), 1u);  // the failed attempt gave its vertex shader back
  // The caller deletes the program directly, and the program returns its own shaders. No call to
  // the manager is needed.
  delete pOwned;
  EXPECT_EQ(pVtx->GetUserCount(), 0u);

  test::cLogCapture capture;
  // This attempt asks for a managed program, unlike the first one, so the clean-up after a failed
  // link is covered for that form too.
  EXPECT_EQ(mManager.CreateProgramFromShaders("Unlinked", "v.vksl", "nolink_f.vksl", nullptr, true), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not link material 'Mgr' program Unlinked!\n"), 1);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
}

TEST_F(ProgramComboManagerTest, TessellatedSetsLinkFourStagesAndKeepTheirTessellationShadersUntilDestroyAll) {
  // Stage mask 4 covers the tessellation control and evaluation stages together: the one flag
  // "Tess" shows up in both of their texts and in neither of the others.
  const cProgramComboFlag vFlags[] = {{"Tess", 4, 0}, {"FragFlag", 2, 0}};
  mManager.SetupTessellationProgramSet(1, "Patch", "v.vksl", "c.vksl", "e.vksl", "f.vksl", vFlags, 2, nullptr);
  ASSERT_TRUE(mManager.GetProgramSet(1)->mbTessellation);

  // Mask 1 is "Tess" alone and mask 3 adds "FragFlag". The two variants differ only in their
  // fragment shader and share the other three stages.
  iGpuProgram* pTess = mManager.GenerateProgram(1, 1);
  iGpuProgram* pTessFrag = mManager.GenerateProgram(1, 3);
  ASSERT_TRUE(pTess && pTessFrag);
  EXPECT_EQ(pTess->GetName(), "Mgr_Patch_Tess");
  EXPECT_EQ(Text(pTess->GetShader(eGpuShaderType_Vertex)), "V\n");
  EXPECT_EQ(Text(pTess->GetShader(eGpuShaderType_TessControl)), "C\n+Tess\n");
  EXPECT_EQ(Text(pTess->GetShader(eGpuShaderType_TessEvaluation)), "E\n+Tess\n");
  EXPECT_EQ(Text(pTess->GetShader(eGpuShaderType_Fragment)), "F\n");
  EXPECT_EQ(Text(pTessFrag->GetShader(eGpuShaderType_Fragment)), "F\n+FragFlag\n");
  // Both variants share the stages the fragment flag does not concern: each loaded once.
  iGpuShader* pCtrl = pTess->GetShader(eGpuShaderType_TessControl);
  iGpuShader* pEval = pTess->GetShader(eGpuShaderType_TessEvaluation);
  iGpuShader* pVtx = pTess->GetShader(eGpuShaderType_Vertex);
  EXPECT_EQ(pTessFrag->GetShader(eGpuShaderType_TessControl), pCtrl);
  EXPECT_EQ(pTessFrag->GetShader(eGpuShaderType_TessEvaluation), pEval);
  EXPECT_EQ(pCtrl->GetUserCount(), 1u);

  // The last user gives back the vertex and fragment shaders; the tessellation ones stay cached.
  mManager.DestroyGeneratedProgram(1, pTess);
  mManager.DestroyGeneratedProgram(1, pTessFrag);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  EXPECT_EQ(pCtrl->GetUserCount(), 1u);
  EXPECT_EQ(pEval->GetUserCount(), 1u);
  mManager.DestroyAll();
  EXPECT_EQ(pCtrl->GetUserCount(), 0u);
  EXPECT_EQ(pEval->GetUserCount(), 0u);

  // One missing stage leaves the variant null; the stages that loaded stay cached with their users.
  mManager.SetupTessellationProgramSet(2, "Broken", "v.vksl", "c.vksl", "missing_e.vksl", "f.vksl", vFlags, 2,
                                       nullptr);
  test::cLogCapture capture;
  // Only the evaluation file is missing. The other stages are still loaded and kept, which the
  // counts of 2 further down rely on.
  EXPECT_EQ(mManager.GenerateProgram(2, 1), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not load program manager 'Mgr' shader 'missing_e.vksl'\n"), 1);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  mManager.SetupTessellationProgramSet(3, "Whole", "v.vksl", "c.vksl", "e.vksl", "f.vksl", vFlags, 2, nullptr);
  iGpuProgram* pWhole = mManager.GenerateProgram(3, 1);
  ASSERT_NE(pWhole, nullptr);
  // The broken variant's vertex and control shaders are still held: the shader manager counts them.
  EXPECT_EQ(pWhole->GetShader(eGpuShaderType_Vertex)->GetUserCount(), 2u);
  EXPECT_EQ(pWhole->GetShader(eGpuShaderType_TessControl)->GetUserCount(), 2u);
  EXPECT_EQ(pWhole->GetShader(eGpuShaderType_TessEvaluation)->GetUserCount(), 1u);
}

// A tessellated variant whose four stages loaded but do not link is logged, deleted and cached
// as null, its four shaders still held by the cache; a fixed program of the caller's that does
// not link gives both its shaders back and leaves no program behind.
TEST_F(ProgramComboManagerTest, UnlinkedTessellatedVariantsAndCallerProgramsLeaveNothingBehind) {
  const cProgramComboFlag vFlags[] = {{"Tess", 4, 0}};
  mManager.SetupTessellationProgramSet(1, "NoLink", "v.vksl", "c.vksl", "e.vksl", "nolink_f.vksl", vFlags, 1,
                                       nullptr);
  {
    test::cLogCapture capture;
    EXPECT_EQ(mManager.GenerateProgram(1, 1), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not link program 'Mgr_NoLink_Tess' in ProgramComboManager!\n"), 1);
    EXPECT_EQ(mDevice.mlLivePrograms, 0);
    // The second request finds the cached null. The capture still holds one line in all, so
    // neither the link nor the loading was tried again.
    EXPECT_EQ(mManager.GenerateProgram(1, 1), nullptr);
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
  // Loads the same file with no variables. "Tess" does not concern the fragment stage, so this is
  // the shader the failed variant left in the cache, and the count becomes 2. The load is not
  // managed, so it must be returned by hand below.
  iGpuShader* pBadFrag = mManager.LoadShader("nolink_f.vksl", eGpuShaderType_Fragment, nullptr, false);
  ASSERT_NE(pBadFrag, nullptr);
  EXPECT_EQ(pBadFrag->GetUserCount(), 2u);  // the cache's and this one
  mManager.DestroyShader(pBadFrag);

  iGpuShader* pVtx = mManager.LoadShader("v.vksl", eGpuShaderType_Vertex, nullptr, false);
  ASSERT_NE(pVtx, nullptr);
  // At this point the users are set 1's cache and the load just above. The failed fixed program
  // must leave the number as it was, and DestroyAll then takes off the cache's one.
  const uint32_t lVtxUsers = pVtx->GetUserCount();
  test::cLogCapture capture;
  EXPECT_EQ(mManager.CreateProgramFromShaders("Loose", "v.vksl", "nolink_f.vksl", nullptr, false), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not link material 'Mgr' program Loose!\n"), 1);
  EXPECT_EQ(pVtx->GetUserCount(), lVtxUsers);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  mManager.DestroyAll();
  EXPECT_EQ(pVtx->GetUserCount(), lVtxUsers - 1);
  mManager.DestroyShader(pVtx);
}

// The shaders were first loaded as managed, and a fixed program of the caller's then borrows the
// same files and fails. Its clean-up must return only its own two loads and must not strike the
// managed entries from the list.
TEST_F(ProgramComboManagerTest, ACallerProgramThatFailsToLinkLeavesTheManagedLoadsOfItsShaders) {
  iGpuShader* pVtx = mManager.LoadShader("v.vksl", eGpuShaderType_Vertex, nullptr, true);
  iGpuShader* pBadFrag = mManager.LoadShader("nolink_f.vksl", eGpuShaderType_Fragment, nullptr, true);
  ASSERT_TRUE(pVtx && pBadFrag);
  ASSERT_EQ(pVtx->GetUserCount(), 1u);
  {
    test::cLogCapture capture;
    EXPECT_EQ(mManager.CreateProgramFromShaders("Loose", "v.vksl", "nolink_f.vksl", nullptr, false), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not link material 'Mgr' program Loose!\n"), 1);
  }
  EXPECT_EQ(pVtx->GetUserCount(), 1u);
  EXPECT_EQ(pBadFrag->GetUserCount(), 1u);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  // If the failed program had removed the managed entries, these two users would never be returned
  // and the counts would stay at 1.
  mManager.DestroyAll();  // still gives back the two managed loads
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  EXPECT_EQ(pBadFrag->GetUserCount(), 0u);
}

// A fixed program that fails, on a missing fragment shader or on its link, gives back only the
// users its own loads took: earlier managed loads of the same shaders stay on the managed list
// for DestroyAll, whether the failed program was the caller's or managed too.
TEST_F(ProgramComboManagerTest, AFailedFixedProgramLeavesEarlierManagedLoadsOfItsShaders) {
  iGpuShader* pVtx = mManager.LoadShader("v.vksl", eGpuShaderType_Vertex, nullptr, true);
  iGpuShader* pBadFrag = mManager.LoadShader("nolink_f.vksl", eGpuShaderType_Fragment, nullptr, true);
  ASSERT_TRUE(pVtx && pBadFrag);
  // The rows combine both failures, a missing fragment file and a failed link, with both kinds of
  // ownership.
  struct Case {
    const char* sFrag;
    bool bManaged;
    const char* sLine;
  };
  const Case vCases[] = {
      {"missing.vksl", false, "ERROR: Could not load program manager 'Mgr' shader 'missing.vksl'\n"},
      {"missing.vksl", true, "ERROR: Could not load program manager 'Mgr' shader 'missing.vksl'\n"},
      {"nolink_f.vksl", true, "ERROR: Could not link material 'Mgr' program Failed!\n"},
      {"nolink_f.vksl", false, "ERROR: Could not link material 'Mgr' program Failed!\n"},
  };
  for (const Case& c : vCases) {
    test::cLogCapture capture;
    EXPECT_EQ(mManager.CreateProgramFromShaders("Failed", "v.vksl", c.sFrag, nullptr, c.bManaged), nullptr);
    EXPECT_EQ(capture.Count(c.sLine), 1) << c.sFrag << c.bManaged;
    // Checked after each round, so an imbalance of one user is caught in the row that caused it
    // and cannot be cancelled out by a later one.
    EXPECT_EQ(pVtx->GetUserCount(), 1u) << c.sFrag << c.bManaged;
    EXPECT_EQ(pBadFrag->GetUserCount(), 1u) << c.sFrag << c.bManaged;
  }
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  mManager.DestroyAll();  // the two first loads are still the manager's to give back
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  EXPECT_EQ(pBadFrag->GetUserCount(), 0u);
}

// Defining a set twice treats its parts differently: the defines add up, while the flag table is
// replaced by the new one.
TEST_F(ProgramComboManagerTest, SetDefinitionsKeepEarlierDefinesAndOnlyTheFirst32FlagsCount) {
  cPrepParserVarContainer first;
  first.Add("A", "1");
  cPrepParserVarContainer second;
  second.Add("B", "2");
  mManager.SetupProgramSet(1, "Again", "v.vksl", "f.vksl", kvFlags, 3, &first);
  const cProgramComboFlag vShort[] = {{"Only", 2, 9}, {"", 0, 0}};
  // The count of 3 is more than the two entries of vShort. The empty entry at its end is what
  // stops the copy, so a table passed with too large a count needs that closing entry. The set
  // still gets three flags, the rest left empty.
  mManager.SetupProgramSet(1, "Again", "v.vksl", "f.vksl", vShort, 3, &second);
  const cProgramComboSet* pSet = mManager.GetProgramSet(1);
  ASSERT_NE(pSet, nullptr);
  EXPECT_EQ(pSet->mvDefines, (std::vector<std::pair<tString, tString>>{{"A", "1"}, {"B", "2"}}));
  ASSERT_EQ(pSet->mvFlags.size(), 3u);
  EXPECT_EQ(pSet->mvFlags[0].mlValue, 9);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(pSet->mvFlags[i].msName, "") << i;
    EXPECT_EQ(pSet->mvFlags[i].mlStageMask, 0) << i;
  }

  // The first empty entry ends the copy: a named entry behind it is not taken.
  const cProgramComboFlag vGap[] = {{"Before", 3, 0}, {"", 0, 0}, {"After", 3, 5}};
  mManager.SetupProgramSet(1, "Gap", "v.vksl", "f.vksl", vGap, 3, nullptr);
  pSet = mManager.GetProgramSet(1);
  ASSERT_EQ(pSet->mvFlags.size(), 3u);
  EXPECT_EQ(pSet->mvFlags[0].msName, "Before");
  EXPECT_EQ(pSet->mvFlags[2].msName, "");
  EXPECT_EQ(pSet->mvFlags[2].mlValue, 0);
  // Mask 7 includes the bit of the third entry, so "After" would appear in the name if the copy
  // had carried on past the gap.
  EXPECT_EQ(mManager.GetGeneratedProgramName(1, 7).find("After"), tString::npos);

  // Flag 32 and beyond stand for no bit: not in the name, the keys or the shaders.
  std::vector<cProgramComboFlag> vMany(33);
  for (size_t i = 0; i < vMany.size(); ++i) vMany[i] = {"F" + std::to_string(i), 3, 0};
  mManager.SetupProgramSet(2, "Many", "v.vksl", "f.vksl", vMany.data(), 33, nullptr);
  // With all bits set the name ends in "_F31", the last flag that has a bit. "F32" has none and
  // cannot be switched on.
  const tString sName = mManager.GetGeneratedProgramName(2, 0xFFFFFFFFu);
  EXPECT_EQ(sName.substr(sName.size() - 4), "_F31");
  EXPECT_EQ(sName.find("F32"), tString::npos);
  mManager.SetupProgramSet(3, "ManyShaders", "many_v.vksl", "f.vksl", vMany.data(), 33, nullptr);
  iGpuProgram* pAll = mManager.GenerateProgram(3, 0xFFFFFFFFu);
  ASSERT_NE(pAll, nullptr);
  EXPECT_EQ(Text(pAll->GetShader(eGpuShaderType_Vertex)), "M\n+F31\n");
  // The key is the mask reduced to the vertex flags. All 32 addressable flags have stage mask 3,
  // so it equals the full mask.
  EXPECT_EQ(pAll->GetShader(eGpuShaderType_Vertex)->GetVariantKey(), 0xFFFFFFFFu);
}

// After DestroyAll a set can generate again, but without the variables and uniform blocks that
// were added to it. An owner that reuses the manager has to add them before the next
// GenerateProgram, because programs receive them when they are built.
TEST_F(ProgramComboManagerTest, DestroyAllEmptiesVariablesAndManagedListsAndDestroyShaderDropsEveryEntry) {
  mManager.AddVariable("afKey", 0, 0);
  mManager.AddVariable("afT", 9, 0);
  mManager.AddUniformBlock("Lights", 1, 0);
  iGpuProgram* pFirst = mManager.GenerateProgram(0, 0);
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(static_cast<cFakeProgram*>(pFirst)->mvVariables,
            (std::vector<std::pair<tString, int>>{{"afKey", 0}, {"afT", 9}}));
  iGpuProgram* pManaged = mManager.CreateProgramFromShaders("Kept", "v.vksl", "f.vksl", nullptr, true);
  ASSERT_NE(pManaged, nullptr);
  iGpuShader* pVtx = pManaged->GetShader(eGpuShaderType_Vertex);
  EXPECT_EQ(mDevice.mlLivePrograms, 2);
  // One call covers both kinds of program: the generated variant and the managed fixed one. The
  // vertex shader, used by both, ends with no users.
  mManager.DestroyAll();
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
  // The set survives without its variables until its owner adds them again.
  iGpuProgram* pAgain = mManager.GenerateProgram(0, 0);
  ASSERT_NE(pAgain, nullptr);
  EXPECT_TRUE(static_cast<cFakeProgram*>(pAgain)->mvVariables.empty());
  EXPECT_TRUE(static_cast<cFakeProgram*>(pAgain)->mvBlocks.empty());

  // A shader loaded twice as managed sits twice in the list: one DestroyShader takes both entries
  // and gives back one user, so DestroyAll gives back nothing more.
  iGpuShader* pTwice = mManager.LoadShader("define_f.vksl", eGpuShaderType_Fragment, nullptr, true);
  ASSERT_EQ(mManager.LoadShader("define_f.vksl", eGpuShaderType_Fragment, nullptr, true), pTwice);
  // The count is read instead of assumed, so the checks below depend only on how much each call
  // takes away.
  const uint32_t lUsers = pTwice->GetUserCount();
  mManager.DestroyShader(pTwice);
  EXPECT_EQ(pTwice->GetUserCount(), lUsers - 1);
  mManager.DestroyAll();
  EXPECT_EQ(pTwice->GetUserCount(), lUsers - 1);
  // Passing null has to be accepted; nothing is checked afterwards beyond the test going on.
  mManager.DestroyShader(nullptr);

  // A missing vertex shader ends a fixed program before the fragment shader is tried.
  test::cLogCapture capture;
  // Creation is counted on the device itself, so the comparison at the end shows that no shader
  // object was made, and the absent message above it shows that the fragment file was not even
  // looked up.
  const int lCreated = mDevice.mlShadersCreated;
  EXPECT_EQ(mManager.CreateProgramFromShaders("NoVtx", "missing.vksl", "unused_f.vksl", nullptr, false), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not load program manager 'Mgr' shader 'missing.vksl'\n"), 1);
  EXPECT_EQ(capture.Count("ERROR: Couldn't find file 'unused_f.vksl' in resources\n"), 0);
  EXPECT_EQ(mDevice.mlShadersCreated, lCreated);
}

// The manager has four sets, so 4 is the first index past the end and -1 lies before the start.
// Defining and generating log an error for such an index, while the lookups return null or an
// empty name in silence.
TEST_F(ProgramComboManagerTest, SetIndicesOutsideTheManagerAreRefusedWithALine) {
  test::cLogCapture capture;
  mManager.SetupProgramSet(4, "Past", "v.vksl", "f.vksl", kvFlags, 3, nullptr);
  EXPECT_EQ(capture.Count("ERROR: Program manager 'Mgr' has no program set 4\n"), 1);
  EXPECT_EQ(mManager.GenerateProgram(-1, 0), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Program manager 'Mgr' has no program set -1\n"), 1);
  EXPECT_EQ(mManager.GetProgramSet(4), nullptr);
  EXPECT_EQ(mManager.GetProgramSet(-1), nullptr);
  EXPECT_EQ(mManager.GetGeneratedProgramName(4, 1), "");
  mManager.AddVariable("afKey", 0, 4);
  mManager.AddUniformBlock("Block", 0, -1);
  mManager.DestroyGeneratedProgram(0, nullptr);
  // Only SetupProgramSet and the GenerateProgram call logged. The lookups, the two additions with
  // a bad index and the release of a null program added no line.
  EXPECT_EQ(capture.Lines().size(), 2u);

  // A shader loaded without being managed is the caller's: DestroyAll leaves it.
  iGpuShader* pOwn = mManager.LoadShader("define_f.vksl", eGpuShaderType_Fragment, nullptr, false);
  ASSERT_NE(pOwn, nullptr);
  const uint32_t lUsers = pOwn->GetUserCount();
  mManager.DestroyAll();
  EXPECT_EQ(pOwn->GetUserCount(), lUsers);
  mManager.DestroyShader(pOwn);
  EXPECT_EQ(pOwn->GetUserCount(), lUsers - 1);
}

// A set defined again takes the new form whole: a plain definition of a tessellated set leaves it
// plain, and a count below the table's length copies only that many flags.
TEST_F(ProgramComboManagerTest, ADefinitionReplacesTheFormAndCopiesOnlyTheCount) {
  // "Form" starts as a four-stage set and is then defined again as a two-stage one under the same
  // index.
  mManager.SetupTessellationProgramSet(1, "Form", "v.vksl", "c.vksl", "e.vksl", "f.vksl", kvFlags, 3, nullptr);
  ASSERT_TRUE(mManager.GetProgramSet(1)->mbTessellation);
  mManager.SetupProgramSet(1, "Form", "v.vksl", "f.vksl", kvFlags, 2, nullptr);
  const cProgramComboSet* pSet = mManager.GetProgramSet(1);
  EXPECT_FALSE(pSet->mbTessellation);
  ASSERT_EQ(pSet->mvFlags.size(), 2u);
  // Bit 2 is set in the mask but the set took only two flags, so "Both" is neither in the name nor
  // in the fragment text below.
  EXPECT_EQ(mManager.GetGeneratedProgramName(1, 7), "Mgr_Form_VtxFlag_FragFlag");
  iGpuProgram* pProgram = mManager.GenerateProgram(1, 7);
  ASSERT_NE(pProgram, nullptr);
  // An empty slot shows that the program was linked from two stages. A leftover of the first
  // definition would have filled it with c.vksl.
  EXPECT_EQ(pProgram->GetShader(eGpuShaderType_TessControl), nullptr);
  EXPECT_EQ(Text(pProgram->GetShader(eGpuShaderType_Fragment)), "F\n+FragFlag\n");
}

// Programs the manager keeps leave their shaders to it; a fixed program handed to the caller
// gives its two shaders back itself. An empty program is kept by the manager only when managed.
TEST_F(ProgramComboManagerTest, ProgramsGiveTheirShadersBackOnlyWhenTheCallerOwnsThem) {
  iGpuProgram* pVariant = mManager.GenerateProgram(0, 1);
  ASSERT_NE(pVariant, nullptr);
  EXPECT_FALSE(pVariant->GetAutoDestroyShaders());
  EXPECT_EQ(pVariant->GetUserValue(), 1u);
  iGpuProgram* pKept = mManager.CreateProgramFromShaders("Kept", "v.vksl", "f.vksl", nullptr, true);
  ASSERT_NE(pKept, nullptr);
  EXPECT_FALSE(pKept->GetAutoDestroyShaders());
  iGpuProgram* pLoose = mManager.CreateProgramFromShaders("Loose", "v.vksl", "f.vksl", nullptr, false);
  ASSERT_NE(pLoose, nullptr);
  EXPECT_TRUE(pLoose->GetAutoDestroyShaders());
  EXPECT_EQ(pLoose->GetResources(), &mResources);

  // CreateProgram attaches no shaders, so the flag stays off for the caller's program as well as
  // for the managed one.
  iGpuProgram* pEmpty = mManager.CreateProgram("Empty", true);
  iGpuProgram* pOwn = mManager.CreateProgram("Own", false);
  ASSERT_TRUE(pEmpty && pOwn);
  EXPECT_EQ(pEmpty->GetName(), "Empty");
  EXPECT_FALSE(pEmpty->GetAutoDestroyShaders());
  EXPECT_FALSE(pOwn->GetAutoDestroyShaders());
  EXPECT_EQ(pEmpty->GetShader(eGpuShaderType_Vertex), nullptr);
  // The five are the variant, the kept and the loose fixed program, and the two empty ones.
  // DestroyAll removes the variant, "Kept" and "Empty", leaving "Loose" and "Own".
  EXPECT_EQ(mDevice.mlLivePrograms, 5);
  mManager.DestroyAll();
  EXPECT_EQ(mDevice.mlLivePrograms, 2);  // the two the caller owns
  // These two are deleted by hand while the device is still alive, because a fake program updates
  // the device's live count when it goes.
  delete pOwn;
  delete pLoose;
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
}

// A fixed program's variables reach both of its shaders, the vertex file's shader in slot 0 and
// the fragment file's in slot 1, under the name it was asked for; a shader loaded alone takes them too.
TEST_F(ProgramComboManagerTest, FixedProgramsCompileBothShadersWithTheGivenVariables) {
  cPrepParserVarContainer vars;
  vars.Add("VtxFlag");
  vars.Add("Both");
  for (bool bManaged : {false, true}) {
    iGpuProgram* pProgram = mManager.CreateProgramFromShaders("Fixed", "v.vksl", "f.vksl", &vars, bManaged);
    ASSERT_NE(pProgram, nullptr) << bManaged;
    EXPECT_EQ(pProgram->GetName(), "Fixed");
    EXPECT_EQ(Text(pProgram->GetShader(eGpuShaderType_Vertex)), "V\n+VtxFlag\n+Both\n") << bManaged;
    EXPECT_EQ(Text(pProgram->GetShader(eGpuShaderType_Fragment)), "F\n+VtxFlag\n+Both\n") << bManaged;
    // Only the program the caller owns is deleted here. The managed one is left to the fixture's
    // manager, and deleting it too would destroy it twice.
    if (!bManaged) delete pProgram;
  }
  iGpuShader* pAlone = mManager.LoadShader("f.vksl", eGpuShaderType_Fragment, &vars, false);
  ASSERT_NE(pAlone, nullptr);
  EXPECT_EQ(Text(pAlone), "F\n+VtxFlag\n+Both\n");
  mManager.DestroyShader(pAlone);
  // Without variables the same files compile bare.
  iGpuProgram* pBare = mManager.CreateProgramFromShaders("Bare", "v.vksl", "f.vksl", nullptr, true);
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(Text(pBare->GetShader(eGpuShaderType_Vertex)), "V\n");
  EXPECT_EQ(Text(pBare->GetShader(eGpuShaderType_Fragment)), "F\n");
}

// A managed fixed program that fails takes its shaders off the managed list as it gives them back:
// a later DestroyAll must not give them back a second time. The caller's own loads of the same
// files keep their users throughout.
TEST_F(ProgramComboManagerTest, AFailedManagedFixedProgramLeavesNothingForDestroyAll) {
  // These loads belong to the test and are on no managed list. They give each shader one user that
  // must outlast both failures and DestroyAll.
  iGpuShader* pVtx = mManager.LoadShader("v.vksl", eGpuShaderType_Vertex, nullptr, false);
  iGpuShader* pBadFrag = mManager.LoadShader("nolink_f.vksl", eGpuShaderType_Fragment, nullptr, false);
  ASSERT_TRUE(pVtx && pBadFrag);
  ASSERT_EQ(pVtx->GetUserCount(), 1u);
  {
    test::cLogCapture capture;
    EXPECT_EQ(mManager.CreateProgramFromShaders("NoLink", "v.vksl", "nolink_f.vksl", nullptr, true), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not link material 'Mgr' program NoLink!\n"), 1);
    EXPECT_EQ(mManager.CreateProgramFromShaders("NoFrag", "v.vksl", "missing.vksl", nullptr, true), nullptr);
    EXPECT_EQ(capture.Count("ERROR: Could not load program manager 'Mgr' shader 'missing.vksl'\n"), 1);
  }
  EXPECT_EQ(pVtx->GetUserCount(), 1u);
  EXPECT_EQ(pBadFrag->GetUserCount(), 1u);
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  // A leftover entry on the managed list would show here as a count of 0, since DestroyAll would
  // return the user that the test itself holds.
  mManager.DestroyAll();
  EXPECT_EQ(pVtx->GetUserCount(), 1u);
  EXPECT_EQ(pBadFrag->GetUserCount(), 1u);
  mManager.DestroyShader(pVtx);
  mManager.DestroyShader(pBadFrag);
}

// A manager's deletion destroys what it generated and manages, like DestroyAll.
TEST_F(ProgramComboManagerTest, DeletingTheManagerGivesEverythingBack) {
  // Declared outside the block so that the shader can still be examined after the manager is gone.
  iGpuShader* pVtx = nullptr;
  {
    ProgramComboManager local("Local", &mGraphics, &mResources, 1);
    local.SetupProgramSet(0, "Set", "v.vksl", "f.vksl", kvFlags, 3, nullptr);
    iGpuProgram* pVariant = local.GenerateProgram(0, 2);
    ASSERT_NE(pVariant, nullptr);
    pVtx = pVariant->GetShader(eGpuShaderType_Vertex);
    ASSERT_NE(local.CreateProgramFromShaders("Kept", "v.vksl", "f.vksl", nullptr, true), nullptr);
    EXPECT_EQ(mDevice.mlLivePrograms, 2);
    // Mask 2 concerns the fragment stage only, so the variant's vertex shader is compiled without
    // variables, exactly like the one of the fixed program. It is one shader with two holders, the
    // cache and the managed list.
    EXPECT_EQ(pVtx->GetUserCount(), 2u);
  }
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
}

// A manager without program sets (the renderers that build only fixed programs) still owns what
// it manages: DestroyAll and its deletion give it back.
TEST_F(ProgramComboManagerTest, AManagerWithoutSetsGivesBackItsManagedProgramsAndShaders) {
  // With zero sets no variant can be generated, and the manager serves as owner of fixed programs
  // only. The last argument true puts a program under its care.
  ProgramComboManager fixedOnly("Fixed", &mGraphics, &mResources, 0);
  iGpuProgram* pProgram = fixedOnly.CreateProgramFromShaders("Kept", "v.vksl", "f.vksl", nullptr, true);
  ASSERT_NE(pProgram, nullptr);
  iGpuShader* pVtx = pProgram->GetShader(eGpuShaderType_Vertex);
  ASSERT_NE(fixedOnly.CreateProgram("Empty", true), nullptr);
  EXPECT_EQ(mDevice.mlLivePrograms, 2);
  EXPECT_EQ(pVtx->GetUserCount(), 1u);
  fixedOnly.DestroyAll();
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);

  {
    // The same check again for the destructor, with no DestroyAll before it.
    ProgramComboManager deleted("Deleted", &mGraphics, &mResources, 0);
    iGpuProgram* pKept = deleted.CreateProgramFromShaders("Kept", "v.vksl", "f.vksl", nullptr, true);
    ASSERT_NE(pKept, nullptr);
    pVtx = pKept->GetShader(eGpuShaderType_Vertex);
    EXPECT_EQ(mDevice.mlLivePrograms, 1);
    EXPECT_EQ(pVtx->GetUserCount(), 1u);
  }
  EXPECT_EQ(mDevice.mlLivePrograms, 0);
  EXPECT_EQ(pVtx->GetUserCount(), 0u);
}

// What the log listener was handed: the line and its label mask.
std::vector<std::pair<std::string, int>> gvLabelledLines;
// The listener is passed as a plain function, which cannot carry state of its own, so the lines
// are gathered in a variable at namespace scope.
void ListenForLabels(unsigned, const tString& asText, int alLabel, int) { gvLabelledLines.emplace_back(asText, alLabel); }

// Every failure the manager reports is an error under the graphics label (4).
TEST_F(ProgramComboManagerTest, FailuresAreLoggedUnderTheGraphicsLabel) {
  mManager.SetupProgramSet(1, "Missing", "v.vksl", "missing.vksl", kvFlags, 3, nullptr);
  mManager.SetupProgramSet(2, "Bad", "v.vksl", "nolink_f.vksl", kvFlags, 3, nullptr);
  // The list outlives a single test, so it is emptied before the listener is installed.
  gvLabelledLines.clear();
  SetLogListener(&ListenForLabels);
  // Four calls fail in four different ways, one for each message in the list below: loading,
  // linking a variant, linking a fixed program, and releasing a program the manager does not know.
  EXPECT_EQ(mManager.GenerateProgram(1, 0), nullptr);
  EXPECT_EQ(mManager.GenerateProgram(2, 0), nullptr);
  EXPECT_EQ(mManager.CreateProgramFromShaders("Unlinked", "v.vksl", "nolink_f.vksl", nullptr, false), nullptr);
  cFakeProgram stranger("Stranger", &mDevice.mlLivePrograms);
  mManager.DestroyGeneratedProgram(0, &stranger);
  // Removed before the results are examined, so nothing logged later can add to the list while it
  // is being read.
  SetLogListener(nullptr);

  const char* const vLines[] = {"Could not load program manager 'Mgr' shader 'missing.vksl'\n",
                                "Could not link program 'Mgr_Bad' in ProgramComboManager!\n",
                                "Could not link material 'Mgr' program Unlinked!\n",
                                "Could not find and destroy generated program: Stranger\n"};
  // Each message is searched for as part of a line, so a prefix does not matter, and other lines
  // logged during the calls are passed over. It must be found exactly once and carry the graphics
  // label.
  for (const char* sLine : vLines) {
    int lFound = 0;
    for (const auto& [sText, lLabel] : gvLabelledLines) {
      if (sText.find(sLine) == std::string::npos) continue;
      ++lFound;
      EXPECT_EQ(lLabel, eLogLabel_Graphics) << sLine;
    }
    EXPECT_EQ(lFound, 1) << sLine;
  }
}

// Guards the length of each table. Masks address entries by position, so an entry added or lost in
// the middle would shift the meaning of the bits behind it.
TEST(ProgramComboFlagTablesTest, TablesHaveTheirCountsAndEmptyClosingEntries) {
  // mlCount is measured from the array and mlExpected is written out by hand. mbEmptyLast tells
  // whether the table closes with an entry without a name.
  struct cTable {
    const cProgramComboFlag* mpFlags;
    size_t mlCount;
    size_t mlExpected;
    bool mbEmptyLast;
  };
  const cTable vTables[] = {
      {gvDeferredFogFlags, std::size(gvDeferredFogFlags), 7, false},
      {gvDeferredLightFlags, std::size(gvDeferredLightFlags), 15, false},
      {gvToneMappingFlags, std::size(gvToneMappingFlags), 5, false},
      {gvProjectedUVZFlags, std::size(gvProjectedUVZFlags), 5, true},
      {gvProjectedUVDiffuseFlags, std::size(gvProjectedUVDiffuseFlags), 18, true},
      {gvDecalDiffuseFlags, std::size(gvDecalDiffuseFlags), 11, true},
      {gvWaterZFlags, std::size(gvWaterZFlags), 2, true},
      {gvWaterDiffuseFlags, std::size(gvWaterDiffuseFlags), 10, true},
      {gvTranslucentZFlags, std::size(gvTranslucentZFlags), 7, true},
      {gvTranslucentDiffuseFlags, std::size(gvTranslucentDiffuseFlags), 33, true},
      {gvSolidZFlags, std::size(gvSolidZFlags), 14, true},
      {gvSolidDiffuseFlags, std::size(gvSolidDiffuseFlags), 23, true},
      {gvTerrainGBufferFlags, std::size(gvTerrainGBufferFlags), 6, false},
      {gvTerrainZFlags, std::size(gvTerrainZFlags), 3, false},
      {gvTerrainTextureFlags, std::size(gvTerrainTextureFlags), 4, false},
      {gvUndergrowthFlags, std::size(gvUndergrowthFlags), 4, false},
  };
  for (const cTable& table : vTables) {
    EXPECT_EQ(table.mlCount, table.mlExpected) << table.mpFlags[0].msName;
    // An empty name is allowed in the last place only. Anywhere else it would end the copy early
    // when a set is defined and cut off the flags behind it.
    for (size_t i = 0; i + 1 < table.mlCount; ++i) EXPECT_FALSE(table.mpFlags[i].msName.empty());
    EXPECT_EQ(table.mpFlags[table.mlCount - 1].msName.empty(), table.mbEmptyLast) << table.mpFlags[0].msName;
  }
  // Bit 31 of the translucent diffuse set is its last usable flag.
  EXPECT_EQ(gvTranslucentDiffuseFlags[31].msName, "UseSwayMap");
  // Index 14 is the last entry of the light table, "Gobo_Derivate". The three colour checks that
  // follow sample single channels of the two debug tables.
  EXPECT_EQ(gvDeferredLightFlags[14].mlValue, 2056);
  EXPECT_EQ(gvRenderableContainerDynBoxTreeColors[0].g, 0.f);
  EXPECT_EQ(gvRenderableContainerHashTreeColors[0].g, 1.f);
  EXPECT_EQ(gvRenderableContainerHashTreeColors[9].b, 0.5f);
}

// Every entry of every table, as "name:stage mask" with "/value" when it is not 0, in bit order;
// ":0" is a closing empty entry.
TEST(ProgramComboFlagTablesTest, EntriesHaveTheirNamesStageMasksAndValuesInBitOrder) {
  // An entry named "UseShadowMap" with stage mask 3 and value 4 becomes "UseShadowMap:3/4", while
  // "UseSpecular" with mask 3 and value 0 becomes "UseSpecular:3". A closing entry has neither
  // name nor stages and leaves ":0".
  auto Describe = [](const cProgramComboFlag* apFlags, size_t alCount) {
    tString sOut;
    for (size_t i = 0; i < alCount; ++i) {
      if (i > 0) sOut += " ";
      sOut += apFlags[i].msName + ":" + std::to_string(apFlags[i].mlStageMask);
      if (apFlags[i].mlValue != 0) sOut += "/" + std::to_string(apFlags[i].mlValue);
    }
    return sOut;
  };
  EXPECT_EQ(Describe(gvDeferredFogFlags, std::size(gvDeferredFogFlags)),
            "OutsideBox:3 UseBackside:3 UseUnderwaterFog:2 UseNoise:2 UseSkybox:2 UseSecondaryFog:2 "
            "FogArea:2");
  EXPECT_EQ(Describe(gvDeferredLightFlags, std::size(gvDeferredLightFlags)),
            "UseBatching:3 UseSpecular:3 LightType_Spot:3 UseGobo:3 UseShadowMap:3/4 "
            "LightType_Directional:3 UseTranslucency:2 UseUnderwaterFog:2 DebugComplexity:3 "
            "UseShadowFade:3 GoboType_Diffuse:2/8 GoboType_Specular:3/8 BoxMask:3 LightType_Point:3 "
            "Gobo_Derivate:2/2056");
  EXPECT_EQ(Describe(gvToneMappingFlags, std::size(gvToneMappingFlags)),
            "UseColorGrading:2 UseBlendGrading:2 UseBloom:2 UseFilmGrain:2 UseSRGB:2");
  EXPECT_EQ(Describe(gvProjectedUVZFlags, std::size(gvProjectedUVZFlags)),
            "UseSkeleton:1 UseMeshInstancing:1 UseDissolve:3 UseDetailMesh:1 :0");
  EXPECT_EQ(Describe(gvProjectedUVDiffuseFlags, std::size(gvProjectedUVDiffuseFlags)),
            "UseSpecular:2 UseNormalMapping:3 UseDiffuseMap:2 UseBottomTexture:2 "
            "UseNormalMapBlendWeight:2 UseDetail:2 DetailBlend_Alpha:2 DetailBlend_Darken:2 "
            "DetailBlend_Lighten:2 UseSkeleton:3 UseBlend:3 UseBlendDiffuse:2 UseBlendNormal:3 "
            "UseBlendSpecular:2 UseMeshInstancing:3 UseDissolve:3 UseDetailMesh:1 :0");
  EXPECT_EQ(Describe(gvDecalDiffuseFlags, std::size(gvDecalDiffuseFlags)),
            "UseUvAnimation:1 UseSpecular:2 UseParallax:3 UseIllumination:2 UseNormalMapping:3 "
            "UseFullBuffer:2 UseSkeleton:1 UseDetailMap:3 UseLinearDepth:1 UseNormals:1 :0");
  EXPECT_EQ(Describe(gvWaterZFlags, std::size(gvWaterZFlags)),
            "UseVertexWaves:1 :0");
  EXPECT_EQ(Describe(gvWaterDiffuseFlags, std::size(gvWaterDiffuseFlags)),
            "UseReflection:3 UseCubeMapReflection:2/1 UseReflectionFading:2/1 UseFog:3 "
            "UseVertexWaves:1 UseFadeWhenShallow:2 UseDepthOfField:3 UseSecondaryFog:2 "
            "UseRefraction:3 :0");
  EXPECT_EQ(Describe(gvTranslucentZFlags, std::size(gvTranslucentZFlags)),
            "UseSkeleton:1 UseSway:1 UseSingleForceField:1 UseFourForceFields:1 UseSwaySingleDir:1 "
            "UseSwayMap:1 :0");
  EXPECT_EQ(Describe(gvTranslucentDiffuseFlags, std::size(gvTranslucentDiffuseFlags)),
            "UseFog:3 UseUvAnimation:1 UseRefraction:3 UseNormalMapping:3 UseEnvMap:3 "
            "UseDiffuseMap:2 UseCubeMapAlpha:2 UseScreenNormal:2 UseSkeleton:1 UseSway:1 "
            "UseSingleForceField:1 UseFourForceFields:1 UseSwaySingleDir:1 UseScrollingNoise:3 "
            "UseAngleFade:1 UseSoftParticle:3 UseSphericalBillboard:2 NegativeDepthBias:1 "
            "UseLiquid:3 UseUnderwaterFog:2 UseDepthOfField:3 UseHalo:3 Lit:3 "
            "UseAlphaBlendRefraction:2 IsParticle:2 UseFadeColor:3 UseSecondaryFog:2 UseNormals:3 "
            "UseNormalMap:2 RefractNormals:2 UseUv:3 UseSwayMap:1 :0");
  EXPECT_EQ(Describe(gvSolidZFlags, std::size(gvSolidZFlags)),
            "UseAlphaMap:2 UseUvAnimation:1 UseDissolve:3 UseDissolveAlphaMap:2 "
            "UseAlphaUseDissolveFilter:2 UseSkeleton:1 UseSway:1 UseSwaySingleDir:1 "
            "UseMeshInstancing:1 UseDetailMesh:1 UseFourForceFields:1 UseUv:3 UseSwayMap:1 :0");
  EXPECT_EQ(Describe(gvSolidDiffuseFlags, std::size(gvSolidDiffuseFlags)),
            "UseNormalMapping:3 UseSpecular:2 UseParallax:3/1 UseUvAnimation:1 UseSkeleton:1 "
            "UseEnvMap:3 UseCubeMapAlpha:2 UseIllumination:2 UseAlpha:2 UseDetailDiffuse:2 "
            "UseDetailNormal:2 UseTranslucency:2 UseSway:3 UseSwaySingleDir:1 UseLiquid:3 "
            "LiquidBlendMode_Mul:2 LiquidBlendMode_Alpha:2 UseMeshInstancing:1 UseDissolve:3 "
            "UseDetailMesh:1 UseFourForceFields:1 UseSwayMap:1 :0");
  // Stage mask 7 is 1 + 2 + 4, so such a flag reaches the vertex, fragment and tessellation stages
  // alike.
  EXPECT_EQ(Describe(gvTerrainGBufferFlags, std::size(gvTerrainGBufferFlags)),
            "UseVertexNormalMapping:7 UseMipMap:1 UseWallMapping:2 UseTextureArray:7 "
            "UseTextureBuffer:7 UseCheapMaterial:3");
  EXPECT_EQ(Describe(gvTerrainZFlags, std::size(gvTerrainZFlags)),
            "UseMipMap:1 UseTextureArray:7 UseTextureBuffer:7");
  EXPECT_EQ(Describe(gvTerrainTextureFlags, std::size(gvTerrainTextureFlags)),
            "UseBaseTexture:2 ContainsNormalMaps:2 UseDetailAmount:2 UseBump:2");
  EXPECT_EQ(Describe(gvUndergrowthFlags, std::size(gvUndergrowthFlags)),
            "UseWind:1 UseSingleForceField:1 UseFourForceFields:1 UseTextureBuffer:1");
}

// The mask bits the owners compose stand for the entries of the tables their sets were handed:
// each named bit is the position of the entry of that name.
TEST(ProgramComboFlagTablesTest, OwnersMaskBitsAreTheirTablesEntries) {
  // One row pairs a constant with the table its mask is used on and with the name expected at its
  // position.
  struct cBit {
    uint32_t mlBit;
    const cProgramComboFlag* mpTable;
    size_t mlTableCount;
    const char* msName;
  };
// Builds a row from one spelling of the name: it is glued to the prefix to form the constant and
// also turned into the string to compare with, so the two cannot drift apart. The table must be
// passed as an array, since its size is taken with std::size.
#define VYKE_BIT(aPrefix, aName, aTable) {aPrefix##aName, aTable, std::size(aTable), #aName}
  using cWater = cMaterialType_Water;
  using cDecal = cMaterialType_Decal;
  using cProj = cMaterialType_ProjectedUV;
  using cSolid = cMaterialType_SolidDiffuse;
  using cTrans = cMaterialType_Translucent;
  // The same name can stand at different bits in different tables: "UseVertexWaves" is bit 0 of
  // gvWaterZFlags and bit 4 of gvWaterDiffuseFlags. Each row therefore names its own table. A new
  // flag constant needs a row here to be covered.
  const cBit vBits[] = {
      VYKE_BIT(cRendererDeferred::kFogFlag_, OutsideBox, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, UseBackside, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, UseUnderwaterFog, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, UseNoise, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, UseSkybox, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, UseSecondaryFog, gvDeferredFogFlags),
      VYKE_BIT(cRendererDeferred::kFogFlag_, FogArea, gvDeferredFogFlags),
      VYKE_BIT(kUndergrowthFlag_, UseWind, gvUndergrowthFlags),
      VYKE_BIT(kUndergrowthFlag_, UseSingleForceField, gvUndergrowthFlags),
      VYKE_BIT(kUndergrowthFlag_, UseFourForceFields, gvUndergrowthFlags),
      VYKE_BIT(kUndergrowthFlag_, UseTextureBuffer, gvUndergrowthFlags),
      VYKE_BIT(eDeferredLightFlag_, UseBatching, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseSpecular, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, LightType_Spot, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseGobo, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseShadowMap, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, LightType_Directional, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseTranslucency, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseUnderwaterFog, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, DebugComplexity, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, UseShadowFade, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, GoboType_Diffuse, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, GoboType_Specular, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, BoxMask, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, LightType_Point, gvDeferredLightFlags),
      VYKE_BIT(eDeferredLightFlag_, Gobo_Derivate, gvDeferredLightFlags),
      VYKE_BIT(cWater::kZ_, UseVertexWaves, gvWaterZFlags),
      VYKE_BIT(cWater::kW_, UseReflection, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseCubeMapReflection, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseReflectionFading, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseFog, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseVertexWaves, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseFadeWhenShallow, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseDepthOfField, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseSecondaryFog, gvWaterDiffuseFlags),
      VYKE_BIT(cWater::kW_, UseRefraction, gvWaterDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseUvAnimation, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseSpecular, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseParallax, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseIllumination, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseNormalMapping, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseFullBuffer, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseSkeleton, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseDetailMap, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseLinearDepth, gvDecalDiffuseFlags),
      VYKE_BIT(cDecal::kD_, UseNormals, gvDecalDiffuseFlags),
      VYKE_BIT(cProj::kZ_, UseSkeleton, gvProjectedUVZFlags),
      VYKE_BIT(cProj::kZ_, UseMeshInstancing, gvProjectedUVZFlags),
      VYKE_BIT(cProj::kZ_, UseDissolve, gvProjectedUVZFlags),
      VYKE_BIT(cProj::kZ_, UseDetailMesh, gvProjectedUVZFlags),
      VYKE_BIT(cProj::kP_, UseSpecular, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseNormalMapping, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseDiffuseMap, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseBottomTexture, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseNormalMapBlendWeight, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseDetail, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, DetailBlend_Alpha, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, DetailBlend_Darken, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, DetailBlend_Lighten, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseSkeleton, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseBlend, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseBlendDiffuse, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseBlendNormal, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseBlendSpecular, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseMeshInstancing, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseDissolve, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cProj::kP_, UseDetailMesh, gvProjectedUVDiffuseFlags),
      VYKE_BIT(cSolid::kZ_, UseAlphaMap, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseUvAnimation, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseDissolve, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseDissolveAlphaMap, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseAlphaUseDissolveFilter, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseSkeleton, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseSway, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseSwaySingleDir, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseMeshInstancing, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseDetailMesh, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseFourForceFields, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseUv, gvSolidZFlags),
      VYKE_BIT(cSolid::kZ_, UseSwayMap, gvSolidZFlags),
      VYKE_BIT(cSolid::kS_, UseNormalMapping, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseSpecular, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseParallax, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseUvAnimation, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseSkeleton, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseEnvMap, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseCubeMapAlpha, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseIllumination, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseAlpha, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseDetailDiffuse, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseDetailNormal, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseTranslucency, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseSway, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseSwaySingleDir, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseLiquid, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, LiquidBlendMode_Mul, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, LiquidBlendMode_Alpha, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseMeshInstancing, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseDissolve, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseDetailMesh, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseFourForceFields, gvSolidDiffuseFlags),
      VYKE_BIT(cSolid::kS_, UseSwayMap, gvSolidDiffuseFlags),
      VYKE_BIT(cTrans::kZ_, UseSkeleton, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kZ_, UseSway, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kZ_, UseSingleForceField, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kZ_, UseFourForceFields, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kZ_, UseSwaySingleDir, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kZ_, UseSwayMap, gvTranslucentZFlags),
      VYKE_BIT(cTrans::kT_, UseFog, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseUvAnimation, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseRefraction, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseNormalMapping, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseEnvMap, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseDiffuseMap, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseCubeMapAlpha, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseScreenNormal, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSkeleton, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSway, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSingleForceField, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseFourForceFields, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSwaySingleDir, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseScrollingNoise, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseAngleFade, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSoftParticle, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSphericalBillboard, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, NegativeDepthBias, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseLiquid, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseUnderwaterFog, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseDepthOfField, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseHalo, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, Lit, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseAlphaBlendRefraction, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, IsParticle, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseFadeColor, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSecondaryFog, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseNormals, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseNormalMap, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, RefractNormals, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseUv, gvTranslucentDiffuseFlags),
      VYKE_BIT(cTrans::kT_, UseSwayMap, gvTranslucentDiffuseFlags),
  };
#undef VYKE_BIT
  for (const cBit& bit : vBits) {
    // Adds the flag's name to any failure in this round, as the checks below would otherwise print
    // only numbers.
    SCOPED_TRACE(bit.msName);
    // Exactly one bit must be set before its position is taken. For 0 the position would come out
    // as 32, and for a mask of several bits only the lowest would be checked.
    ASSERT_EQ(std::popcount(bit.mlBit), 1);
    const size_t lIdx = static_cast<size_t>(std::countr_zero(bit.mlBit));
    // An assertion and not an expectation, because the next line indexes the table with this
    // value. As an example, a bit of 16 gives index 4, which must be below the table's count. A
    // failure ends the test, leaving later rows unchecked.
    ASSERT_LT(lIdx, bit.mlTableCount);
    EXPECT_EQ(bit.mpTable[lIdx].msName, bit.msName);
  }
}

// The node-box colours by tree level: the dynamic box tree starts with magenta where the hash tree
// starts with white; the rest is shared. Every alpha is 1.
TEST(ProgramComboFlagTablesTest, DebugColourTablesHoldTheirTenColours) {
  // Levels 1 to 9 of both tables, so entry i - 1 here belongs to level i there. Level 0 is checked
  // on its own because it is the only one that differs.
  const cColor vShared[9] = {cColor(1, 0, 1, 1),    cColor(1, 1, 0, 1),    cColor(0, 1, 1, 1),
                             cColor(0, 0, 1, 1),    cColor(0, 1, 0, 1),    cColor(1, 0, 0, 1),
                             cColor(1, 0.5f, 1, 1), cColor(1, 1, 0.5f, 1), cColor(1, 0.5f, 0.5f, 1)};
  EXPECT_EQ(gvRenderableContainerHashTreeColors[0], cColor(1, 1, 1, 1));
  EXPECT_EQ(gvRenderableContainerDynBoxTreeColors[0], cColor(1, 0, 1, 1));
  // Starts at 1 to skip the differing level and ends at 9, the last of the ten colours. Comparing
  // whole colours covers the alpha as well.
  for (int i = 1; i < 10; ++i) {
    EXPECT_EQ(gvRenderableContainerHashTreeColors[i], vShared[i - 1]) << i;
    EXPECT_EQ(gvRenderableContainerDynBoxTreeColors[i], vShared[i - 1]) << i;
  }
}

}  // namespace
}  // namespace vyke
