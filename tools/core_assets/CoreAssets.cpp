/*
 * Generates the engine's core meshes, textures and debug material in code and writes them to a
 * folder. Two tables pair each mesh or texture name with the function that makes it; GetFileNames
 * lists them and WriteAll runs them, so a new entry reaches both. Meshes go through cMeshBuilder,
 * which collects vertices and triangles and hands over a finished cMesh, while bitmaps are
 * allocated by NewBitmap and filled texel by texel. The makers return objects the caller owns, and
 * WriteAll frees each one after saving it.
 */
#include "tools/core_assets/CoreAssets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr float kPi = 3.14159265358979f;

// Positions with w, normals, white colours and texture coordinates, as the engine's meshes carry.
class cMeshBuilder {
 public:
  // The arrays are created once, before any vertex; AddVertex then appends one entry to each,
  // which keeps them the same length.
  cMeshBuilder() : mpVtx(new cVertexBufferCpu()) {
    mpVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    mpVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
    mpVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    mpVtx->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  }

  // Returns the new vertex's index, counted from 0, for use in AddTriangle. The texture coordinate
  // is stored as three floats with the last one 0, to match its array.
  uint32_t AddVertex(const cVector3f& avPos, const cVector3f& avNormal, const cVector2f& avUv) {
    const float vPos[3] = {avPos.x, avPos.y, avPos.z};
    const float vNormal[3] = {avNormal.x, avNormal.y, avNormal.z};
    const float vUv[3] = {avUv.x, avUv.y, 0};
    mpVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1.0f);
    mpVtx->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
    mpVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    mpVtx->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
    return mlVertexNum++;
  }
  // Triangles are given counter-clockwise seen from outside and stored the other way round:
  // the engine's front faces run clockwise, as the renderers' cull modes expect.
  void AddTriangle(uint32_t alA, uint32_t alB, uint32_t alC) {
    mpVtx->AddIndex(alA);
    mpVtx->AddIndex(alC);
    mpVtx->AddIndex(alB);
  }

  // Ends the builder's work: the vertex buffer moves to the sub-mesh, so nothing may be added
  // afterwards. The caller owns the mesh.
  cMesh* Finish(const tString& asName) {
    mpVtx->Compile(0, false, true);
    auto* pMesh = new cMesh(asName, u"", nullptr, nullptr);
    cSubMesh* pSub = pMesh->CreateSubMesh("Main");
    pSub->SetBoundingBox(mpVtx->GetAABBMin(), mpVtx->GetAABBMax());
    // The bounds above have to be read first, because release leaves mpVtx null.
    pSub->SetVertexBuffer(mpVtx.release());
    return pMesh;
  }

  // Lets CreateSphere change positions before Finish; afterwards it returns null.
  iVertexBuffer* GetVertexBuffer() const { return mpVtx.get(); }

 private:
  std::unique_ptr<cVertexBufferCpu> mpVtx;
  uint32_t mlVertexNum = 0;
};

// The step of 4 floats matches the position array cMeshBuilder creates, x, y, z and w.
cVector3f Position(const float* apPositions, uint32_t alVertex) {
  const float* p = apPositions + static_cast<size_t>(alVertex) * 4;
  return cVector3f(p[0], p[1], p[2]);
}

// Grows the sphere's vertices so that every face plane lies at least 1 / kLightVolumeMargin
// from the centre: scaled by the margin, the facets never cut into the light's sphere.
void GrowToEnclose(iVertexBuffer* apVtx, float afMinDistance) {
  float* pPos = apVtx->GetFloatArray(eVertexBufferElement_Position);
  const uint32_t* pIdx = apVtx->GetIndices();
  // The corners start on the unit sphere, so no face plane can lie farther out than 1.
  float fClosest = 1.0f;
  for (int i = 0; i + 2 < apVtx->GetIndexNum(); i += 3) {
    const cVector3f a = Position(pPos, pIdx[i]), b = Position(pPos, pIdx[i + 1]), c = Position(pPos, pIdx[i + 2]);
    const cVector3f vNormal = cMath::Vector3Normalize(cMath::Vector3Cross(b - a, c - a));
    // The stored winding is clockwise, which makes this normal point inwards; the absolute value
    // gives the distance either way.
    fClosest = std::min(fClosest, std::fabs(cMath::Vector3Dot(vNormal, a)));
  }
  // Scaling about the centre multiplies every plane's distance by the same factor. If the closest
  // lies at 0.8 and 0.9 is needed, the factor is 1.125; a sphere that already reaches far enough
  // keeps its size.
  const float fScale = fClosest < afMinDistance ? afMinDistance / fClosest : 1.0f;
  for (int v = 0; v < apVtx->GetVertexNum(); ++v) {
    // Only x, y and z grow; w has to stay 1.
    for (int k = 0; k < 3; ++k) pPos[v * 4 + k] *= fScale;
  }
}

