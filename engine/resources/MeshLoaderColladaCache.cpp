// The dae_cache beside a COLLADA document: the already extracted records in XML, trusted while
// it is newer than its document. A cache that breaks any of its own rules is refused whole, so
// no record ever holds an index outside the arrays it names.

#include <cstdint>
#include <memory>
#include <numeric>
#include <tuple>

#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

using namespace collada;

namespace {

// Thrown inside the reader only, for a cache that breaks its format; caught by ReadCache.
struct cMalformedCache {
  // Only the pointer is kept, so the text must outlive the throw; the callers here pass string
  // literals, often the name of the element or attribute that was not found.
  const char* msWhat;
};

// Being noreturn lets a caller go straight on after its check: once past the test in Need, the
// pointer cannot be null.
[[noreturn]] void Fail(const char* asWhat) { throw cMalformedCache{asWhat}; }

// Slack for records that have no element of their own in a list. With 3 children a list may claim
// up to 1027 records; 1028 is refused.
constexpr size_t kMaxChildlessRecords = 1024;

// Checked access to the elements of the cache. A helper either gives back something usable or
// leaves through Fail, so the Read functions below need no error paths and simply fill their
// records from top to bottom. The only state is the file size, which is the ceiling for a claimed
// count.
class cCacheReader {
 public:
  explicit cCacheReader(size_t alFileSize) : mlFileSize(alFileSize) {}

  // For elements the format demands. Where absence is allowed, the readers call Child or Text
  // themselves.
  cXmlElement* Need(cXmlElement* apParent, const char* asName) {
    cXmlElement* pChild = Child(apParent, asName);
    if (pChild == nullptr) Fail(asName);
    return pChild;
  }
  // Only a null value is refused, so an attribute that is present but empty passes; ReadGeometry
  // has its own answer for an empty name.
  tString Required(cXmlElement* apElement, const char* asName) {
    const char* pValue = apElement->GetAttribute(asName);
    if (pValue == nullptr) Fail(asName);
    return pValue;
  }
  // A count no larger than the file could describe, so a forged size allocates nothing huge.
  size_t Size(cXmlElement* apElement) {
    const int lSize = cString::ToInt(Attr(apElement, "Size").c_str(), 0);
    // The sign has to be tested before the cast, since a negative int would become a huge size_t.
    if (lSize < 0 || static_cast<size_t>(lSize) > mlFileSize) Fail("Size");
    return static_cast<size_t>(lSize);
  }
  // The size of a list whose records are made before its children are read: records without a
  // child keep their defaults, but a size far beyond the children is a forged count.
  size_t ListSize(cXmlElement* apList, const char* asChildName) {
    const size_t lSize = Size(apList);
    size_t lChildren = 0;
    // This needs a walk of its own, because the caller allocates its records before Children
    // visits the first element.
    ForEachChild(apList, asChildName, [&](cXmlElement*) { ++lChildren; });
    if (lSize > lChildren + kMaxChildlessRecords) Fail("Size far beyond the children");
    return lSize;
  }
  // The children of a list, which must not outnumber its size.
  template <class F>
  void Children(cXmlElement* apList, const char* asName, size_t alSize, F&& aFunc) {
    size_t lIndex = 0;
    ForEachChild(apList, asName, [&](cXmlElement* pChild) {
      // Fewer children than alSize is fine. One too many must stop here, before aFunc is given an
      // index past the records that the caller sized from the same number.
      if (lIndex >= alSize) Fail("more children than Size");
      aFunc(pChild, lIndex++);
    });
  }
  // Reads exactly alCount values from the text of an element. A zero count returns early, so an
  // empty array needs no text at all. Too few pieces is a fault, while pieces beyond the count are
  // ignored: a count of 3 over five numbers gives the first three.
  template <class T>
  std::vector<T> Numbers(cXmlElement* apElement, size_t alCount) {
    std::vector<T> vValues;
    if (alCount == 0) return vValues;
    const tString* pText = Text(apElement);
    if (pText == nullptr) Fail("number text");
    static const tString sSpace = " ";
    tStringVec vPieces;
    cString::GetStringVec(*pText, vPieces, &sSpace);
    if (vPieces.size() < alCount) Fail("number text shorter than its count");
    vValues.reserve(alCount);
    for (size_t i = 0; i < alCount; ++i) {
      // Any type other than float takes the integer path, so a new element type needs a branch of
      // its own.
      if constexpr (std::is_same_v<T, float>) {
        vValues.push_back(cString::ToFloat(vPieces[i].c_str(), 0));
      } else {
        vValues.push_back(cString::ToInt(vPieces[i].c_str(), 0));
      }
    }
    return vValues;
  }
  // Multiplies a count by a per-record width, refusing what would overflow.
  static size_t Times(size_t alCount, size_t alWidth) {
    // Dividing the limit tests for overflow without doing the multiplication that could wrap.
    // alWidth must not be zero; the callers pass 2, 3, 4 and 16.
    if (alCount > SIZE_MAX / alWidth) Fail("count");
    return alCount * alWidth;
  }

