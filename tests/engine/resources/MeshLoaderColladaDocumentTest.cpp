#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using test::DaeAsset;
using test::DaeDocument;
using test::DaeGeometry;
using test::DaeScene;
using test::DaeSource;
using test::DaeTriangles;

class ColladaDocumentTest : public ::testing::Test {
 protected:
  // Parses the document into every collection.
  bool Parse(const std::string& asText) {
    const tWString sPath = mFolder.Write("doc" + std::to_string(++mlFiles) + ".dae", asText);
    mSet = std::make_unique<cColladaRecordSet>();
    return mLoader.ParseDocument(sPath, &mSet->mvImages, &mSet->mvTextures, &mSet->mvMaterials, &mSet->mvLights,
                                 &mSet->mvGeometries, &mSet->mvControllers, &mSet->mvAnimations, &mSet->mScene);
  }
  const cColladaNode* Node(const std::string& asId) {
    for (const cColladaNode* pNode : mSet->mScene.mlstNodes) {
      if (pNode->msId == asId) return pNode;
    }
    return nullptr;
  }

  test::cTempFolder mFolder;
  test::cColladaTestDevice mDevice;
  cMeshLoaderCollada mLoader{&mDevice, nullptr, false};
  std::unique_ptr<cColladaRecordSet> mSet;
  int mlFiles = 0;
};

void ExpectVec(const cVector3f& aV, float x, float y, float z) {
  EXPECT_NEAR(aV.x, x, 1e-5f);
  EXPECT_NEAR(aV.y, y, 1e-5f);
  EXPECT_NEAR(aV.z, z, 1e-5f);
}

// Records start from the defaults the cache reader and the parser rely on; the scene's node list
// owns every node of a tree however deep, and emptying or destroying the scene deletes each once
// (the sanitizer builds see a second delete or a leak).
TEST(ColladaRecordsTest, RecordsStartFromTheirDefaultsAndTheSceneDeletesEveryNodeOnce) {
  const cColladaGeometry geo;
  for (int32_t lIndex : {geo.mlPosOffset, geo.mlNormOffset, geo.mlTexOffset, geo.mlPosArrayIdx, geo.mlNormArrayIdx,
                         geo.mlTexArrayIdx})
    EXPECT_EQ(lIndex, -1);
  EXPECT_FALSE(geo.mbHasErrors);
  const cColladaController ctrl;
  EXPECT_EQ(ctrl.mlJointPairIdx, -1);
  EXPECT_EQ(ctrl.mlWeightPairIdx, -1);
  EXPECT_EQ(ctrl.m_mtxBindShape, cMatrixf_Identity);
  const cColladaVertex vertex;
  ExpectVec(vertex.norm, 0, 0, 1);
  ExpectVec(vertex.tan, 0, 0, 0);
  const cColladaLight light;
  EXPECT_EQ(light.mfAngle, 0);

  auto pSet = std::make_unique<cColladaRecordSet>();
  cColladaScene& scene = pSet->mScene;
  EXPECT_EQ(scene.mRoot.m_mtxTransform, cMatrixf_Identity);
  EXPECT_EQ(scene.mRoot.m_mtxWorldTransform, cMatrixf_Identity);
  cColladaNode* pNode = &scene.mRoot;
  for (int i = 0; i < 3000; ++i) {
    scene.CreateNode(pNode);  // a leaf beside the chain
    pNode = scene.CreateNode(pNode);
  }
  const cColladaNode& top = *scene.mRoot.mlstChildren.front();
  EXPECT_EQ(top.mlCount, 0);
  ExpectVec(top.mvScale, 1, 1, 1);
  EXPECT_FALSE(top.mbHasGeometry);
  EXPECT_FALSE(top.mbSourceIsFile);
  EXPECT_EQ(top.mpParent, &scene.mRoot);
  ASSERT_EQ(scene.mlstNodes.size(), 6000u);
  EXPECT_EQ(scene.mlstNodes.back(), pNode);
  EXPECT_EQ(pNode->mpParent->mpParent->mlstChildren.size(), 2u);
  scene.Clear();
  EXPECT_TRUE(scene.mlstNodes.empty());
  EXPECT_TRUE(scene.mRoot.mlstChildren.empty());
  pNode = &scene.mRoot;
  for (int i = 0; i < 3000; ++i) pNode = scene.CreateNode(pNode);
  pSet.reset();
}

TEST_F(ColladaDocumentTest, AssetSetsUpAxisAndUnitAndRefusesScalesThatAreNotPositive) {
  const struct {
    const char* msAsset;
    bool mbZUp;
    float mfScale;
    bool mbWarning;
  } vCases[] = {
      {"<asset><up_axis>Z_UP</up_axis><unit meter=\"0.01\"/></asset>", true, 0.01f, false},
      // Right after a Z-up document at a hundredth: every read starts from the defaults.
      {"<asset></asset>", false, 1, false},
      {"<asset><up_axis>Z_UP</up_axis></asset>", true, 1, false},
      {"<asset><up_axis/><unit/></asset>", false, 1, false},
      {"<asset><up_axis>z_up</up_axis><unit name=\"inch\"/></asset>", false, 1, false},
      {"<asset><up_axis>X_UP</up_axis></asset>", false, 1, false},
      // The attribute named "meter" gives the scale wherever it stands among the others.
      {"<asset><unit name=\"0.5\" meter=\"0.01\" other=\"2\"/></asset>", false, 0.01f, false},
      {"<asset><unit meter=\"0\"/></asset>", false, 1, true},
      {"<asset><unit meter=\"-2\"/></asset>", false, 1, true},
      {"<asset><unit meter=\"nan\"/></asset>", false, 1, true},
      {"<asset><unit meter=\"inf\"/></asset>", false, 1, true},
  };
  for (const auto& c : vCases) {
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(c.msAsset, "")));
    EXPECT_EQ(mLoader.IsZUp(), c.mbZUp) << c.msAsset;
    EXPECT_FLOAT_EQ(mLoader.GetUnitScale(), c.mfScale) << c.msAsset;
    EXPECT_EQ(log.CountContaining("is not a positive number, using 1") == 1, c.mbWarning) << c.msAsset;
  }
}

// A plain document, its scene without the times an "extra" element may add, logs that warning
// alone.
TEST_F(ColladaDocumentTest, APlainDocumentWithoutExtrasLogsOnlyThatItHasNone) {
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + test::DaeCubeGeometry("cube") +
                                                "</library_geometries>" +
                                                DaeScene("<node id=\"n\"><instance_geometry url=\"#cube\"/></node>"))));
  EXPECT_NE(Node("n"), nullptr);
  EXPECT_EQ(log.Count("WARNING: No 'extra scene' element found!\n"), 1);
  EXPECT_EQ(log.CountContaining("WARNING"), 1);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
}

TEST_F(ColladaDocumentTest, DocumentWithoutAssetStillReadsItsLibrariesAndBadXmlFails) {
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument("", "<library_images><image id=\"i\"><init_from>a/b.png</init_from></image>"
                                    "</library_images><library type=\"GEOMETRY\">" +
                                        test::DaeCubeGeometry("cube") + "</library>")));
  EXPECT_EQ(log.CountContaining("Couldn't find asset element!"), 1);
  ASSERT_EQ(mSet->mvImages.size(), 1u);
  EXPECT_EQ(mSet->mvImages[0].msSource, "a/b.png");
  EXPECT_EQ(mSet->mvGeometries.size(), 1u);
  EXPECT_FALSE(Parse("<COLLADA><asset>"));
  EXPECT_EQ(log.CountContaining("Couldn't load Collada XML file"), 1);
  // A file that cannot be opened fails without a line of its own.
  log.Clear();
  EXPECT_FALSE(mLoader.ParseDocument(mFolder.Path("missing.dae"), nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr));
  EXPECT_TRUE(log.Lines().empty());
}

// Scene times come from the techniques of the two known profiles; a key is the name attribute,
// else the element's name, lower-cased; a child without text is passed over and a text that is
// not a number reads 0. Every technique, of any profile, sets the delta from what is known so far.
TEST_F(ColladaDocumentTest, SceneTimesComeFromKnownProfilesByNameOrElementName) {
  const struct {
    const char* msLabel;
    std::string msExtra;
    float mfStart, mfEnd, mfDelta;
  } vCases[] = {
      {"element names of the second profile",
       "<extra><technique profile=\"FCOLLADA\"><Start_Time>0.5</Start_Time><end_time>2</end_time></technique></extra>",
       0.5f, 2, 1.5f},
      {"an empty name falls back on the element name",
       "<extra><technique profile=\"MAYA\"><param name=\"\" /><start_time name=\"\">1</start_time>"
       "<param name=\"end_time\"></param><param name=\"End_Time\">3</param></technique></extra>",
       1, 3, 2},
      {"another profile reads nothing but still sets the delta",
       "<extra><technique profile=\"OTHER\"><param name=\"end_time\">9</param></technique></extra>", 0, 0, 0},
      {"a later technique overrides, its delta from both",
       "<extra><technique profile=\"MAYA\"><param name=\"start_time\">1</param><param name=\"end_time\">5</param>"
       "</technique><technique profile=\"MAYA\"><param name=\"end_time\">x</param></technique></extra>",
       1, 0, -1},
      {"a child without text after a timed one is passed over, not read as 0",
       "<extra><technique profile=\"MAYA\"><param name=\"START_TIME\">1.5</param><param name=\"END_TIME\">4</param>"
       "<param name=\"end_time\"/><start_time></start_time></technique></extra>",
       1.5f, 4, 2.5f},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene("<node id=\"n\"/>", c.msExtra))));
    EXPECT_FLOAT_EQ(mSet->mScene.mfStartTime, c.mfStart);
    EXPECT_FLOAT_EQ(mSet->mScene.mfEndTime, c.mfEnd);
    EXPECT_FLOAT_EQ(mSet->mScene.mfDeltaTime, c.mfDelta);
  }
}

TEST_F(ColladaDocumentTest, SourceArraysFollowStrideAndCountWithoutReadingPastTheValues) {
  cXmlDocumentTiny doc;
  const auto Read = [&](const std::string& asSource) {
    const tWString sPath = mFolder.Write("src.xml", asSource);
    EXPECT_TRUE(doc.ParseFile(sPath));
    std::vector<cVector3f> vArray;
    mLoader.LoadVertexArray(&doc, vArray);
    return vArray;
  };
  auto v = Read(DaeSource("s", "1 2 3 4 5 6", 3, 2));
  ASSERT_EQ(v.size(), 3u);
  ExpectVec(v[2], 5, 6, 0);
  v = Read(DaeSource("s", "0 1 2 3 4 5 6 7 8 9 10 11", 3, 4));
  ASSERT_EQ(v.size(), 3u);
  ExpectVec(v[1], 4, 5, 6);
  ExpectVec(v[2], 8, 9, 10);
  test::cLogCapture log;
  v = Read(DaeSource("s", "1 2 3 4 5 6 7 8 9", 4, 3));
  EXPECT_EQ(log.CountContaining("9 instead of 12"), 1);
  ASSERT_EQ(v.size(), 3u);
  // More values than the count: reported as well, and only the counted elements are filled.
  v = Read(DaeSource("s", "1 2 3 4 5 6 7 8 9", 2, 3));
  EXPECT_EQ(log.Count("WARNING: Vertex array in does not have correct number of values stored. 9 instead of 6\n"), 1);
  ASSERT_EQ(v.size(), 2u);
  ExpectVec(v[1], 4, 5, 6);
  EXPECT_TRUE(Read(DaeSource("s", "1 2 3", 1000000000, 0)).empty());
  EXPECT_TRUE(Read(DaeSource("s", "1 2 3", -5, 3)).empty());
  // A count and stride whose product is past the int range are reported, not overflowed.
  EXPECT_TRUE(Read(DaeSource("s", "1 2 3", 2147483647, 8)).empty());
  EXPECT_EQ(log.CountContaining("3 instead of 17179869176"), 1);
}

// An array that already holds elements is filled over, never shrunk: a stride of 2 leaves each
// element's z as it was, elements past the count stay untouched, and the count's line is whole.
TEST_F(ColladaDocumentTest, SourceArraysFillOverWhatTheArrayHeldAndReportTheirCountWordForWord) {
  cXmlDocumentTiny doc;
  const auto ReadInto = [&](const std::string& asSource, std::vector<cVector3f>& avArray) {
    const tWString sPath = mFolder.Write("src.xml", asSource);
    ASSERT_TRUE(doc.ParseFile(sPath));
    mLoader.LoadVertexArray(&doc, avArray);
  };
  std::vector<cVector3f> vArray(5, cVector3f(7, 8, 9));
  ReadInto(DaeSource("s", "1 2 3 4", 2, 2), vArray);
  ASSERT_EQ(vArray.size(), 5u);
  ExpectVec(vArray[0], 1, 2, 9);
  ExpectVec(vArray[1], 3, 4, 9);
  for (size_t i = 2; i < 5; ++i) ExpectVec(vArray[i], 7, 8, 9);
  // A stride of 1 brings x alone.
  ReadInto(DaeSource("s", "-1 -2", 2, 1), vArray);
  ExpectVec(vArray[0], -1, 2, 9);
  ExpectVec(vArray[1], -2, 4, 9);

  test::cLogCapture log;
  std::vector<cVector3f> vShort;
  ReadInto(DaeSource("s", "1 2 3 4 5 6 7 8 9", 4, 3), vShort);
  EXPECT_EQ(log.Count("WARNING: Vertex array in does not have correct number of values stored. 9 instead of 12\n"), 1);
  ASSERT_EQ(vShort.size(), 3u);
  ExpectVec(vShort[2], 7, 8, 9);
}

// Numbers are split at blanks, tabs, newlines, carriage returns and commas, runs of them making
// no empty numbers, and a piece that is no number reads 0.
TEST_F(ColladaDocumentTest, NumberListsSplitAtEverySeparatorAndReadWordsAsZero) {
  cXmlDocumentTiny doc;
  ASSERT_TRUE(doc.ParseFile(mFolder.Write("sep.xml", DaeSource("s", "1,2\t3\n\n4\r\n5 ,, x\t7 8 9", 3, 3))));
  std::vector<cVector3f> vArray;
  test::cLogCapture log;
  mLoader.LoadVertexArray(&doc, vArray);
  EXPECT_EQ(log.CountContaining("does not have correct number"), 0);
  ASSERT_EQ(vArray.size(), 3u);
  ExpectVec(vArray[0], 1, 2, 3);
  ExpectVec(vArray[1], 4, 5, 0);
  ExpectVec(vArray[2], 7, 8, 9);
}

// Lights are read before the scene wherever their library stands, so a node written before
// them still finds its light. A library is read by the first reader of its element name or
// type that was asked for: images when images are wanted, else the geometry reader of its type.
TEST_F(ColladaDocumentTest, LightsAreReadBeforeTheSceneAndALibraryGoesToTheFirstReaderAsked) {
  const std::string sDoc = DaeDocument(
      DaeAsset(),
      DaeScene("<node id=\"lamp\"><scale>3 3 3</scale><instance_light url=\"#light1\"/></node>") +
          "<library_lights><light id=\"light1\"><technique_common><point/></technique_common></light></library_lights>"
          "<library_images type=\"GEOMETRY\"><image id=\"i\"><init_from>a.png</init_from></image>" +
          test::DaeCubeGeometry("cube") + "</library_images>");
  ASSERT_TRUE(Parse(sDoc));
  ASSERT_NE(Node("lamp"), nullptr);
  // A node instancing a light keeps the scale out of its matrix.
  EXPECT_FLOAT_EQ(Node("lamp")->m_mtxTransform.m[0][0], 1);
  ASSERT_EQ(mSet->mvLights.size(), 1u);
  EXPECT_EQ(mSet->mvImages.size(), 1u);
  EXPECT_TRUE(mSet->mvGeometries.empty());
  std::vector<cColladaGeometry> vGeometries;
  ASSERT_TRUE(mLoader.ParseDocument(mFolder.Write("first.dae", sDoc), nullptr, nullptr, nullptr, nullptr, &vGeometries,
                                    nullptr, nullptr, nullptr));
  ASSERT_EQ(vGeometries.size(), 1u);
  EXPECT_EQ(vGeometries[0].msId, "cube");
}

TEST_F(ColladaDocumentTest, ZUpGeometryIsTurnedAndItsTrianglesAreWoundTheOtherWay) {
  const std::string sGeom = DaeGeometry("tri", "1 2 3 0 0 0 1 0 0", 3, "0 0 1", 1, "0.25 0.75 0 0 1 0", 3,
                                        DaeTriangles("tri", "0 0 0 1 0 1 2 0 2"));
  // The document's unit is not applied to the geometry: its positions stay as written, only turned.
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>"),
                                "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.msName, "tri");
  ASSERT_EQ(geom.mvVertexVec.size(), 3u);
  ExpectVec(geom.mvVertexVec[0].pos, -1, 3, 2);
  ExpectVec(geom.mvVertexVec[0].norm, 0, 1, 0);
  ExpectVec(geom.mvVertexVec[0].tex, 0.25f, 0.25f, 0);
  ExpectVec(geom.mvVertexVec[1].pos, 0, 0, 0);
  ExpectVec(geom.mvVertexVec[2].pos, -1, 0, 0);
  EXPECT_EQ(geom.mvTangents.size(), 12u);
  // Once the vertices are built, the corners and the values of every source array are let go.
  EXPECT_TRUE(geom.mvIndices.empty());
  ASSERT_EQ(geom.mvArrays.size(), 3u);
  for (const cColladaVtxArray& array : geom.mvArrays) EXPECT_TRUE(array.mvArray.empty()) << array.msId;

  std::unique_ptr<iVertexBuffer> pBuffer(mLoader.CreateVertexBuffer(geom, eVertexBufferUsage_Static));
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_EQ(pBuffer->GetIndexNum(), 3);
  EXPECT_EQ(pBuffer->GetIndices()[0], 2u);
  EXPECT_EQ(pBuffer->GetIndices()[1], 1u);
  EXPECT_EQ(pBuffer->GetIndices()[2], 0u);
  EXPECT_EQ(pBuffer->GetVertexNum(), 3);
  EXPECT_FLOAT_EQ(pBuffer->GetFloatArray(eVertexBufferElement_Position)[3], 1.0f);
  // A buffer object of triangles, with the record's counts reserved, and five float arrays.
  EXPECT_EQ(mDevice.mLastType, eVertexBufferType_BufferObject);
  EXPECT_EQ(mDevice.mLastDrawType, eVertexBufferDrawType_Tri);
  EXPECT_EQ(mDevice.mLastUsage, eVertexBufferUsage_Static);
  EXPECT_TRUE(mDevice.mbLastFlag);
  EXPECT_EQ(mDevice.mlLastReserveVertices, 3);
  EXPECT_EQ(mDevice.mlLastReserveIndices, 3);
  // Every vertex in its order: the three turned positions, each with 1 as its fourth component,
  // the one turned normal, the texture coordinates with y turned, and white.
  const struct {
    eVertexBufferElement mType;
    int mlNum;
    float mvValues[3][4];  // per vertex
  } vElements[] = {{eVertexBufferElement_Position, 4, {{-1, 3, 2, 1}, {0, 0, 0, 1}, {-1, 0, 0, 1}}},
                   {eVertexBufferElement_Normal, 3, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
                   {eVertexBufferElement_TexCoord0, 3, {{0.25f, 0.25f, 0}, {0, 1, 0}, {1, 1, 0}}},
                   {eVertexBufferElement_Color0, 4, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}};
  for (const auto& e : vElements) {
    ASSERT_EQ(pBuffer->GetElementNum(e.mType), e.mlNum) << e.mType;
    const float* pData = pBuffer->GetFloatArray(e.mType);
    ASSERT_NE(pData, nullptr);
    for (int i = 0; i < 3; ++i)
      for (int c = 0; c < e.mlNum; ++c)
        EXPECT_FLOAT_EQ(pData[e.mlNum * i + c], e.mvValues[i][c]) << e.mType << " " << i << " " << c;
  }
  ASSERT_EQ(pBuffer->GetElementNum(eVertexBufferElement_Tangent), 4);
  // Five arrays of floats, made in the order position, normal, texture coordinate, colour, tangent.
  const auto* pTestBuffer = static_cast<test::cTestVertexBuffer*>(pBuffer.get());
  const std::vector<eVertexBufferElement> vOrder = {eVertexBufferElement_Position, eVertexBufferElement_Normal,
                                                    eVertexBufferElement_TexCoord0, eVertexBufferElement_Color0,
                                                    eVertexBufferElement_Tangent};
  EXPECT_EQ(pTestBuffer->mvCreateOrder, vOrder);
  for (eVertexBufferElement type : vOrder) EXPECT_EQ(pBuffer->GetElementFormat(type), eVertexBufferElementFormat_Float) << type;
  const float* pTangents = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  ASSERT_NE(pTangents, nullptr);
  for (size_t i = 0; i < geom.mvTangents.size(); ++i) EXPECT_FLOAT_EQ(pTangents[i], geom.mvTangents[i]) << i;

  // The usage asked for is the caller's, whichever it is.
  for (eVertexBufferUsage usage : {eVertexBufferUsage_Dynamic, eVertexBufferUsage_Stream, eVertexBufferUsage_Static}) {
    std::unique_ptr<iVertexBuffer> pAgain(mLoader.CreateVertexBuffer(geom, usage));
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(mDevice.mLastUsage, usage);
  }
}

TEST_F(ColladaDocumentTest, NormalsAndTexCoordsNamedByTheVerticesElementShareThePositionIndex) {
  const std::string sGeom =
      "<geometry id=\"g\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("n", "0 0 1 0 0 1 1 0 0", 3, 3) +
      DaeSource("t", "0 0 1 0 0 1", 3, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/><input semantic=\"NORMAL\" source=\"#n\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t\"/></vertices><triangles><input semantic=\"VERTEX\" source=\"#v\" "
      "offset=\"0\"/><p>2 1 0</p></triangles></mesh></geometry>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  ASSERT_EQ(geom.mvVertexVec.size(), 3u);
  ExpectVec(geom.mvVertexVec[2].norm, 1, 0, 0);
  ExpectVec(geom.mvVertexVec[2].tex, 0, 0, 0);
  ExpectVec(geom.mvVertexVec[1].tex, 1, 1, 0);
  EXPECT_EQ(geom.mvIndexVec, (tUIntVec{2, 1, 0}));
}

// The older layout's "idx" comes before "offset" unless it is negative, the last texture input
// wins, and inputs the reader does not use still widen the corner.
TEST_F(ColladaDocumentTest, CornerOffsetsComeFromIdxThenOffsetAndEveryInputWidensTheCorner) {
  const std::string sGeom =
      "<geometry id=\"g\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("n", "0 0 1 0 1 0", 2, 3) +
      DaeSource("t1", "0 0", 1, 2) + DaeSource("t2", "0.5 0.25 1 0.5", 2, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices><triangles>"
      "<input semantic=\"VERTEX\" source=\"#v\" idx=\"2\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#n\" idx=\"-1\" offset=\"1\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t1\" offset=\"0\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t2\" offset=\"3\"/>"
      "<input semantic=\"COLOR\" source=\"#t1\" offset=\"4\"/>"
      "<p>7 1 0 1 7  7 0 1 0 7  7 0 2 1 7</p></triangles></mesh></geometry>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.mlPosOffset, 2);
  EXPECT_EQ(geom.mlNormOffset, 1);
  EXPECT_EQ(geom.mlTexOffset, 3);
  EXPECT_EQ(geom.mlTexArrayIdx, 3);
  EXPECT_EQ(geom.mvIndexVec, (tUIntVec{0, 1, 2}));
  ASSERT_EQ(geom.mvVertexVec.size(), 3u);
  ExpectVec(geom.mvVertexVec[0].pos, 0, 0, 0);
  ExpectVec(geom.mvVertexVec[0].norm, 0, 1, 0);
  ExpectVec(geom.mvVertexVec[0].tex, 1, 0.5f, 0);
  ExpectVec(geom.mvVertexVec[1].pos, 1, 0, 0);
  ExpectVec(geom.mvVertexVec[1].norm, 0, 0, 1);
  ExpectVec(geom.mvVertexVec[1].tex, 0.5f, 0.75f, 0);
  ExpectVec(geom.mvVertexVec[2].pos, 0, 1, 0);
  ExpectVec(geom.mvVertexVec[2].tex, 1, 0.5f, 0);
}

TEST_F(ColladaDocumentTest, CubeGivesOneVertexPerCornerAndFaceWithUnitTangents) {
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + test::DaeCubeGeometry("Box-mesh") +
                                                "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.msName, "Box");
  EXPECT_EQ(geom.msMaterial, "mat");
  // Every corner of the cube meets three faces of different normals.
  EXPECT_EQ(geom.mvVertexVec.size(), 24u);
  EXPECT_EQ(geom.mvIndexVec.size(), 36u);
  ASSERT_EQ(geom.mvExtraVertexVec.size(), 8u);
  for (const auto& vList : geom.mvExtraVertexVec) EXPECT_EQ(vList.size(), 3u);
  for (size_t i = 0; i < geom.mvVertexVec.size(); ++i) {
    const float* t = &geom.mvTangents[4 * i];
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-4f) << i;
    const cVector3f& n = geom.mvVertexVec[i].norm;
    EXPECT_NEAR(t[0] * n.x + t[1] * n.y + t[2] * n.z, 0.0f, 1e-4f) << i;
  }
  std::vector<cColladaGeometry> vGeoms{geom};
  EXPECT_EQ(mLoader.WeldVertices(vGeoms), 0);
  // Its buffer is asked for with room for the 24 vertices and the 36 indices, in that order.
  std::unique_ptr<iVertexBuffer> pBuffer(mLoader.CreateVertexBuffer(geom, eVertexBufferUsage_Static));
  ASSERT_NE(pBuffer, nullptr);
  EXPECT_EQ(mDevice.mlLastReserveVertices, 24);
  EXPECT_EQ(mDevice.mlLastReserveIndices, 36);
  EXPECT_EQ(pBuffer->GetVertexNum(), 24);
  EXPECT_EQ(pBuffer->GetIndexNum(), 36);
}

// The buffer turns each triangle on its own: the corners of triangle k come as 3k + 2, 3k + 1, 3k,
// the triangles keeping their order, and every vertex goes in at its own place with its own
// colour. Two triangles sharing corners, so a reversal of the whole list would show.
TEST_F(ColladaDocumentTest, TheBufferReversesTheCornersOfEachTriangleInTurn) {
  cColladaGeometry geom;
  geom.mvVertexVec.resize(4);
  for (int i = 0; i < 4; ++i) {
    const float f = static_cast<float>(i);
    geom.mvVertexVec[static_cast<size_t>(i)].pos = cVector3f(f, 10 + f, 20 + f);
    geom.mvVertexVec[static_cast<size_t>(i)].norm = cVector3f(0, f, 1);
    geom.mvVertexVec[static_cast<size_t>(i)].tex = cVector3f(f / 4, 1 - f / 4, 0);
    geom.mvVertexVec[static_cast<size_t>(i)].col = cColor(f / 4, 0.5f, 1 - f / 4, 0.25f);
  }
  geom.mvIndexVec = {0, 1, 2, 2, 3, 0};
  geom.mvTangents.resize(16);
  for (size_t i = 0; i < geom.mvTangents.size(); ++i) geom.mvTangents[i] = 0.5f * static_cast<float>(i) - 3;

  std::unique_ptr<iVertexBuffer> pBuffer(mLoader.CreateVertexBuffer(geom, eVertexBufferUsage_Dynamic));
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_EQ(pBuffer->GetIndexNum(), 6);
  const uint32_t* pIndices = pBuffer->GetIndices();
  EXPECT_EQ(tUIntVec(pIndices, pIndices + 6), (tUIntVec{2, 1, 0, 0, 3, 2}));
  ASSERT_EQ(pBuffer->GetVertexNum(), 4);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  const float* pCol = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  ASSERT_TRUE(pPos && pNorm && pTex && pCol);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const float f = static_cast<float>(i);
    EXPECT_EQ(std::vector<float>(pPos + 4 * i, pPos + 4 * i + 4), (std::vector<float>{f, 10 + f, 20 + f, 1}));
    EXPECT_EQ(std::vector<float>(pNorm + 3 * i, pNorm + 3 * i + 3), (std::vector<float>{0, f, 1}));
    EXPECT_EQ(std::vector<float>(pTex + 3 * i, pTex + 3 * i + 3), (std::vector<float>{f / 4, 1 - f / 4, 0}));
    EXPECT_EQ(std::vector<float>(pCol + 4 * i, pCol + 4 * i + 4), (std::vector<float>{f / 4, 0.5f, 1 - f / 4, 0.25f}));
  }
  const float* pTan = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  ASSERT_NE(pTan, nullptr);
  EXPECT_EQ(std::vector<float>(pTan, pTan + 16), geom.mvTangents);
}

// The tangent array holds exactly the record's tangent floats, however many vertices there are:
// a record welded from three vertices to two before its tangents are made again still carries
// twelve, and they go in unchanged; a record without tangents gets an empty tangent array.
TEST_F(ColladaDocumentTest, TheBuffersTangentArrayIsSizedByTheRecordsTangents) {
  cColladaGeometry geom;
  geom.mvVertexVec.resize(2);
  geom.mvIndexVec = {0, 1, 1};
  for (int i = 0; i < 12; ++i) geom.mvTangents.push_back(0.25f * static_cast<float>(i) - 1);
  std::unique_ptr<iVertexBuffer> pBuffer(mLoader.CreateVertexBuffer(geom, eVertexBufferUsage_Static));
  ASSERT_NE(pBuffer, nullptr);
  const auto* pTest = static_cast<test::cTestVertexBuffer*>(pBuffer.get());
  EXPECT_EQ(pTest->mvElements[eVertexBufferElement_Tangent].mvFloats, geom.mvTangents);
  EXPECT_EQ(pTest->mvElements[eVertexBufferElement_Position].mvFloats.size(), 8u);
  EXPECT_EQ(pTest->mvElements[eVertexBufferElement_Normal].mvFloats.size(), 6u);

  geom.mvTangents.clear();
  std::unique_ptr<iVertexBuffer> pBare(mLoader.CreateVertexBuffer(geom, eVertexBufferUsage_Static));
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(pBare->GetElementNum(eVertexBufferElement_Tangent), 4);
  EXPECT_TRUE(static_cast<test::cTestVertexBuffer*>(pBare.get())->mvElements[eVertexBufferElement_Tangent].mvFloats.empty());
  EXPECT_EQ(pBare->GetVertexNum(), 2);
}

// A primitive element's material is a reference: a leading '#' is dropped, a bare id kept. Its
// count is not read: the lists alone say how many triangles there are.
TEST_F(ColladaDocumentTest, APrimitivesMaterialIsStoredWithoutItsHash) {
  const auto Tri = [](const std::string& asId, const std::string& asMaterial) {
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, DaeTriangles(asId, "0 0 0 1 0 0 2 0 0", asMaterial));
  };
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + Tri("a", "#wood") + Tri("b", "stone") +
                                                Tri("c", "") + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 3u);
  EXPECT_EQ(mSet->mvGeometries[0].msMaterial, "wood");
  EXPECT_EQ(mSet->mvGeometries[1].msMaterial, "stone");
  EXPECT_EQ(mSet->mvGeometries[2].msMaterial, "");

  const auto Counted = [](const std::string& asId, const std::string& asCount, const std::string& asP) {
    std::string sTriangles = DaeTriangles(asId, asP, "m");
    sTriangles.insert(sTriangles.find('>'), " count=\"" + asCount + "\"");
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, sTriangles);
  };
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + Counted("few", "1", "0 0 0 1 0 0 2 0 0 2 0 0 1 0 0 0 0 0") +
                                                Counted("many", "7", "0 0 0 1 0 0 2 0 0") +
                                                Counted("word", "x", "0 0 0 1 0 0 2 0 0") + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 3u);
  EXPECT_EQ(mSet->mvGeometries[0].mvIndexVec, (tUIntVec{0, 1, 2, 2, 1, 0}));
  EXPECT_EQ(mSet->mvGeometries[1].mvIndexVec, (tUIntVec{0, 1, 2}));
  EXPECT_EQ(mSet->mvGeometries[2].mvIndexVec, (tUIntVec{0, 1, 2}));
}