// The caller owns the bitmap and fills its pixels through GetData(0, 0).
cBitmap* NewBitmap(int alWidth, int alHeight, int alDepth, ePixelFormat aFormat) {
  auto* pBitmap = new cBitmap();
  pBitmap->CreateData(cVector3l(alWidth, alHeight, alDepth), aFormat);
  pBitmap->SetSize(cVector3l(alWidth, alHeight, alDepth));
  return pBitmap;
}

unsigned char ToByte(float afX) {
  return static_cast<unsigned char>(std::lround(std::clamp(afX, 0.0f, 1.0f) * 255.0f));
}

// Its slope is 0 at both ends, so blends in neighbouring lattice cells meet without a visible
// crease. 0.25 gives 0.15625.
float SmoothStep(float afT) { return afT * afT * (3.0f - 2.0f * afT); }

using tBitmapMaker = cBitmap* (*)();
// Which loader saves the file; it has to suit the extension in the name, by which a reader may
// pick its own loader.
enum class eWriter { Dds, Image };

struct tTextureFile {
  const char* msName;
  eWriter mWriter;
  tBitmapMaker mMake;
};

// The last argument of the noise makers is the seed. Seeds are fixed, so running the tool again
// repeats the same noise, and they differ so that no two textures share a sequence.
const tTextureFile kTextures[] = {
    // 3D fog and scrolling noise.
    {"core_value_noise.dds", eWriter::Dds, [] { return cCoreAssets::CreateWhiteNoise(32, 32, 32, 1); }},
    {"core_noise2D.dds", eWriter::Dds, [] { return cCoreAssets::CreateWhiteNoise(64, 64, 1, 2); }},
    {"core_dissolve.tga", eWriter::Image, [] { return cCoreAssets::CreateValueNoise(128, 1, 8, 3); }},
    // One dissolve pattern per layer; the layer count is what materials choose from.
    {"core_dissolve_array.dds", eWriter::Dds, [] { return cCoreAssets::CreateValueNoise(64, 8, 8, 4); }},
    {"grading_default.dds", eWriter::Dds, [] { return cCoreAssets::CreateIdentityGrading(16); }},
    {"normal_noise.dds", eWriter::Dds, [] { return cCoreAssets::CreateNormalNoise(64, 5); }},
    {"core_nmap.dds", eWriter::Dds, [] { return cCoreAssets::CreateFlatNormalMap(4); }},
    {"core_bokeh.tga", eWriter::Image, [] { return cCoreAssets::CreateBokeh(32); }},
};

using tMeshMaker = cMesh* (*)(const tString&);
// The maker is given the file name, which becomes the mesh's name.
struct tMeshFile {
  const char* msName;
  tMeshMaker mMake;
};

const tMeshFile kMeshes[] = {
    {"core_box.msh", [](const tString& asName) { return cCoreAssets::CreateBox(asName); }},
    {"core_5_5_sphere.msh", [](const tString& asName) { return cCoreAssets::CreateSphere(asName, 5, 5); }},
    {"core_7_7_sphere.msh", [](const tString& asName) { return cCoreAssets::CreateSphere(asName, 7, 7); }},
    {"core_12_12_sphere.msh", [](const tString& asName) { return cCoreAssets::CreateSphere(asName, 12, 12); }},
    {"core_pyramid.msh", [](const tString& asName) { return cCoreAssets::CreatePyramid(asName); }},
};