 private:
  size_t mlFileSize;
};

// Fills one top-level list. The records are created with their defaults first, then aFunc writes
// into the record at the position of its child. With a Size of 3 and two children, avOut ends with
// three records, the last one untouched. The null name takes children of any tag.
template <class T, class F>
void ReadRoot(cCacheReader& aReader, cXmlElement* apRoot, const char* asName, std::vector<T>& avOut, F&& aFunc) {
  cXmlElement* pList = aReader.Need(apRoot, asName);
  const size_t lSize = aReader.ListSize(pList, nullptr);
  // Without the clear, resize would keep records the caller already had, and those without a child
  // would carry old data.
  avOut.clear();
  avOut.resize(lSize);
  aReader.Children(pList, nullptr, lSize, [&](cXmlElement* pChild, size_t i) { aFunc(pChild, avOut[i]); });
}

// The three lists hold ids and targets as plain strings, which are copied here without being
// matched against one another.
void ReadAnimation(cCacheReader& r, cXmlElement* e, cColladaAnimation& aAnim) {
  aAnim.msId = r.Required(e, "Id");
  aAnim.msTargetNode = r.Required(e, "TargetNode");
  cXmlElement* pChannels = r.Need(e, "ChannelVec");
  // assign replaces the list with default records, so the size given to Children below is exactly
  // the number of slots its callback may index.
  aAnim.mvChannels.assign(r.ListSize(pChannels, "Channel"), {});
  r.Children(pChannels, "Channel", aAnim.mvChannels.size(), [&](cXmlElement* c, size_t i) {
    aAnim.mvChannels[i].msId = r.Required(c, "Id");
    aAnim.mvChannels[i].msTarget = r.Required(c, "Target");
    aAnim.mvChannels[i].msSource = r.Required(c, "Source");
  });
  cXmlElement* pSamplers = r.Need(e, "SamplerVec");
  aAnim.mvSamplers.assign(r.ListSize(pSamplers, "Sampler"), {});
  r.Children(pSamplers, "Sampler", aAnim.mvSamplers.size(), [&](cXmlElement* c, size_t i) {
    aAnim.mvSamplers[i].msId = r.Required(c, "Id");
    aAnim.mvSamplers[i].msTarget = r.Required(c, "Target");
    aAnim.mvSamplers[i].msTimeArray = r.Required(c, "TimeArray");
    aAnim.mvSamplers[i].msValueArray = r.Required(c, "ValueArray");
  });
  cXmlElement* pSources = r.Need(e, "SourceVec");
  aAnim.mvSources.assign(r.ListSize(pSources, "Source"), {});
  r.Children(pSources, "Source", aAnim.mvSources.size(), [&](cXmlElement* c, size_t i) {
    aAnim.mvSources[i].msId = r.Required(c, "Id");
    static const tString sSpace = " ";
    // Unlike the lists, the values carry no count: their number is whatever the attribute splits
    // into.
    cString::GetFloatVec(r.Required(c, "Values"), aAnim.mvSources[i].mvValues, &sSpace);
  });
}

// Joints and weights are read ahead of the pairs, because every pair is checked against the
// lengths of both arrays. The matrices are appended, which relies on the record being fresh from
// ReadRoot.
void ReadController(cCacheReader& r, cXmlElement* e, cColladaController& aCtrl) {
  aCtrl.msId = r.Required(e, "Id");
  aCtrl.msTarget = r.Required(e, "Target");
  aCtrl.m_mtxBindShape = cString::ToMatrixf(e->GetAttribute("BindShapeMatrix"), cMatrixf_Identity);
  // These two are only carried along. The pairs below are read joint first and weight second,
  // whatever the indices say.
  aCtrl.mlJointPairIdx = e->GetAttributeInt("JointPairIdx", 0);
  aCtrl.mlWeightPairIdx = e->GetAttributeInt("WeightPairIdx", 0);
  cXmlElement* pJoints = r.Need(e, "Joints");
  // Called for its check alone: the joint list takes its length from the text, and a list without
  // text leaves mvJoints as it is.
  r.Size(pJoints);
  if (const tString* pText = Text(pJoints)) {
    static const tString sSpace = " ";
    cString::GetStringVec(*pText, aCtrl.mvJoints, &sSpace);
  }
  cXmlElement* pWeights = r.Need(e, "Weights");
  aCtrl.mvWeights = r.Numbers<float>(pWeights, r.Size(pWeights));
  cXmlElement* pMatrices = r.Need(e, "Matrices");
  const size_t lMatrices = r.Size(pMatrices);
  // A matrix is 16 consecutive floats, so matrix 2 starts at value 32.
  const tFloatVec vMatrixValues = r.Numbers<float>(pMatrices, cCacheReader::Times(lMatrices, 16));
  for (size_t m = 0; m < lMatrices; ++m) aCtrl.mvMatrices.push_back(MatrixFromValues(vMatrixValues, 16 * m));

  cXmlElement* pPairVec = r.Need(e, "PairVec");
  const size_t lPositions = r.Size(pPairVec);
  // PairNum holds one number per position, telling how many of the flat Pairs belong to it.
  const tIntVec vPairNum = r.Numbers<int>(r.Need(pPairVec, "PairNum"), lPositions);
  cXmlElement* pPairs = r.Need(pPairVec, "Pairs");
  const size_t lPairTotal = r.Size(pPairs);
  const tIntVec vPairs = r.Numbers<int>(pPairs, cCacheReader::Times(lPairTotal, 2));
  aCtrl.mvPairs.assign(lPositions, {});
  // lNext runs on across positions and is not reset. With PairNum "2 1" and three pairs, position
  // 0 takes pairs 0 and 1, and position 1 takes pair 2, which is integers 4 and 5.
  size_t lNext = 0;
  for (size_t i = 0; i < lPositions; ++i) {
    // The subtraction cannot wrap, because this same check keeps lNext at or below lPairTotal.
    // With three pairs, PairNum "2 2" fails at the second position, as 2 is more than the 1 left.
    if (vPairNum[i] < 0 || static_cast<size_t>(vPairNum[i]) > lPairTotal - lNext) Fail("PairNum");
    for (int k = 0; k < vPairNum[i]; ++k, ++lNext) {
      cColladaJointPair pair;
      pair.mlJoint = vPairs[2 * lNext];
      pair.mlWeight = vPairs[2 * lNext + 1];
      if (pair.mlJoint < 0 || static_cast<size_t>(pair.mlJoint) >= aCtrl.mvJoints.size() || pair.mlWeight < 0 ||
          static_cast<size_t>(pair.mlWeight) >= aCtrl.mvWeights.size()) {
        Fail("joint or weight index");
      }
      aCtrl.mvPairs[i].push_back(pair);
    }
  }
}

// All three sizes are read before any content, since both the triangle indices and the extra
// vertices are checked against the vertex count. Each block is skipped when its size is zero, so
// an empty geometry may leave out the inner elements, though not the three outer ones.
void ReadGeometry(cCacheReader& r, cXmlElement* e, cColladaGeometry& aGeom) {
  aGeom.msId = r.Required(e, "Id");
  aGeom.msName = r.Required(e, "Name");
  aGeom.msMaterial = r.Required(e, "Material");
  if (aGeom.msName.empty()) {
    aGeom.msName = aGeom.msId;
    Warning("ColladaGeometry object with id '%s' has empty name! Setting id as name\n", aGeom.msId.c_str());
  }
  cXmlElement* pIndexVec = r.Need(e, "IndexVec");
  const size_t lIndices = r.Size(pIndexVec);
  cXmlElement* pVertexVec = r.Need(e, "VertexVec");
  const size_t lVertices = r.Size(pVertexVec);
  cXmlElement* pExtraVec = r.Need(e, "ExtraVertexVec");
  const size_t lLists = r.Size(pExtraVec);

  if (lIndices > 0) {
    // Three indices make a triangle, so a count such as 7 would leave a torn one at the end.
    if (lIndices % 3 != 0) Fail("index count");
    for (int lIndex : r.Numbers<int>(r.Need(pIndexVec, "Indices"), lIndices)) {
      if (lIndex < 0 || static_cast<size_t>(lIndex) >= lVertices) Fail("triangle index");
      aGeom.mvIndexVec.push_back(static_cast<uint32_t>(lIndex));
    }
  }
  if (lVertices > 0) {
    // Positions, normals and UV each hold three floats per vertex, tangents hold four. For 10
    // vertices that is 30 and 40 values, and vertex 2 starts at value 6 of the first three arrays.
    const size_t l3 = cCacheReader::Times(lVertices, 3);
    const tFloatVec vPos = r.Numbers<float>(r.Need(pVertexVec, "Positions"), l3);
    const tFloatVec vNorm = r.Numbers<float>(r.Need(pVertexVec, "Normals"), l3);
    const tFloatVec vUV = r.Numbers<float>(r.Need(pVertexVec, "UV"), l3);
    aGeom.mvVertexVec.assign(lVertices, cColladaVertex());
    for (size_t i = 0; i < lVertices; ++i) {
      cColladaVertex& v = aGeom.mvVertexVec[i];
      v.pos = cVector3f(vPos[3 * i], vPos[3 * i + 1], vPos[3 * i + 2]);
      v.norm = cVector3f(vNorm[3 * i], vNorm[3 * i + 1], vNorm[3 * i + 2]);
      v.tex = cVector3f(vUV[3 * i], vUV[3 * i + 1], vUV[3 * i + 2]);
      // No colour is read from the cache; every vertex gets opaque black.
      v.col = cColor(0, 0, 0, 1);
    }
    aGeom.mvTangents = r.Numbers<float>(r.Need(pVertexVec, "Tangents"), cCacheReader::Times(lVertices, 4));
  }
  if (lLists > 0) {
    // ExtraNum splits the flat entries into lists as PairNum does for pairs. With "0 2", list 0
    // stays empty and list 1 takes entries 0 and 1, four integers each, so integers 0 to 7.
    const tIntVec vExtraNum = r.Numbers<int>(r.Need(pExtraVec, "ExtraNum"), lLists);
    cXmlElement* pEntries = r.Need(pExtraVec, "ExtraVertex");
    const size_t lTotal = r.Size(pEntries);
    const tIntVec vEntries = r.Numbers<int>(pEntries, cCacheReader::Times(lTotal, 4));
    aGeom.mvExtraVertexVec.assign(lLists, {});
    size_t lNext = 0;
    for (size_t j = 0; j < lLists; ++j) {
      if (vExtraNum[j] < 0 || static_cast<size_t>(vExtraNum[j]) > lTotal - lNext) Fail("ExtraNum");
      for (int k = 0; k < vExtraNum[j]; ++k, ++lNext) {
        cColladaExtraVertex entry;
        entry.mlVtx = vEntries[4 * lNext];
        entry.mlNorm = vEntries[4 * lNext + 1];
        entry.mlTex = vEntries[4 * lNext + 2];
        entry.mlNewVtx = vEntries[4 * lNext + 3];
        if (entry.mlNewVtx < 0 || static_cast<size_t>(entry.mlNewVtx) >= lVertices) Fail("extra vertex index");
        aGeom.mvExtraVertexVec[j].push_back(entry);
      }
    }
  }
}

// Reads a node and then its subtree, depth first. The node is created before its children because
// each child is handed the parent pointer, which therefore has to stay valid while CreateNode
// makes the descendants.
void ReadNode(cCacheReader& r, cXmlElement* e, cColladaNode* apParent, cColladaScene& aScene) {
  cColladaNode* pNode = aScene.CreateNode(apParent);
  pNode->msId = r.Required(e, "Id");
  // Sid and Name fall back to the id, so the id must be read first.
  pNode->msSid = e->GetAttributeString("Sid", pNode->msId);
  pNode->msName = e->GetAttributeString("Name", pNode->msId);
  pNode->msType = r.Required(e, "Type");
  pNode->msInstanceMaterial = Attr(e, "InstanceMaterial");
  pNode->msSource = r.Required(e, "Source");
  pNode->mbSourceIsFile = cString::ToBool(e->GetAttribute("SourceIsFile"), false);
  // What is left out falls back to a neutral node: identity transforms, a scale of one and a count
  // of one.
  pNode->m_mtxTransform = cString::ToMatrixf(e->GetAttribute("Transform"), cMatrixf_Identity);
  pNode->m_mtxWorldTransform = cString::ToMatrixf(e->GetAttribute("WorldTransform"), cMatrixf_Identity);
  pNode->mvScale = cString::ToVector3f(e->GetAttribute("Scale"), cVector3f(1, 1, 1));
  pNode->mlCount = e->GetAttributeInt("Count", 1);
  // TransformRoot must be there even when it holds no transform. The transforms are appended in
  // file order.
  ForEachChild(r.Need(e, "TransformRoot"), "Transform", [&](cXmlElement* t) {
    cColladaTransform transform;
    transform.msSid = r.Required(t, "Sid");
    transform.msType = r.Required(t, "Type");
    static const tString sSpace = " ";
    cString::GetFloatVec(r.Required(t, "Values"), transform.mvValues, &sSpace);
    pNode->mlstTransforms.push_back(std::move(transform));
  });
  ForEachChild(e, "Node", [&](cXmlElement* pChild) { ReadNode(r, pChild, pNode, aScene); });
}

}  // namespace