TEST_F(ColladaDocumentTest, PolygonListsAreFannedByTheirCornerCounts) {
  const std::string sQuads = DaeGeometry(
      "q", "0 0 0 1 0 0 1 1 0 0 1 0 2 0 0 2 1 0", 6, "0 0 1", 1, "0 0", 1,
      "<polylist count=\"2\">" + test::DaeInputs("q") +
          "<vcount>4 3</vcount><p>0 0 0 1 0 0 2 0 0 3 0 0 1 0 0 4 0 0 5 0 0</p></polylist>");
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sQuads + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const tUIntVec vExpected = {0, 1, 2, 0, 2, 3, 1, 4, 5};
  EXPECT_EQ(mSet->mvGeometries[0].mvIndexVec, vExpected);

  // A polygons element holds one polygon per list: a quad and a triangle, no vcount.
  const std::string sPolygons = DaeGeometry(
      "pg", "0 0 0 1 0 0 1 1 0 0 1 0 2 0 0 2 1 0", 6, "0 0 1", 1, "0 0", 1,
      "<polygons count=\"2\">" + test::DaeInputs("pg") +
          "<p>0 0 0 1 0 0 2 0 0 3 0 0</p><p>1 0 0 4 0 0 5 0 0</p></polygons>");
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sPolygons + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  EXPECT_EQ(mSet->mvGeometries[0].msId, "pg");
  EXPECT_EQ(mSet->mvGeometries[0].mvIndexVec, vExpected);

  // A polygon list is taken before a polygons element written ahead of it.
  const std::string sListAfter = DaeGeometry(
      "la", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
      "<polygons material=\"pg\">" + test::DaeInputs("la") + "<p>0 0 0 1 0 0 2 0 0</p></polygons>" +
          "<polylist material=\"pl\">" + test::DaeInputs("la") + "<vcount>3</vcount><p>2 0 0 1 0 0 0 0 0</p></polylist>");
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sListAfter + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  EXPECT_EQ(mSet->mvGeometries[0].msMaterial, "pl");
  EXPECT_EQ(mSet->mvGeometries[0].mvIndexVec, (tUIntVec{2, 1, 0}));
}

TEST_F(ColladaDocumentTest, BrokenGeometriesAreSkippedAndTheRestOfTheLibraryLoads) {
  const std::string sGood = DaeGeometry("good", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                        DaeTriangles("good", "0 0 0 1 0 0 2 0 0"));
  const std::string sOutside = DaeGeometry("outside", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                           DaeTriangles("outside", "0 0 0 1 0 0 2 0 0 0 0 0 7 0 0 1 0 0"));
  const std::string sNegative = DaeGeometry("negative", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                            DaeTriangles("negative", "0 0 0 -1 0 0 2 0 0"));
  const std::string sNoVertices =
      "<geometry id=\"novtx\"><mesh>" + DaeSource("p", "0 0 0", 1, 3) + "<triangles/></mesh></geometry>";
  const std::string sNoInputs = DaeGeometry("noinputs", "0 0 0", 1, "0 0 1", 1, "0 0", 1,
                                            "<triangles><input semantic=\"NORMAL\" source=\"#noinputs-norm\"/>"
                                            "<input semantic=\"TEXCOORD\" source=\"#noinputs-uv\"/><p>0 0 0</p></triangles>");
  const std::string sNoP = DaeGeometry("nop", "0 0 0", 1, "0 0 1", 1, "0 0", 1,
                                       "<triangles>" + test::DaeInputs("nop") + "<p/></triangles>");
  const std::string sFanPastEnd = DaeGeometry("fan", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                              "<polylist>" + test::DaeInputs("fan") +
                                                  "<vcount>3 1000</vcount><p>0 0 0 1 0 0 2 0 0 0 0 0</p></polylist>");
  const std::string sEmptyUV = DaeGeometry("emptyuv", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "", 0,
                                           DaeTriangles("emptyuv", "0 0 0 1 0 0 2 0 0"));
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sNoVertices + sOutside + sNoInputs + sNoP +
                                                sNegative + sFanPastEnd + sEmptyUV + sGood + "</library_geometries>")));
  std::map<tString, size_t> mapTriangles;
  for (const cColladaGeometry& geom : mSet->mvGeometries) mapTriangles[geom.msId] = geom.mvIndexVec.size() / 3;
  EXPECT_EQ(mapTriangles.count("novtx"), 0u);
  EXPECT_EQ(mapTriangles.count("noinputs"), 0u);
  EXPECT_EQ(mapTriangles.count("nop"), 0u);
  EXPECT_EQ(mapTriangles["outside"], 1u);
  EXPECT_EQ(mapTriangles["negative"], 0u);
  EXPECT_EQ(mapTriangles["fan"], 1u);
  EXPECT_EQ(mapTriangles["emptyuv"], 0u);
  EXPECT_EQ(mapTriangles["good"], 1u);
  EXPECT_EQ(log.CountContaining("Vertices not found!"), 1);
  EXPECT_EQ(log.CountContaining("No tri data found!"), 1);
  // Both are errors, word for word, under the label mask of graphics and resources.
  for (const char* sLine : {"Vertices not found!\n", "No tri data found!\n"}) {
    EXPECT_EQ(log.Count(std::string("ERROR: ") + sLine), 1) << sLine;
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{36}) << sLine;
  }
}

TEST_F(ColladaDocumentTest, WeldingMergesVerticesThatDifferOnlyInColour) {
  cColladaGeometry geom;
  geom.mvVertexVec.resize(4);
  geom.mvVertexVec[0].pos = cVector3f(1, 0, 0);
  geom.mvVertexVec[1].pos = cVector3f(0, 0, 0);
  geom.mvVertexVec[2].pos = cVector3f(1, 0, 0);
  geom.mvVertexVec[2].col = cColor(1, 0, 0, 1);
  geom.mvVertexVec[3].pos = cVector3f(std::nanf(""), 0, 0);
  geom.mvIndexVec = {0, 1, 2, 2, 1, 3};
  std::vector<cColladaGeometry> vGeoms{geom};
  EXPECT_EQ(mLoader.WeldVertices(vGeoms), 1);
  const cColladaGeometry& welded = vGeoms[0];
  ASSERT_EQ(welded.mvVertexVec.size(), 3u);
  // Sorted by position: (0,0,0) first, then (1,0,0); the not-a-number vertex goes last.
  const tIntVec vMap = {~1, ~0, 0, ~2};
  EXPECT_EQ(welded.mvVertexMap, vMap);
  const tUIntVec vIndices = {1, 0, 1, 1, 0, 2};
  EXPECT_EQ(welded.mvIndexVec, vIndices);
  // The vertex kept for a run is its first, the white one, not the red one after it.
  EXPECT_FLOAT_EQ(welded.mvVertexVec[1].col.g, 1.0f);
  EXPECT_FLOAT_EQ(welded.mvVertexVec[1].col.b, 1.0f);
}

// Every list of a triangles element adds its corners, in the order the lists are written.
TEST_F(ColladaDocumentTest, EveryListOfTrianglesAddsItsCornersInDocumentOrder) {
  const std::string sGeom =
      DaeGeometry("lists", "0 0 0 1 0 0 0 1 0 1 1 0", 4, "0 0 1", 1, "0 0", 1,
                  "<triangles>" + test::DaeInputs("lists") +
                      "<p>0 0 0 1 0 0 2 0 0</p><p>3 0 0 2 0 0 1 0 0</p><p>2 0 0 3 0 0 0 0 0</p></triangles>");
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.mvIndexVec, (tUIntVec{0, 1, 2, 3, 2, 1, 2, 3, 0}));
  ASSERT_EQ(geom.mvVertexVec.size(), 4u);
  ExpectVec(geom.mvVertexVec[3].pos, 1, 1, 0);
}

// A geometry that is no mesh makes no record; only a second list of the kind read, triangles or
// polygon lists, is taken for multitexturing; the reserved prefixes are case-sensitive; a
// geometry without texture coordinates is named in its line; a position no corner uses keeps a
// default vertex in its slot, while a vertex made from a corner is white and without tangent.
TEST_F(ColladaDocumentTest, NonMeshGeometriesReservedCaseUnusedPositionsAndTheTexCoordLineFollowTheirRules) {
  const std::string sUnused = DaeGeometry("unused", "0 0 0 1 0 0 0 1 0 5 5 5", 4, "0 1 0", 1, "0.5 0.5", 1,
                                          DaeTriangles("unused", "0 0 0 1 0 0 2 0 0"));
  std::string sCased = DaeGeometry("cased", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                   DaeTriangles("cased", "0 0 0 1 0 0 2 0 0"));
  sCased.insert(sCased.find('>'), " name=\"_Ref_door\"");
  const std::string sPlain =
      "<geometry id=\"plain\"><mesh>" + DaeSource("pp", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("pn", "0 0 1", 1, 3) +
      "<vertices id=\"pv\"><input semantic=\"POSITION\" source=\"#pp\"/></vertices><triangles>"
      "<input semantic=\"VERTEX\" source=\"#pv\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#pn\" offset=\"1\"/>"
      "<p>0 0 1 0 2 0</p></triangles></mesh></geometry>";
  // Two polygon lists warn as two triangle lists do; two polygons elements do not.
  const auto Twice = [](const std::string& asId, const std::string& asKind, const std::string& asCounts) {
    std::string sOne = "<" + asKind + ">" + test::DaeInputs(asId) + asCounts + "<p>0 0 0 1 0 0 2 0 0</p></" + asKind + ">";
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, sOne + sOne);
  };
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + Twice("lists", "polylist", "<vcount>3</vcount>") +
                                                Twice("polys", "polygons", "") + "</library_geometries>")));
  EXPECT_EQ(log.Count("WARNING: Geometry 'lists' seem to have multitexturing!\n"), 1);
  EXPECT_EQ(log.CountContaining("multitexturing"), 1);
  ASSERT_EQ(mSet->mvGeometries.size(), 2u);
  EXPECT_EQ(mSet->mvGeometries[0].mvIndexVec.size(), 3u);
  EXPECT_EQ(mSet->mvGeometries[1].mvIndexVec.size(), 3u);
  log.Clear();
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries><geometry id=\"curve\"><spline/></geometry>" +
                                                sUnused + sCased + sPlain + "</library_geometries>")));
  std::map<tString, const cColladaGeometry*> mapById;
  for (const cColladaGeometry& geom : mSet->mvGeometries) mapById[geom.msId] = &geom;
  EXPECT_EQ(mapById.count("curve"), 0u);
  EXPECT_EQ(mSet->mvGeometries.size(), 3u);
  ASSERT_EQ(mapById.count("cased"), 1u);
  EXPECT_EQ(mapById["cased"]->msName, "_Ref_door");
  EXPECT_EQ(mapById["cased"]->mvVertexVec.size(), 3u);
  EXPECT_EQ(log.Count("WARNING: No tex coords for geometry 'plain'\n"), 1);
  EXPECT_EQ(log.CountContaining("No tex coords"), 1);
  ASSERT_EQ(mapById.count("unused"), 1u);
  const cColladaGeometry& unused = *mapById["unused"];
  ASSERT_EQ(unused.mvVertexVec.size(), 4u);
  ASSERT_EQ(unused.mvExtraVertexVec.size(), 4u);
  EXPECT_TRUE(unused.mvExtraVertexVec[3].empty());
  const cColladaVertex& slot = unused.mvVertexVec[3];
  ExpectVec(slot.pos, 0, 0, 0);
  ExpectVec(slot.norm, 0, 0, 1);
  ExpectVec(slot.tex, 0, 0, 0);
  const cColladaVertex& made = unused.mvVertexVec[1];
  ExpectVec(made.pos, 1, 0, 0);
  ExpectVec(made.norm, 0, 1, 0);
  ExpectVec(made.tex, 0.5f, 0.5f, 0);
  ExpectVec(made.tan, 0, 0, 0);
  EXPECT_EQ(made.col, cColor(1, 1, 1, 1));
}

// Welding sorts by position, then normal, then texture coordinate, the first component that
// differs deciding; tangents are not compared. Four vertices at one point: normals (0, 1, 0),
// (0, 0, 1), (0, 0, 1), (0, 0, 1) and texture x 0, 0.5, 0.25, 0.5, the last with another tangent.
// Sorted: 2, then 1 and 3 (equal, 1 kept), then 0.
TEST_F(ColladaDocumentTest, WeldingSortsByPositionNormalThenTexCoordAndIgnoresTangents) {
  cColladaGeometry geom;
  geom.mvVertexVec.resize(4);
  const float vNormY[4] = {1, 0, 0, 0};
  const float vTexX[4] = {0, 0.5f, 0.25f, 0.5f};
  for (size_t i = 0; i < 4; ++i) {
    geom.mvVertexVec[i].pos = cVector3f(1, 1, 1);
    geom.mvVertexVec[i].norm = cVector3f(0, vNormY[i], 1 - vNormY[i]);
    geom.mvVertexVec[i].tex = cVector3f(vTexX[i], 0, 0);
  }
  geom.mvVertexVec[3].tan = cVector3f(1, 0, 0);
  geom.mvIndexVec = {0, 1, 2, 3, 2, 1};
  std::vector<cColladaGeometry> vGeoms{geom};
  EXPECT_EQ(mLoader.WeldVertices(vGeoms), 1);
  const cColladaGeometry& welded = vGeoms[0];
  EXPECT_EQ(welded.mvVertexMap, (tIntVec{~2, ~1, ~0, 1}));
  EXPECT_EQ(welded.mvIndexVec, (tUIntVec{2, 1, 0, 1, 0, 1}));
  ASSERT_EQ(welded.mvVertexVec.size(), 3u);
  ExpectVec(welded.mvVertexVec[0].tex, 0.25f, 0, 0);
  ExpectVec(welded.mvVertexVec[1].tan, 0, 0, 0);
  ExpectVec(welded.mvVertexVec[2].norm, 0, 1, 0);
}

// The position decides before the normal, and within each vector x before y before z. Vertex 3 has
// the smallest normal but not the smallest position of all; vertex 1 is first by x and last by y;
// vertex 5 equals vertex 1 but for its colour and goes with it. Sorted: 3, 4, 2, 1 (5), 0.
TEST_F(ColladaDocumentTest, WeldingComparesPositionsBeforeNormalsAndEachVectorFromX) {
  cColladaGeometry geom;
  const struct {
    cVector3f mPos, mNorm, mTex;
  } vVertices[] = {
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}},  {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
      {{0, 0, 1}, {0, 0, -1}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, -1}, {0.5f, 0, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
  };
  for (const auto& v : vVertices) {
    cColladaVertex vertex;
    vertex.pos = v.mPos;
    vertex.norm = v.mNorm;
    vertex.tex = v.mTex;
    geom.mvVertexVec.push_back(vertex);
  }
  geom.mvVertexVec[5].col = cColor(0, 0, 1, 1);
  geom.mvIndexVec = {0, 1, 2, 2, 3, 4, 5, 0, 1};
  std::vector<cColladaGeometry> vGeoms{geom};
  EXPECT_EQ(mLoader.WeldVertices(vGeoms), 1);
  const cColladaGeometry& welded = vGeoms[0];
  EXPECT_EQ(welded.mvVertexMap, (tIntVec{~4, ~3, ~2, ~0, ~1, 1}));
  EXPECT_EQ(welded.mvIndexVec, (tUIntVec{4, 3, 2, 2, 0, 1, 3, 4, 3}));
  ASSERT_EQ(welded.mvVertexVec.size(), 5u);
  const int vFrom[5] = {3, 4, 2, 1, 0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& v = vVertices[vFrom[i]];
    ExpectVec(welded.mvVertexVec[i].pos, v.mPos.x, v.mPos.y, v.mPos.z);
    ExpectVec(welded.mvVertexVec[i].norm, v.mNorm.x, v.mNorm.y, v.mNorm.z);
    ExpectVec(welded.mvVertexVec[i].tex, v.mTex.x, v.mTex.y, v.mTex.z);
  }
  // The run of 1 and 5 keeps 1, the white one.
  EXPECT_EQ(welded.mvVertexVec[3].col, cColor(1, 1, 1, 1));
}

TEST_F(ColladaDocumentTest, ControllersReadJointNamesMatricesAndInfluencesWithinTheirArrays) {
  const auto Skin = [](const std::string& asId, const std::string& asNames, int alNameCount,
                       const std::string& asMatrices, int alMatrixCount, const std::string& asWeightInputs,
                       const std::string& asVCount, const std::string& asV) {
    return "<controller id=\"" + asId + "\"><skin source=\"#geom\">"
           "<source id=\"" + asId + "-j\"><Name_array count=\"" + std::to_string(alNameCount) + "\">" + asNames +
           "</Name_array></source>"
           "<source id=\"" + asId + "-m\"><float_array count=\"" + std::to_string(alMatrixCount) + "\">" +
           asMatrices + "</float_array></source>"
           "<source id=\"" + asId + "-w\"><float_array count=\"3\">0.25 0.75 1</float_array></source>"
           "<joints><input semantic=\"JOINT\" source=\"#" + asId + "-j\"/><input semantic=\"INV_BIND_MATRIX\" "
           "source=\"#" + asId + "-m\"/></joints><vertex_weights>" + asWeightInputs +
           "<vcount>" + asVCount + "</vcount><v>" + asV + "</v></vertex_weights></skin></controller>";
  };
  const std::string sInputs = "<input semantic=\"JOINT\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#%-w\" offset=\"1\"/>";
  const auto Inputs = [&](const std::string& asId) { return cString::ReplaceStringTo(sInputs, "%", asId); };
  std::string sIdentity;
  for (int i = 0; i < 16; ++i) sIdentity += (i % 5 == 0) ? "1 " : "0 ";
  const std::string sLib =
      "<library_controllers>" +
      Skin("a", "Rig Pelvis Rig Spine Rig L Thigh", 3, sIdentity + sIdentity + "5", 40, Inputs("a"), "1 0 2",
           "0 0 1 1 2 2 0 1") +
      Skin("b", "j0 j1", 2, sIdentity, 16, "<input semantic=\"JOINT\" offset=\"7\"/>", "1", "0 0") +
      "<controller id=\"broken\"><skin><source id=\"broken-m\"><float_array count=\"16\"/></source>"
      "<joints><input semantic=\"INV_BIND_MATRIX\" source=\"#broken-m\"/></joints><vertex_weights/></skin></controller>"
      "<controller id=\"morph\"><morph/></controller>" +
      Skin("c", "x", 1, sIdentity, 1600, Inputs("c"), "1", "0 0") +
      Skin("d", "x", 1, sIdentity, 16, "<input semantic=\"JOINT\"/><input semantic=\"WEIGHT\" source=\"#d-w\"/>", "1",
           "0 0") +
      // Integer lists split at every separator as the float lists do, and a word reads 0.
      Skin("e", "j0 j1 j2", 3, sIdentity, 16, Inputs("e"), "2\t,1", "1,0\r\n x 1\t2 ,, 0") +
      "</library_controllers>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib)));
  std::map<tString, const cColladaController*> mapCtrl;
  for (const cColladaController& c : mSet->mvControllers) mapCtrl[c.msId] = &c;
  ASSERT_EQ(mapCtrl.count("a"), 1u);
  const cColladaController& a = *mapCtrl["a"];
  EXPECT_EQ(a.msTarget, "geom");
  EXPECT_EQ(a.mvJoints, (tStringVec{"Rig Pelvis", "Rig Spine", "Rig L Thigh"}));
  EXPECT_EQ(a.mvMatrices.size(), 2u);
  ASSERT_EQ(a.mvPairs.size(), 3u);
  EXPECT_EQ(a.mvPairs[0].size(), 1u);
  EXPECT_EQ(a.mvPairs[1].size(), 0u);
  ASSERT_EQ(a.mvPairs[2].size(), 2u);
  EXPECT_EQ(a.mvPairs[2][1].mlJoint, 2);
  EXPECT_EQ(a.mvPairs[2][1].mlWeight, 2);
  // The pairs (0, 0), (1, 1), (2, 2) and (0, 1) are dealt in their order: the first to position 0,
  // none to position 1, the next two to position 2; the fourth is left over.
  const struct {
    size_t mlPosition, mlIndex;
    int mlJoint, mlWeight;
  } vDealt[] = {{0, 0, 0, 0}, {2, 0, 1, 1}, {2, 1, 2, 2}};
  for (const auto& d : vDealt) {
    SCOPED_TRACE(d.mlPosition * 10 + d.mlIndex);
    EXPECT_EQ(a.mvPairs[d.mlPosition][d.mlIndex].mlJoint, d.mlJoint);
    EXPECT_EQ(a.mvPairs[d.mlPosition][d.mlIndex].mlWeight, d.mlWeight);
  }
  EXPECT_EQ(log.CountContaining("No bind matrix in controller 'a' using identity"), 1);
  EXPECT_EQ(log.Count("WARNING: No bind matrix in controller 'a' using identity\n"), 1);
  EXPECT_EQ(a.m_mtxBindShape, cMatrixf_Identity);
  // An offset past the pair is refused instead of read.
  EXPECT_TRUE(mapCtrl["b"]->mvPairs.empty());
  EXPECT_EQ(log.Count("ERROR: Influence offsets of controller 'b' are not 0 or 1, no weights read\n"), 1);
  EXPECT_EQ(mapCtrl.count("broken"), 0u);
  EXPECT_EQ(log.CountContaining("No value data found!"), 1);
  EXPECT_EQ(log.Count("ERROR: No value data found!\n"), 1);
  EXPECT_EQ(log.LabelsContaining("No value data found!"), std::vector<int>{36});
  EXPECT_EQ(mapCtrl.count("morph"), 1u);
  // A count larger than the text gives only the matrices the text holds, and the next controller still loads.
  ASSERT_EQ(mapCtrl.count("c"), 1u);
  EXPECT_EQ(mapCtrl["c"]->mvMatrices.size(), 1u);
  // Inputs without an offset have none (-1), which no pair can be read with; the weights still are.
  ASSERT_EQ(mapCtrl.count("d"), 1u);
  EXPECT_TRUE(mapCtrl["d"]->mvPairs.empty());
  // The pairs (1, 0), (0, 1), (2, 0): two to position 0, one to position 1.
  ASSERT_EQ(mapCtrl.count("e"), 1u);
  const cColladaController& e = *mapCtrl["e"];
  ASSERT_EQ(e.mvPairs.size(), 2u);
  ASSERT_EQ(e.mvPairs[0].size(), 2u);
  ASSERT_EQ(e.mvPairs[1].size(), 1u);
  const int vPairs[3][2] = {{1, 0}, {0, 1}, {2, 0}};
  for (int k = 0; k < 3; ++k) {
    const cColladaJointPair& pair = k < 2 ? e.mvPairs[0][k] : e.mvPairs[1][0];
    EXPECT_EQ(pair.mlJoint, vPairs[k][0]) << k;
    EXPECT_EQ(pair.mlWeight, vPairs[k][1]) << k;
  }
  EXPECT_EQ(mapCtrl["d"]->mvWeights.size(), 3u);
  EXPECT_EQ(log.Count("ERROR: Influence offsets of controller 'd' are not 0 or 1, no weights read\n"), 1);
}

TEST_F(ColladaDocumentTest, SceneNodesCarryTransformsInstancesAndPreOrder) {
  const std::string sNodes =
      "<node id=\"tr\" name=\"tr\"><translate sid=\"t\">1 2 3</translate><rotate sid=\"r\">0 0 1 90</rotate>"
      "<node id=\"child\" name=\"\"><node id=\"grand\"><node id=\"deep\"/></node></node></node>"
      "<node id=\"rt\"><rotate>0 0 1 90</rotate><translate>1 0 0</translate><skew sid=\"sk\">1 0 0 0 1 0 0</skew></node>"
      "<node id=\"col\" name=\"_collider_box\"><scale>2 2 2</scale></node>"
      "<node id=\"char\" name=\"_CharCollider1\"><scale>2 2 2</scale></node>"
      "<node id=\"box\" name=\"box\"><scale>2 2 2</scale><instance_geometry url=\"other.dae#g\"><bind_material>"
      "<technique_common><instance_material target=\"#wood\"/></technique_common></bind_material></instance_geometry></node>"
      "<node id=\"lamp\"><scale>3 3 3</scale><instance_light url=\"#light1\"/></node>"
      "<node id=\"short\"><translate>5</translate><matrix>1 0 0</matrix></node>";
  const std::string sLights =
      "<library_lights><light id=\"light1\" name=\"Lamp\"><technique_common><spot><color>1 0.5 0.25</color>"
      "<falloff_angle>45</falloff_angle></spot></technique_common></light><light id=\"p\"><technique_common><point/>"
      "</technique_common></light><light id=\"old\" type=\"POINT\"><param name=\"COLOR\">0.5</param></light>"
      "<light id=\"oldspot\" type=\"Spot\"><param name=\"ANGLE\">30</param><param name=\"FALLOFF\">7</param>"
      "<param name=\"COLOR\">1 0.5 0.25</param></light><light id=\"none\"><technique_common/></light></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
  std::vector<tString> vOrder;
  for (const cColladaNode* pNode : mSet->mScene.mlstNodes) vOrder.push_back(pNode->msId);
  EXPECT_EQ(vOrder, (std::vector<tString>{"tr", "child", "grand", "deep", "rt", "col", "char", "box", "lamp", "short"}));
  EXPECT_EQ(mSet->mScene.mfDeltaTime, -1);

  const cColladaNode* pTr = Node("tr");
  ExpectVec(pTr->m_mtxTransform.GetTranslation(), 1, 2, 3);
  ExpectVec(cMath::MatrixMul3x3(pTr->m_mtxTransform, cVector3f(1, 0, 0)), 0, 1, 0);
  ExpectVec(Node("rt")->m_mtxTransform.GetTranslation(), 0, 1, 0);
  EXPECT_EQ(Node("rt")->mlstTransforms.size(), 3u);
  EXPECT_EQ(Node("rt")->mlstTransforms.back().msSid, "sk");
  ExpectVec(Node("deep")->m_mtxWorldTransform.GetTranslation(), 1, 2, 3);
  EXPECT_EQ(Node("child")->msName, "child");
  EXPECT_EQ(log.CountContaining("Scene node with id 'child' has empty name"), 1);
  EXPECT_EQ(Node("grand")->msName, "grand");
  EXPECT_EQ(Node("grand")->msSid, "grand");
  EXPECT_EQ(log.CountContaining("Scene node with id 'grand'"), 0);

  ExpectVec(Node("col")->mvScale, 2, 2, 2);
  EXPECT_FLOAT_EQ(Node("col")->m_mtxTransform.m[0][0], 1);
  EXPECT_FLOAT_EQ(Node("char")->m_mtxTransform.m[0][0], 1);
  EXPECT_FLOAT_EQ(Node("box")->m_mtxTransform.m[0][0], 2);
  EXPECT_FLOAT_EQ(Node("lamp")->m_mtxTransform.m[0][0], 1);
  EXPECT_TRUE(Node("box")->mbSourceIsFile);
  EXPECT_EQ(Node("box")->msSource, "other.dae#g");
  EXPECT_EQ(Node("box")->msInstanceMaterial, "wood");
  EXPECT_TRUE(Node("box")->mbHasGeometry);
  EXPECT_FALSE(Node("lamp")->mbSourceIsFile);
  EXPECT_EQ(Node("lamp")->msSource, "light1");
  ExpectVec(Node("short")->m_mtxTransform.GetTranslation(), 5, 0, 0);

  ASSERT_EQ(mSet->mvLights.size(), 4u);
  EXPECT_EQ(mSet->mvLights[0].msId, "light1");
  EXPECT_EQ(mSet->mvLights[0].msName, "Lamp");
  EXPECT_EQ(mSet->mvLights[0].msType, "spot");
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mDiffuseColor.g, 0.5f);
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mfAngle, 45);
  EXPECT_FLOAT_EQ(mSet->mvLights[1].mDiffuseColor.b, 1);
  EXPECT_EQ(mSet->mvLights[2].msType, "point");
  EXPECT_FLOAT_EQ(mSet->mvLights[2].mDiffuseColor.r, 0.5f);
  EXPECT_FLOAT_EQ(mSet->mvLights[2].mDiffuseColor.g, 0);
  EXPECT_FLOAT_EQ(mSet->mvLights[2].mfAngle, 0);
  // The older layout's params: the type lower-cased, COLOR and ANGLE read, other names passed over.
  const cColladaLight& oldSpot = mSet->mvLights[3];
  EXPECT_EQ(oldSpot.msType, "spot");
  EXPECT_FLOAT_EQ(oldSpot.mfAngle, 30);
  EXPECT_FLOAT_EQ(oldSpot.mDiffuseColor.r, 1);
  EXPECT_FLOAT_EQ(oldSpot.mDiffuseColor.g, 0.5f);
  EXPECT_FLOAT_EQ(oldSpot.mDiffuseColor.b, 0.25f);
  EXPECT_FLOAT_EQ(oldSpot.mDiffuseColor.a, 1);
  // A plain line, neither a warning nor an error.
  EXPECT_EQ(log.Count("No Type element found!\n"), 1);
}