// Used both for the names GetFileNames returns and for the paths WriteAll writes, so the two
// agree.
const char* const kMeshFolder = "meshes";
const char* const kTextureFolder = "textures";
const char* const kMaterialFolder = "materials";
const char* const kDebugMaterial = "debug_material.mat";

tWString Join(const tWString& asFolder, const char* asSub, const char* asName) {
  return asFolder + u"/" + cSystem::Utf8ToWide(asSub) + u"/" + cSystem::Utf8ToWide(asName);
}

// A folder that already exists counts as success, so the files can be written again over an
// earlier run.
bool MakeFolder(const tWString& asPath) {
  if (cSystem::FolderExists(asPath) || cSystem::CreateFolder(asPath)) return true;
  Error("Could not create the folder '%s'\n", cSystem::WideToUtf8(asPath).c_str());
  return false;
}

// The material of meshes shown as broken: plain solid, so it stands out untextured.
bool WriteDebugMaterial(const tWString& asPath) {
  cXmlDocumentTiny document("Material");
  document.CreateChildElement("Main")->SetAttributeString("Type", "SolidDiffuse");
  document.CreateChildElement("TextureUnits");
  return document.SaveToFile(asPath);
}

}  // namespace

cMesh* cCoreAssets::CreateBox(const tString& asName) {
  cMeshBuilder builder;
  // Per face: the outward normal and two in-plane axes whose cross product is that normal, so
  // the corners run counter-clockwise seen from outside.
  const cVector3f vNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const cVector3f& vN : vNormals) {
    // The general formula would give a zero vector for the top and bottom faces, whose normals lie
    // along y, so those take the x axis. For the normal (1,0,0) vU is (0,0,1) and vV is (0,-1,0).
    const cVector3f vU = std::fabs(vN.y) > 0.5f ? cVector3f(1, 0, 0) * vN.y : cVector3f(-vN.z, 0, vN.x);
    const cVector3f vV = cMath::Vector3Cross(vN, vU);
    const cVector3f vCentre = vN * 0.5f;
    const uint32_t l0 = builder.AddVertex(vCentre - vU * 0.5f - vV * 0.5f, vN, cVector2f(0, 1));
    const uint32_t l1 = builder.AddVertex(vCentre + vU * 0.5f - vV * 0.5f, vN, cVector2f(1, 1));
    const uint32_t l2 = builder.AddVertex(vCentre + vU * 0.5f + vV * 0.5f, vN, cVector2f(1, 0));
    const uint32_t l3 = builder.AddVertex(vCentre - vU * 0.5f + vV * 0.5f, vN, cVector2f(0, 0));
    // The two triangles share the diagonal from l0 to l2.
    builder.AddTriangle(l0, l1, l2);
    builder.AddTriangle(l2, l3, l0);
  }
  return builder.Finish(asName);
}

cMesh* cCoreAssets::CreateSphere(const tString& asName, int alSegments, int alRings) {
  // With fewer segments or rings the triangles would enclose no volume. The null result reaches
  // WriteAll, which reports the file as not written.
  if (alSegments < 3 || alRings < 2) {
    Error("A sphere needs at least 3 segments and 2 rings, not %d and %d\n", alSegments, alRings);
    return nullptr;
  }
  cMeshBuilder builder;
  // Rows from the top pole down, the seam column doubled so texture coordinates can wrap.
  for (int r = 0; r <= alRings; ++r) {
    const float fTheta = kPi * static_cast<float>(r) / static_cast<float>(alRings);
    for (int s = 0; s <= alSegments; ++s) {
      const float fPhi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(alSegments);
      // The minus on z makes s run to the right seen from outside, so the triangles below are
      // counter-clockwise there, as AddTriangle expects. Without it the whole sphere would turn
      // inside out.
      const cVector3f vPos(std::sin(fTheta) * std::cos(fPhi), std::cos(fTheta), -std::sin(fTheta) * std::sin(fPhi));
      // On a unit sphere the position is also the normal. The later growth touches only positions,
      // so the normals keep length 1.
      builder.AddVertex(vPos, vPos,
                        cVector2f(static_cast<float>(s) / alSegments, static_cast<float>(r) / alRings));
    }
  }
  // A row holds alSegments + 1 vertices because of the doubled seam: with 5 segments Index(2, 3)
  // is 2 * 6 + 3 = 15. For the same reason s + 1 needs no wrapping.
  const auto Index = [alSegments](int r, int s) { return static_cast<uint32_t>(r * (alSegments + 1) + s); };
  for (int r = 0; r < alRings; ++r) {
    for (int s = 0; s < alSegments; ++s) {
      // The pole rows would give triangles of no area.
      if (r > 0) builder.AddTriangle(Index(r, s), Index(r + 1, s), Index(r, s + 1));
      if (r < alRings - 1) builder.AddTriangle(Index(r, s + 1), Index(r + 1, s), Index(r + 1, s + 1));
    }
  }
  // Has to come before Finish, which takes the bounding box from the positions and gives the
  // buffer away.
  GrowToEnclose(builder.GetVertexBuffer(), 1.0f / kLightVolumeMargin);
  return builder.Finish(asName);
}