// Only the extension is swapped, so "house.dae" pairs with "house.dae_cache".
tWString cMeshLoaderCollada::GetColladaCachePath(const tWString& asFile) {
  return cString::SetFileExtW(asFile, u"dae_cache");
}

// Fills the outputs that are not null. A root whose output is null is not even looked for, so its
// absence or bad content goes unnoticed. On false the outputs may be partly filled, and dropping
// that is up to the caller, as ReadColladaFile does.
bool cMeshLoaderCollada::ReadCache(const tWString& asFile, std::vector<cColladaImage>* apImages,
                                   std::vector<cColladaTexture>* apTextures,
                                   std::vector<cColladaMaterial>* apMaterials, std::vector<cColladaLight>* apLights,
                                   std::vector<cColladaGeometry>* apGeometries,
                                   std::vector<cColladaController>* apControllers,
                                   std::vector<cColladaAnimation>* apAnimations, cColladaScene* apScene) {
  if (!cSystem::FileExists(asFile)) return false;
  // The document owns the elements that all the readers point into, so it must live until the last
  // record is copied.
  auto pDoc = std::make_unique<cXmlDocumentTiny>();
  if (!pDoc->ParseFile(asFile)) {
    Warning("Couldn't open XML file %s\n", cString::To8Char(asFile).c_str());
    return false;
  }
  // The document is its own root element.
  cXmlElement* pRoot = pDoc.get();
  cCacheReader r(cSystem::GetFileSize(asFile));
  try {
    if (apImages) {
      ReadRoot(r, pRoot, "ImageRoot", *apImages, [&](cXmlElement* e, cColladaImage& aImage) {
        aImage.msId = r.Required(e, "Id");
        aImage.msName = r.Required(e, "Name");
        aImage.msSource = r.Required(e, "Source");
      });
    }
    if (apTextures) {
      ReadRoot(r, pRoot, "TextureRoot", *apTextures, [&](cXmlElement* e, cColladaTexture& aTexture) {
        aTexture.msId = r.Required(e, "Id");
        aTexture.msName = r.Required(e, "Name");
        aTexture.msImage = r.Required(e, "Image");
      });
    }
    if (apMaterials) {
      ReadRoot(r, pRoot, "MaterialRoot", *apMaterials, [&](cXmlElement* e, cColladaMaterial& aMaterial) {
        aMaterial.msId = r.Required(e, "Id");
        aMaterial.msName = r.Required(e, "Name");
        aMaterial.msTexture = r.Required(e, "Texture");
        aMaterial.mColor = cString::ToColor(e->GetAttribute("Color"), cColor(0, 0, 0, 0));
      });
    }
    if (apLights) {
      ReadRoot(r, pRoot, "LightRoot", *apLights, [&](cXmlElement* e, cColladaLight& aLight) {
        aLight.msId = r.Required(e, "Id");
        aLight.msName = r.Required(e, "Name");
        aLight.msType = r.Required(e, "Type");
        aLight.mfAngle = e->GetAttributeFloat("Angle", 0);
        aLight.mDiffuseColor = cString::ToColor(e->GetAttribute("Color"), cColor(0, 0, 0, 0));
      });
    }
    if (apAnimations) {
      ReadRoot(r, pRoot, "AnimationRoot", *apAnimations,
               [&](cXmlElement* e, cColladaAnimation& aAnim) { ReadAnimation(r, e, aAnim); });
    }
    if (apControllers) {
      ReadRoot(r, pRoot, "ControllerRoot", *apControllers,
               [&](cXmlElement* e, cColladaController& aCtrl) { ReadController(r, e, aCtrl); });
    }
    if (apGeometries) {
      ReadRoot(r, pRoot, "GeometryRoot", *apGeometries,
               [&](cXmlElement* e, cColladaGeometry& aGeom) { ReadGeometry(r, e, aGeom); });
    }
    if (apScene) {
      // Cleared before the first Need, because nodes are added to the scene one by one and would
      // otherwise join those of an earlier load.
      apScene->Clear();
      cXmlElement* pScene = r.Need(pRoot, "Scene");
      apScene->mfStartTime = pScene->GetAttributeFloat("StartTime", 0);
      apScene->mfEndTime = pScene->GetAttributeFloat("EndTime", 0);
      apScene->mfDeltaTime = pScene->GetAttributeFloat("DeltaTime", 0);
      ForEachChild(r.Need(pScene, "Root"), "Node",
                   [&](cXmlElement* pNode) { ReadNode(r, pNode, &apScene->mRoot, *apScene); });
    }
  } catch (const cMalformedCache& aFault) {
    Warning("COLLADA cache '%s' is malformed (%s)\n", cString::To8Char(asFile).c_str(), aFault.msWhat);
    return false;
  }
  return true;
}