// Bones holding a world-space bind matrix are made local to the world matrix of their parent;
// a bone without one keeps its local matrix and hands its world matrix down. A (bind at y = 2)
// over B (local x + 1, no bind) over C (bind at (1, 2, 3)): C becomes local (0, 0, 3).
TEST_F(ColladaDocumentTest, BonesWithABindMatrixAreMadeLocalToTheWorldMatrixOfTheirParent) {
  cSkeleton skeleton;
  cBone* pA = skeleton.GetRootBone()->CreateChildBone("A", "A");
  cBone* pB = pA->CreateChildBone("B", "B");
  cBone* pC = pB->CreateChildBone("C", "C");
  pA->SetTransform(cMath::MatrixTranslate(cVector3f(0, 2, 0)));
  pB->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  pC->SetTransform(cMath::MatrixTranslate(cVector3f(1, 2, 3)));
  // A new bone carries no mark.
  EXPECT_EQ(pB->GetBindPoseMark(), 0);
  pA->SetBindPoseMark(1);
  pC->SetBindPoseMark(1);
  cMeshLoaderCollada::MakeBonesLocal(pA, cMatrixf_Identity);
  ExpectVec(pA->GetLocalTransform().GetTranslation(), 0, 2, 0);
  ExpectVec(pB->GetLocalTransform().GetTranslation(), 1, 0, 0);
  ExpectVec(pC->GetLocalTransform().GetTranslation(), 0, 0, 3);
  ExpectVec(pC->GetWorldTransform().GetTranslation(), 1, 2, 3);
  // Handed a parent world matrix, a marked bone is made local to it.
  cBone* pD = skeleton.GetRootBone()->CreateChildBone("D", "D");
  pD->SetTransform(cMath::MatrixTranslate(cVector3f(4, 4, 4)));
  pD->SetBindPoseMark(1);
  cMeshLoaderCollada::MakeBonesLocal(pD, cMath::MatrixTranslate(cVector3f(1, 1, 1)));
  ExpectVec(pD->GetLocalTransform().GetTranslation(), 3, 3, 3);

  // The parent's world matrix stands on the left, and a marked bone hands its bind matrix B, not
  // its new world matrix, to its children. P = Rz(90) over E (bind T(1, 0, 0)) over F (bind
  // T(3, 0, 0)): E becomes Rz(-90) T(1, 0, 0), at (0, -1, 0) (B Rz(-90) would leave it at
  // (1, 0, 0)); F becomes T(-1, 0, 0) T(3, 0, 0), at (2, 0, 0) (E's world would give (-1, 3, 0)).
  cBone* pE = skeleton.GetRootBone()->CreateChildBone("E", "E");
  cBone* pF = pE->CreateChildBone("F", "F");
  pE->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  pF->SetTransform(cMath::MatrixTranslate(cVector3f(3, 0, 0)));
  pE->SetBindPoseMark(1);
  pF->SetBindPoseMark(1);
  cMeshLoaderCollada::MakeBonesLocal(pE, cMath::MatrixRotateZ(cMath::ToRad(90)));
  ExpectVec(pE->GetLocalTransform().GetTranslation(), 0, -1, 0);
  ExpectVec(cMath::MatrixMul3x3(pE->GetLocalTransform(), cVector3f(1, 0, 0)), 0, -1, 0);
  ExpectVec(pF->GetLocalTransform().GetTranslation(), 2, 0, 0);
  ExpectVec(cMath::MatrixMul3x3(pF->GetLocalTransform(), cVector3f(1, 0, 0)), 1, 0, 0);
}

// Transform elements short of numbers use what they have: a scale of one number keeps the other
// two at 1, a rotate without its angle turns by nothing, and neither reads past its values.
TEST_F(ColladaDocumentTest, ShortScaleAndRotateElementsUseOnlyTheNumbersTheyHave) {
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene("<node id=\"s\"><scale>2</scale></node>"
                                                     "<node id=\"r\"><rotate>0 0 1</rotate><translate>1 0 0</translate>"
                                                     "</node>"))));
  ExpectVec(Node("s")->mvScale, 2, 1, 1);
  EXPECT_FLOAT_EQ(Node("s")->m_mtxTransform.m[0][0], 2);
  EXPECT_FLOAT_EQ(Node("s")->m_mtxTransform.m[1][1], 1);
  ExpectVec(Node("r")->m_mtxTransform.GetTranslation(), 1, 0, 0);
  ASSERT_EQ(Node("r")->mlstTransforms.size(), 2u);
  EXPECT_EQ(Node("r")->mlstTransforms.front().mvValues.size(), 3u);
}

TEST_F(ColladaDocumentTest, MaterialsResolveThroughEffectParametersToABareImageFileName) {
  const std::string sLibs =
      "<library_images><image id=\"wood_jpg\"><init_from>textures\\sub/wood.jpg</init_from></image></library_images>"
      "<library_effects><effect id=\"fx\"><profile_COMMON>"
      "<newparam sid=\"surf\"><surface><init_from>wood_jpg</init_from></surface></newparam>"
      "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
      "<newparam sid=\"loop\"><sampler2D><source>loop</source></sampler2D></newparam>"
      "<technique><extra/><lambert><diffuse><texture texture=\"samp\"/></diffuse></lambert></technique>"
      "</profile_COMMON></effect><effect id=\"cycle\"><profile_COMMON>"
      "<newparam sid=\"loop\"><sampler2D><source>loop</source></sampler2D></newparam>"
      "<technique><phong><diffuse><texture texture=\"loop\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "</library_effects><library_materials><material id=\"wood\"><instance_effect url=\"#fx\"/></material>"
      "<material id=\"bare\"/></library_materials>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  ASSERT_EQ(mSet->mvTextures.size(), 2u);
  EXPECT_EQ(mSet->mvTextures[0].msImage, "wood_jpg");
  EXPECT_EQ(mSet->mvTextures[1].msImage, "loop");
  ASSERT_EQ(mSet->mvMaterials.size(), 1u);
  EXPECT_EQ(log.CountContaining("No shader found!"), 1);
  EXPECT_EQ(mSet->mvMaterials[0].msTexture, "#fx");
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("wood", mSet->mvMaterials, mSet->mvTextures, mSet->mvImages),
            "wood.jpg");
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("nothing", mSet->mvMaterials, mSet->mvTextures, mSet->mvImages), "");
  EXPECT_EQ(log.CountContaining("Material 'nothing' was not found!"), 1);
}

TEST_F(ColladaDocumentTest, AnimationsMergePerNodeAndTracksKeyEveryTime) {
  const auto Anim = [](const std::string& asId, const std::string& asTarget, const std::string& asTimes,
                       int alTimes, const std::string& asValues, int alValues) {
    return "<animation id=\"" + asId + "\"><source id=\"" + asId + "-t\"><float_array count=\"" +
           std::to_string(alTimes) + "\">" + asTimes + "</float_array></source><source id=\"" + asId +
           "-v\"><float_array count=\"" + std::to_string(alValues) + "\">" + asValues +
           "</float_array></source><sampler id=\"" + asId + "-s\"><input semantic=\"INPUT\" source=\"#" + asId +
           "-t\"/><input semantic=\"OUTPUT\" source=\"#" + asId + "-v\"/></sampler><channel source=\"#" + asId +
           "-s\" target=\"" + asTarget + "\"/></animation>";
  };
  const std::string sLib = "<library_animations>" + Anim("move", "box/trans", "1 2 3", 3, "0 0 0 2 0 0 4 4 4", 9) +
                           Anim("turn", "box/rotZ.ANGLE", "1 1.5 3", 3, "170 -170 -150", 3) +
                           "<animation id=\"outer\"><channel target=\"x/y\"/>" +
                           Anim("in1", "a/t.X", "0", 1, "1", 1) + Anim("in2", "b/t.X", "0", 1, "1", 1) +
                           "</animation><animation id=\"nochannel\"/>" +
                           Anim("empty", "a/t.X", "", 0, "", 0) + "</library_animations>";
  const std::string sScene = DaeScene(
      "<node id=\"box\"><translate sid=\"trans\">0 5 0</translate><rotate sid=\"rotZ\">0 0 1 0</rotate></node>",
      "<extra><technique profile=\"MAYA\"><param name=\"start_time\">1</param><param name=\"END_TIME\">4</param>"
      "</technique></extra>");
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + sScene)));
  EXPECT_FLOAT_EQ(mSet->mScene.mfStartTime, 1);
  EXPECT_FLOAT_EQ(mSet->mScene.mfDeltaTime, 3);
  EXPECT_EQ(log.CountContaining("Animation missing channel!"), 1);
  ASSERT_EQ(mSet->mvAnimations.size(), 3u);
  const cColladaAnimation& box = mSet->mvAnimations[0];
  EXPECT_EQ(box.msId, "turn");
  EXPECT_EQ(box.mvChannels.size(), 2u);
  EXPECT_EQ(box.mvSamplers[1].msTarget, "box/rotZ.ANGLE");
  EXPECT_EQ(mSet->mvAnimations[1].msTargetNode, "a");
  // The source with count 0 is dropped, so the merged record's second sampler has no times.
  EXPECT_EQ(mSet->mvAnimations[1].mvSources.size(), 2u);

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, box, mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 4);
  const float vTimes[] = {0, 0.5f, 1, 2};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(pTrack->GetKeyFrame(k)->mfTime, vTimes[k]);
  ExpectVec(pTrack->GetKeyFrame(1)->mvTrans, 1, 0, 0);
  // The z angle at 2 is interpolated from 190 at 1.5 and 210 at 3 (unwrapped): 196.67 degrees.
  const cQuaternion q = pTrack->GetKeyFrame(2)->GetRotation();
  const float fAngle = 196.6667f * 3.14159265f / 180;
  EXPECT_NEAR(std::fabs(q.w), std::fabs(std::cos(fAngle / 2)), 2e-3f);
  EXPECT_NEAR(std::fabs(q.v.z), std::fabs(std::sin(fAngle / 2)), 2e-3f);
  // Successive keys take the short way round.
  EXPECT_GT(cMath::QuaternionDot(pTrack->GetKeyFrame(0)->GetRotation(), pTrack->GetKeyFrame(1)->GetRotation()), 0.9f);

  EXPECT_EQ(mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[1], mSet->mScene), nullptr);
  EXPECT_EQ(anim.GetTrackNum(), 1);
}

// An animation source's numbers are read across line breaks, tabs and runs of blanks as a
// document's writer lays them out, with none lost or made up at either end.
TEST_F(ColladaDocumentTest, AnimationSourceNumbersAreReadAcrossAnyWhiteSpace) {
  const std::string sLib =
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"3\">\n\t 0\t0.5\r\n"
      "  2 \n</float_array></source><source id=\"v\"><float_array count=\"3\">1\n\n-2\t\t3.25</float_array>"
      "</source><channel source=\"#s\" target=\"box/trans.X\"/></animation></library_animations>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene("<node id=\"box\"/>"))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  const cColladaAnimation& record = mSet->mvAnimations[0];
  ASSERT_EQ(record.mvSources.size(), 2u);
  EXPECT_EQ(record.mvSources[0].mvValues, (tFloatVec{0, 0.5f, 2}));
  EXPECT_EQ(record.mvSources[1].mvValues, (tFloatVec{1, -2, 3.25f}));
}

// The node of a record is found by its name as well as by its id, and the first node of the
// scene that answers to it is taken: here one named "door" before one whose id is "door".
TEST_F(ColladaDocumentTest, TrackNodeIsTheFirstWhoseIdOrNameIsTheTarget) {
  const std::string sLib =
      "<library_animations><animation id=\"open\"><source id=\"t\"><float_array count=\"1\">0</float_array>"
      "</source><source id=\"v\"><float_array count=\"1\">1</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"door/t.X\"/></animation></library_animations>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene("<node id=\"n1\" name=\"door\"><translate sid=\"t\">"
                                                             "0 2 3</translate></node><node id=\"door\" name=\"d\">"
                                                             "<translate sid=\"t\">0 7 8</translate></node>"))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  EXPECT_EQ(pTrack->GetName(), "door");
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 1);
  ExpectVec(pTrack->GetKeyFrame(0)->mvTrans, 1, 2, 3);
}

// A track asked for without an animation to hold it, of a record that would make one, is refused
// with its own error line and nothing else.
TEST_F(ColladaDocumentTest, TrackWithoutAnAnimationIsRefusedWithItsLine) {
  const std::string sLib =
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"v\"><float_array count=\"2\">1 2</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"box/trans.X\"/></animation></library_animations>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene("<node id=\"box\"><translate sid=\"trans\">0 5 0"
                                                             "</translate></node>"))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  cAnimation anim("a", u"", "a");
  ASSERT_NE(mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene), nullptr);
  test::cLogCapture log;
  EXPECT_EQ(mLoader.CreateAnimationTrack(nullptr, nullptr, mSet->mvAnimations[0], mSet->mScene), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: No animation given for the track of node 'box'\n"});
  EXPECT_EQ(log.LabelsContaining("No animation given"), std::vector<int>{36});
}

TEST_F(ColladaDocumentTest, SourceArraysMissingTheirPartsAreReportedAndLeaveTheArrayAsItWas) {
  cXmlDocumentTiny doc;
  const struct {
    std::string msSource, msLine;
  } vCases[] = {
      {"<source id=\"s\"><float_array>1 2 3</float_array></source>", "WARNING: No technique or technique_common element found!\n"},
      {"<source id=\"s\"><float_array>1 2 3</float_array><technique_common/></source>",
       "WARNING: No accessor element for source data found!\n"},
      {"<source id=\"s\"><technique_common><accessor count=\"1\" stride=\"3\"/></technique_common></source>",
       "WARNING: No data found!\n"},
      {"<source id=\"s\"><float_array/><technique_common><accessor count=\"1\" stride=\"3\"/></technique_common></source>",
       "WARNING: No text found!\n"},
      // An element before the numbers: the array's first child is no text, so it has none.
      {"<source id=\"s\"><float_array><b/>1 2 3</float_array><technique_common><accessor count=\"1\" stride=\"3\"/>"
       "</technique_common></source>",
       "WARNING: No text found!\n"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLine);
    ASSERT_TRUE(doc.ParseFile(mFolder.Write("src.xml", c.msSource)));
    std::vector<cVector3f> vArray = {cVector3f(7, 8, 9)};
    test::cLogCapture log;
    mLoader.LoadVertexArray(&doc, vArray);
    EXPECT_EQ(log.Count(c.msLine), 1);
    ASSERT_EQ(vArray.size(), 1u);
    ExpectVec(vArray[0], 7, 8, 9);
  }
  // The older layout's "technique" and "array" are read as well.
  ASSERT_TRUE(doc.ParseFile(mFolder.Write(
      "src.xml", "<source id=\"s\"><array>1 2 3</array><technique><accessor count=\"1\" stride=\"3\"/></technique></source>")));
  std::vector<cVector3f> vArray;
  mLoader.LoadVertexArray(&doc, vArray);
  ASSERT_EQ(vArray.size(), 1u);
  ExpectVec(vArray[0], 1, 2, 3);
  // Where both layouts' elements stand, the current ones are taken, though written after.
  ASSERT_TRUE(doc.ParseFile(mFolder.Write(
      "src.xml", "<source id=\"s\"><array>7 7 7 7 7 7</array><float_array>4 5 6 1 2 3</float_array>"
                 "<technique><accessor count=\"6\" stride=\"1\"/></technique>"
                 "<technique_common><accessor count=\"2\" stride=\"3\"/></technique_common></source>")));
  std::vector<cVector3f> vBoth;
  test::cLogCapture log;
  mLoader.LoadVertexArray(&doc, vBoth);
  EXPECT_EQ(log.CountContaining("does not have correct number"), 0);
  ASSERT_EQ(vBoth.size(), 2u);
  ExpectVec(vBoth[0], 4, 5, 6);
  ExpectVec(vBoth[1], 1, 2, 3);
}

TEST_F(ColladaDocumentTest, TheSceneComesFromTheFirstVisualSceneOrTheOlderSceneElementAndLibrariesOnlyWhenAsked) {
  const std::string sNode = "<node id=\"n\"/>";
  const struct {
    std::string msBody, msWarning, msNode;
  } vCases[] = {
      {"<library_visual_scenes><visual_scene id=\"a\"><node id=\"first\"/></visual_scene>"
       "<visual_scene id=\"b\"><node id=\"second\"/></visual_scene></library_visual_scenes>",
       "", "first"},
      {"<library_visual_scenes/><scene><node id=\"old\"/></scene>", "WARNING: No visual scene element found!\n", "old"},
      {"<scene><node id=\"old\"/></scene>", "", "old"},
      // Both, the older one first: the visual scene is the scene.
      {"<scene><node id=\"old\"/></scene><library_visual_scenes><visual_scene id=\"a\"><node id=\"first\"/>"
       "</visual_scene></library_visual_scenes>",
       "", "first"},
      {"<library_visual_scenes/>", "WARNING: No scene element found!\n", ""},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msBody);
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), c.msBody)));
    if (!c.msWarning.empty()) {
      EXPECT_EQ(log.Count(c.msWarning), 1);
    }
    // An empty library and no older scene either: both lines. A scene read without times says so
    // on a line of its own.
    EXPECT_EQ(log.CountContaining("WARNING") - log.Count("WARNING: No 'extra scene' element found!\n"),
              c.msWarning.empty() ? 0 : (c.msNode.empty() ? 2 : 1));
    EXPECT_EQ(log.Count("WARNING: No 'extra scene' element found!\n"), c.msNode.empty() ? 0 : 1);
    EXPECT_EQ(mSet->mScene.mlstNodes.size(), c.msNode.empty() ? 0u : 1u);
    if (!c.msNode.empty()) {
      EXPECT_NE(Node(c.msNode), nullptr);
    }
  }
  // A scene without times: start and end 0, no span.
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene(sNode))));
  EXPECT_FLOAT_EQ(mSet->mScene.mfStartTime, 0);
  EXPECT_FLOAT_EQ(mSet->mScene.mfEndTime, 0);
  EXPECT_FLOAT_EQ(mSet->mScene.mfDeltaTime, -1);

  // Older-layout lights, the extra scaling mark, and controllers left alone without geometries.
  const std::string sDoc = DaeDocument(
      "<asset><vyke2scaling/></asset>",
      "<library type=\"LIGHT\"><light id=\"sun\" type=\"POINT\"/></library>" +
          test::SkinnedStripDocument().substr(test::SkinnedStripDocument().find("<library_controllers>")));
  const tWString sPath = mFolder.Write("ctrl.dae", sDoc);
  std::vector<cColladaLight> vLights;
  std::vector<cColladaController> vControllers;
  std::vector<cColladaGeometry> vGeometries;
  ASSERT_TRUE(mLoader.ParseDocument(sPath, nullptr, nullptr, nullptr, &vLights, nullptr, &vControllers, nullptr, nullptr));
  EXPECT_TRUE(mLoader.HasExtraScaling());
  ASSERT_EQ(vLights.size(), 1u);
  EXPECT_EQ(vLights[0].msId, "sun");
  EXPECT_TRUE(vControllers.empty());
  ASSERT_TRUE(mLoader.ParseDocument(sPath, nullptr, nullptr, nullptr, nullptr, &vGeometries, &vControllers, nullptr, nullptr));
  EXPECT_EQ(vControllers.size(), 1u);
  // Every read starts from the defaults again.
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "")));
  EXPECT_FALSE(mLoader.HasExtraScaling());
}

TEST_F(ColladaDocumentTest, GeometryNamesReservedNamesAndPrimitiveElementsFollowTheirRules) {
  const auto Tri = [](const std::string& asId, const std::string& asPrimitive = "") {
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0.25 0.75", 1,
                       asPrimitive.empty() ? DaeTriangles(asId, "0 0 0 1 0 0 2 0 0", "m1") : asPrimitive);
  };
  const auto Named = [&](const std::string& asId, const std::string& asName) {
    std::string sGeom = Tri(asId);
    sGeom.insert(sGeom.find('>'), " name=\"" + asName + "\"");
    return sGeom;
  };
  const std::string sTwoTriangles =
      DaeTriangles("twice", "0 0 0 1 0 0 2 0 0", "m1") + DaeTriangles("twice", "2 0 0 1 0 0 0 0 0 2 0 0 1 0 0 0 0 0", "m2");
  const std::string sTrianglesAndPolylist =
      DaeTriangles("mixed", "0 0 0 1 0 0 2 0 0", "m1") + "<polylist material=\"m2\">" + test::DaeInputs("mixed") +
      "<vcount>3</vcount><p>2 0 0 1 0 0 0 0 0</p></polylist>";
  // "nonorm" has no normal input; "lines" holds no primitive element the reader takes.
  const std::string sNoNormal = DaeGeometry(
      "nonorm", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
      "<triangles><input semantic=\"VERTEX\" source=\"#nonorm-vtx\" offset=\"0\"/><p>0 1 2</p></triangles>");
  const std::string sLines =
      DaeGeometry("lines", "0 0 0 1 0 0", 2, "0 0 1", 1, "0 0", 1, "<lines><p>0 1</p></lines>");
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(
      DaeAsset(), "<library_geometries>" + Tri("Rock-lib-mesh") + Tri("-abc") + Named("r1", "_ref_door") +
                      Named("r2", "_bb") + Named("r3", "_ps_fire") + Named("r4", "_sound1") +
                      Named("dashed", "Door-frame") + Tri("_sound-mesh") +
                      Tri("twice", sTwoTriangles) + Tri("mixed", sTrianglesAndPolylist) + sNoNormal + sLines +
                      "</library_geometries>")));
  std::map<tString, const cColladaGeometry*> mapById;
  for (const cColladaGeometry& geom : mSet->mvGeometries) mapById[geom.msId] = &geom;
  ASSERT_EQ(mapById.count("Rock-lib-mesh"), 1u);
  EXPECT_EQ(mapById["Rock-lib-mesh"]->msName, "Rock-lib");
  // A texture coordinate (0.25, 0.75) is stored with y turned: (0.25, 0.25, 0).
  ExpectVec(mapById["Rock-lib-mesh"]->mvVertexVec[0].tex, 0.25f, 0.25f, 0);
  ASSERT_EQ(mapById.count("-abc"), 1u);
  EXPECT_EQ(mapById["-abc"]->msName, "-abc");
  // Only a name taken from the id is cut; a name of its own keeps its '-'.
  ASSERT_EQ(mapById.count("dashed"), 1u);
  EXPECT_EQ(mapById["dashed"]->msName, "Door-frame");
  EXPECT_EQ(mapById["dashed"]->mvVertexVec.size(), 3u);
  // A name cut from the id is reserved as a name of its own would be.
  ASSERT_EQ(mapById.count("_sound-mesh"), 1u);
  EXPECT_EQ(mapById["_sound-mesh"]->msName, "_sound");
  for (const char* sId : {"r1", "r2", "r3", "r4", "_sound-mesh"}) {
    SCOPED_TRACE(sId);
    ASSERT_EQ(mapById.count(sId), 1u);
    EXPECT_TRUE(mapById[sId]->mvVertexVec.empty());
    EXPECT_TRUE(mapById[sId]->mvIndexVec.empty());
    EXPECT_TRUE(mapById[sId]->mvArrays.empty());
  }
  // Only the first primitive element is read; the warning only for two of the same kind.
  ASSERT_EQ(mapById.count("twice"), 1u);
  EXPECT_EQ(mapById["twice"]->mvIndexVec.size(), 3u);
  EXPECT_EQ(mapById["twice"]->msMaterial, "m1");
  EXPECT_EQ(log.Count("WARNING: Geometry 'twice' seem to have multitexturing!\n"), 1);
  ASSERT_EQ(mapById.count("mixed"), 1u);
  EXPECT_EQ(mapById["mixed"]->mvIndexVec.size(), 3u);
  EXPECT_EQ(mapById["mixed"]->msMaterial, "m1");
  EXPECT_EQ(log.CountContaining("multitexturing"), 1);
  EXPECT_EQ(log.Count("WARNING: No normals for geometry 'nonorm'\n"), 1);
  ASSERT_EQ(mapById.count("nonorm"), 1u);
  EXPECT_TRUE(mapById["nonorm"]->mvVertexVec.empty());
  EXPECT_EQ(log.CountContaining("No Polygons found!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: No Polygons found!\n"), 1);
  EXPECT_EQ(log.LabelsContaining("No Polygons found!\n"), std::vector<int>{36});

  // Twenty integers at three per corner make two triangles, the two left over are ignored.
  // Position 0 meets two normals: the first keeps slot 0, the second comes after the three
  // position slots.
  const std::string sCorners = DaeGeometry("corners", "0 0 0 1 0 0 0 1 0", 3, "0 0 1 0 1 0", 2, "0 0", 1,
                                           DaeTriangles("corners", "0 0 0 1 0 0 2 0 0 0 1 0 2 0 0 1 0 0 7 7"));
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sCorners + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& corners = mSet->mvGeometries[0];
  EXPECT_EQ(corners.mvIndexVec, (tUIntVec{0, 1, 2, 3, 2, 1}));
  ASSERT_EQ(corners.mvVertexVec.size(), 4u);
  ExpectVec(corners.mvVertexVec[0].norm, 0, 0, 1);
  ExpectVec(corners.mvVertexVec[3].norm, 0, 1, 0);
  ExpectVec(corners.mvVertexVec[3].pos, 0, 0, 0);
  ASSERT_EQ(corners.mvExtraVertexVec[0].size(), 2u);
  EXPECT_EQ(corners.mvExtraVertexVec[0][1].mlNewVtx, 3);
}