cMesh* cCoreAssets::CreatePyramid(const tString& asName) {
  cMeshBuilder builder;
  const cVector3f vApex(0, 0, 0);
  const cVector3f vBase[4] = {{-0.5f, -0.5f, -1}, {0.5f, -0.5f, -1}, {0.5f, 0.5f, -1}, {-0.5f, 0.5f, -1}};
  for (int i = 0; i < 4; ++i) {
    const cVector3f& a = vBase[i];
    const cVector3f& b = vBase[(i + 1) % 4];
    // Base corners run counter-clockwise seen from the apex, so (apex, a, b) turns clockwise
    // there, which is counter-clockwise seen from outside.
    const cVector3f vN = cMath::Vector3Normalize(cMath::Vector3Cross(a - vApex, b - vApex));
    const uint32_t l0 = builder.AddVertex(vApex, vN, cVector2f(0.5f, 0));
    const uint32_t l1 = builder.AddVertex(a, vN, cVector2f(0, 1));
    const uint32_t l2 = builder.AddVertex(b, vN, cVector2f(1, 1));
    builder.AddTriangle(l0, l1, l2);
  }
  // Seen from below, the base corners run clockwise; reversed they face outwards.
  const cVector3f vDown(0, 0, -1);
  uint32_t vIdx[4];
  // The base gets its own four vertices for the downward normal; adding 0.5 turns x and y from
  // -0.5..0.5 into texture coordinates 0..1.
  for (int i = 0; i < 4; ++i) vIdx[i] = builder.AddVertex(vBase[i], vDown, cVector2f(vBase[i].x + 0.5f, vBase[i].y + 0.5f));
  builder.AddTriangle(vIdx[0], vIdx[2], vIdx[1]);
  builder.AddTriangle(vIdx[0], vIdx[3], vIdx[2]);
  return builder.Finish(asName);
}

cBitmap* cCoreAssets::CreateIdentityGrading(int alSide) {
  cBitmap* pBitmap = NewBitmap(alSide, alSide, alSide, ePixelFormat_RGBA);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  // At least 1, so a table with a single texel doesn't divide by zero.
  const float fMax = static_cast<float>(std::max(alSide - 1, 1));
  for (int z = 0; z < alSide; ++z) {
    for (int y = 0; y < alSide; ++y) {
      for (int x = 0; x < alSide; ++x) {
        // x runs fastest, then y, then z, with 4 bytes per texel. At side 16 texel (3, 9, 12)
        // starts at byte ((12 * 16 + 9) * 16 + 3) * 4 = 12876 and holds 51, 153, 204, 255.
        unsigned char* pTexel = pData + ((static_cast<size_t>(z) * alSide + y) * alSide + x) * 4;
        pTexel[0] = ToByte(x / fMax);
        pTexel[1] = ToByte(y / fMax);
        pTexel[2] = ToByte(z / fMax);
        pTexel[3] = 255;
      }
    }
  }
  return pBitmap;
}