namespace {

// A missing file on either side counts as not newer, so a cache whose document is gone is not
// used.
bool IsStrictlyNewer(const tWString& asCache, const tWString& asSource) {
  if (!cSystem::FileExists(asCache) || !cSystem::FileExists(asSource)) return false;
  const auto Key = [](const cDate& d) {
    // Tuples compare from the left, so the fields must run from the largest unit to the smallest:
    // 9:59:59 then sorts below 10:00:00. Equal times, down to the second, give false and the
    // document is parsed.
    return std::make_tuple(d.year, d.month, d.month_day, d.hours, d.minutes, d.seconds);
  };
  return Key(cSystem::FileModifiedDate(asCache)) > Key(cSystem::FileModifiedDate(asSource));
}

}  // namespace

// Tries the cache first when it is allowed and newer, and otherwise, or when the cache is refused,
// parses the document. The result is false only if that parse fails too.
bool cMeshLoaderCollada::ReadColladaFile(const tWString& asFile, std::vector<cColladaImage>* apImages,
                                         std::vector<cColladaTexture>* apTextures,
                                         std::vector<cColladaMaterial>* apMaterials,
                                         std::vector<cColladaLight>* apLights,
                                         std::vector<cColladaGeometry>* apGeometries,
                                         std::vector<cColladaController>* apControllers,
                                         std::vector<cColladaAnimation>* apAnimations, cColladaScene* apScene,
                                         bool abUseCache) {
  const tWString sCache = GetColladaCachePath(asFile);
  if (abUseCache && IsStrictlyNewer(sCache, asFile)) {
    // The cache carries no document settings: its records are built with the reset ones.
    ResetDocumentSettings();
    if (ReadCache(sCache, apImages, apTextures, apMaterials, apLights, apGeometries, apControllers, apAnimations,
                  apScene)) {
      return true;
    }
    // A cache that cannot be read must not cost the mesh: what it filled is dropped and the
    // document itself is parsed.
    Warning("Couldn't read COLLADA cache of '%s', parsing the document instead\n", cString::To8Char(asFile).c_str());
    // ParseDocument adds to the lists without clearing them, so records left from the refused
    // cache would appear beside the parsed ones.
    if (apImages) apImages->clear();
    if (apTextures) apTextures->clear();
    if (apMaterials) apMaterials->clear();
    if (apLights) apLights->clear();
    if (apGeometries) apGeometries->clear();
    if (apControllers) apControllers->clear();
    if (apAnimations) apAnimations->clear();
    if (apScene) apScene->Clear();
  } else {
    // This branch is also taken when abUseCache is false or when there is no cache file.
    Log("Cache out of date! Reloading collada file '%s'\n", cString::To8Char(asFile).c_str());
  }
  return ParseDocument(asFile, apImages, apTextures, apMaterials, apLights, apGeometries, apControllers,
                       apAnimations, apScene);
}

// Shorthand over a record set: a flag that is false becomes a null output, which both the cache
// reader and the parser skip. The scene is always read, and the cache is always allowed.
bool cMeshLoaderCollada::ReadColladaFile(const tWString& asFile, cColladaRecordSet& aSet, bool abGeometries,
                                         bool abControllers, bool abAnimations, bool abOthers) {
  return ReadColladaFile(asFile, abOthers ? &aSet.mvImages : nullptr, abOthers ? &aSet.mvTextures : nullptr,
                         abOthers ? &aSet.mvMaterials : nullptr, abOthers ? &aSet.mvLights : nullptr,
                         abGeometries ? &aSet.mvGeometries : nullptr, abControllers ? &aSet.mvControllers : nullptr,
                         abAnimations ? &aSet.mvAnimations : nullptr, &aSet.mScene, true);
}

}  // namespace vyke