// Each position's list records every (position, normal, texture) combination turned into a vertex
// with that vertex's index, the first at the position's own slot and the others after the last
// slot in the order met; the array indices are those of the arrays the corner inputs name. Three
// triangles over three positions, two normals and two texture coordinates:
// (0 1 1) (1 0 0) (2 0 0) | (0 0 0) (1 0 1) (2 0 0) | (0 1 1) (1 0 1) (2 1 0).
TEST_F(ColladaDocumentTest, EachPositionsListKeepsEveryCombinationMadeFromItWithItsVertex) {
  const std::string sGeom = DaeGeometry("combos", "0 0 0 1 0 0 0 1 0", 3, "0 0 1 0 1 0", 2, "0 0 1 0.5", 2,
                                        DaeTriangles("combos", "0 1 1 1 0 0 2 0 0  0 0 0 1 0 1 2 0 0  0 1 1 1 0 1 2 1 0"));
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.mlPosArrayIdx, 0);
  EXPECT_EQ(geom.mlNormArrayIdx, 1);
  EXPECT_EQ(geom.mlTexArrayIdx, 2);
  EXPECT_EQ(geom.mvIndexVec, (tUIntVec{0, 1, 2, 3, 4, 2, 0, 4, 5}));
  const struct {
    size_t mlPosition;
    std::vector<std::array<int, 4>> mvEntries;  // position, normal, texture, vertex
  } vLists[] = {{0, {{0, 1, 1, 0}, {0, 0, 0, 3}}}, {1, {{1, 0, 0, 1}, {1, 0, 1, 4}}}, {2, {{2, 0, 0, 2}, {2, 1, 0, 5}}}};
  ASSERT_EQ(geom.mvExtraVertexVec.size(), 3u);
  for (const auto& list : vLists) {
    SCOPED_TRACE(list.mlPosition);
    const std::vector<cColladaExtraVertex>& vGot = geom.mvExtraVertexVec[list.mlPosition];
    ASSERT_EQ(vGot.size(), list.mvEntries.size());
    for (size_t k = 0; k < vGot.size(); ++k) {
      EXPECT_EQ((std::array<int, 4>{vGot[k].mlVtx, vGot[k].mlNorm, vGot[k].mlTex, vGot[k].mlNewVtx}), list.mvEntries[k])
          << k;
    }
  }
  // Each vertex holds the values its combination names: normals (0, 0, 1) and (0, 1, 0), texture
  // coordinates (0, 0) and (1, 0.5) with y turned to (0, 1) and (1, 0.5).
  const struct {
    float mvPos[3], mvNorm[3], mvTex[3];
  } vVertices[] = {{{0, 0, 0}, {0, 1, 0}, {1, 0.5f, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                   {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                   {{1, 0, 0}, {0, 0, 1}, {1, 0.5f, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
  ASSERT_EQ(geom.mvVertexVec.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto& e = vVertices[i];
    ExpectVec(geom.mvVertexVec[i].pos, e.mvPos[0], e.mvPos[1], e.mvPos[2]);
    ExpectVec(geom.mvVertexVec[i].norm, e.mvNorm[0], e.mvNorm[1], e.mvNorm[2]);
    ExpectVec(geom.mvVertexVec[i].tex, e.mvTex[0], e.mvTex[1], e.mvTex[2]);
  }
}

// Corner data the reader cannot place: a geometry without a position input goes, corners outside
// the arrays and polygon counts past the indices are left out, a polygon list without its counts
// is read as triangles, each with its line. A name beginning with '_' needs no texture coordinates.
TEST_F(ColladaDocumentTest, CornersTheReaderCannotPlaceAreLeftOutWithTheirLines) {
  const std::string sNoUV =
      "<triangles><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#g-norm\" offset=\"1\"/><p>0 0 1 0 2 0</p></triangles>";
  const struct {
    const char* msLabel;
    std::string msName, msPrimitive, msLine;
    int mlLines;
    bool mbRecord;  // kept, with the one triangle 0, 1, 2
  } vCases[] = {
      {"an underscore name without texture coordinates", "_collision", sNoUV, "No tex coords", 0, true},
      {"no position input", "g",
       "<triangles><input semantic=\"NORMAL\" source=\"#g-norm\" offset=\"0\"/><p>0 0 0</p></triangles>",
       "ERROR: Geometry 'g' has no position input, it is skipped\n", 1, false},
      // Inputs without offsets make corners of no numbers: nothing to read, and no division by them.
      {"inputs without offsets", "g",
       "<triangles><input semantic=\"VERTEX\" source=\"#g-vtx\"/><input semantic=\"NORMAL\" source=\"#g-norm\"/>"
       "<input semantic=\"TEXCOORD\" source=\"#g-uv\"/><p>0 0 0 1 0 0 2 0 0</p></triangles>",
       "ERROR: Geometry 'g' has no position input, it is skipped\n", 1, false},
      {"a corner outside the positions", "g", DaeTriangles("g", "0 0 0 1 0 0 9 0 0 0 0 0 1 0 0 2 0 0"),
       "ERROR: Geometry 'g' has corners outside its arrays or polygon counts past its indices, they are skipped\n",
       1, true},
      {"a polygon list without counts", "g",
       "<polylist>" + test::DaeInputs("g") + "<p>0 0 0 1 0 0 2 0 0</p></polylist>",
       "WARNING: Polygon list of geometry 'g' has no vcount, reading it as triangles\n", 1, true},
      // An offset no corner could reach is not taken, rather than widening the corner past the int
      // range (the sanitizer build stops at that overflow).
      {"an input offset past any corner", "g",
       "<triangles>" + test::DaeInputs("g") +
           "<input semantic=\"COLOR\" source=\"#g-uv\" offset=\"2147483647\"/><p>0 0 0 1 0 0 2 0 0</p></triangles>",
       "ERROR", 0, true},
      {"a corner outside the normals", "g", DaeTriangles("g", "0 0 0 1 0 0 2 0 0 0 5 0 1 0 0 2 0 0"),
       "ERROR: Geometry 'g' has corners outside its arrays or polygon counts past its indices, they are skipped\n",
       1, true},
      {"a corner outside the texture coordinates", "g", DaeTriangles("g", "0 0 0 1 0 0 2 0 0 0 0 5 1 0 0 2 0 0"),
       "ERROR: Geometry 'g' has corners outside its arrays or polygon counts past its indices, they are skipped\n",
       1, true},
      {"a vertex input naming no array", "g",
       "<triangles><input semantic=\"VERTEX\" source=\"#nothing\" offset=\"0\"/>"
       "<input semantic=\"NORMAL\" source=\"#g-norm\" offset=\"1\"/>"
       "<input semantic=\"TEXCOORD\" source=\"#g-uv\" offset=\"2\"/><p>0 0 0 1 0 0 2 0 0</p></triangles>",
       "ERROR: Geometry 'g' has no position input, it is skipped\n", 1, false},
      // A list without numbers after a good one still ends the geometry.
      {"a later list without numbers", "g",
       "<triangles>" + test::DaeInputs("g") + "<p>0 0 0 1 0 0 2 0 0</p><p/></triangles>", "ERROR: No tri data found!\n",
       1, false},
      {"a polygon count past the indices", "g",
       "<polylist>" + test::DaeInputs("g") + "<vcount>3 4</vcount><p>0 0 0 1 0 0 2 0 0 0 0 0 2 0 0 1 0 0</p></polylist>",
       "ERROR: Geometry 'g' has corners outside its arrays or polygon counts past its indices, they are skipped\n",
       1, true},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0.25 0.75", 1, c.msPrimitive);
    sGeom.insert(sGeom.find('>'), " name=\"" + c.msName + "\"");
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
    EXPECT_EQ(log.CountContaining(c.msLine), c.mlLines);
    ASSERT_EQ(mSet->mvGeometries.size(), c.mbRecord ? 1u : 0u);
    if (!c.mbRecord) continue;
    const cColladaGeometry& geom = mSet->mvGeometries[0];
    EXPECT_EQ(geom.mvIndexVec, (tUIntVec{0, 1, 2}));
    ASSERT_EQ(geom.mvVertexVec.size(), 3u);
    // Without texture coordinates every corner sits at (0, 1, 0); with them (0.25, 1 - 0.75, 0).
    if (c.msName == "_collision") {
      ExpectVec(geom.mvVertexVec[2].tex, 0, 1, 0);
    } else {
      ExpectVec(geom.mvVertexVec[2].tex, 0.25f, 0.25f, 0);
    }
    ExpectVec(geom.mvVertexVec[2].pos, 0, 1, 0);
  }
}

TEST_F(ColladaDocumentTest, ControllersMissingTheirPartsAreReportedAndKeepWhatWasRead) {
  const std::string sNames = "<source id=\"j\"><Name_array count=\"7\">Rig Pelvis Rig Spine Rig L Thigh</Name_array></source>";
  const std::string sWeights = "<source id=\"w\"><float_array count=\"3\">0.25 0.75 1</float_array></source>";
  const std::string sJoints = "<joints><input semantic=\"JOINT\" source=\"#j\"/></joints>";
  const std::string sInputs = "<input semantic=\"JOINT\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/>";
  const std::string sBind = "<bind_shape_matrix>1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16</bind_shape_matrix>";
  const auto Skin = [&](const std::string& asInside) {
    return "<library_controllers><controller id=\"ctrl\"><skin source=\"#geom\">" + asInside +
           "</skin></controller></library_controllers>";
  };
  const struct {
    std::string msLabel, msLibrary, msLine;
    size_t mlJoints, mlPairs, mlWeights;
  } vCases[] = {
      {"whole", Skin(sBind + sNames + sWeights + sJoints + "<vertex_weights>" + sInputs +
                     "<vcount>2 1</vcount><v>0 0 1 1 2 2</v></vertex_weights>"),
       "", 7, 2, 3},
      {"morph", "<library_controllers><controller id=\"ctrl\"><morph/></controller></library_controllers>",
       "ERROR: No Skin found in controller!\n", 0, 0, 0},
      {"no joints", Skin(sBind + sNames + sWeights + "<vertex_weights/>"),
       "WARNING: Couldn't find joint element for controller!\n", 0, 0, 0},
      {"no weights", Skin(sBind + sNames + sWeights + sJoints),
       "WARNING: Couldn't find vertex_weights element for controller!\n", 0, 0, 0},
      {"no name array", Skin(sBind + "<source id=\"j\"/>" + sWeights + sJoints + "<vertex_weights>" + sInputs +
                             "<vcount>1</vcount><v>0 0</v></vertex_weights>"),
       "WARNING: Couldn't find name array!\n", 0, 1, 3},
      {"no names", Skin(sBind + "<source id=\"j\"><Name_array count=\"1\"/></source>" + sWeights + sJoints + "<vertex_weights>" +
                        sInputs + "<vcount>1</vcount><v>0 0</v></vertex_weights>"),
       "ERROR: No joint name data found!\n", 0, 1, 3},
      {"no vcount", Skin(sBind + sNames + sJoints + "<vertex_weights>" + sInputs + "<v>0 0</v></vertex_weights>"),
       "WARNING: Couldn't find vertex_weights vcount element for controller!\n", 7, 0, 0},
      {"empty vcount", Skin(sBind + sNames + sJoints + "<vertex_weights>" + sInputs + "<vcount/><v>0 0</v></vertex_weights>"),
       "ERROR: No value data found!\n", 7, 0, 0},
      {"no v", Skin(sBind + sNames + sJoints + "<vertex_weights>" + sInputs + "<vcount>1</vcount></vertex_weights>"),
       "WARNING: Couldn't find vertex_weights v element for controller!\n", 7, 0, 0},
      {"empty v", Skin(sBind + sNames + sJoints + "<vertex_weights>" + sInputs + "<vcount>1</vcount><v/></vertex_weights>"),
       "ERROR: No value data found!\n", 7, 0, 0},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), c.msLibrary)));
    if (c.msLine.empty()) {
      // The document has no scene; that is its one line.
      EXPECT_EQ(log.CountContaining("WARNING"), log.Count("WARNING: No scene element found!\n"));
      EXPECT_EQ(log.CountContaining("ERROR"), 0);
    } else {
      EXPECT_EQ(log.Count(c.msLine), 1);
      // Errors go under the label mask of graphics and resources.
      if (c.msLine.rfind("ERROR: ", 0) == 0) {
        EXPECT_EQ(log.LabelsContaining(c.msLine.substr(7)), std::vector<int>{36});
      }
    }
    ASSERT_EQ(mSet->mvControllers.size(), 1u);
    const cColladaController& ctrl = mSet->mvControllers[0];
    EXPECT_EQ(ctrl.msId, "ctrl");
    EXPECT_EQ(ctrl.mvJoints.size(), c.mlJoints);
    EXPECT_EQ(ctrl.mvPairs.size(), c.mlPairs);
    // A joint source without its names is passed over and the weight source after it still read.
    EXPECT_EQ(ctrl.mvWeights.size(), c.mlWeights);
    EXPECT_EQ(ctrl.mlJointPairIdx, -1);
    EXPECT_EQ(ctrl.mlWeightPairIdx, -1);
    if (c.msLabel == "morph") {
      EXPECT_TRUE(ctrl.msTarget.empty());
    } else {
      EXPECT_EQ(ctrl.msTarget, "geom");
      // Row by row as written: the second row starts with 5, the fourth column of the first holds 4.
      EXPECT_FLOAT_EQ(ctrl.m_mtxBindShape.m[1][0], 5);
      EXPECT_FLOAT_EQ(ctrl.m_mtxBindShape.m[0][3], 4);
    }
  }
  // With the count equal to the words, each word is a name; influences are dealt by vcount.
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), vCases[0].msLibrary)));
  const cColladaController& whole = mSet->mvControllers[0];
  EXPECT_EQ(whole.mvJoints, (tStringVec{"Rig", "Pelvis", "Rig", "Spine", "Rig", "L", "Thigh"}));
  EXPECT_EQ(whole.mvWeights, (tFloatVec{0.25f, 0.75f, 1}));
  ASSERT_EQ(whole.mvPairs[0].size(), 2u);
  ASSERT_EQ(whole.mvPairs[1].size(), 1u);
  const int vExpected[3][2] = {{0, 0}, {1, 1}, {2, 2}};
  const cColladaJointPair* vGot[3] = {&whole.mvPairs[0][0], &whole.mvPairs[0][1], &whole.mvPairs[1][0]};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vGot[i]->mlJoint, vExpected[i][0]);
    EXPECT_EQ(vGot[i]->mlWeight, vExpected[i][1]);
  }
}

// A controller's lines come in the order of its reading, its sources in document order, and
// each controller's before the next one's.
TEST_F(ColladaDocumentTest, AControllersLinesComeInTheOrderOfItsReading) {
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(
      DaeAsset(),
      "<library_controllers><controller id=\"a\"><skin source=\"#geom\">"
      "<source id=\"w\"/><source id=\"j\"><Name_array count=\"1\"/></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j\"/></joints>"
      "<vertex_weights><input semantic=\"JOINT\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/>"
      "<v>0 0</v></vertex_weights></skin></controller>"
      "<controller id=\"b\"><morph/></controller></library_controllers>")));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "WARNING: No scene element found!\n",
                             "WARNING: No bind matrix in controller 'a' using identity\n",
                             "WARNING: Couldn't find name array!\n",
                             "ERROR: No joint name data found!\n",
                             "WARNING: Couldn't find vertex_weights vcount element for controller!\n",
                             "ERROR: No Skin found in controller!\n",
                         }));
  ASSERT_EQ(mSet->mvControllers.size(), 2u);
  EXPECT_EQ(mSet->mvControllers[0].msId, "a");
  EXPECT_TRUE(mSet->mvControllers[0].mvPairs.empty());
  EXPECT_EQ(mSet->mvControllers[1].msId, "b");
}

TEST_F(ColladaDocumentTest, AreasMatricesAndControllerInstancesAndLightsOnlyThroughTheLightCollection) {
  const std::string sNodes =
      "<node id=\"area\" name=\"_Area_trigger\"><scale>2 3 4</scale></node>"
      "<node id=\"any\" name=\"Xcollider\"><scale>2 3 4</scale></node>"
      "<node id=\"m\"><matrix>1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1</matrix><scale>2 2 2</scale></node>"
      "<node id=\"skinned\"><instance_controller url=\"#ctrl\"><bind_material><technique_common>"
      "<instance_material target=\"#first\"/><instance_material target=\"#second\"/></technique_common>"
      "</bind_material></instance_controller></node>"
      "<node id=\"old\"><instance url=\"#g\"/></node>"
      "<node id=\"lamp\"><scale>3 3 3</scale><instance_light url=\"#light1\"/></node>"
      "<node id=\"joint\" sid=\"js\" type=\"JOINT\"/>";
  const std::string sLights = "<library_lights><light id=\"light1\"><technique_common><point/></technique_common>"
                              "</light></library_lights>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
  // Scale is kept out of the matrix of an area and of a name whose second character starts "collider".
  for (const char* sId : {"area", "any"}) {
    SCOPED_TRACE(sId);
    ExpectVec(Node(sId)->mvScale, 2, 3, 4);
    for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(Node(sId)->m_mtxTransform.m[r][r], 1);
  }
  // A matrix as written, translation in the fourth column; the scale after it on the right.
  const cMatrixf& mtx = Node("m")->m_mtxTransform;
  ExpectVec(mtx.GetTranslation(), 4, 5, 6);
  EXPECT_FLOAT_EQ(mtx.m[0][0], 2);
  EXPECT_EQ(Node("skinned")->msSource, "ctrl");
  EXPECT_FALSE(Node("skinned")->mbSourceIsFile);
  EXPECT_FALSE(Node("skinned")->mbHasGeometry);
  EXPECT_EQ(Node("skinned")->msInstanceMaterial, "first");
  EXPECT_EQ(Node("old")->msSource, "g");
  EXPECT_FLOAT_EQ(Node("lamp")->m_mtxTransform.m[0][0], 1);
  // The node's type and sid as written; without them, no type and the id as sid.
  EXPECT_EQ(Node("joint")->msType, "JOINT");
  EXPECT_EQ(Node("joint")->msSid, "js");
  EXPECT_EQ(Node("joint")->msName, "joint");
  EXPECT_EQ(Node("area")->msType, "");
  EXPECT_EQ(Node("area")->msSid, "area");

  // Without a light collection no node instances a light: the lamp's scale is in its matrix.
  const tWString sPath = mFolder.Write("nolights.dae", DaeDocument(DaeAsset(), sLights + DaeScene(sNodes)));
  cColladaScene scene;
  ASSERT_TRUE(mLoader.ParseDocument(sPath, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &scene));
  const cColladaNode* pLamp = nullptr;
  for (const cColladaNode* pNode : scene.mlstNodes) {
    if (pNode->msId == "lamp") pLamp = pNode;
  }
  ASSERT_NE(pLamp, nullptr);
  EXPECT_FLOAT_EQ(pLamp->m_mtxTransform.m[0][0], 3);
}

// Tracks of bones are made relative to the bone's own pose B = T(1, 0, 0) Rz(90): a translation
// key loses B's translation (a single component takes the node's other two: (1, k, 3) - (1, 0, 0)),
// as does a key of a component the reader does not know, which keeps its (0, 0, 0); a matrix key M
// gives the turn Rot(B)^-1 M and the translation of M less that of B; a rotation not animated is
// the node's own turn less B's. A channel without a target names no node and is skipped.
TEST_F(ColladaDocumentTest, TracksOfBonesAreTakenRelativeToTheBonesOwnPose) {
  const cMatrixf mtxTurn = cMath::MatrixRotateZ(cMath::ToRad(90));
  cMatrixf mtxKey = mtxTurn;
  mtxKey.SetTranslation(cVector3f(2, 3, 4));
  std::string sKey;
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 4; ++k) sKey += cString::ToString(mtxKey.m[r][k]) + " ";
  }
  const auto Anim = [](const std::string& asId, const std::string& asTarget, const std::string& asTimes,
                       int alTimes, const std::string& asValues, int alValues) {
    return "<animation id=\"" + asId + "\"><source id=\"" + asId + "-t\"><float_array count=\"" +
           std::to_string(alTimes) + "\">" + asTimes + "</float_array></source><source id=\"" + asId +
           "-v\"><float_array count=\"" + std::to_string(alValues) + "\">" + asValues +
           "</float_array></source><sampler id=\"" + asId + "-s\"><input semantic=\"INPUT\" source=\"#" + asId +
           "-t\"/><input semantic=\"OUTPUT\" source=\"#" + asId + "-v\"/></sampler><channel source=\"#" + asId +
           "-s\" target=\"" + asTarget + "\"/></animation>";
  };
  // A source without a float array, such as the names of the interpolations, and one whose float
  // array has a count but no text are both kept without values.
  std::string sMove = Anim("move", "j/t.Y", "0 1", 2, "5 6", 2);
  sMove.insert(sMove.find("<sampler"), "<source id=\"move-i\"><Name_array count=\"2\">LINEAR LINEAR</Name_array></source>"
                                       "<source id=\"move-e\"><float_array count=\"2\"/></source>");
  const std::string sLib = "<library_animations>" + sMove +
                           Anim("odd", "w/t.W", "0 1", 2, "5 6", 2) + Anim("mat", "m/x", "0", 1, sKey, 16) +
                           Anim("nowhere", "", "0", 1, "1", 1) + "</library_animations>";
  const std::string sNode = "<translate sid=\"t\">1 2 3</translate><rotate sid=\"r\">0 0 1 90</rotate>";
  const std::string sNodes = "<node id=\"j\">" + sNode + "</node><node id=\"w\">" + sNode +
                             "</node><node id=\"m\"><matrix sid=\"x\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  EXPECT_EQ(log.Count("WARNING: Animation 'nowhere' targets no node, it is skipped\n"), 1);
  ASSERT_EQ(mSet->mvAnimations.size(), 3u);
  ASSERT_EQ(mSet->mvAnimations[0].mvSources.size(), 4u);
  EXPECT_EQ(mSet->mvAnimations[0].mvSources[2].msId, "move-i");
  EXPECT_TRUE(mSet->mvAnimations[0].mvSources[2].mvValues.empty());
  EXPECT_EQ(mSet->mvAnimations[0].mvSources[3].msId, "move-e");
  EXPECT_TRUE(mSet->mvAnimations[0].mvSources[3].mvValues.empty());

  cSkeleton skeleton;
  cMatrixf mtxBone = mtxTurn;
  mtxBone.SetTranslation(cVector3f(1, 0, 0));
  for (const char* sBone : {"j", "w", "m"}) skeleton.GetRootBone()->CreateChildBone(sBone, sBone)->SetTransform(mtxBone);
  cAnimation anim("a", u"", "a");
  const auto Track = [&](size_t alRecord) {
    return mLoader.CreateAnimationTrack(&anim, &skeleton, mSet->mvAnimations[alRecord], mSet->mScene);
  };
  const auto ExpectNoTurn = [](const cKeyFrame* apFrame) {
    EXPECT_NEAR(std::fabs(apFrame->GetRotation().w), 1, 1e-4f);
  };

  cAnimationTrack* pMove = Track(0);
  ASSERT_NE(pMove, nullptr);
  ASSERT_EQ(pMove->GetKeyFrameNum(), 2);
  ExpectVec(pMove->GetKeyFrame(0)->mvTrans, 0, 5, 3);
  ExpectVec(pMove->GetKeyFrame(1)->mvTrans, 0, 6, 3);
  // The node's turn of 90 degrees about z is the bone's own.
  for (int k = 0; k < 2; ++k) ExpectNoTurn(pMove->GetKeyFrame(k));

  cAnimationTrack* pOdd = Track(1);
  ASSERT_NE(pOdd, nullptr);
  ASSERT_EQ(pOdd->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) ExpectVec(pOdd->GetKeyFrame(k)->mvTrans, -1, 0, 0);

  cAnimationTrack* pMat = Track(2);
  ASSERT_NE(pMat, nullptr);
  ASSERT_EQ(pMat->GetKeyFrameNum(), 1);
  ExpectVec(pMat->GetKeyFrame(0)->mvTrans, 1, 3, 4);
  ExpectNoTurn(pMat->GetKeyFrame(0));
}

TEST_F(ColladaDocumentTest, TracksFailWithTheirLinesAndMatrixAndReversedAxisChannelsFollowTheirRules) {
  const auto Source = [](const std::string& asId, const std::string& asValues, int alCount) {
    return "<source id=\"" + asId + "\"><float_array count=\"" + std::to_string(alCount) + "\">" + asValues +
           "</float_array></source>";
  };
  const auto Sampler = [](const std::string& asId, const std::string& asTimes, const std::string& asValues,
                          const std::string& asTarget) {
    return "<sampler id=\"" + asId + "\"><input semantic=\"INPUT\" source=\"#" + asTimes +
           "\"/><input semantic=\"OUTPUT\" source=\"#" + asValues + "\"/></sampler><channel source=\"#" + asId +
           "\" target=\"" + asTarget + "\"/>";
  };
  std::string sMatrix = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 -1 0 1 1 0 0 2 0 0 1 3 0 0 0 1";
  const std::string sLib =
      "<library_animations>"
      "<animation id=\"a-ghost\">" + Source("gt", "0 1", 2) + Source("gv", "0 1", 2) + Sampler("gs", "gt", "gv", "ghost/r.ANGLE") +
      "</animation>"
      "<animation id=\"a-notime\">" + Source("nt", "", 0) + Source("nv", "0 1", 2) + Sampler("ns", "nt", "nv", "spin/r.ANGLE") +
      "</animation>"
      "<animation id=\"a-novalue\">" + Source("vt", "0 1", 2) + Sampler("vs", "vt", "missing", "still/r.ANGLE") +
      "</animation>"
      "<animation id=\"a-mat\">" + Source("mt", "0 1", 2) + Source("mv", sMatrix, 32) + Sampler("ms", "mt", "mv", "mat/m") +
      "</animation>"
      "<animation id=\"a-rev\">" + Source("rt", "0 2", 2) + Source("rv", "0 90", 2) + Sampler("rs", "rt", "rv", "rev/r.ANGLE") +
      Source("tt", "0 1 2", 3) + Source("tv", "0 0 0 1 0 0 2 0 0", 9) + Sampler("ts", "tt", "tv", "rev/t") +
      "</animation>"
      "<animation id=\"a-post\">" + Source("pt", "0 1", 2) + Source("pv", "0 90", 2) + Sampler("ps", "pt", "pv", "post/r.ANGLE") +
      "</animation>"
      // A key time that is not a number has no key of its own to be set.
      "<animation id=\"a-nant\">" + Source("at", "0 nan", 2) + Source("av", "0 0 0 1 1 1", 6) +
      Sampler("as", "at", "av", "nant/t") + "</animation>"
      "<animation id=\"a-nanr\">" + Source("bt", "0 nan", 2) + Source("bv", "0 90", 2) +
      Sampler("bs", "bt", "bv", "nanr/r.ANGLE") + "</animation>"
      "<animation id=\"a-nanm\">" + Source("ct", "0 nan", 2) + Source("cv", sMatrix, 32) +
      Sampler("cs", "ct", "cv", "nanm/m") + "</animation>"
      "<animation id=\"a-nanv\">" + Source("dt", "0 nan", 2) + Source("dv", "0 1", 2) +
      Sampler("ds", "dt", "dv", "Door_Event_nan/visibility") + "</animation>"
      // The same visibility channel on an event node and on a node that is none.
      "<animation id=\"a-lampon\">" + Source("et", "0 1", 2) + Source("ev", "0 1", 2) +
      Sampler("es", "et", "ev", "Lamp_Event_On/visibility") + "</animation>"
      "<animation id=\"a-lamp\">" + Source("lt", "0 1", 2) + Source("lv", "0 1", 2) +
      Sampler("ls", "lt", "lv", "lamp/visibility") + "</animation>"
      "</library_animations>";
  const std::string sNodes =
      "<node id=\"spin\"><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"still\"><translate>0 5 0</translate><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"mat\"><matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>"
      "<node id=\"rev\"><translate sid=\"t\">0 0 0</translate><rotate sid=\"r\">0 0 -1 0</rotate></node>"
      "<node id=\"post\"><translate>0 5 0</translate><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"nant\"><translate sid=\"t\">0 0 0</translate></node>"
      "<node id=\"nanr\"><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"nanm\"><matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>"
      "<node id=\"Door_Event_nan\"/>"
      "<node id=\"Lamp_Event_On\"><translate>4 5 6</translate><rotate>0 0 1 90</rotate></node>"
      "<node id=\"lamp\"><translate>4 5 6</translate><rotate>0 0 1 90</rotate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  std::map<tString, const cColladaAnimation*> mapAnim;
  for (const cColladaAnimation& anim : mSet->mvAnimations) mapAnim[anim.msTargetNode] = &anim;
  ASSERT_EQ(mapAnim.size(), 12u);

  cAnimation anim("a", u"", "a");
  const struct {
    tString msNode, msLine;
    bool mbBone;
  } vFailures[] = {
      {"ghost", "ERROR: Couldn't find node 'ghost' for animation id 'a-ghost'\n", false},
      {"spin", "ERROR: Time array not found in sampler 'ns'!\n", false},
      {"still", "ERROR: Value array not found!\n", false},
      {"mat", "ERROR: Couldn't find bone 'mat'\n", true},
      {"nant", "ERROR: Code error at 266\n", false},
      {"nanr", "ERROR: Code error at 360\n", false},
      {"nanm", "ERROR: Code error at 434\n", false},
      {"Door_Event_nan", "ERROR: Code error at 225\n", false},
  };
  cSkeleton skeleton;
  skeleton.GetRootBone()->CreateChildBone("other", "other");
  for (const auto& c : vFailures) {
    SCOPED_TRACE(c.msNode);
    test::cLogCapture log;
    EXPECT_EQ(mLoader.CreateAnimationTrack(&anim, c.mbBone ? &skeleton : nullptr, *mapAnim[c.msNode], mSet->mScene),
              nullptr);
    // The failure's line is the only one the track writes.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.msLine});
    // An error of the readers' category mask, graphics and resources.
    EXPECT_EQ(log.LabelsContaining(c.msLine.substr(std::string("ERROR: ").size())), std::vector<int>{36});
  }
  EXPECT_EQ(anim.GetTrackNum(), 0);

  // A matrix key: its translation and its turn of 90 degrees about z.
  cAnimationTrack* pMat = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["mat"], mSet->mScene);
  ASSERT_NE(pMat, nullptr);
  ASSERT_EQ(pMat->GetKeyFrameNum(), 2);
  ExpectVec(pMat->GetKeyFrame(1)->mvTrans, 1, 2, 3);
  const cQuaternion qMat = pMat->GetKeyFrame(1)->GetRotation();
  EXPECT_NEAR(std::fabs(cMath::QuaternionDot(qMat, cQuaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)))), 1, 1e-4f);

  // Axis (0, 0, -1): no component is above 0.001, so the gap at 1 is filled in the x angle and
  // the z angle there stays 0; the translation at 1 is its own key.
  cAnimationTrack* pRev = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["rev"], mSet->mScene);
  ASSERT_NE(pRev, nullptr);
  ASSERT_EQ(pRev->GetKeyFrameNum(), 3);
  EXPECT_NEAR(std::fabs(pRev->GetKeyFrame(1)->GetRotation().w), 1, 1e-5f);
  ExpectVec(pRev->GetKeyFrame(1)->mvTrans, 1, 0, 0);
  // At 2 the angle is -90 about z.
  EXPECT_NEAR(std::fabs(pRev->GetKeyFrame(2)->GetRotation().v.z), std::sqrt(0.5f), 1e-4f);

  // Only the rotation is animated: every key stands at the node's static translation.
  cAnimationTrack* pPost = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["post"], mSet->mScene);
  ASSERT_NE(pPost, nullptr);
  ASSERT_EQ(pPost->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) ExpectVec(pPost->GetKeyFrame(k)->mvTrans, 0, 5, 0);

  // An event node's keys carry the visibility in x and no turn, whatever its own pose; the same
  // channel on another node drives nothing, so its keys keep the node's pose (90 degrees about z).
  cAnimationTrack* pLampOn = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["Lamp_Event_On"], mSet->mScene);
  cAnimationTrack* pLamp = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["lamp"], mSet->mScene);
  ASSERT_NE(pLampOn, nullptr);
  ASSERT_NE(pLamp, nullptr);
  ASSERT_EQ(pLampOn->GetKeyFrameNum(), 2);
  ASSERT_EQ(pLamp->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ExpectVec(pLampOn->GetKeyFrame(k)->mvTrans, static_cast<float>(k), 0, 0);
    const cQuaternion qOn = pLampOn->GetKeyFrame(k)->GetRotation();
    EXPECT_NEAR(qOn.w, 1, 1e-5f);
    ExpectVec(qOn.v, 0, 0, 0);
    ExpectVec(pLamp->GetKeyFrame(k)->mvTrans, 4, 5, 6);
    const cQuaternion qLamp = pLamp->GetKeyFrame(k)->GetRotation();
    EXPECT_NEAR(qLamp.w, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(qLamp.v.z), std::sqrt(0.5f), 1e-4f);
  }
}

TEST_F(ColladaDocumentTest, EffectsMaterialsAndLightsMissingTheirPartsAreReportedAndTheOlderLayoutIsRead) {
  const std::string sLibs =
      "<library_images><image id=\"old_img\" source=\"maps/old.tga\"/></library_images>"
      "<library_effects>"
      "<effect id=\"nodata\"><profile_COMMON><newparam sid=\"s\"><surface/></newparam>"
      "<technique><phong><diffuse><texture texture=\"s\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"notech\"><profile_COMMON/></effect>"
      "<effect id=\"notype\"><profile_COMMON><technique><extra/></technique></profile_COMMON></effect>"
      "<effect id=\"nodiffuse\"><profile_COMMON><technique><phong/></technique></profile_COMMON></effect>"
      "<effect id=\"oldfx\"><technique><input semantic=\"IMAGE\" source=\"#old_img\"/></technique></effect>"
      "<effect id=\"lostimg\"><profile_COMMON><technique><phong><diffuse><texture texture=\"nowhere\"/></diffuse>"
      "</phong></technique></profile_COMMON></effect>"
      "</library_effects><library_materials>"
      "<material id=\"old\"><shader><technique><pass><input semantic=\"TEXTURE\" source=\"#first\"/>"
      "<input semantic=\"TEXTURE\" source=\"#oldfx\"/></pass></technique></shader></material>"
      "<material id=\"noshader\"/>"
      "<material id=\"notechnique\"><shader/></material>"
      "<material id=\"nopass\"><shader><technique/></shader></material>"
      "<material id=\"plain\"><instance_effect url=\"#nodiffuse\"/></material>"
      "<material id=\"lost\"><instance_effect url=\"#lostimg\"/></material>"
      "<material id=\"nofx\"><instance_effect url=\"#none\"/></material>"
      "<material id=\"nourl\"><instance_effect/></material>"
      "</library_materials><library_lights><light id=\"dark\" type=\"SPOT\"/></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  for (const char* sLine : {"WARNING: Data element 'init_from' missing from newparam 's'\n",
                            "WARNING: No effect technique element found!\n", "WARNING: No effect type element found!\n",
                            "WARNING: No diffuse effect element!\n", "WARNING: No shader found!\n",
                            "WARNING: No technique found!\n",
                            "WARNING: No pass found!\n"}) {
    EXPECT_EQ(log.Count(sLine), 1) << sLine;
  }
  std::map<tString, tString> mapImage;
  for (const cColladaTexture& texture : mSet->mvTextures) mapImage[texture.msId] = texture.msImage;
  EXPECT_EQ(mapImage.count("notech"), 0u);
  EXPECT_EQ(mapImage.count("notype"), 0u);
  ASSERT_EQ(mapImage.count("nodiffuse"), 1u);
  EXPECT_EQ(mapImage["nodiffuse"], "");
  // The surface's value stays empty; the sampler's name resolves to it.
  ASSERT_EQ(mapImage.count("nodata"), 1u);
  EXPECT_EQ(mapImage["nodata"], "");
  EXPECT_EQ(mapImage["oldfx"], "#old_img");
  std::map<tString, tString> mapTexture;
  for (const cColladaMaterial& material : mSet->mvMaterials) mapTexture[material.msId] = material.msTexture;
  EXPECT_EQ(mapTexture.count("noshader"), 0u);
  EXPECT_EQ(mapTexture.count("notechnique"), 0u);
  EXPECT_EQ(mapTexture.count("nopass"), 0u);
  EXPECT_EQ(mapTexture["old"], "#oldfx");

  const struct {
    tString msMaterial, msFile, msLine;
  } vLookups[] = {
      {"", "", ""},
      {"old", "old.tga", ""},
      {"plain", "", "WARNING: Texture 'nodiffuse' was not found!\n"},
      {"nofx", "", "WARNING: Texture 'none' was not found!\n"},
      {"lost", "", "WARNING: Couldn't file image file id 'nowhere'\n"},
      {"nourl", "", "WARNING: Material 'nourl' was not found!\n"},
      {"nomaterial", "", "WARNING: Material 'nomaterial' was not found!\n"},
  };
  for (const auto& c : vLookups) {
    SCOPED_TRACE(c.msMaterial);
    log.Clear();
    EXPECT_EQ(cMeshLoaderCollada::GetTextureFile(c.msMaterial, mSet->mvMaterials, mSet->mvTextures, mSet->mvImages),
              c.msFile);
    EXPECT_EQ(log.Lines().size(), c.msLine.empty() ? 0u : 1u);
    if (!c.msLine.empty()) {
      EXPECT_EQ(log.Count(c.msLine), 1);
    }
  }
  // An older-layout light without params: black, no angle.
  ASSERT_EQ(mSet->mvLights.size(), 1u);
  EXPECT_EQ(mSet->mvLights[0].msType, "spot");
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mDiffuseColor.r, 0);
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mDiffuseColor.a, 1);
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mfAngle, 0);
}