cBitmap* cCoreAssets::CreateWhiteNoise(int alWidth, int alHeight, int alDepth, unsigned int alSeed) {
  cBitmap* pBitmap = NewBitmap(alWidth, alHeight, alDepth, ePixelFormat_RGBA);
  cBitmapData* pData = pBitmap->GetData(0, 0);
  std::mt19937 random(alSeed);
  // Each byte takes the top 8 bits of a 32-bit draw of its own, so the four channels, alpha
  // included, are independent.
  for (int i = 0; i < pData->mlSize; ++i) pData->mpData[i] = static_cast<unsigned char>(random() >> 24);
  return pBitmap;
}

cBitmap* cCoreAssets::CreateValueNoise(int alSide, int alDepth, int alCells, unsigned int alSeed) {
  cBitmap* pBitmap = NewBitmap(alSide, alSide, alDepth, ePixelFormat_Luminance);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  std::mt19937 random(alSeed);
  // Three octaves of a lattice that wraps, so the pattern tiles.
  constexpr int kOctaves = 3;
  // Every layer draws new lattices from the same running generator, so the layers differ although
  // they share a seed.
  for (int z = 0; z < alDepth; ++z) {
    std::vector<std::vector<float>> vLattices;
    for (int o = 0; o < kOctaves; ++o) {
      // The cells double with each octave: 8, 16 and 32 for an alCells of 8.
      const int lCells = alCells << o;
      std::vector<float> vLattice(static_cast<size_t>(lCells) * lCells);
      for (float& fValue : vLattice) fValue = static_cast<float>(random()) / 4294967296.0f;
      vLattices.push_back(std::move(vLattice));
    }
    for (int y = 0; y < alSide; ++y) {
      for (int x = 0; x < alSide; ++x) {
        float fSum = 0, fWeight = 0, fAmplitude = 1;
        for (int o = 0; o < kOctaves; ++o) {
          const int lCells = alCells << o;
          const float fX = static_cast<float>(x) * lCells / alSide, fY = static_cast<float>(y) * lCells / alSide;
          const int x0 = static_cast<int>(fX) % lCells, y0 = static_cast<int>(fY) % lCells;
          // The neighbour of the last cell is the first, which makes opposite edges meet. At side
          // 64 with 8 cells, x = 63 falls at 7.875, so it blends cell 7 with cell 0 at a weight of
          // about 0.957.
          const int x1 = (x0 + 1) % lCells, y1 = (y0 + 1) % lCells;
          const float tx = SmoothStep(fX - std::floor(fX)), ty = SmoothStep(fY - std::floor(fY));
          const std::vector<float>& v = vLattices[o];
          const float fTop = v[y0 * lCells + x0] * (1 - tx) + v[y0 * lCells + x1] * tx;
          const float fBottom = v[y1 * lCells + x0] * (1 - tx) + v[y1 * lCells + x1] * tx;
          fSum += (fTop * (1 - ty) + fBottom * ty) * fAmplitude;
          fWeight += fAmplitude;
          fAmplitude *= 0.5f;
        }
        // The amplitudes 1, 0.5 and 0.25 add up to 1.75; dividing by that sum brings the result
        // back to 0..1.
        pData[(static_cast<size_t>(z) * alSide + y) * alSide + x] = ToByte(fSum / fWeight);
      }
    }
  }
  return pBitmap;
}

cBitmap* cCoreAssets::CreateNormalNoise(int alSide, unsigned int alSeed) {
  cBitmap* pBitmap = NewBitmap(alSide, alSide, 1, ePixelFormat_RGB);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  std::mt19937 random(alSeed);
  // Dividing a 32-bit draw by 2^31 gives 0..2, and subtracting 1 gives -1..1.
  const auto Unit = [&random] { return static_cast<float>(random()) / 2147483648.0f - 1.0f; };
  for (int i = 0; i < alSide * alSide; ++i) {
    cVector3f v;
    // Rejection keeps the directions uniform and away from zero length.
    do {
      // Points in the cube's corners, outside the unit ball, are drawn again, or directions along
      // the diagonals would be too frequent.
      v = cVector3f(Unit(), Unit(), Unit());
    } while (cMath::Vector3Dot(v, v) > 1.0f || cMath::Vector3Dot(v, v) < 1e-4f);
    v = cMath::Vector3Normalize(v);
    // Maps -1..1 to 0..255, so a component of 0 is stored as 128.
    for (int k = 0; k < 3; ++k) pData[i * 3 + k] = ToByte(v[k] * 0.5f + 0.5f);
  }
  return pBitmap;
}