// The older layout names each library by its "type" attribute, compared as written: every type
// reaches its reader as its "library_..." element does, and a type in lower case reaches none.
TEST_F(ColladaDocumentTest, EveryOlderLayoutLibraryTypeReachesItsReaderAndTypesAreCaseSensitive) {
  const std::string sAnimation =
      "<animation id=\"move\"><channel source=\"#s\" target=\"box/trans\"/></animation>";
  const struct {
    const char* msType;
    std::string msContent;
  } vCases[] = {
      {"IMAGE", "<image id=\"i\"><init_from>a.png</init_from></image>"},
      {"TEXTURE", "<effect id=\"t\"/>"},
      {"MATERIAL", "<material id=\"m\"><instance_effect url=\"#t\"/></material>"},
      {"GEOMETRY", test::DaeCubeGeometry("cube")},
      {"ANIMATION", sAnimation},
      {"CONTROLLER", "<controller id=\"c\"><morph/></controller>"},
  };
  const auto Sizes = [&]() {
    return std::vector<size_t>{mSet->mvImages.size(),     mSet->mvTextures.size(),   mSet->mvMaterials.size(),
                               mSet->mvGeometries.size(), mSet->mvAnimations.size(), mSet->mvControllers.size()};
  };
  for (size_t i = 0; i < std::size(vCases); ++i) {
    const auto& c = vCases[i];
    SCOPED_TRACE(c.msType);
    std::vector<size_t> vExpected(std::size(vCases), 0);
    vExpected[i] = 1;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library type=\"" + std::string(c.msType) + "\">" + c.msContent +
                                                  "</library>")));
    EXPECT_EQ(Sizes(), vExpected);
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library type=\"" + cString::ToLowerCase(c.msType) + "\">" +
                                                  c.msContent + "</library>")));
    EXPECT_EQ(Sizes(), std::vector<size_t>(std::size(vCases), 0));
  }
}

// Library element names are compared exactly: one written with capitals reaches no reader. A
// read appends to the collections it is given, keeping the records they held, images and
// geometries of an earlier read after a second one.
TEST_F(ColladaDocumentTest, LibraryNamesAreCaseSensitiveAndReadsAppendToTheirCollections) {
  const std::string sLibraries = "<library_images><image id=\"i\"><init_from>a.png</init_from></image></library_images>"
                                 "<library_geometries>" + test::DaeCubeGeometry("cube") + "</library_geometries>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<Library_Images><image id=\"i\"><init_from>a.png</init_from></image>"
                                            "</Library_Images><LIBRARY_GEOMETRIES>" +
                                                test::DaeCubeGeometry("cube") + "</LIBRARY_GEOMETRIES>")));
  EXPECT_TRUE(mSet->mvImages.empty());
  EXPECT_TRUE(mSet->mvGeometries.empty());

  std::vector<cColladaImage> vImages(1);
  vImages[0].msId = "kept";
  std::vector<cColladaGeometry> vGeometries;
  const tWString sPath = mFolder.Write("append.dae", DaeDocument(DaeAsset(), sLibraries));
  for (int lRead = 1; lRead <= 2; ++lRead) {
    ASSERT_TRUE(mLoader.ParseDocument(sPath, &vImages, nullptr, nullptr, nullptr, &vGeometries, nullptr, nullptr,
                                      nullptr));
    ASSERT_EQ(vImages.size(), static_cast<size_t>(1 + lRead));
    ASSERT_EQ(vGeometries.size(), static_cast<size_t>(lRead));
  }
  EXPECT_EQ(vImages[0].msId, "kept");
  EXPECT_EQ(vImages[1].msId, "i");
  EXPECT_EQ(vImages[2].msId, "i");
  EXPECT_EQ(vGeometries[1].msId, "cube");
}

// A library whose name matches one row of the readers and whose type another goes to one reader
// alone: the first of the two whose collection is asked for.
TEST_F(ColladaDocumentTest, ALibraryMatchingTwoReadersGoesToTheFirstOneAsked) {
  const tWString sPath = mFolder.Write(
      "both.dae", DaeDocument(DaeAsset(), "<library_images type=\"GEOMETRY\"><image id=\"i\"><init_from>a.png"
                                          "</init_from></image>" + test::DaeCubeGeometry("cube") + "</library_images>"));
  std::vector<cColladaImage> vImages;
  std::vector<cColladaGeometry> vGeometries;
  ASSERT_TRUE(mLoader.ParseDocument(sPath, &vImages, nullptr, nullptr, nullptr, &vGeometries, nullptr, nullptr, nullptr));
  ASSERT_EQ(vImages.size(), 1u);
  EXPECT_EQ(vImages[0].msId, "i");
  EXPECT_TRUE(vGeometries.empty());

  vImages.clear();
  ASSERT_TRUE(mLoader.ParseDocument(sPath, nullptr, nullptr, nullptr, nullptr, &vGeometries, nullptr, nullptr, nullptr));
  ASSERT_EQ(vGeometries.size(), 1u);
  EXPECT_EQ(vGeometries[0].msId, "cube");
}

// The lights are taken in a pass of their own, so a library that is lights by its type or name
// and another reader's by the other is read by both: once as lights, once by that reader.
TEST_F(ColladaDocumentTest, ALibraryOfLightsAndOfAnotherReaderIsReadByBoth) {
  const std::string sLight = "<light id=\"sun\"><technique_common><point/></technique_common></light>";
  const std::string sImage = "<image id=\"i\"><init_from>a.png</init_from></image>";
  for (const std::string& sLibrary : {"<library_images type=\"LIGHT\">" + sLight + sImage + "</library_images>",
                                      "<library_lights type=\"IMAGE\">" + sLight + sImage + "</library_lights>"}) {
    SCOPED_TRACE(sLibrary);
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibrary)));
    ASSERT_EQ(mSet->mvLights.size(), 1u);
    EXPECT_EQ(mSet->mvLights[0].msId, "sun");
    ASSERT_EQ(mSet->mvImages.size(), 1u);
    EXPECT_EQ(mSet->mvImages[0].msId, "i");
  }
}

// The axis conversion turns (x, y, z) into (-x, z, y) only while the last document read is Z-up.
TEST_F(ColladaDocumentTest, TheAxisConversionTurnsZUpVectorsOnly) {
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset("Z_UP"), "")));
  ExpectVec(mLoader.ConvertAxis(cVector3f(1, 2, 3)), -1, 3, 2);
  ExpectVec(mLoader.ConvertAxis(cVector3f(0, 0, 1)), 0, 1, 0);
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset("Y_UP"), "")));
  ExpectVec(mLoader.ConvertAxis(cVector3f(1, 2, 3)), 1, 2, 3);
}

// The settings of a document stay until the next document is read: a file that is not XML, or
// that cannot be opened, is no read and leaves the last document's axis, unit and scaling mark.
// An element whose first child is not text has no text: an up axis holding an element before
// "Z_UP" leaves the document Y-up.
TEST_F(ColladaDocumentTest, AFailedReadKeepsTheLastDocumentsSettingsAndTextIsOnlyAFirstTextChild) {
  ASSERT_TRUE(Parse(DaeDocument("<asset><up_axis>Z_UP</up_axis><unit meter=\"0.01\"/><vyke2scaling/></asset>", "")));
  const auto ExpectLastDocument = [&](const char* asLabel) {
    SCOPED_TRACE(asLabel);
    EXPECT_TRUE(mLoader.IsZUp());
    EXPECT_FLOAT_EQ(mLoader.GetUnitScale(), 0.01f);
    EXPECT_TRUE(mLoader.HasExtraScaling());
    ExpectVec(mLoader.ConvertAxis(cVector3f(1, 2, 3)), -1, 3, 2);
  };
  ExpectLastDocument("read");
  test::cLogCapture log;
  EXPECT_FALSE(mLoader.ParseDocument(mFolder.Write("bad.dae", "<COLLADA><asset>"), nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr));
  ExpectLastDocument("not XML");
  EXPECT_FALSE(mLoader.ParseDocument(mFolder.Path("missing.dae"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr));
  ExpectLastDocument("missing");

  ASSERT_TRUE(Parse(DaeDocument("<asset><up_axis><axis/>Z_UP</up_axis></asset>", "")));
  EXPECT_FALSE(mLoader.IsZUp());
  EXPECT_FLOAT_EQ(mLoader.GetUnitScale(), 1);
  EXPECT_FALSE(mLoader.HasExtraScaling());
}

// A document's lines come in the order of its reading: the asset, then the lights, then the
// scene, then the other libraries in document order, wherever the document places them.
TEST_F(ColladaDocumentTest, TheLinesOfADocumentComeInTheOrderOfItsReading) {
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument("", "<library_controllers><controller id=\"c\"/></library_controllers>"
                                    "<library_effects><effect id=\"e\"><profile_COMMON/></effect></library_effects>"
                                    "<library_visual_scenes/>"
                                    "<library_lights><light id=\"l\"><technique_common/></light></library_lights>")));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ERROR: Couldn't find asset element!\n", "No Type element found!\n",
                                                   "WARNING: No visual scene element found!\n",
                                                   "WARNING: No scene element found!\n",
                                                   "ERROR: No Skin found in controller!\n",
                                                   "WARNING: No effect technique element found!\n"}));
}

// The lines of a document without its asset and of a file that is not XML, word for word.
TEST_F(ColladaDocumentTest, TheAssetAndXmlLinesAreErrorsNamingTheFile) {
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument("", "")));
  EXPECT_EQ(log.Count("ERROR: Couldn't find asset element!\n"), 1);
  const tWString sBad = mFolder.Write("bad.dae", "<COLLADA><asset>");
  EXPECT_FALSE(mLoader.ParseDocument(sBad, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(log.Count("ERROR: Couldn't load Collada XML file '" + cString::To8Char(sBad) + "'!\n"), 1);
  // Both under the label mask of graphics and resources.
  for (const char* sLine : {"Couldn't find asset element!", "Couldn't load Collada XML file"})
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{36}) << sLine;
  // A file that is there but empty opens and is no XML: the same line, and no read.
  const tWString sEmpty = mFolder.Write("empty.dae", "");
  EXPECT_FALSE(mLoader.ParseDocument(sEmpty, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(log.Count("ERROR: Couldn't load Collada XML file '" + cString::To8Char(sEmpty) + "'!\n"), 1);
}

// Welding answers the vertices removed over every record and leaves a record without vertices
// as it was.
TEST_F(ColladaDocumentTest, WeldingCountsTheVerticesRemovedOverEveryRecord) {
  cColladaGeometry pair;
  pair.mvVertexVec.resize(2);
  pair.mvIndexVec = {0, 1, 1};
  cColladaGeometry empty;
  empty.mvIndexVec = {0, 1, 2};
  std::vector<cColladaGeometry> vGeoms{pair, empty, pair};
  EXPECT_EQ(mLoader.WeldVertices(vGeoms), 2);
  EXPECT_EQ(vGeoms[0].mvVertexVec.size(), 1u);
  EXPECT_EQ(vGeoms[0].mvIndexVec, (tUIntVec{0, 0, 0}));
  EXPECT_TRUE(vGeoms[1].mvVertexMap.empty());
  EXPECT_EQ(vGeoms[1].mvIndexVec, (tUIntVec{0, 1, 2}));
  EXPECT_EQ(vGeoms[2].mvVertexVec.size(), 1u);
}

// The influences take the joint and the weight at their own offsets within each pair, a later
// "joints" input of a semantic replaces an earlier one, and a bind shape matrix of fewer than 16
// numbers leaves the identity.
TEST_F(ColladaDocumentTest, InfluenceOffsetsJointInputsAndShortBindShapeMatricesFollowTheirRules) {
  const std::string sSources =
      "<source id=\"old\"><Name_array count=\"1\">stale</Name_array></source>"
      "<source id=\"j\"><Name_array count=\"2\">a b</Name_array></source>"
      "<source id=\"w\"><float_array count=\"2\">0.25 0.75</float_array></source>";
  const std::string sJoints =
      "<joints><input semantic=\"JOINT\" source=\"#old\"/><input semantic=\"JOINT\" source=\"#j\"/></joints>";
  const std::string sWeights =
      "<vertex_weights><input semantic=\"WEIGHT\" source=\"#w\" offset=\"0\"/>"
      "<input semantic=\"JOINT\" source=\"#old\" offset=\"1\"/><vcount>2</vcount><v>1 0 0 1</v></vertex_weights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
                                            "<bind_shape_matrix>1 2 3</bind_shape_matrix>" +
                                                sSources + sJoints + sWeights +
                                                "</skin></controller></library_controllers>")));
  ASSERT_EQ(mSet->mvControllers.size(), 1u);
  const cColladaController& ctrl = mSet->mvControllers[0];
  EXPECT_EQ(ctrl.m_mtxBindShape, cMatrixf_Identity);
  EXPECT_EQ(log.CountContaining("No bind matrix"), 0);
  // The names come from the joints' source; the influences' joint input gives only its offset.
  EXPECT_EQ(ctrl.mvJoints, (tStringVec{"a", "b"}));
  ASSERT_EQ(ctrl.mvPairs.size(), 1u);
  ASSERT_EQ(ctrl.mvPairs[0].size(), 2u);
  // Pairs "1 0" and "0 1": the weight first, then the joint.
  EXPECT_EQ(ctrl.mvPairs[0][0].mlJoint, 0);
  EXPECT_EQ(ctrl.mvPairs[0][0].mlWeight, 1);
  EXPECT_EQ(ctrl.mvPairs[0][1].mlJoint, 1);
  EXPECT_EQ(ctrl.mvPairs[0][1].mlWeight, 0);
}

// Each list reads only its own semantics: a weight input among the joints names no weight source,
// and an inverse-bind input among the influences names no matrix source and gives no offset.
TEST_F(ColladaDocumentTest, ASemanticOfOneSkinListCountsNothingInTheOther) {
  const auto Floats = [](float afValue, int alCount) {
    std::string sText;
    for (int i = 0; i < alCount; ++i) sText += std::to_string(afValue) + " ";
    return sText;
  };
  const std::string sSources =
      "<source id=\"j\"><Name_array count=\"2\">a b</Name_array></source>"
      "<source id=\"m\"><float_array count=\"16\">" + Floats(2, 16) + "</float_array></source>"
      "<source id=\"m2\"><float_array count=\"16\">" + Floats(3, 16) + "</float_array></source>"
      "<source id=\"w\"><float_array count=\"2\">0.25 0.75</float_array></source>"
      "<source id=\"w2\"><float_array count=\"3\">9 9 9</float_array></source>";
  const std::string sJoints =
      "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w2\"/></joints>";
  const std::string sWeights =
      "<vertex_weights><input semantic=\"JOINT\" offset=\"0\"/>"
      "<input semantic=\"INV_BIND_MATRIX\" source=\"#m2\" offset=\"5\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/>"
      "<vcount>2</vcount><v>1 0 0 1</v></vertex_weights>";
  // The second skin's only weight input is among its joints: it has no weights at all.
  const std::string sNoWeights =
      "<vertex_weights><input semantic=\"JOINT\" offset=\"0\"/><vcount>1</vcount><v>0 0</v></vertex_weights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_controllers><controller id=\"c\"><skin source=\"#g\">" +
                                                sSources + sJoints + sWeights +
                                                "</skin></controller><controller id=\"c2\"><skin source=\"#g\">" +
                                                sSources + sJoints + sNoWeights +
                                                "</skin></controller></library_controllers>")));
  ASSERT_EQ(mSet->mvControllers.size(), 2u);
  EXPECT_TRUE(mSet->mvControllers[1].mvWeights.empty());
  EXPECT_EQ(mSet->mvControllers[1].mvJoints, (tStringVec{"a", "b"}));
  const cColladaController& ctrl = mSet->mvControllers[0];
  EXPECT_EQ(ctrl.mvJoints, (tStringVec{"a", "b"}));
  ASSERT_EQ(ctrl.mvMatrices.size(), 1u);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(ctrl.mvMatrices[0].m[r][k], 2) << r << k;
  EXPECT_EQ(ctrl.mvWeights, (tFloatVec{0.25f, 0.75f}));
  // The offsets are the joint's 0 and the weight's 1: the inverse-bind input's 5 is not refused.
  EXPECT_EQ(log.CountContaining("controller 'c' are not 0 or 1"), 0);
  ASSERT_EQ(ctrl.mvPairs.size(), 1u);
  ASSERT_EQ(ctrl.mvPairs[0].size(), 2u);
  EXPECT_EQ(ctrl.mvPairs[0][0].mlJoint, 1);
  EXPECT_EQ(ctrl.mvPairs[0][0].mlWeight, 0);
  EXPECT_EQ(ctrl.mvPairs[0][1].mlJoint, 0);
  EXPECT_EQ(ctrl.mvPairs[0][1].mlWeight, 1);
}

// Each inverse bind matrix takes its own sixteen floats, row by row as written; a value source
// without its float array is passed over with its line and the rest of the skin still reads; a
// bind shape matrix without text is the identity; rebuilt joint names end without a trailing lone
// first piece, and a name array without a count is rebuilt too; a weight array takes every float
// of its text whatever its count.
TEST_F(ColladaDocumentTest, InverseBindMatricesValueSourcesAndRebuiltNamesKeepTheirRules) {
  std::string sMatrices;
  for (int i = 0; i < 32; ++i) sMatrices += std::to_string(i + 1) + " ";
  const auto Skin = [&](const std::string& asNames, const std::string& asWeightSource) {
    return "<library_controllers><controller id=\"c\"><skin source=\"#g\"><bind_shape_matrix/>"
           "<source id=\"j\">" + asNames + "</source>"
           "<source id=\"m\"><float_array count=\"32\">" + sMatrices + "</float_array></source>" +
           asWeightSource +
           "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/>"
           "</joints><vertex_weights><input semantic=\"JOINT\" offset=\"0\"/>"
           "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1 1</vcount><v>0 0 1 1</v>"
           "</vertex_weights></skin></controller></library_controllers>";
  };
  {
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), Skin("<Name_array count=\"2\">Rig Pelvis Rig Spine Rig</Name_array>",
                                                   "<source id=\"w\"/>"))));
    ASSERT_EQ(mSet->mvControllers.size(), 1u);
    const cColladaController& ctrl = mSet->mvControllers[0];
    EXPECT_EQ(ctrl.m_mtxBindShape, cMatrixf_Identity);
    EXPECT_EQ(ctrl.mvJoints, (tStringVec{"Rig Pelvis", "Rig Spine"}));
    ASSERT_EQ(ctrl.mvMatrices.size(), 2u);
    for (int m = 0; m < 2; ++m)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_FLOAT_EQ(ctrl.mvMatrices[static_cast<size_t>(m)].m[r][c], static_cast<float>(16 * m + 4 * r + c + 1))
              << m << " " << r << " " << c;
    EXPECT_EQ(log.Count("WARNING: Couldn't find name array!\n"), 1);
    EXPECT_TRUE(ctrl.mvWeights.empty());
    ASSERT_EQ(ctrl.mvPairs.size(), 2u);
    EXPECT_EQ(ctrl.mvPairs[1].size(), 1u);
  }
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), Skin("<Name_array>Rig Pelvis Rig Spine</Name_array>",
                                                 "<source id=\"w\"><float_array count=\"2\">0.5 1</float_array></source>"))));
  ASSERT_EQ(mSet->mvControllers.size(), 1u);
  EXPECT_EQ(mSet->mvControllers[0].mvJoints, (tStringVec{"Rig Pelvis", "Rig Spine"}));
  EXPECT_EQ(mSet->mvControllers[0].mvWeights, (tFloatVec{0.5f, 1}));
  EXPECT_EQ(log.CountContaining("name array"), 0);
  // A weight array's count only reserves room: every float of its text is a weight, whether the
  // count is smaller or missing.
  for (const char* sCount : {" count=\"1\"", ""}) {
    SCOPED_TRACE(sCount);
    ASSERT_TRUE(Parse(DaeDocument(
        DaeAsset(), Skin("<Name_array count=\"2\">a b</Name_array>",
                         std::string("<source id=\"w\"><float_array") + sCount + ">0.25 0.5 0.75</float_array></source>"))));
    ASSERT_EQ(mSet->mvControllers.size(), 1u);
    EXPECT_EQ(mSet->mvControllers[0].mvWeights, (tFloatVec{0.25f, 0.5f, 0.75f}));
  }
}

// A bind shape matrix of more than sixteen numbers takes the first sixteen, row by row; a joint
// and a weight input of one offset both read the pair's first integer; a source named by the
// joints' JOINT input and by the WEIGHT input is read for its names alone.
TEST_F(ColladaDocumentTest, LongBindShapesSharedOffsetsAndAJointSourceNamedAsWeightsFollowTheirRules) {
  std::string sBind;
  for (int i = 0; i < 20; ++i) sBind += std::to_string(i + 1) + " ";
  const auto Skin = [&](const std::string& asId, const std::string& asWeightSource, const std::string& asV) {
    return "<controller id=\"" + asId + "\"><skin source=\"#g\"><bind_shape_matrix>" + sBind +
           "</bind_shape_matrix>"
           "<source id=\"j\"><Name_array count=\"2\">a b</Name_array></source>"
           "<source id=\"w\"><float_array count=\"2\">0.25 0.75</float_array></source>"
           "<joints><input semantic=\"JOINT\" source=\"#j\"/></joints>"
           "<vertex_weights><input semantic=\"JOINT\" offset=\"0\"/>"
           "<input semantic=\"WEIGHT\" source=\"#" + asWeightSource + "\" offset=\"0\"/>"
           "<vcount>2</vcount><v>" + asV + "</v></vertex_weights></skin></controller>";
  };
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_controllers>" + Skin("shared", "w", "1 0 0 1") +
                                                Skin("names", "j", "0 1") + "</library_controllers>")));
  ASSERT_EQ(mSet->mvControllers.size(), 2u);
  const cColladaController& shared = mSet->mvControllers[0];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(shared.m_mtxBindShape.m[r][c], static_cast<float>(4 * r + c + 1)) << r << c;
  EXPECT_EQ(shared.mvWeights, (tFloatVec{0.25f, 0.75f}));
  EXPECT_EQ(log.CountContaining("are not 0 or 1"), 0);
  ASSERT_EQ(shared.mvPairs.size(), 1u);
  ASSERT_EQ(shared.mvPairs[0].size(), 2u);
  // Pairs "1 0" and "0 1": each influence's joint and weight are its first integer.
  EXPECT_EQ(shared.mvPairs[0][0].mlJoint, 1);
  EXPECT_EQ(shared.mvPairs[0][0].mlWeight, 1);
  EXPECT_EQ(shared.mvPairs[0][1].mlJoint, 0);
  EXPECT_EQ(shared.mvPairs[0][1].mlWeight, 0);

  const cColladaController& names = mSet->mvControllers[1];
  EXPECT_EQ(names.mvJoints, (tStringVec{"a", "b"}));
  EXPECT_TRUE(names.mvWeights.empty());
  EXPECT_EQ(log.CountContaining("name array"), 0);
}

// A value source named by the joints' inverse-bind input and by the influences' weight input is
// read for both: its floats are the weights, and each sixteen of them an inverse bind matrix.
TEST_F(ColladaDocumentTest, AValueSourceNamedAsWeightsAndInverseBindMatricesGivesBoth) {
  std::string sValues;
  for (int i = 0; i < 16; ++i) sValues += std::to_string(i + 1) + " ";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(
      DaeAsset(), "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
                  "<source id=\"j\"><Name_array count=\"1\">a</Name_array></source>"
                  "<source id=\"v\"><float_array count=\"16\">" + sValues + "</float_array></source>"
                  "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#v\"/>"
                  "</joints><vertex_weights><input semantic=\"JOINT\" offset=\"0\"/>"
                  "<input semantic=\"WEIGHT\" source=\"#v\" offset=\"1\"/><vcount>1</vcount><v>0 3</v>"
                  "</vertex_weights></skin></controller></library_controllers>")));
  ASSERT_EQ(mSet->mvControllers.size(), 1u);
  const cColladaController& ctrl = mSet->mvControllers[0];
  ASSERT_EQ(ctrl.mvWeights.size(), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(ctrl.mvWeights[i], static_cast<float>(i + 1)) << i;
  ASSERT_EQ(ctrl.mvMatrices.size(), 1u);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(ctrl.mvMatrices[0].m[r][c], static_cast<float>(4 * r + c + 1)) << r << c;
  ASSERT_EQ(ctrl.mvPairs.size(), 1u);
  ASSERT_EQ(ctrl.mvPairs[0].size(), 1u);
  EXPECT_EQ(ctrl.mvPairs[0][0].mlWeight, 3);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
}

// Joint names are split at tabs, line ends and commas as well as blanks, runs of them giving no
// empty name: the count then matches the words and each is a name, or it does not and the names
// are rebuilt from the words with single blanks.
TEST_F(ColladaDocumentTest, JointNamesSplitAtEverySeparatorBeforeTheyAreCountedOrRebuilt) {
  const struct {
    const char* msLabel;
    std::string msArray;
    tStringVec mvNames;
  } vCases[] = {
      {"counted", "<Name_array count=\"3\">\n\troot,\r\n  tip\t\tend,\n</Name_array>", {"root", "tip", "end"}},
      {"rebuilt", "<Name_array count=\"2\">Rig\nPelvis\t,Rig\r\nLeft\tThigh ,</Name_array>",
       {"Rig Pelvis", "Rig Left Thigh"}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    test::cLogCapture log;
    ASSERT_TRUE(Parse(DaeDocument(
        DaeAsset(), "<library_controllers><controller id=\"c\"><skin source=\"#g\"><source id=\"j\">" + c.msArray +
                        "</source><joints><input semantic=\"JOINT\" source=\"#j\"/></joints><vertex_weights/></skin>"
                        "</controller></library_controllers>")));
    ASSERT_EQ(mSet->mvControllers.size(), 1u);
    EXPECT_EQ(mSet->mvControllers[0].mvJoints, c.mvNames);
    EXPECT_EQ(log.CountContaining("name"), 0);
  }
}

// Positions the "v" list runs out before still get their (empty) lists; an inverse-bind array
// without a count gives no matrix whatever its text holds (it is the later of two inverse-bind
// inputs, so it replaces the whole one before it); a joints input of another semantic
// (here lower case) names no source, so its names are not read.
TEST_F(ColladaDocumentTest, PositionsPastTheLastPairMatricesWithoutACountAndOtherJointInputsFollowTheirRules) {
  std::string sIdentity;
  for (int i = 0; i < 16; ++i) sIdentity += (i % 5 == 0) ? "1 " : "0 ";
  const std::string sLib =
      "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
      "<source id=\"j\"><Name_array count=\"1\">a</Name_array></source>"
      "<source id=\"other\"><Name_array count=\"1\">stray</Name_array></source>"
      "<source id=\"m0\"><float_array count=\"16\">" + sIdentity + "</float_array></source>"
      "<source id=\"m\"><float_array>" + sIdentity + "</float_array></source>"
      "<source id=\"w\"><float_array count=\"1\">1</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"joint\" source=\"#other\"/>"
      "<input semantic=\"INV_BIND_MATRIX\" source=\"#m0\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/>"
      "</joints>"
      "<vertex_weights><input semantic=\"JOINT\" offset=\"0\"/><input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/>"
      "<input semantic=\"EXTRA\" source=\"#w\" offset=\"2\"/>"
      "<vcount>2 1 1</vcount><v>0 0 0 0 0</v></vertex_weights></skin></controller></library_controllers>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib)));
  ASSERT_EQ(mSet->mvControllers.size(), 1u);
  const cColladaController& ctrl = mSet->mvControllers[0];
  EXPECT_EQ(ctrl.mvJoints, (tStringVec{"a"}));
  EXPECT_TRUE(ctrl.mvMatrices.empty());
  EXPECT_EQ(ctrl.mvWeights, (tFloatVec{1}));
  // Five integers are two pairs, both dealt to the first position: two integers an influence,
  // however many inputs the list has.
  ASSERT_EQ(ctrl.mvPairs.size(), 3u);
  EXPECT_EQ(ctrl.mvPairs[0].size(), 2u);
  EXPECT_TRUE(ctrl.mvPairs[1].empty());
  EXPECT_TRUE(ctrl.mvPairs[2].empty());
}

// Sources sharing an id: an input names the first of them, for the positions of "vertices" and the
// normals of the triangles alike, and the later one keeps its id and goes unread.
TEST_F(ColladaDocumentTest, AnInputNamesTheFirstOfTheSourcesSharingItsId) {
  const std::string sGeom =
      "<geometry id=\"g\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("p", "5 5 5 6 6 6 7 7 7", 3, 3) +
      DaeSource("n", "0 1 0", 1, 3) + DaeSource("n", "1 0 0", 1, 3) + DaeSource("t", "0 0", 1, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices><triangles>"
      "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\"/><p>0 0 0 1 0 0 2 0 0</p></triangles></mesh></geometry>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.mlPosArrayIdx, 0);
  EXPECT_EQ(geom.mlNormArrayIdx, 2);
  EXPECT_EQ(geom.mlTexArrayIdx, 4);
  ASSERT_EQ(geom.mvArrays.size(), 5u);
  EXPECT_EQ(geom.mvArrays[0].msId, "v");
  EXPECT_EQ(geom.mvArrays[1].msId, "p");
  ASSERT_EQ(geom.mvVertexVec.size(), 3u);
  ExpectVec(geom.mvVertexVec[1].pos, 1, 0, 0);
  ExpectVec(geom.mvVertexVec[2].pos, 0, 1, 0);
  for (const cColladaVertex& vertex : geom.mvVertexVec) ExpectVec(vertex.norm, 0, 1, 0);
}

// An input of "vertices" whose source names no array is passed over: the normals the triangles
// name stay, and the geometry reads as if the input were not there.
TEST_F(ColladaDocumentTest, AVerticesInputNamingNoArrayIsPassedOver) {
  const std::string sGeom =
      "<geometry id=\"g\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("n", "0 1 0", 1, 3) +
      DaeSource("t", "0 0", 1, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/><input semantic=\"NORMAL\" source=\"#missing\"/>"
      "</vertices><triangles><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#t\" offset=\"2\"/>"
      "<p>0 0 0 1 0 0 2 0 0</p></triangles></mesh></geometry>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  const cColladaGeometry& geom = mSet->mvGeometries[0];
  EXPECT_EQ(geom.mlNormArrayIdx, 1);
  EXPECT_EQ(geom.mlNormOffset, 1);
  for (const cColladaVtxArray& array : geom.mvArrays) EXPECT_FALSE(array.mbIsInVertex) << array.msId;
  ASSERT_EQ(geom.mvVertexVec.size(), 3u);
  ExpectVec(geom.mvVertexVec[1].norm, 0, 1, 0);
  EXPECT_EQ(log.CountContaining("No normals"), 0);
}

// Texture coordinates named by "vertices" replace the primitive's own texture input and share the
// position's offset; of two such arrays the later one wins. A normal input naming no array leaves
// the geometry without normals: it keeps its record, gets no vertices, and the next one is read.
TEST_F(ColladaDocumentTest, VerticesTexCoordsReplaceThePrimitivesAndANormalNamingNoArrayLeavesNoVertices) {
  const std::string sGeom =
      "<geometry id=\"uv\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("n", "0 1 0", 1, 3) +
      DaeSource("t1", "0.9 0.9", 1, 2) + DaeSource("t2", "0.1 0.1 0.2 0.2 0.3 0.3", 3, 2) +
      DaeSource("t3", "0.25 0 0.5 0.25 0.75 0.5", 3, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/><input semantic=\"TEXCOORD\" source=\"#t2\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t3\"/></vertices><triangles>"
      "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t1\" offset=\"2\"/><p>0 0 0 1 0 0 2 0 0</p></triangles></mesh></geometry>";
  const std::string sBadNormal = DaeGeometry(
      "badnorm", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
      "<triangles><input semantic=\"VERTEX\" source=\"#badnorm-vtx\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#nowhere\" offset=\"1\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#badnorm-uv\" offset=\"2\"/><p>0 0 0 1 0 0 2 0 0</p></triangles>");
  const std::string sAfter = DaeGeometry("after", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                         DaeTriangles("after", "0 0 0 1 0 0 2 0 0"));
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + sBadNormal + sAfter + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 3u);

  const cColladaGeometry& uv = mSet->mvGeometries[0];
  EXPECT_EQ(uv.mlTexArrayIdx, 4);
  EXPECT_EQ(uv.mlTexOffset, 0);
  ASSERT_EQ(uv.mvArrays.size(), 5u);
  EXPECT_EQ(uv.mvArrays[2].msType, "");
  EXPECT_FALSE(uv.mvArrays[2].mbIsInVertex);
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(uv.mvArrays[i].msType, "TEXCOORD") << i;
    EXPECT_TRUE(uv.mvArrays[i].mbIsInVertex) << i;
  }
  // Corner i takes element i of t3, y turned: (0.25, 1), (0.5, 0.75), (0.75, 0.5).
  const float vTex[3][2] = {{0.25f, 1}, {0.5f, 0.75f}, {0.75f, 0.5f}};
  ASSERT_EQ(uv.mvVertexVec.size(), 3u);
  for (size_t i = 0; i < 3; ++i) ExpectVec(uv.mvVertexVec[i].tex, vTex[i][0], vTex[i][1], 0);

  const cColladaGeometry& bad = mSet->mvGeometries[1];
  EXPECT_EQ(bad.msId, "badnorm");
  EXPECT_EQ(bad.mlNormArrayIdx, -1);
  EXPECT_EQ(bad.mlNormOffset, 1);
  EXPECT_TRUE(bad.mvVertexVec.empty());
  EXPECT_TRUE(bad.mvIndexVec.empty());
  EXPECT_EQ(log.Count("WARNING: No normals for geometry 'badnorm'\n"), 1);
  EXPECT_EQ(log.CountContaining("No normals"), 1);
  EXPECT_EQ(mSet->mvGeometries[2].mvIndexVec, (tUIntVec{0, 1, 2}));
}

// A geometry without id and name is read with both empty; "triangles" is taken before a
// "polylist" written ahead of it; a normal named by "vertices" replaces the primitive's own
// normal input and shares the position's offset; a texture input without an offset reads
// element 0 at every corner; a Z-up normal array that is the position array is turned once;
// a geometry without normals keeps its material and offsets.
TEST_F(ColladaDocumentTest, NamelessGeometriesPrimitiveOrderVertexNormalsAndOffsetlessInputsFollowTheirRules) {
  const std::string sTri = "<p>0 0 0 1 0 0 2 0 0</p>";
  std::string sNameless = DaeGeometry("x", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, DaeTriangles("x", "0 0 0 1 0 0 2 0 0"));
  sNameless.replace(sNameless.find(" id=\"x\""), 7, "");
  const std::string sOrder = DaeGeometry("order", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                         "<polylist material=\"list\">" + test::DaeInputs("order") +
                                             "<vcount>3</vcount>" + sTri + "</polylist>" +
                                             DaeTriangles("order", "2 0 0 1 0 0 0 0 0", "tri"));
  const std::string sVtxNormal =
      "<geometry id=\"vn\"><mesh>" + DaeSource("p", "0 0 0 1 0 0 0 1 0", 3, 3) + DaeSource("n1", "0 0 1", 1, 3) +
      DaeSource("n2", "1 0 0 0 1 0 0 0 -1", 3, 3) + DaeSource("t", "0.25 0.75 0.5 0.5", 2, 2) +
      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/><input semantic=\"NORMAL\" source=\"#n2\"/>"
      "</vertices><triangles><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#n1\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#t\"/>"
      "<p>0 0 1 0 2 0</p></triangles></mesh></geometry>";
  const std::string sNoNormal = DaeGeometry(
      "nonorm", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
      "<triangles material=\"#stone\"><input semantic=\"VERTEX\" source=\"#nonorm-vtx\" offset=\"0\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#nonorm-uv\" offset=\"1\"/><p>0 0 1 0 2 0</p></triangles>");
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" + sNameless + sOrder + sVtxNormal + sNoNormal +
                                                "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 4u);
  const cColladaGeometry& nameless = mSet->mvGeometries[0];
  EXPECT_EQ(nameless.msId, "");
  EXPECT_EQ(nameless.msName, "");
  EXPECT_EQ(nameless.mvVertexVec.size(), 3u);

  const cColladaGeometry& order = mSet->mvGeometries[1];
  EXPECT_EQ(order.msMaterial, "tri");
  EXPECT_EQ(order.mvIndexVec, (tUIntVec{2, 1, 0}));
  EXPECT_EQ(log.CountContaining("multitexturing"), 0);

  const cColladaGeometry& vn = mSet->mvGeometries[2];
  EXPECT_EQ(vn.mlNormArrayIdx, 2);
  EXPECT_EQ(vn.mlNormOffset, 0);
  EXPECT_EQ(vn.mlTexOffset, -1);
  ASSERT_EQ(vn.mvArrays.size(), 4u);
  EXPECT_EQ(vn.mvArrays[0].msId, "v");
  EXPECT_EQ(vn.mvArrays[2].msType, "NORMAL");
  EXPECT_TRUE(vn.mvArrays[2].mbIsInVertex);
  EXPECT_EQ(vn.mvArrays[1].msType, "");
  EXPECT_FALSE(vn.mvArrays[1].mbIsInVertex);
  ASSERT_EQ(vn.mvVertexVec.size(), 3u);
  const float vNormals[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectVec(vn.mvVertexVec[i].norm, vNormals[i][0], vNormals[i][1], vNormals[i][2]);
    ExpectVec(vn.mvVertexVec[i].tex, 0.25f, 0.25f, 0);
  }

  const cColladaGeometry& nonorm = mSet->mvGeometries[3];
  EXPECT_EQ(nonorm.msMaterial, "stone");
  EXPECT_EQ(nonorm.mlPosOffset, 0);
  EXPECT_EQ(nonorm.mlTexOffset, 1);
  EXPECT_EQ(nonorm.mlNormArrayIdx, -1);
  EXPECT_TRUE(nonorm.mvVertexVec.empty());
  EXPECT_EQ(log.Count("WARNING: No normals for geometry 'nonorm'\n"), 1);

  // Z-up, the positions' own array also given as the normals (named before the positions rename
  // it): each element is turned once.
  const std::string sShared =
      "<geometry id=\"s\"><mesh>" + DaeSource("p", "1 2 3 0 0 0 1 0 0", 3, 3) + DaeSource("t", "0 0", 1, 2) +
      "<vertices id=\"v\"><input semantic=\"NORMAL\" source=\"#p\"/><input semantic=\"POSITION\" source=\"#p\"/>"
      "</vertices><triangles><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\"/><p>0 0 1 0 2 0</p></triangles></mesh></geometry>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset("Z_UP"), "<library_geometries>" + sShared + "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  ASSERT_EQ(mSet->mvGeometries[0].mvVertexVec.size(), 3u);
  ExpectVec(mSet->mvGeometries[0].mvVertexVec[0].pos, -1, 3, 2);
  ExpectVec(mSet->mvGeometries[0].mvVertexVec[0].norm, -1, 3, 2);
  ExpectVec(mSet->mvGeometries[0].mvVertexVec[2].norm, -1, 0, 0);
}

// Tangents run along the texture's x on each triangle, the fourth float the side of its y: a
// triangle in the z = 0 plane whose texture x grows along the position x, read from a document
// (y turned to 1 - y), gets (1, 0, 0) with -1 at every vertex. Asked again for a record whose
// texture x grows along the position y, they follow it: (0, 1, 0, -1), four floats per vertex.
TEST_F(ColladaDocumentTest, TangentsFollowTheTextureDirectionOfTheirTriangles) {
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), "<library_geometries>" +
                                                DaeGeometry("t", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                                            DaeTriangles("t", "0 0 0 1 0 1 2 0 2")) +
                                                "</library_geometries>")));
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  cColladaGeometry& geom = mSet->mvGeometries[0];
  ASSERT_EQ(geom.mvTangents.size(), 12u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(geom.mvTangents[4 * i + 0], 1, 1e-5f);
    EXPECT_NEAR(geom.mvTangents[4 * i + 1], 0, 1e-5f);
    EXPECT_NEAR(geom.mvTangents[4 * i + 2], 0, 1e-5f);
    EXPECT_FLOAT_EQ(geom.mvTangents[4 * i + 3], -1);
  }

  geom.mvVertexVec[1].tex = cVector3f(0, 1, 0);
  geom.mvVertexVec[2].tex = cVector3f(1, 0, 0);
  geom.mvVertexVec[0].tex = cVector3f(0, 0, 0);
  geom.mvVertexVec.push_back(geom.mvVertexVec[0]);
  geom.mvIndexVec = {3, 1, 2};
  cMeshLoaderCollada::CreateTangents(geom);
  ASSERT_EQ(geom.mvTangents.size(), 16u);
  for (size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(geom.mvTangents[4 * i + 0], 0, 1e-5f);
    EXPECT_NEAR(geom.mvTangents[4 * i + 1], 1, 1e-5f);
    EXPECT_NEAR(geom.mvTangents[4 * i + 2], 0, 1e-5f);
    EXPECT_FLOAT_EQ(geom.mvTangents[4 * i + 3], -1);
  }
}

// Every node hangs under its parent, the top level under the scene's root, and its world matrix
// is the parent's world matrix times its own: a child moved 1 along x under T(1, 2, 3) Rz(90)
// stands at (1, 2, 3) + Rz(90) (1, 0, 0) = (1, 3, 3). Only children with text are transforms and
// their names are compared exactly, so an empty scale and a "Translate" leave the matrix alone
// (the second is still listed). The bones made from the tree carry the nodes' ids, sids and local
// matrices in the document's order.
TEST_F(ColladaDocumentTest, NodesHangUnderTheirParentsAndTheirBonesFollowTheTree) {
  const std::string sNodes =
      "<node id=\"top\" sid=\"ts\"><translate>1 2 3</translate><rotate>0 0 1 90</rotate><scale sid=\"s\"/>"
      "<Translate sid=\"T\">9 9 9</Translate><node id=\"kid\" sid=\"ks\"><translate>1 0 0</translate></node>"
      "<node id=\"kid2\"/></node><node id=\"second\"/>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene(sNodes))));
  cColladaNode* pTop = const_cast<cColladaNode*>(Node("top"));
  cColladaNode* pKid = const_cast<cColladaNode*>(Node("kid"));
  cColladaNode* pKid2 = const_cast<cColladaNode*>(Node("kid2"));
  cColladaNode* pSecond = const_cast<cColladaNode*>(Node("second"));
  ASSERT_TRUE(pTop && pKid && pKid2 && pSecond);
  const cColladaNode& root = mSet->mScene.mRoot;
  EXPECT_EQ(root.mlstChildren, (std::list<cColladaNode*>{pTop, pSecond}));
  EXPECT_EQ(pTop->mpParent, &root);
  EXPECT_EQ(pSecond->mpParent, &root);
  EXPECT_EQ(pTop->mlstChildren, (std::list<cColladaNode*>{pKid, pKid2}));
  EXPECT_EQ(pKid->mpParent, pTop);
  EXPECT_EQ(pKid2->mpParent, pTop);
  EXPECT_TRUE(pKid->mlstChildren.empty());

  ExpectVec(pTop->m_mtxTransform.GetTranslation(), 1, 2, 3);
  ExpectVec(pTop->mvScale, 1, 1, 1);
  ExpectVec(cMath::MatrixMul3x3(pTop->m_mtxTransform, cVector3f(0, 0, 1)), 0, 0, 1);
  std::vector<tString> vTypes;
  for (const cColladaTransform& transform : pTop->mlstTransforms) vTypes.push_back(transform.msType);
  EXPECT_EQ(vTypes, (std::vector<tString>{"translate", "rotate", "Translate"}));
  EXPECT_EQ(pTop->mlstTransforms.back().msSid, "T");
  ExpectVec(pKid->m_mtxTransform.GetTranslation(), 1, 0, 0);
  ExpectVec(pKid->m_mtxWorldTransform.GetTranslation(), 1, 3, 3);
  ExpectVec(cMath::MatrixMul3x3(pKid->m_mtxWorldTransform, cVector3f(1, 0, 0)), 0, 1, 0);
  EXPECT_EQ(pKid2->m_mtxWorldTransform, pTop->m_mtxWorldTransform);

  cSkeleton skeleton;
  for (const cColladaNode* pNode : root.mlstChildren) cMeshLoaderCollada::CreateBones(pNode, skeleton.GetRootBone());
  const tBoneList& lstTop = skeleton.GetRootBone()->GetChildren();
  ASSERT_EQ(lstTop.size(), 2u);
  const cBone* pTopBone = lstTop.front();
  EXPECT_EQ(pTopBone->GetName(), "top");
  EXPECT_EQ(pTopBone->GetSid(), "ts");
  EXPECT_EQ(pTopBone->GetLocalTransform(), pTop->m_mtxTransform);
  EXPECT_EQ(lstTop.back()->GetName(), "second");
  EXPECT_EQ(lstTop.back()->GetSid(), "second");
  ASSERT_EQ(pTopBone->GetChildren().size(), 2u);
  const cBone* pKidBone = pTopBone->GetChildren().front();
  EXPECT_EQ(pKidBone->GetName(), "kid");
  EXPECT_EQ(pKidBone->GetSid(), "ks");
  ExpectVec(pKidBone->GetLocalTransform().GetTranslation(), 1, 0, 0);
  EXPECT_EQ(pTopBone->GetChildren().back()->GetName(), "kid2");
  EXPECT_EQ(skeleton.GetBoneNum(), 4);
}

// Keys between a sampler's own times take values from the keys around them, and the sampler's
// times below 0 count as absent. The library is of the older layout's kind "ANIMATION".
// Translation (times -1, 1, 2 at x = 5, 1, 3): the key at 0 has no earlier time and copies the
// key at 1, and the key at 3 copies the one at 2. The y angle (times 1 and 3 at 10 and 30): 10
// before 1, 20 at 2 (f = 1/2). A matrix channel (times 1 and 3: T(2, 0, 0) Rz(90), then T(4, 0, 0))
// with a channel of a sid the node lacks keying 0, 2 and 4: at 2 both halves are interpolated,
// (3, 0, 0) and 45 degrees; at 0 only the turn is copied, and at 4 nothing is filled.
// A sampler without a channel animates nothing, not even a transform written without a sid, and
// a sampler takes its target from a channel read earlier for the same node.
TEST_F(ColladaDocumentTest, GapsAreFilledFromTheSamplersOwnTimesAroundThem) {
  const auto Source = [](const std::string& asId, const std::string& asValues, int alCount) {
    return "<source id=\"" + asId + "\"><float_array count=\"" + std::to_string(alCount) + "\">" + asValues +
           "</float_array></source>";
  };
  const auto Sampler = [](const std::string& asId, const std::string& asTimes, const std::string& asValues,
                          const std::string& asTarget) {
    return "<sampler id=\"" + asId + "\"><input semantic=\"INPUT\" source=\"#" + asTimes +
           "\"/><input semantic=\"OUTPUT\" source=\"#" + asValues + "\"/></sampler><channel source=\"#" + asId +
           "\" target=\"" + asTarget + "\"/>";
  };
  const std::string sLib =
      "<library type=\"ANIMATION\"><animation id=\"a-g\">" + Source("gt", "-1 1 2", 3) +
      Source("gv", "5 0 0 1 0 0 3 0 0", 9) + Sampler("gs", "gt", "gv", "g/t") + Source("rt", "1 3", 2) +
      Source("rv", "10 30", 2) + Sampler("rs", "rt", "rv", "g/r.ANGLE") + Source("et", "0 3", 2) +
      Sampler("es", "et", "gv", "g/none") + "</animation><animation id=\"a-m\">" + Source("mt", "1 3", 2) +
      Source("mv", "0 -1 0 2 1 0 0 0 0 0 1 0 0 0 0 1 1 0 0 4 0 1 0 0 0 0 1 0 0 0 0 1", 32) +
      Sampler("ms", "mt", "mv", "m/x") + Source("nt", "0 2 4", 3) + Sampler("ns", "nt", "mv", "m/none") +
      "</animation><animation id=\"a-s\">" + Source("st", "0 1", 2) + Source("sv", "1 0 0 2 0 0", 6) +
      Sampler("ss", "st", "sv", "s/t") + Source("ov", "7 7 7 9 9 9", 6) +
      "<sampler id=\"so\"><input semantic=\"INPUT\" source=\"#st\"/><input semantic=\"OUTPUT\" source=\"#ov\"/>"
      "</sampler></animation>"
      // A channel read with one element and the sampler it names with a later one of the same node.
      "<animation id=\"a-k1\"><channel source=\"#late\" target=\"k/t\"/></animation>"
      "<animation id=\"a-k2\">" + Source("kt", "0 1", 2) + Source("kv", "3 0 0 4 0 0", 6) +
      Sampler("own", "kt", "kv", "k/r") +
      "<sampler id=\"late\"><input semantic=\"INPUT\" source=\"#kt\"/><input semantic=\"OUTPUT\" source=\"#kv\"/>"
      "</sampler></animation></library>";
  const std::string sNodes =
      "<node id=\"s\"><translate>0 5 0</translate><translate sid=\"t\">0 0 0</translate></node>"
      "<node id=\"g\"><translate sid=\"t\">0 0 0</translate><rotate sid=\"r\">0 1 0 0</rotate></node>"
      "<node id=\"m\"><matrix sid=\"x\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 4u);
  const cColladaAnimation& k = mSet->mvAnimations[3];
  EXPECT_EQ(k.msTargetNode, "k");
  EXPECT_EQ(k.msId, "a-k2");
  ASSERT_EQ(k.mvSamplers.size(), 2u);
  EXPECT_EQ(k.mvSamplers[0].msTarget, "k/r");
  EXPECT_EQ(k.mvSamplers[1].msId, "late");
  EXPECT_EQ(k.mvSamplers[1].msTarget, "k/t");
  const auto ExpectTurn = [](const cKeyFrame* apFrame, const cVector3f& avAxis, float afDegrees) {
    const cQuaternion q = apFrame->GetRotation();
    const float fHalf = cMath::ToRad(afDegrees) / 2;
    EXPECT_NEAR(std::fabs(cMath::QuaternionDot(q, cQuaternion(std::cos(fHalf), avAxis.x * std::sin(fHalf), avAxis.y * std::sin(fHalf),
                                                                   avAxis.z * std::sin(fHalf)))), 1,
                1e-4f);
  };

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pG = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pG, nullptr);
  ASSERT_EQ(pG->GetKeyFrameNum(), 5);
  const struct {
    float mfTime, mfX, mfAngle;
  } vG[] = {{0, 1, 10}, {1, 1, 10}, {2, 3, 20}, {3, 3, 30}};
  for (const auto& c : vG) {
    SCOPED_TRACE(c.mfTime);
    const cKeyFrame* pFrame = pG->GetKeyFrame(static_cast<int>(c.mfTime) + 1);
    EXPECT_FLOAT_EQ(pFrame->mfTime, c.mfTime);
    ExpectVec(pFrame->mvTrans, c.mfX, 0, 0);
    ExpectTurn(pFrame, cVector3f(0, 1, 0), c.mfAngle);
  }

  cAnimationTrack* pM = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[1], mSet->mScene);
  ASSERT_NE(pM, nullptr);
  ASSERT_EQ(pM->GetKeyFrameNum(), 5);
  const struct {
    float mfX, mfAngle;
  } vM[] = {{0, 90}, {2, 90}, {3, 45}, {4, 0}, {0, 0}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(pM->GetKeyFrame(k)->mfTime, static_cast<float>(k));
    ExpectVec(pM->GetKeyFrame(k)->mvTrans, vM[k].mfX, 0, 0);
    ExpectTurn(pM->GetKeyFrame(k), cVector3f(0, 0, 1), vM[k].mfAngle);
  }

  // A sampler no channel drives names no sid and leaves the node's transform without one alone.
  ASSERT_EQ(mSet->mvAnimations[2].mvSamplers.size(), 2u);
  EXPECT_EQ(mSet->mvAnimations[2].mvSamplers[1].msTarget, "");
  cAnimationTrack* pS = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[2], mSet->mScene);
  ASSERT_NE(pS, nullptr);
  ASSERT_EQ(pS->GetKeyFrameNum(), 2);
  ExpectVec(pS->GetKeyFrame(0)->mvTrans, 1, 0, 0);
  ExpectVec(pS->GetKeyFrame(1)->mvTrans, 2, 0, 0);
}

// Images keep their names and a file name only where one is written; effects are read whatever
// their element is called, a parameter of another type needs no data element, and a diffuse
// colour without a texture leaves the image empty without a line; materials keep their names and
// no colour. The older layout's libraries of kinds "IMAGE", "TEXTURE" and "MATERIAL" lead to a
// file as well, and lights read after the scene in the document still keep a lamp's scale out.
TEST_F(ColladaDocumentTest, ImagesEffectsAndMaterialsKeepTheirNamesAndTheOlderLibrariesAreReadToo) {
  const std::string sLibs =
      "<library_images><image id=\"i1\" name=\"Wood\"><init_from/></image><image id=\"i2\"/></library_images>"
      "<library_effects><fx id=\"odd\"><profile_COMMON><newparam sid=\"f\"><float>1</float></newparam>"
      "<technique><blinn><diffuse><texture texture=\"i1\"/></diffuse></blinn></technique></profile_COMMON></fx>"
      "<effect id=\"plain\"><profile_COMMON><technique><phong><diffuse><color>1 0 0 1</color></diffuse></phong>"
      "</technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"m\" name=\"Metal\"><instance_effect url=\"#odd\"/></material>"
      "</library_materials>"
      "<library type=\"IMAGE\"><image id=\"o\" source=\"old/maps\\stone.png\"/></library>"
      "<library type=\"TEXTURE\"><texture id=\"ot\"><technique><input semantic=\"IMAGE\" source=\"#o\"/>"
      "</technique></texture></library>"
      "<library type=\"MATERIAL\"><material id=\"om\"><shader><technique><pass>"
      "<input semantic=\"TEXTURE\" source=\"#ot\"/></pass></technique></shader></material></library>" +
      DaeScene("<node id=\"lamp\"><scale>3 3 3</scale><instance_light url=\"#l\"/></node>"
               "<node id=\"big\"><scale>2 2 2</scale></node>") +
      "<library_lights><light id=\"l\"><technique_common><point/></technique_common></light>"
      "<light><technique_common><point/></technique_common></light></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"WARNING: No 'extra scene' element found!\n"});
  ASSERT_EQ(mSet->mvImages.size(), 3u);
  EXPECT_EQ(mSet->mvImages[0].msName, "Wood");
  EXPECT_EQ(mSet->mvImages[0].msSource, "");
  EXPECT_EQ(mSet->mvImages[1].msName, "");
  EXPECT_EQ(mSet->mvImages[1].msSource, "");
  EXPECT_EQ(mSet->mvImages[2].msSource, "old/maps\\stone.png");
  ASSERT_EQ(mSet->mvTextures.size(), 3u);
  EXPECT_EQ(mSet->mvTextures[0].msId, "odd");
  EXPECT_EQ(mSet->mvTextures[0].msImage, "i1");
  EXPECT_EQ(mSet->mvTextures[0].msName, "");
  EXPECT_EQ(mSet->mvTextures[1].msId, "plain");
  EXPECT_EQ(mSet->mvTextures[1].msImage, "");
  EXPECT_EQ(mSet->mvTextures[2].msImage, "#o");
  ASSERT_EQ(mSet->mvMaterials.size(), 2u);
  EXPECT_EQ(mSet->mvMaterials[0].msName, "Metal");
  EXPECT_EQ(mSet->mvMaterials[0].mColor, cColor(0, 0, 0, 1));
  EXPECT_EQ(mSet->mvMaterials[1].msTexture, "#ot");
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("om", mSet->mvMaterials, mSet->mvTextures, mSet->mvImages),
            "stone.png");
  ASSERT_EQ(mSet->mvLights.size(), 2u);
  EXPECT_FLOAT_EQ(Node("lamp")->m_mtxTransform.m[0][0], 1);
  ExpectVec(Node("lamp")->mvScale, 3, 3, 3);
  // A node that instances nothing is no light, though a light without an id has the same empty name.
  EXPECT_EQ(mSet->mvLights[1].msId, "");
  EXPECT_FLOAT_EQ(Node("big")->m_mtxTransform.m[0][0], 2);
}

// Where names repeat the first one counts: a parameter's sid names the value of its first
// newparam, and the look-up of a material's texture file takes the first material, effect and
// image of the id. A light's colour of four numbers takes the first three and stays opaque.
TEST_F(ColladaDocumentTest, RepeatedNamesResolveToTheFirstAndALightColourStaysOpaque) {
  const std::string sLibs =
      "<library_images><image id=\"img\"><init_from>first/a.png</init_from></image>"
      "<image id=\"img\"><init_from>second/b.png</init_from></image>"
      "<image id=\"other\"><init_from>other.png</init_from></image></library_images>"
      "<library_effects><effect id=\"fx\"><profile_COMMON>"
      "<newparam sid=\"s\"><sampler2D><source>img</source></sampler2D></newparam>"
      "<newparam sid=\"s\"><sampler2D><source>other</source></sampler2D></newparam>"
      "<technique><phong><diffuse><texture texture=\"s\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"fx\"><profile_COMMON><technique><phong><diffuse><texture texture=\"other\"/></diffuse>"
      "</phong></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"m\"><instance_effect url=\"#fx\"/></material>"
      "<material id=\"m\"><instance_effect url=\"#nowhere\"/></material></library_materials>"
      "<library_lights><light id=\"sun\"><technique_common><directional><color>1 0.5 0.25 0.5</color>"
      "</directional></technique_common></light><light id=\"bulb\"><technique_common><point/>"
      "</technique_common></light></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  ASSERT_EQ(mSet->mvTextures.size(), 2u);
  EXPECT_EQ(mSet->mvTextures[0].msImage, "img");
  log.Clear();
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("m", mSet->mvMaterials, mSet->mvTextures, mSet->mvImages), "a.png");
  EXPECT_TRUE(log.Lines().empty());

  ASSERT_EQ(mSet->mvLights.size(), 2u);
  EXPECT_EQ(mSet->mvLights[0].msType, "directional");
  EXPECT_EQ(mSet->mvLights[0].mDiffuseColor, cColor(1, 0.5f, 0.25f, 1));
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mfAngle, 0);
  EXPECT_EQ(mSet->mvLights[1].msType, "point");
  EXPECT_EQ(mSet->mvLights[1].mDiffuseColor, cColor(1, 1, 1, 1));
}

// Where the layouts leave room the reader takes what the data says and no more: an image's
// init_from wins over a source attribute, a newparam's data element counts only inside its type
// element, an older-layout effect or material keeps the last input of its own semantic only, and
// a colour of two numbers sets two channels.
TEST_F(ColladaDocumentTest, InputsOfOtherSemanticsAndDataOutsideTheTypeElementAreNotTaken) {
  const std::string sLibs =
      "<library_images><image id=\"both\" source=\"attr/a.png\"><init_from>text/b.png</init_from></image>"
      "<image id=\"emptyinit\" source=\"attr/c.png\"><init_from/></image></library_images>"
      "<library_effects>"
      "<effect id=\"outside\"><profile_COMMON><newparam sid=\"s\"><sampler2D/><source>both</source></newparam>"
      "<newparam sid=\"bare\"/>"
      "<technique><phong><diffuse><texture texture=\"s\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"oldfx\"><technique><input semantic=\"IMAGE\" source=\"#first\"/>"
      "<input semantic=\"TEXCOORD\" source=\"#uv\"/></technique>"
      "<technique><input semantic=\"IMAGE\" source=\"#both\"/><input semantic=\"NORMAL\" source=\"#n\"/></technique>"
      "</effect></library_effects><library_materials>"
      "<material id=\"old\"><shader><technique><pass><input semantic=\"TEXTURE\" source=\"#oldfx\"/>"
      "<input semantic=\"DIFFUSE\" source=\"#other\"/></pass></technique></shader></material>"
      "</library_materials><library_lights><light id=\"two\"><technique_common><point><color>0.5 0.25</color>"
      "</point></technique_common></light></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  ASSERT_EQ(mSet->mvImages.size(), 2u);
  EXPECT_EQ(mSet->mvImages[0].msSource, "text/b.png");
  EXPECT_EQ(mSet->mvImages[1].msSource, "");
  // The sampler's source outside the sampler2D element is missing; a newparam without a type
  // element has no data element and no line.
  EXPECT_EQ(log.Count("WARNING: Data element 'source' missing from newparam 's'\n"), 1);
  EXPECT_EQ(log.CountContaining("missing from newparam"), 1);
  ASSERT_EQ(mSet->mvTextures.size(), 2u);
  EXPECT_EQ(mSet->mvTextures[0].msImage, "");
  EXPECT_EQ(mSet->mvTextures[1].msImage, "#both");
  ASSERT_EQ(mSet->mvMaterials.size(), 1u);
  EXPECT_EQ(mSet->mvMaterials[0].msTexture, "#oldfx");
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("old", mSet->mvMaterials, mSet->mvTextures, mSet->mvImages), "b.png");
  ASSERT_EQ(mSet->mvLights.size(), 1u);
  EXPECT_EQ(mSet->mvLights[0].mDiffuseColor, cColor(0.5f, 0.25f, 0, 1));
}