cBitmap* cCoreAssets::CreateFlatNormalMap(int alSide) {
  cBitmap* pBitmap = NewBitmap(alSide, alSide, 1, ePixelFormat_RGB);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  for (int i = 0; i < alSide * alSide; ++i) {
    // The vector (0, 0, 1) in the same mapping; 128 is the byte for 0 after rounding.
    pData[i * 3 + 0] = 128;
    pData[i * 3 + 1] = 128;
    pData[i * 3 + 2] = 255;
  }
  return pBitmap;
}

cBitmap* cCoreAssets::CreateBokeh(int alSide) {
  cBitmap* pBitmap = NewBitmap(alSide, alSide, 1, ePixelFormat_Luminance);
  unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  const float fCentre = static_cast<float>(alSide) * 0.5f;
  const float fRim = 1.5f;
  for (int y = 0; y < alSide; ++y) {
    for (int x = 0; x < alSide; ++x) {
      // Measured from the middle of the pixel, hence the 0.5, so the disc is symmetric. The
      // brightness falls to 0 over the outermost 1.5 pixels: at side 32, pixel (0, 16) lies 15.51
      // from the centre and gets 84.
      const float fDist = std::hypot(x + 0.5f - fCentre, y + 0.5f - fCentre);
      pData[y * alSide + x] = ToByte((fCentre - fDist) / fRim);
    }
  }
  return pBitmap;
}

// The names are relative to the folder given to WriteAll, with forward slashes.
tStringVec cCoreAssets::GetFileNames() {
  tStringVec vNames;
  for (const tMeshFile& mesh : kMeshes) vNames.push_back(tString(kMeshFolder) + "/" + mesh.msName);
  for (const tTextureFile& texture : kTextures) vNames.push_back(tString(kTextureFolder) + "/" + texture.msName);
  vNames.push_back(tString(kMaterialFolder) + "/" + kDebugMaterial);
  return vNames;
}

bool cCoreAssets::WriteAll(const tWString& asFolder) {
  bool bOk = MakeFolder(asFolder);
  // MakeFolder stands before bOk in the condition, so each subfolder is tried, and its error
  // logged, even after an earlier failure.
  for (const char* sSub : {kMeshFolder, kTextureFolder, kMaterialFolder})
    bOk = MakeFolder(asFolder + u"/" + cSystem::Utf8ToWide(sSub)) && bOk;
  if (!bOk) return false;

  // Logs a failure and remembers it without stopping, so one run names all the files that could
  // not be written.
  const auto Report = [&bOk](bool abWritten, const tWString& asPath) {
    if (abWritten) return;
    Error("Could not write the core file '%s'\n", cSystem::WideToUtf8(asPath).c_str());
    bOk = false;
  };

  cMeshLoaderMSH meshWriter(nullptr);
  for (const tMeshFile& file : kMeshes) {
    const tWString sPath = Join(asFolder, kMeshFolder, file.msName);
    std::unique_ptr<cMesh> pMesh(file.mMake(file.msName));
    // A maker may return null, as CreateSphere does for bad counts, so that is tested before the
    // mesh is saved.
    Report(pMesh != nullptr && meshWriter.SaveMesh(pMesh.get(), sPath), sPath);
  }

  cBitmapLoaderDDS ddsWriter;
  cBitmapLoaderDevilMisc imageWriter;
  for (const tTextureFile& file : kTextures) {
    const tWString sPath = Join(asFolder, kTextureFolder, file.msName);
    std::unique_ptr<cBitmap> pBitmap(file.mMake());
    // The two writers are of different classes; the cast gives both branches the common base type
    // the reference needs.
    iBitmapLoader& writer = file.mWriter == eWriter::Dds ? static_cast<iBitmapLoader&>(ddsWriter) : imageWriter;
    Report(writer.SaveBitmap(pBitmap.get(), sPath, 0), sPath);
  }

  const tWString sMaterial = Join(asFolder, kMaterialFolder, kDebugMaterial);
  Report(WriteDebugMaterial(sMaterial), sMaterial);
  return bOk;
}

}  // namespace vyke