// A node reads one instance: geometry before light, light before controller, controller before
// the older "instance", wherever each stands. An instance without a url is a file of no name, a
// bare '#' names nothing in this file, and a url matches a light's id only in the same case. The
// empty name's warning is the whole line.
TEST_F(ColladaDocumentTest, ANodeReadsItsInstancesInTheirOrderOfKindsAndMatchesLightsByCase) {
  const std::string sNodes =
      "<node id=\"geo\"><instance_light url=\"#light1\"/><instance_geometry url=\"#g\"/></node>"
      "<node id=\"lit\"><instance url=\"#old\"/><instance_controller url=\"#c\"/><instance_light url=\"#light1\"/>"
      "<scale>2 2 2</scale></node>"
      "<node id=\"ctrl\"><instance url=\"#old\"/><instance_controller url=\"#c\"/></node>"
      "<node id=\"nourl\"><instance_geometry/></node>"
      "<node id=\"hash\"><instance_geometry url=\"#\"/></node>"
      "<node id=\"case\"><instance_light url=\"#Light1\"/><scale>2 2 2</scale></node>"
      "<node id=\"unnamed\" name=\"\"/>";
  const std::string sLights = "<library_lights><light id=\"light1\"><technique_common><point/></technique_common>"
                              "</light></library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
  const struct {
    const char* msId;
    tString msSource;
    bool mbIsFile, mbHasGeometry;
    float mfScaleInMatrix;
  } vCases[] = {
      {"geo", "g", false, true, 1},      {"lit", "light1", false, false, 1}, {"ctrl", "c", false, false, 1},
      {"nourl", "", true, true, 1},      {"hash", "", false, true, 1},       {"case", "Light1", false, false, 2},
      {"unnamed", "", false, false, 1},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msId);
    const cColladaNode* pNode = Node(c.msId);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(pNode->msSource, c.msSource);
    EXPECT_EQ(pNode->mbSourceIsFile, c.mbIsFile);
    EXPECT_EQ(pNode->mbHasGeometry, c.mbHasGeometry);
    EXPECT_FLOAT_EQ(pNode->m_mtxTransform.m[0][0], c.mfScaleInMatrix);
  }
  EXPECT_EQ(Node("unnamed")->msName, "unnamed");
  EXPECT_EQ(log.Count("WARNING: Scene node with id 'unnamed' has empty name! Setting id as name\n"), 1);
  EXPECT_EQ(log.CountContaining("Scene node with id"), 1);
}

// A track is named after its node and keys translation and rotation (flags 3); the node is found
// by its name too, and the sid in a target follows its last '/' or '\'. A float array without a
// count is not kept, and a channel of another node in the same animation element joins the first
// one's record. An event's visibility needs its values, and its keys carry it divided by the
// document's unit.
TEST_F(ColladaDocumentTest, TracksFindTheirNodeByNameAndEventKeysCarryTheVisibilityInUnits) {
  const auto Source = [](const std::string& asId, const std::string& asValues, const std::string& asCount) {
    return "<source id=\"" + asId + "\"><float_array" + asCount + ">" + asValues + "</float_array></source>";
  };
  const auto Sampler = [](const std::string& asId, const std::string& asTimes, const std::string& asValues,
                          const std::string& asTarget) {
    return "<sampler id=\"" + asId + "\"><input semantic=\"INPUT\" source=\"#" + asTimes +
           "\"/><input semantic=\"OUTPUT\" source=\"#" + asValues + "\"/></sampler><channel source=\"#" + asId +
           "\" target=\"" + asTarget + "\"/>";
  };
  const std::string sLib =
      "<library_animations>"
      "<animation id=\"a-named\">" + Source("nt", "0 1", " count=\"2\"") + Source("nv", "7 8", " count=\"2\"") +
      Sampler("ns", "nt", "nv", "Crate/lid\\pos.Z") + Source("ot", "0", " count=\"1\"") +
      Source("ov", "1", " count=\"1\"") + Sampler("os", "ot", "ov", "other/rot.ANGLE") + "</animation>"
      "<animation id=\"a-nocount\">" + Source("ct", "0 1", "") + Source("cv", "0 1", " count=\"2\"") +
      Sampler("cs", "ct", "cv", "counted/pos.X") + "</animation>"
      "<animation id=\"a-event\">" + Source("et", "0 1", " count=\"2\"") + Source("ev", "0 1", " count=\"2\"") +
      Sampler("es", "et", "ev", "Door_Event_Open/visibility") + "</animation>"
      "<animation id=\"a-novis\">" + Source("vt", "0 1", " count=\"2\"") +
      Sampler("vs", "vt", "missing", "Gate_Event_Shut/visibility") + "</animation>"
      "</library_animations>";
  const std::string sNodes =
      "<node id=\"crate-node\" name=\"Crate\"><translate sid=\"pos\">1 2 3</translate></node>"
      "<node id=\"other\"><rotate sid=\"rot\">0 0 1 0</rotate></node>"
      "<node id=\"counted\"><translate sid=\"pos\">0 0 0</translate></node>"
      "<node id=\"Door_Event_Open\"/><node id=\"Gate_Event_Shut\"/>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset("Y_UP", "<unit meter=\"0.5\"/>"), sLib + DaeScene(sNodes))));
  std::map<tString, const cColladaAnimation*> mapAnim;
  for (const cColladaAnimation& record : mSet->mvAnimations) mapAnim[record.msTargetNode] = &record;
  ASSERT_EQ(mapAnim.size(), 4u);
  ASSERT_EQ(mapAnim.count("Crate"), 1u);
  EXPECT_EQ(mapAnim.count("other"), 0u);
  EXPECT_EQ(mapAnim["Crate"]->mvChannels.size(), 2u);
  EXPECT_EQ(mapAnim["Crate"]->mvChannels[1].msTarget, "other/rot.ANGLE");
  EXPECT_TRUE(mapAnim["counted"]->mvSources.size() == 1u && mapAnim["counted"]->mvSources[0].msId == "cv");

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pCrate = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["Crate"], mSet->mScene);
  ASSERT_NE(pCrate, nullptr);
  EXPECT_EQ(pCrate->GetName(), "Crate");
  EXPECT_EQ(pCrate->GetTransformFlags(), 3);
  ASSERT_EQ(pCrate->GetKeyFrameNum(), 2);
  // The z component over the node's own (1, 2, 3); the crate has no "rot", so the other node's
  // channel drives nothing here.
  ExpectVec(pCrate->GetKeyFrame(0)->mvTrans, 1, 2, 7);
  ExpectVec(pCrate->GetKeyFrame(1)->mvTrans, 1, 2, 8);

  const struct {
    tString msNode, msLine;
  } vFailures[] = {{"counted", "ERROR: Time array not found in sampler 'cs'!\n"},
                   {"Gate_Event_Shut", "ERROR: Value array not found!\n"}};
  for (const auto& c : vFailures) {
    SCOPED_TRACE(c.msNode);
    test::cLogCapture log;
    EXPECT_EQ(mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim[c.msNode], mSet->mScene), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.msLine});
  }
  EXPECT_EQ(anim.GetTrackNum(), 1);

  cAnimationTrack* pDoor = mLoader.CreateAnimationTrack(&anim, nullptr, *mapAnim["Door_Event_Open"], mSet->mScene);
  ASSERT_NE(pDoor, nullptr);
  ASSERT_EQ(pDoor->GetKeyFrameNum(), 2);
  ExpectVec(pDoor->GetKeyFrame(0)->mvTrans, 0, 0, 0);
  ExpectVec(pDoor->GetKeyFrame(1)->mvTrans, 1 / 0.5f, 0, 0);
}

// The edges the other tests leave: a technique with no element at all has no shading type; a
// diffuse texture without a "texture" attribute names no image; a chain of two parameters naming
// each other stops at the name that comes back; and an angle or colour with no numbers reads
// none (angle 0, the colour as it started).
TEST_F(ColladaDocumentTest, EmptyTechniquesNamelessTexturesParameterCyclesAndEmptyNumbersStopCleanly) {
  const std::string sLibs =
      "<library_effects>"
      "<effect id=\"empty\"><profile_COMMON><technique/></profile_COMMON></effect>"
      "<effect id=\"noattr\"><profile_COMMON><technique><phong><diffuse><texture/></diffuse></phong></technique>"
      "</profile_COMMON></effect>"
      "<effect id=\"pair\"><profile_COMMON>"
      "<newparam sid=\"a\"><sampler2D><source>b</source></sampler2D></newparam>"
      "<newparam sid=\"b\"><surface><init_from>a</init_from></surface></newparam>"
      "<technique><phong><diffuse><texture texture=\"a\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "</library_effects><library_lights>"
      "<light id=\"spot\"><technique_common><spot><color></color><falloff_angle/></spot></technique_common></light>"
      "<light id=\"old\" type=\"SPOT\"><param name=\"ANGLE\"/><param name=\"COLOR\"/></light>"
      "<light id=\"oldtwo\" type=\"POINT\"><param name=\"COLOR\">0.5 0.25</param></light>"
      "</library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  EXPECT_EQ(log.Count("WARNING: No effect type element found!\n"), 1);
  // Besides the document's own line for its missing scene, nothing else is reported.
  EXPECT_EQ(log.CountContaining("WARNING"), 1 + log.Count("WARNING: No scene element found!\n"));
  ASSERT_EQ(mSet->mvTextures.size(), 2u);
  EXPECT_EQ(mSet->mvTextures[0].msId, "noattr");
  EXPECT_EQ(mSet->mvTextures[0].msImage, "");
  // a -> b -> a: the name that comes back ends the walk.
  EXPECT_EQ(mSet->mvTextures[1].msId, "pair");
  EXPECT_EQ(mSet->mvTextures[1].msImage, "a");

  ASSERT_EQ(mSet->mvLights.size(), 3u);
  // A colour element without numbers leaves the start colour (0, 0, 0, 1), the angle stays 0.
  EXPECT_EQ(mSet->mvLights[0].msType, "spot");
  EXPECT_EQ(mSet->mvLights[0].mDiffuseColor, cColor(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(mSet->mvLights[0].mfAngle, 0);
  EXPECT_EQ(mSet->mvLights[1].mDiffuseColor, cColor(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(mSet->mvLights[1].mfAngle, 0);
  EXPECT_EQ(mSet->mvLights[2].mDiffuseColor, cColor(0.5f, 0.25f, 0, 1));
}

// A newparam's type is the name of its first child element, whatever follows it; a data element
// without text gives an empty value and no line. Only the element right after a leading "extra"
// is the shading element. A light without a type element is skipped and the next one is read,
// and older-layout lights keep their names. Libraries of one kind add up in document order.
TEST_F(ColladaDocumentTest, ParameterTypesComeFromTheFirstChildAndALightWithoutTypeLeavesTheNextOneRead) {
  const std::string sLibs =
      "<library_images><image id=\"img\"><init_from>a.png</init_from></image></library_images>"
      "<library_effects>"
      "<effect id=\"first\"><profile_COMMON>"
      "<newparam sid=\"s\"><semantic>DIFFUSE</semantic><sampler2D><source>img</source></sampler2D></newparam>"
      "<technique><phong><diffuse><texture texture=\"s\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"emptydata\"><profile_COMMON><newparam sid=\"e\"><surface><init_from/></surface></newparam>"
      "<technique><phong><diffuse><texture texture=\"e\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "<effect id=\"twoextras\"><profile_COMMON><technique><extra/><extra/><phong><diffuse>"
      "<texture texture=\"img\"/></diffuse></phong></technique></profile_COMMON></effect>"
      "</library_effects>"
      "<library_images><image id=\"second\"><init_from>b.png</init_from></image></library_images>"
      "<library_lights><light id=\"none\"><technique_common/></light>"
      "<light id=\"after\" name=\"After\"><technique_common><ambient><color>0.2 0.4 0.6</color></ambient>"
      "</technique_common></light>"
      "<light id=\"old\" name=\"Old\" type=\"DIRECTIONAL\"><param name=\"COLOR\">1 1 1</param></light>"
      "</library_lights>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  EXPECT_EQ(log.CountContaining("missing from newparam"), 0);
  EXPECT_EQ(log.Count("WARNING: No diffuse effect element!\n"), 1);
  EXPECT_EQ(log.Count("No Type element found!\n"), 1);
  ASSERT_EQ(mSet->mvTextures.size(), 3u);
  // The "semantic" type has no data element: the sampler behind it is not read.
  EXPECT_EQ(mSet->mvTextures[0].msImage, "");
  EXPECT_EQ(mSet->mvTextures[1].msImage, "");
  EXPECT_EQ(mSet->mvTextures[2].msId, "twoextras");
  EXPECT_EQ(mSet->mvTextures[2].msImage, "");
  ASSERT_EQ(mSet->mvImages.size(), 2u);
  EXPECT_EQ(mSet->mvImages[0].msId, "img");
  EXPECT_EQ(mSet->mvImages[1].msId, "second");

  ASSERT_EQ(mSet->mvLights.size(), 2u);
  EXPECT_EQ(mSet->mvLights[0].msId, "after");
  EXPECT_EQ(mSet->mvLights[0].msName, "After");
  EXPECT_EQ(mSet->mvLights[0].msType, "ambient");
  EXPECT_EQ(mSet->mvLights[0].mDiffuseColor, cColor(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(mSet->mvLights[1].msId, "old");
  EXPECT_EQ(mSet->mvLights[1].msName, "Old");
  EXPECT_EQ(mSet->mvLights[1].msType, "directional");
  EXPECT_EQ(mSet->mvLights[1].mDiffuseColor, cColor(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(mSet->mvLights[1].mfAngle, 0);
}

// A sampler named by two channels takes the target of the later one, and a sampler whose times
// or values are named twice takes the later source of each.
TEST_F(ColladaDocumentTest, ASamplerNamedTwiceTakesTheLaterChannelsTargetAndTheLaterSources) {
  const std::string sLib =
      "<library_animations><animation id=\"twice\">"
      "<source id=\"t1\"><float_array count=\"1\">0</float_array></source>"
      "<source id=\"t2\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"v1\"><float_array count=\"3\">9 9 9</float_array></source>"
      "<source id=\"v2\"><float_array count=\"6\">1 2 3 4 5 6</float_array></source>"
      "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t1\"/><input semantic=\"OUTPUT\" source=\"#v1\"/>"
      "<input semantic=\"INPUT\" source=\"#t2\"/><input semantic=\"OUTPUT\" source=\"#v2\"/></sampler>"
      "<channel source=\"#s\" target=\"box/first\"/><channel source=\"#s\" target=\"box/second\"/>"
      "</animation></library_animations>";
  const std::string sNodes =
      "<node id=\"box\"><translate sid=\"first\">7 7 7</translate><translate sid=\"second\">0 0 0</translate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  const cColladaAnimation& record = mSet->mvAnimations[0];
  ASSERT_EQ(record.mvSamplers.size(), 1u);
  EXPECT_EQ(record.mvSamplers[0].msTimeArray, "t2");
  EXPECT_EQ(record.mvSamplers[0].msValueArray, "v2");
  EXPECT_EQ(record.mvSamplers[0].msTarget, "box/second");

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, record, mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  ExpectVec(pTrack->GetKeyFrame(0)->mvTrans, 1, 2, 3);
  ExpectVec(pTrack->GetKeyFrame(1)->mvTrans, 4, 5, 6);
}

// A matrix channel adds to what the channels before it set on the same key: a translate channel
// at (1, 0, 0) and a matrix of T(2, 0, 0) Rz(90) stand at (3, 0, 0); a rotate channel of 30
// degrees about z and the matrix's 90 turn 120 degrees, (cos 60; 0, 0, sin 60).
TEST_F(ColladaDocumentTest, AMatrixChannelAddsToTheChannelsBeforeIt) {
  const auto Anim = [](const std::string& asId, const std::string& asTarget, const std::string& asValues,
                       int alValues) {
    return "<animation id=\"" + asId + "\"><source id=\"" + asId + "-t\"><float_array count=\"1\">0</float_array>"
           "</source><source id=\"" + asId + "-v\"><float_array count=\"" + std::to_string(alValues) + "\">" +
           asValues + "</float_array></source><sampler id=\"" + asId + "-s\"><input semantic=\"INPUT\" source=\"#" +
           asId + "-t\"/><input semantic=\"OUTPUT\" source=\"#" + asId + "-v\"/></sampler><channel source=\"#" +
           asId + "-s\" target=\"" + asTarget + "\"/></animation>";
  };
  const std::string sLib = "<library_animations>" + Anim("at", "box/t", "1 0 0", 3) +
                           Anim("ar", "box/r.ANGLE", "30", 1) +
                           Anim("am", "box/m", "0 -1 0 2 1 0 0 0 0 0 1 0 0 0 0 1", 16) + "</library_animations>";
  const std::string sNodes =
      "<node id=\"box\"><translate sid=\"t\">0 0 0</translate><rotate sid=\"r\">0 0 1 0</rotate>"
      "<matrix sid=\"m\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  ASSERT_EQ(mSet->mvAnimations[0].mvSamplers.size(), 3u);

  const float fPi = 3.14159265f;
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pBox = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pBox, nullptr);
  ASSERT_EQ(pBox->GetKeyFrameNum(), 1);
  ExpectVec(pBox->GetKeyFrame(0)->mvTrans, 3, 0, 0);
  const cQuaternion qBox = pBox->GetKeyFrame(0)->GetRotation();
  EXPECT_NEAR(qBox.w, std::cos(60 * fPi / 180), 1e-3f);
  EXPECT_NEAR(qBox.v.x, 0, 1e-3f);
  EXPECT_NEAR(qBox.v.y, 0, 1e-3f);
  EXPECT_NEAR(qBox.v.z, std::sin(60 * fPi / 180), 1e-3f);
}

}  // namespace

// A bone's own turn is taken off on the right of the node's static turn and on the left of a
// matrix key, which only shows with turns that do not commute. Bone B = Rz(90) at (1, 0, 0):
// the node "n" turned Rx(90) with a translation channel keys Rx(90) Rz(-90), the quaternion
// (0.5; 0.5, 0.5, -0.5); the matrix key Rx(90) at (2, 3, 4) keys Rz(-90) Rx(90), the quaternion
// (0.5; 0.5, -0.5, -0.5), at (1, 3, 4). Without a bone, a static turn of 200 degrees about z
// has the quaternion (cos 100; 0, 0, sin 100), kept with w above 0: (0.1736; 0, 0, -0.9848). A
// channel of a scale element animates nothing: the keys stand at the node's pose. Channels short
// of values stop at the last key their values fill.
TEST_F(ColladaDocumentTest, BoneTurnsComeOffOnTheirSidesStaticTurnsKeepWPositiveAndScaleOrShortChannelsSetNoMoreThanTheyHave) {
  const auto Anim = [](const std::string& asId, const std::string& asTarget, const std::string& asTimes,
                       int alTimes, const std::string& asValues, int alValues) {
    return "<animation id=\"" + asId + "\"><source id=\"" + asId + "-t\"><float_array count=\"" +
           std::to_string(alTimes) + "\">" + asTimes + "</float_array></source><source id=\"" + asId +
           "-v\"><float_array count=\"" + std::to_string(alValues) + "\">" + asValues +
           "</float_array></source><sampler id=\"" + asId + "-s\"><input semantic=\"INPUT\" source=\"#" + asId +
           "-t\"/><input semantic=\"OUTPUT\" source=\"#" + asId + "-v\"/></sampler><channel source=\"#" + asId +
           "-s\" target=\"" + asTarget + "\"/></animation>";
  };
  const std::string sKey = "1 0 0 2 0 0 -1 3 0 1 0 4 0 0 0 1";  // Rx(90) at (2, 3, 4), row by row
  const std::string sLib = "<library_animations>" + Anim("an", "n/t.X", "0 1", 2, "1 2", 2) +
                           Anim("am", "m/x", "0", 1, sKey, 16) + Anim("aneg", "neg/t.X", "0 1", 2, "0 1", 2) +
                           Anim("asc", "sc/s", "0 1", 2, "2 2 2 3 3 3", 6) +
                           Anim("ashort", "short/t", "0 1", 2, "1 2 3 4", 4) +
                           Anim("ashortm", "shortm/x", "0 1", 2, sKey + "1 0 0 0", 20) + "</library_animations>";
  const std::string sNodes =
      "<node id=\"n\"><translate sid=\"t\">1 0 0</translate><rotate>1 0 0 90</rotate></node>"
      "<node id=\"m\"><matrix sid=\"x\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>"
      "<node id=\"neg\"><translate sid=\"t\">0 0 0</translate><rotate>0 0 1 200</rotate></node>"
      "<node id=\"sc\"><translate>1 2 3</translate><scale sid=\"s\">1 1 1</scale></node>"
      "<node id=\"short\"><translate sid=\"t\">0 0 0</translate></node>"
      "<node id=\"shortm\"><matrix sid=\"x\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 6u);

  cSkeleton skeleton;
  cMatrixf mtxBone = cMath::MatrixRotateZ(cMath::ToRad(90));
  mtxBone.SetTranslation(cVector3f(1, 0, 0));
  for (const char* sBone : {"n", "m"}) skeleton.GetRootBone()->CreateChildBone(sBone, sBone)->SetTransform(mtxBone);
  cAnimation anim("a", u"", "a");
  const auto ExpectQuat = [](const cQuaternion& aQ, float w, float x, float y, float z) {
    // Key frames keep their turn to about four places.
    EXPECT_NEAR(aQ.w, w, 1e-3f);
    EXPECT_NEAR(aQ.v.x, x, 1e-3f);
    EXPECT_NEAR(aQ.v.y, y, 1e-3f);
    EXPECT_NEAR(aQ.v.z, z, 1e-3f);
  };

  cAnimationTrack* pN = mLoader.CreateAnimationTrack(&anim, &skeleton, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pN, nullptr);
  ASSERT_EQ(pN->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ExpectVec(pN->GetKeyFrame(k)->mvTrans, static_cast<float>(k), 0, 0);
    ExpectQuat(pN->GetKeyFrame(k)->GetRotation(), 0.5f, 0.5f, 0.5f, -0.5f);
  }

  cAnimationTrack* pM = mLoader.CreateAnimationTrack(&anim, &skeleton, mSet->mvAnimations[1], mSet->mScene);
  ASSERT_NE(pM, nullptr);
  ASSERT_EQ(pM->GetKeyFrameNum(), 1);
  ExpectVec(pM->GetKeyFrame(0)->mvTrans, 1, 3, 4);
  ExpectQuat(pM->GetKeyFrame(0)->GetRotation(), 0.5f, 0.5f, -0.5f, -0.5f);

  cAnimationTrack* pNeg = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[2], mSet->mScene);
  ASSERT_NE(pNeg, nullptr);
  ASSERT_EQ(pNeg->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) ExpectQuat(pNeg->GetKeyFrame(k)->GetRotation(), 0.173648f, 0, 0, -0.984808f);

  cAnimationTrack* pSc = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[3], mSet->mScene);
  ASSERT_NE(pSc, nullptr);
  ASSERT_EQ(pSc->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ExpectVec(pSc->GetKeyFrame(k)->mvTrans, 1, 2, 3);
    ExpectQuat(pSc->GetKeyFrame(k)->GetRotation(), 1, 0, 0, 0);
  }

  // Channels short of values set only the keys their values reach (three numbers a translation,
  // sixteen a matrix); the key past them keeps its start, (0, 0, 0) and no turn.
  cAnimationTrack* pShort = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[4], mSet->mScene);
  ASSERT_NE(pShort, nullptr);
  ASSERT_EQ(pShort->GetKeyFrameNum(), 2);
  ExpectVec(pShort->GetKeyFrame(0)->mvTrans, 1, 2, 3);
  ExpectVec(pShort->GetKeyFrame(1)->mvTrans, 0, 0, 0);
  cAnimationTrack* pShortM = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[5], mSet->mScene);
  ASSERT_NE(pShortM, nullptr);
  ASSERT_EQ(pShortM->GetKeyFrameNum(), 2);
  ExpectVec(pShortM->GetKeyFrame(0)->mvTrans, 2, 3, 4);
  ExpectQuat(pShortM->GetKeyFrame(0)->GetRotation(), 0.707107f, 0.707107f, 0, 0);
  ExpectVec(pShortM->GetKeyFrame(1)->mvTrans, 0, 0, 0);
  ExpectQuat(pShortM->GetKeyFrame(1)->GetRotation(), 1, 0, 0, 0);
  EXPECT_EQ(anim.GetTrackNum(), 6);
}

// A bone's track whose turn is animated but not its place keeps the node's static translation
// less the bone's own: node at (4, 5, 6), bone B = Rz(90) at (1, 0, 0), every key at (3, 5, 6).
// The turn channel's angles are the keys' own (0 and 90 degrees about z), not taken off B.
TEST_F(ColladaDocumentTest, ABonesTurnOnlyTrackStandsAtTheNodesTranslationLessTheBones) {
  const std::string sLib =
      "<library_animations><animation id=\"spin\"><source id=\"spin-t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"spin-v\"><float_array count=\"2\">0 90</float_array></source><sampler id=\"spin-s\">"
      "<input semantic=\"INPUT\" source=\"#spin-t\"/><input semantic=\"OUTPUT\" source=\"#spin-v\"/></sampler>"
      "<channel source=\"#spin-s\" target=\"b/r.ANGLE\"/></animation></library_animations>";
  const std::string sNodes = "<node id=\"b\"><translate sid=\"t\">4 5 6</translate><rotate sid=\"r\">0 0 1 0</rotate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);

  cSkeleton skeleton;
  cMatrixf mtxBone = cMath::MatrixRotateZ(cMath::ToRad(90));
  mtxBone.SetTranslation(cVector3f(1, 0, 0));
  skeleton.GetRootBone()->CreateChildBone("b", "b")->SetTransform(mtxBone);
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, &skeleton, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ExpectVec(pTrack->GetKeyFrame(k)->mvTrans, 3, 5, 6);
    const float fHalf = cMath::ToRad(90.0f * k) / 2;
    EXPECT_NEAR(std::fabs(cMath::QuaternionDot(pTrack->GetKeyFrame(k)->GetRotation(),
                                               cQuaternion(std::cos(fHalf), 0, 0, std::sin(fHalf)))),
                1, 1e-4f);
  }
}

// Channels keep their own id; a sampler's inputs of other semantics (interpolations, tangents),
// wherever they stand, change neither its times nor its values; an outer element holding three
// animations gives their three records. A turn of 170 degrees a key about z (0, 170, 340, 510)
// keeps every key's quaternion on the side of the one before it, (cos a/2, 0, 0, sin a/2) for the
// key's own angle a, although the turns of 340 and 510 degrees alone have a positive w the
// other way.
TEST_F(ColladaDocumentTest, ChannelIdsOtherInputsNestedElementsAndTheSideOfEachKeysTurn) {
  const auto Anim = [](const std::string& asId, const std::string& asTarget, const std::string& asTimes,
                       int alTimes, const std::string& asValues, int alValues) {
    return "<animation id=\"" + asId + "\"><source id=\"" + asId + "-t\"><float_array count=\"" +
           std::to_string(alTimes) + "\">" + asTimes + "</float_array></source><source id=\"" + asId +
           "-v\"><float_array count=\"" + std::to_string(alValues) + "\">" + asValues +
           "</float_array></source><source id=\"" + asId + "-k\"><float_array count=\"4\">9 9 9 9</float_array>"
           "</source><sampler id=\"" + asId + "-s\"><input semantic=\"INTERPOLATION\" source=\"#" + asId +
           "-k\"/><input semantic=\"INPUT\" source=\"#" + asId + "-t\"/><input semantic=\"OUTPUT\" source=\"#" +
           asId + "-v\"/><input semantic=\"IN_TANGENT\" source=\"#" + asId +
           "-k\"/><input semantic=\"input\" source=\"#" + asId + "-k\"/></sampler><channel id=\"" + asId +
           "-c\" source=\"#" + asId + "-s\" target=\"" + asTarget + "\"/></animation>";
  };
  const std::string sLib = "<library_animations><animation id=\"outer\">" +
                           Anim("spin", "spin/r.ANGLE", "0 1 2 3", 4, "0 170 340 510", 4) +
                           Anim("one", "one/t.X", "0", 1, "1", 1) + Anim("two", "two/t.X", "0", 1, "2", 1) +
                           "</animation></library_animations>";
  const std::string sNodes =
      "<node id=\"spin\"><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"one\"><translate sid=\"t\">0 0 0</translate></node>"
      "<node id=\"two\"><translate sid=\"t\">0 0 0</translate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 3u);
  const char* vNodes[] = {"spin", "one", "two"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(vNodes[i]);
    const cColladaAnimation& rec = mSet->mvAnimations[i];
    EXPECT_EQ(rec.msTargetNode, vNodes[i]);
    ASSERT_EQ(rec.mvChannels.size(), 1u);
    EXPECT_EQ(rec.mvChannels[0].msId, rec.msId + "-c");
    EXPECT_EQ(rec.mvChannels[0].msSource, rec.msId + "-s");
    ASSERT_EQ(rec.mvSamplers.size(), 1u);
    EXPECT_EQ(rec.mvSamplers[0].msId, rec.msId + "-s");
    EXPECT_EQ(rec.mvSamplers[0].msTimeArray, rec.msId + "-t");
    EXPECT_EQ(rec.mvSamplers[0].msValueArray, rec.msId + "-v");
    EXPECT_EQ(rec.mvSources.size(), 3u);
  }
  EXPECT_EQ(mSet->mvAnimations[0].msId, "spin");

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pSpin = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pSpin, nullptr);
  ASSERT_EQ(pSpin->GetKeyFrameNum(), 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const float fHalf = cMath::ToRad(170.0f * k) / 2;
    const cQuaternion q = pSpin->GetKeyFrame(k)->GetRotation();
    // The key frames store their turn packed, to about three places.
    EXPECT_NEAR(q.w, std::cos(fHalf), 2e-3f);
    EXPECT_NEAR(q.v.x, 0, 2e-3f);
    EXPECT_NEAR(q.v.y, 0, 2e-3f);
    EXPECT_NEAR(q.v.z, std::sin(fHalf), 2e-3f);
    if (k > 0) {
      EXPECT_GT(cMath::QuaternionDot(pSpin->GetKeyFrame(k - 1)->GetRotation(), q), 0);
    }
  }
  cAnimationTrack* pTwo = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[2], mSet->mScene);
  ASSERT_NE(pTwo, nullptr);
  ASSERT_EQ(pTwo->GetKeyFrameNum(), 1);
  ExpectVec(pTwo->GetKeyFrame(0)->mvTrans, 2, 0, 0);
}


// Every rotate element a node animates adds its angle times its own axis into the key's angles,
// and fills its gaps in the component its axis names: rx (1, 0, 0) keyed 0 and 40 at 0 and 2,
// ry (0, 1, 0) keyed 10 and 30 at 0 and 1, rz (0, 0, 2) keyed 5 at 0 give the angles (0, 10, 10),
// (20, 30, 10) and (40, 30, 10), turned x first: the quaternion qz qy qx. A component channel
// takes the other two components from the node's static translation, so of the x and y channels
// of one element the last written wins its key, and a gap takes the whole translation before it.
TEST_F(ColladaDocumentTest, RotateChannelsOfSeveralAxesAddUpAndComponentChannelsStartFromTheStaticTranslation) {
  const auto Source = [](const std::string& asId, const std::string& asValues, int alCount) {
    return "<source id=\"" + asId + "\"><float_array count=\"" + std::to_string(alCount) + "\">" + asValues +
           "</float_array></source>";
  };
  const auto Sampler = [](const std::string& asId, const std::string& asTimes, const std::string& asValues,
                          const std::string& asTarget) {
    return "<sampler id=\"" + asId + "\"><input semantic=\"INPUT\" source=\"#" + asTimes +
           "\"/><input semantic=\"OUTPUT\" source=\"#" + asValues + "\"/></sampler><channel source=\"#" + asId +
           "\" target=\"" + asTarget + "\"/>";
  };
  const std::string sLib =
      "<library_animations><animation id=\"a-xy\">" + Source("xt", "0 2", 2) + Source("xv", "0 40", 2) +
      Sampler("xs", "xt", "xv", "xy/rx.ANGLE") + Source("yt", "0 1", 2) + Source("yv", "10 30", 2) +
      Sampler("ys", "yt", "yv", "xy/ry.ANGLE") + Source("zt", "0", 1) + Source("zv", "5", 1) +
      Sampler("zs", "zt", "zv", "xy/rz.ANGLE") + "</animation><animation id=\"a-tc\">" + Source("at", "0 1", 2) +
      Source("av", "1 3", 2) + Sampler("as", "at", "av", "tc/t.X") + Source("bt", "0", 1) + Source("bv", "2", 1) +
      Sampler("bs", "bt", "bv", "tc/t.Y") + "</animation></library_animations>";
  const std::string sNodes =
      "<node id=\"xy\"><rotate sid=\"rx\">1 0 0 0</rotate><rotate sid=\"ry\">0 1 0 0</rotate>"
      "<rotate sid=\"rz\">0 0 2 0</rotate></node>"
      "<node id=\"tc\"><translate sid=\"t\">7 8 9</translate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 2u);

  const auto Turn = [](float afDegrees, float x, float y, float z) {
    const float fHalf = afDegrees * 3.14159265f / 360;
    return cQuaternion(std::cos(fHalf), x * std::sin(fHalf), y * std::sin(fHalf), z * std::sin(fHalf));
  };
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pXy = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pXy, nullptr);
  ASSERT_EQ(pXy->GetKeyFrameNum(), 3);
  const float vAngles[3][3] = {{0, 10, 10}, {20, 30, 10}, {40, 30, 10}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const cQuaternion qWant =
        Turn(vAngles[k][2], 0, 0, 1) * Turn(vAngles[k][1], 0, 1, 0) * Turn(vAngles[k][0], 1, 0, 0);
    EXPECT_NEAR(std::fabs(cMath::QuaternionDot(pXy->GetKeyFrame(k)->GetRotation(), qWant)), 1, 1e-5f);
  }

  cAnimationTrack* pTc = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[1], mSet->mScene);
  ASSERT_NE(pTc, nullptr);
  ASSERT_EQ(pTc->GetKeyFrameNum(), 2);
  ExpectVec(pTc->GetKeyFrame(0)->mvTrans, 7, 2, 9);
  ExpectVec(pTc->GetKeyFrame(1)->mvTrans, 7, 2, 9);
}

// The libraries are read in the order the document gives them, and no reader waits for another:
// a skin whose controllers stand before its geometries reads both whole.
TEST_F(ColladaDocumentTest, ControllersWrittenBeforeTheirGeometriesAreReadWhole) {
  std::string sDoc = test::SkinnedStripDocument();
  const size_t lCtrl = sDoc.find("<library_controllers>");
  const size_t lCtrlEnd = sDoc.find("</library_controllers>") + std::string("</library_controllers>").size();
  ASSERT_NE(lCtrl, std::string::npos);
  const std::string sCtrl = sDoc.substr(lCtrl, lCtrlEnd - lCtrl);
  sDoc.erase(lCtrl, lCtrlEnd - lCtrl);
  const size_t lGeom = sDoc.find("<library_geometries>");
  ASSERT_NE(lGeom, std::string::npos);
  sDoc.insert(lGeom, sCtrl);
  ASSERT_LT(sDoc.find("<library_controllers>"), sDoc.find("<library_geometries>"));

  ASSERT_TRUE(Parse(sDoc));
  ASSERT_EQ(mSet->mvControllers.size(), 1u);
  const cColladaController& ctrl = mSet->mvControllers[0];
  EXPECT_EQ(ctrl.msTarget, "strip");
  EXPECT_EQ(ctrl.mvJoints, (tStringVec{"root", "tip"}));
  EXPECT_EQ(ctrl.mvMatrices.size(), 2u);
  EXPECT_EQ(ctrl.mvWeights, (tFloatVec{1, 0.5f}));
  // vcount 1 1 2 2 1 1 over "0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0".
  const std::vector<std::vector<std::pair<int, int>>> vPairs = {
      {{0, 0}}, {{0, 0}}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{1, 0}}, {{1, 0}}};
  ASSERT_EQ(ctrl.mvPairs.size(), vPairs.size());
  for (size_t m = 0; m < vPairs.size(); ++m) {
    ASSERT_EQ(ctrl.mvPairs[m].size(), vPairs[m].size()) << m;
    for (size_t k = 0; k < vPairs[m].size(); ++k) {
      EXPECT_EQ(ctrl.mvPairs[m][k].mlJoint, vPairs[m][k].first) << m << " " << k;
      EXPECT_EQ(ctrl.mvPairs[m][k].mlWeight, vPairs[m][k].second) << m << " " << k;
    }
  }
  ASSERT_EQ(mSet->mvGeometries.size(), 1u);
  EXPECT_EQ(mSet->mvGeometries[0].msId, "strip");
  EXPECT_EQ(mSet->mvGeometries[0].mvExtraVertexVec.size(), 6u);
}

// A node without id or name is left with both empty and logs the empty-name line with an empty
// id; of two instances of one kind the first is read; a transform without a sid keeps an empty
// one; the collider test starts at the second character, so a name that is itself "collider..."
// or is too short for the word keeps its scale in the matrix.
TEST_F(ColladaDocumentTest, NamelessNodesFirstInstancesSidlessTransformsAndNamesJustShortOfAColliderFollowTheirRules) {
  const std::string sNodes =
      "<node><translate>1 2 3</translate></node>"
      "<node id=\"two\"><instance_geometry url=\"#first\"/><instance_geometry url=\"#second\"/></node>"
      "<node id=\"lead\" name=\"collider\"><scale>2 2 2</scale></node>"
      "<node id=\"short\" name=\"_collide\"><scale>2 2 2</scale></node>"
      "<node id=\"ar\" name=\"_ar\"><scale>2 2 2</scale></node>"
      "<node id=\"char\" name=\"xCHARCOLLIDERx\"><scale>2 2 2</scale></node>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene(sNodes))));
  ASSERT_EQ(mSet->mScene.mlstNodes.size(), 6u);
  const cColladaNode* pNameless = mSet->mScene.mlstNodes.front();
  EXPECT_EQ(pNameless->msId, "");
  EXPECT_EQ(pNameless->msName, "");
  EXPECT_EQ(pNameless->msSid, "");
  EXPECT_EQ(log.Count("WARNING: Scene node with id '' has empty name! Setting id as name\n"), 1);
  EXPECT_EQ(log.CountContaining("Scene node with id"), 1);
  ASSERT_EQ(pNameless->mlstTransforms.size(), 1u);
  EXPECT_EQ(pNameless->mlstTransforms.front().msSid, "");
  EXPECT_EQ(pNameless->mlstTransforms.front().msType, "translate");
  ExpectVec(pNameless->m_mtxTransform.GetTranslation(), 1, 2, 3);

  EXPECT_EQ(Node("two")->msSource, "first");
  const struct {
    const char* msId;
    float mfScaleInMatrix;
  } vCases[] = {{"lead", 2}, {"short", 2}, {"ar", 2}, {"char", 1}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msId);
    ExpectVec(Node(c.msId)->mvScale, 2, 2, 2);
    EXPECT_FLOAT_EQ(Node(c.msId)->m_mtxTransform.m[0][0], c.mfScaleInMatrix);
  }
}

// Instances of other nodes and of cameras are not read: a node holding only those instances nothing,
// and one holding them before a geometry takes the geometry. Extra data adds no transform.
TEST_F(ColladaDocumentTest, NodeAndCameraInstancesAndExtraDataAreNotRead) {
  const std::string sNodes =
      "<node id=\"cam\"><instance_camera url=\"#camera1\"/><instance_node url=\"#other\"/>"
      "<extra><technique profile=\"X\"><flag>1</flag></technique></extra></node>"
      "<node id=\"geo\"><instance_node url=\"#other\"/><instance_camera url=\"#camera1\"/>"
      "<instance_geometry url=\"#g\"/></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene(sNodes))));
  ASSERT_EQ(mSet->mScene.mlstNodes.size(), 2u);
  const cColladaNode* pCam = Node("cam");
  EXPECT_EQ(pCam->msSource, "");
  EXPECT_FALSE(pCam->mbSourceIsFile);
  EXPECT_FALSE(pCam->mbHasGeometry);
  EXPECT_TRUE(pCam->mlstTransforms.empty());
  EXPECT_EQ(Node("geo")->msSource, "g");
  EXPECT_TRUE(Node("geo")->mbHasGeometry);
}

// A transform element without text is passed over: it adds no entry, not even with a sid, and
// leaves the matrix as the elements with numbers make it; a child node adds no entry either.
TEST_F(ColladaDocumentTest, TransformElementsWithoutTextAddNoEntryAndLeaveTheMatrix) {
  const std::string sNodes =
      "<node id=\"n\"><translate sid=\"empty\"/><scale sid=\"none\"></scale><rotate sid=\"r\">0 0 1 90</rotate>"
      "<matrix sid=\"m\"/><translate sid=\"t\">1 0 0</translate><node id=\"inner\"/></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene(sNodes))));
  const cColladaNode* pNode = Node("n");
  std::vector<tString> vSids;
  for (const cColladaTransform& transform : pNode->mlstTransforms) vSids.push_back(transform.msSid);
  EXPECT_EQ(vSids, (std::vector<tString>{"r", "t"}));
  ExpectVec(pNode->mvScale, 1, 1, 1);
  // R(z, 90) x T(1, 0, 0): the translation turned onto y.
  ExpectVec(pNode->m_mtxTransform.GetTranslation(), 0, 1, 0);
  ExpectVec(cMath::MatrixMul3x3(pNode->m_mtxTransform, cVector3f(1, 0, 0)), 0, 1, 0);
}

// A track's node is the first in document order whose id or name is the target, and a source id
// written twice gives the values of the first. The node named "shared" stands before the node of
// id "shared"; its static translation (0, 0, 0), not (9, 9, 9), fills the other components, and the
// x values are 1 and 2 from the first "dup", not 7 and 8.
TEST_F(ColladaDocumentTest, ATrackTakesTheFirstNodeOfItsNameOrIdAndTheFirstSourceOfAnId) {
  const std::string sLib =
      "<library_animations><animation id=\"a\">"
      "<source id=\"tt\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"dup\"><float_array count=\"2\">1 2</float_array></source>"
      "<source id=\"dup\"><float_array count=\"2\">7 8</float_array></source>"
      "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#tt\"/><input semantic=\"OUTPUT\" source=\"#dup\"/>"
      "</sampler><channel source=\"#s\" target=\"shared/t.X\"/></animation></library_animations>";
  const std::string sNodes = "<node id=\"first\" name=\"shared\"><translate sid=\"t\">0 0 0</translate></node>"
                             "<node id=\"shared\"><translate sid=\"t\">9 9 9</translate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  ASSERT_EQ(mSet->mvAnimations[0].mvSources.size(), 3u);
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  ExpectVec(pTrack->GetKeyFrame(0)->mvTrans, 1, 0, 0);
  ExpectVec(pTrack->GetKeyFrame(1)->mvTrans, 2, 0, 0);
}

// An animation without a channel logs its warning and leaves no record, though it holds a sampler
// and sources; the animation after it is read as usual. A key an event's visibility channel does
// not reach keeps the visibility -1 it started with: a translation channel keying 1 between the
// visibility keys at 0 and 2 gives that key (-1, 0, 0), as nothing fills visibility gaps.
TEST_F(ColladaDocumentTest, AnAnimationWithoutChannelIsSkippedWithItsWarningAndUnreachedVisibilityKeysStayAtMinusOne) {
  const auto Source = [](const std::string& asId, const std::string& asValues, int alCount) {
    return "<source id=\"" + asId + "\"><float_array count=\"" + std::to_string(alCount) + "\">" + asValues +
           "</float_array></source>";
  };
  const auto Sampler = [](const std::string& asId, const std::string& asTimes, const std::string& asValues) {
    return "<sampler id=\"" + asId + "\"><input semantic=\"INPUT\" source=\"#" + asTimes +
           "\"/><input semantic=\"OUTPUT\" source=\"#" + asValues + "\"/></sampler>";
  };
  const auto Channel = [](const std::string& asSampler, const std::string& asTarget) {
    return "<channel source=\"#" + asSampler + "\" target=\"" + asTarget + "\"/>";
  };
  const std::string sLib =
      "<library_animations>"
      "<animation id=\"lonely\">" + Source("lt", "0 1", 2) + Source("lv", "0 0 0 1 1 1", 6) + Sampler("ls", "lt", "lv") +
      "</animation>"
      "<animation id=\"a-event\">" + Source("et", "0 2", 2) + Source("ev", "1 0", 2) + Sampler("es", "et", "ev") +
      Channel("es", "Box_Event_Hide/visibility") + Source("tt", "1", 1) + Source("tv", "4 5 6", 3) +
      Sampler("ts", "tt", "tv") + Channel("ts", "Box_Event_Hide/t") + "</animation>"
      "</library_animations>";
  const std::string sNodes = "<node id=\"Box_Event_Hide\"><translate sid=\"t\">0 0 0</translate></node>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  EXPECT_EQ(log.Count("WARNING: Animation missing channel!\n"), 1);
  EXPECT_EQ(log.CountContaining("Animation missing channel"), 1);
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  const cColladaAnimation& record = mSet->mvAnimations[0];
  EXPECT_EQ(record.msId, "a-event");
  EXPECT_EQ(record.msTargetNode, "Box_Event_Hide");
  EXPECT_EQ(record.mvSamplers.size(), 2u);
  EXPECT_EQ(record.mvSources.size(), 4u);
  for (const cColladaAnimSource& source : record.mvSources) EXPECT_NE(source.msId, "lt");

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, record, mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 3);
  const float vVisibility[] = {1, -1, 0};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FLOAT_EQ(pTrack->GetKeyFrame(k)->mfTime, static_cast<float>(k));
    ExpectVec(pTrack->GetKeyFrame(k)->mvTrans, vVisibility[k], 0, 0);
    EXPECT_NEAR(pTrack->GetKeyFrame(k)->GetRotation().w, 1, 1e-6f);
  }
}

// A node id holding dots, as exporters number copies, names its node whole: only the piece after
// the last '/' loses its extension. "crate.001/pos.Y" keys y of the "pos" translate of crate.001.
TEST_F(ColladaDocumentTest, ATargetsNodeKeepsTheDotsOfItsIdAndOnlyTheSidLosesItsExtension) {
  const std::string sLib =
      "<library_animations><animation id=\"a-dots\"><source id=\"t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"v\"><float_array count=\"2\">4 6</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"crate.001/pos.Y\"/></animation></library_animations>";
  const std::string sNodes = "<node id=\"crate.001\"><translate sid=\"pos\">1 2 3</translate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  EXPECT_EQ(mSet->mvAnimations[0].msTargetNode, "crate.001");
  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, mSet->mvAnimations[0], mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  EXPECT_EQ(pTrack->GetName(), "crate.001");
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  ExpectVec(pTrack->GetKeyFrame(0)->mvTrans, 1, 4, 3);
  ExpectVec(pTrack->GetKeyFrame(1)->mvTrans, 1, 6, 3);
}

// A later channel of an animation element that names another node is filed under the node of
// the first, and there it drives the first node's element of its sid when that node has one:
// "a-two" keys a/t.X and b/r.ANGLE, node a has a rotate "r" as b does, so a's track takes the turn
// of b's channel (0 and 90 degrees about z) beside its own x of 4 and 6 over (1, 2, 3); no record
// is made for b, whose own "r" turns about x.
TEST_F(ColladaDocumentTest, AChannelNamingAnotherNodeDrivesTheElementOfItsSidOnTheFirstChannelsNode) {
  const std::string sLib =
      "<library_animations><animation id=\"a-two\">"
      "<source id=\"xt\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"xv\"><float_array count=\"2\">4 6</float_array></source>"
      "<source id=\"rt\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"rv\"><float_array count=\"2\">0 90</float_array></source>"
      "<sampler id=\"xs\"><input semantic=\"INPUT\" source=\"#xt\"/><input semantic=\"OUTPUT\" source=\"#xv\"/></sampler>"
      "<sampler id=\"rs\"><input semantic=\"INPUT\" source=\"#rt\"/><input semantic=\"OUTPUT\" source=\"#rv\"/></sampler>"
      "<channel source=\"#xs\" target=\"a/t.X\"/><channel source=\"#rs\" target=\"b/r.ANGLE\"/>"
      "</animation></library_animations>";
  const std::string sNodes =
      "<node id=\"a\"><translate sid=\"t\">1 2 3</translate><rotate sid=\"r\">0 0 1 0</rotate></node>"
      "<node id=\"b\"><translate sid=\"t\">7 7 7</translate><rotate sid=\"r\">1 0 0 0</rotate></node>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLib + DaeScene(sNodes))));
  ASSERT_EQ(mSet->mvAnimations.size(), 1u);
  const cColladaAnimation& record = mSet->mvAnimations[0];
  EXPECT_EQ(record.msTargetNode, "a");
  EXPECT_EQ(record.msId, "a-two");
  ASSERT_EQ(record.mvChannels.size(), 2u);
  EXPECT_EQ(record.mvChannels[1].msTarget, "b/r.ANGLE");
  ASSERT_EQ(record.mvSamplers.size(), 2u);
  EXPECT_EQ(record.mvSamplers[0].msTarget, "a/t.X");
  EXPECT_EQ(record.mvSamplers[1].msTarget, "b/r.ANGLE");
  EXPECT_EQ(record.mvSources.size(), 4u);

  cAnimation anim("a", u"", "a");
  cAnimationTrack* pTrack = mLoader.CreateAnimationTrack(&anim, nullptr, record, mSet->mScene);
  ASSERT_NE(pTrack, nullptr);
  EXPECT_EQ(pTrack->GetName(), "a");
  EXPECT_EQ(anim.GetTrackNum(), 1);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  const float vX[] = {4, 6}, vAngle[] = {0, 90};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ExpectVec(pTrack->GetKeyFrame(k)->mvTrans, vX[k], 2, 3);
    const float fHalf = cMath::ToRad(vAngle[k]) / 2;
    const cQuaternion q = pTrack->GetKeyFrame(k)->GetRotation();
    EXPECT_NEAR(std::fabs(cMath::QuaternionDot(q, cQuaternion(std::cos(fHalf), 0, 0, std::sin(fHalf)))), 1, 2e-3f);
  }
}

// The look-up takes a reference as empty only when nothing is written: a material whose effect
// url is a bare '#' names the effect of no id, so its line is the texture's, and an effect whose
// image is a bare '#' names the image of no id, so its line is the image's. With an effect and an
// image of no id in the document those references lead to the image's file.
TEST_F(ColladaDocumentTest, ABareHashIsAReferenceToTheRecordOfNoIdNotAMissingOne) {
  const std::string sLibs =
      "<library_effects><effect id=\"hashimg\"><technique><input semantic=\"IMAGE\" source=\"#\"/></technique>"
      "</effect></library_effects><library_materials><material id=\"hashfx\"><instance_effect url=\"#\"/>"
      "</material><material id=\"toimg\"><instance_effect url=\"#hashimg\"/></material></library_materials>";
  test::cLogCapture log;
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLibs)));
  ASSERT_EQ(mSet->mvMaterials.size(), 2u);
  EXPECT_EQ(mSet->mvMaterials[0].msTexture, "#");
  ASSERT_EQ(mSet->mvTextures.size(), 1u);
  EXPECT_EQ(mSet->mvTextures[0].msImage, "#");
  const struct {
    tString msMaterial, msLine;
  } vCases[] = {
      {"hashfx", "WARNING: Texture '' was not found!\n"},
      {"toimg", "WARNING: Couldn't file image file id ''\n"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msMaterial);
    log.Clear();
    EXPECT_EQ(cMeshLoaderCollada::GetTextureFile(c.msMaterial, mSet->mvMaterials, mSet->mvTextures, mSet->mvImages), "");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{c.msLine});
  }

  // An effect and an image without ids are what those references name.
  std::vector<cColladaTexture> vTextures = mSet->mvTextures;
  vTextures.emplace_back();
  vTextures.back().msImage = "#";
  std::vector<cColladaImage> vImages(1);
  vImages[0].msSource = "maps/blank.png";
  log.Clear();
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("hashfx", mSet->mvMaterials, vTextures, vImages), "blank.png");
  EXPECT_EQ(cMeshLoaderCollada::GetTextureFile("toimg", mSet->mvMaterials, vTextures, vImages), "blank.png");
  EXPECT_TRUE(log.Lines().empty());
}

// A bone carries its node's id, not its name, and its sid: a joint written with id "j1", name
// "Upper Arm" and sid "arm" gives the bone "j1" of sid "arm", and its child of id "j2" and name
// "Fore Arm" without a sid gives the bone "j2" whose sid is the id.
TEST_F(ColladaDocumentTest, BonesAreNamedByTheirNodesIdsNotTheirNames) {
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), DaeScene("<node id=\"j1\" name=\"Upper Arm\" sid=\"arm\" type=\"JOINT\">"
                                                     "<translate>0 1 0</translate><node id=\"j2\" name=\"Fore Arm\" "
                                                     "type=\"JOINT\"><translate>0 2 0</translate></node></node>"))));
  cSkeleton skeleton;
  for (const cColladaNode* pNode : mSet->mScene.mRoot.mlstChildren)
    cMeshLoaderCollada::CreateBones(pNode, skeleton.GetRootBone());
  ASSERT_EQ(skeleton.GetBoneNum(), 2);
  cBone* pUpper = skeleton.GetBoneByName("j1");
  ASSERT_NE(pUpper, nullptr);
  EXPECT_EQ(pUpper->GetSid(), "arm");
  EXPECT_EQ(skeleton.GetBoneByName("Upper Arm"), nullptr);
  ASSERT_EQ(pUpper->GetChildren().size(), 1u);
  cBone* pFore = pUpper->GetChildren().front();
  EXPECT_EQ(pFore->GetName(), "j2");
  EXPECT_EQ(pFore->GetSid(), "j2");
  ExpectVec(pFore->GetLocalTransform().GetTranslation(), 0, 2, 0);
  ExpectVec(pFore->GetWorldTransform().GetTranslation(), 0, 3, 0);
}

// A light is instanced only by a url naming a light's whole id; the collider test reads the name
// the node ends up with, its id when it has no name; the bound material comes from the instance
// the node took, by its technique; look-at and skew elements leave every entry of the matrix.
TEST_F(ColladaDocumentTest, LightsMatchWholeIdsNamesFallBackToIdsAndMaterialsComeFromTheTakenInstance) {
  const std::string sNodes =
      "<node id=\"short\"><instance_light url=\"#light\"/><scale>2 2 2</scale></node>"
      "<node id=\"long\"><instance_light url=\"#light12\"/><scale>2 2 2</scale></node>"
      "<node id=\"whole\"><instance_light url=\"#light1\"/><scale>2 2 2</scale></node>"
      "<node id=\"_Collider_a\"><scale>2 2 2</scale></node>"
      "<node id=\"_box\"><scale>2 2 2</scale></node>"
      "<node id=\"taken\"><instance_geometry url=\"#g\"/><instance_controller url=\"#c\"><bind_material>"
      "<technique_common><instance_material target=\"#ctrlmat\"/></technique_common></bind_material>"
      "</instance_controller></node>"
      "<node id=\"notech\"><instance_geometry url=\"#g\"><bind_material><instance_material target=\"#m\"/>"
      "</bind_material></instance_geometry></node>"
      "<node id=\"plain\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
      "<instance_material target=\"plainmat\"/></technique_common></bind_material></instance_geometry></node>"
      "<node id=\"look\"><translate>1 2 3</translate><lookat sid=\"l\">0 0 5 0 0 0 0 1 0</lookat>"
      "<skew sid=\"s\">45 0 1 0 1 0 0</skew></node>";
  const std::string sLights = "<library_lights><light id=\"light1\"><technique_common><point/></technique_common>"
                              "</light></library_lights>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
  const struct {
    const char* msId;
    float mfScaleInMatrix;
  } vScales[] = {{"short", 2}, {"long", 2}, {"whole", 1}, {"_Collider_a", 1}, {"_box", 2}};
  for (const auto& c : vScales) {
    SCOPED_TRACE(c.msId);
    ExpectVec(Node(c.msId)->mvScale, 2, 2, 2);
    EXPECT_FLOAT_EQ(Node(c.msId)->m_mtxTransform.m[1][1], c.mfScaleInMatrix);
  }
  EXPECT_EQ(Node("_Collider_a")->msName, "_Collider_a");

  EXPECT_EQ(Node("taken")->msSource, "g");
  EXPECT_EQ(Node("taken")->msInstanceMaterial, "");
  EXPECT_EQ(Node("notech")->msInstanceMaterial, "");
  EXPECT_EQ(Node("plain")->msInstanceMaterial, "plainmat");

  const cColladaNode* pLook = Node("look");
  const cMatrixf mtxExpected = cMath::MatrixTranslate(cVector3f(1, 2, 3));
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(pLook->m_mtxTransform.m[r][c], mtxExpected.m[r][c]) << r << "," << c;
  }
  std::vector<tString> vTypes;
  for (const cColladaTransform& transform : pLook->mlstTransforms) vTypes.push_back(transform.msType + "/" + transform.msSid);
  EXPECT_EQ(vTypes, (std::vector<tString>{"translate/", "lookat/l", "skew/s"}));
  ASSERT_EQ(pLook->mlstTransforms.size(), 3u);
  EXPECT_EQ(std::next(pLook->mlstTransforms.begin())->mvValues.size(), 9u);
}

// A bare "#" url names the light written without an id, so that node keeps its scale out; a node
// that instances nothing stays scaled beside the same light, and without such a light the bare
// url names none.
TEST_F(ColladaDocumentTest, ABareHashUrlInstancesTheLightOfNoIdAndANodeWithoutInstanceNone) {
  const std::string sNodes =
      "<node id=\"bare\"><instance_light url=\"#\"/><scale>2 2 2</scale></node>"
      "<node id=\"bareGeo\"><instance_geometry url=\"#\"/><scale>2 2 2</scale></node>"
      "<node id=\"plain\"><scale>2 2 2</scale></node>";
  const std::string sNameless = "<library_lights><light><technique_common><point/></technique_common></light>"
                                "</library_lights>";
  const std::string sNamed = "<library_lights><light id=\"l\"><technique_common><point/></technique_common>"
                             "</light></library_lights>";
  const struct {
    const char* msLights;
    float mfBare, mfBareGeo, mfPlain;
  } vCases[] = {{"nameless", 1, 1, 2}, {"named", 2, 2, 2}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLights);
    const std::string& sLights = std::string(c.msLights) == "nameless" ? sNameless : sNamed;
    ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
    ASSERT_EQ(mSet->mvLights.size(), 1u);
    for (const char* sId : {"bare", "bareGeo", "plain"}) ExpectVec(Node(sId)->mvScale, 2, 2, 2);
    EXPECT_FLOAT_EQ(Node("bare")->m_mtxTransform.m[0][0], c.mfBare);
    EXPECT_FLOAT_EQ(Node("bareGeo")->m_mtxTransform.m[2][2], c.mfBareGeo);
    EXPECT_FLOAT_EQ(Node("plain")->m_mtxTransform.m[1][1], c.mfPlain);
  }
}

// A matrix element fills the rows from its numbers in document order (every entry read back); a
// rotate turns by its angle in degrees about any axis; a second scale replaces the kept scale and
// multiplies the matrix again; a light url naming another file is not a light of the collection.
TEST_F(ColladaDocumentTest, MatrixRowsOtherAxesRepeatedScalesAndLightsInOtherFilesFollowTheirRules) {
  const std::string sNodes =
      "<node id=\"m\"><matrix>1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16</matrix></node>"
      "<node id=\"y\"><rotate>0 1 0 -90</rotate></node>"
      "<node id=\"twice\"><scale>2 2 2</scale><scale>3 4 5</scale></node>"
      "<node id=\"far\"><instance_light url=\"lights.dae#light1\"/><scale>2 2 2</scale></node>";
  const std::string sLights = "<library_lights><light id=\"light1\"><technique_common><point/></technique_common>"
                              "</light></library_lights>";
  ASSERT_TRUE(Parse(DaeDocument(DaeAsset(), sLights + DaeScene(sNodes))));
  const cMatrixf& mtx = Node("m")->m_mtxTransform;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(mtx.m[r][c], static_cast<float>(4 * r + c + 1)) << r << "," << c;
  }
  // About y by -90 degrees: x goes to +z, z to -x.
  ExpectVec(cMath::MatrixMul3x3(Node("y")->m_mtxTransform, cVector3f(1, 0, 0)), 0, 0, 1);
  ExpectVec(cMath::MatrixMul3x3(Node("y")->m_mtxTransform, cVector3f(0, 0, 1)), -1, 0, 0);
  ExpectVec(Node("twice")->mvScale, 3, 4, 5);
  ExpectVec(cMath::MatrixMul3x3(Node("twice")->m_mtxTransform, cVector3f(1, 1, 1)), 6, 8, 10);
  EXPECT_TRUE(Node("far")->mbSourceIsFile);
  EXPECT_EQ(Node("far")->msSource, "lights.dae#light1");
  EXPECT_FLOAT_EQ(Node("far")->m_mtxTransform.m[0][0], 2);
}

// Every child of a bone is made local in turn, and each hands its own matrix to its children: a
// root without a mark at T(1, 0, 0) over two marked bones, bind at (1, 2, 0) and (1, 0, 3), the
// second over a marked bone with bind (1, 0, 5). The two become (0, 2, 0) and (0, 0, 3), and the
// grandchild is made local to its parent's bind matrix: (0, 0, 2).
TEST_F(ColladaDocumentTest, EveryChildOfABoneIsMadeLocalInOrderWithItsParentsMatrix) {
  cSkeleton skeleton;
  cBone* pRoot = skeleton.GetRootBone()->CreateChildBone("R", "R");
  cBone* pFirst = pRoot->CreateChildBone("A", "A");
  cBone* pSecond = pRoot->CreateChildBone("B", "B");
  cBone* pGrand = pSecond->CreateChildBone("C", "C");
  pRoot->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  pFirst->SetTransform(cMath::MatrixTranslate(cVector3f(1, 2, 0)));
  pSecond->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 3)));
  pGrand->SetTransform(cMath::MatrixTranslate(cVector3f(1, 0, 5)));
  for (cBone* pBone : {pFirst, pSecond, pGrand}) pBone->SetBindPoseMark(1);
  for (cBone* pBone : skeleton.GetRootBone()->GetChildren()) cMeshLoaderCollada::MakeBonesLocal(pBone, cMatrixf_Identity);
  ExpectVec(pRoot->GetLocalTransform().GetTranslation(), 1, 0, 0);
  ExpectVec(pFirst->GetLocalTransform().GetTranslation(), 0, 2, 0);
  ExpectVec(pSecond->GetLocalTransform().GetTranslation(), 0, 0, 3);
  ExpectVec(pGrand->GetLocalTransform().GetTranslation(), 0, 0, 2);
  ExpectVec(pGrand->GetWorldTransform().GetTranslation(), 1, 0, 5);
}

}  // namespace vyke
