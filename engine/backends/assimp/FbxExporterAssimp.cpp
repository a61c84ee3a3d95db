// Scenes made in code written as ASCII FBX through the library's exporter; see WriteFbxAsciiFile.

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/scene.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/backends/assimp/FbxImporterAssimp.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The library's constructor takes its sixteen values row by row, so the engine matrix is passed
// row by row and no transpose takes place.
aiMatrix4x4 ToAi(const cMatrixf& m) {
  return aiMatrix4x4(m.m[0][0], m.m[0][1], m.m[0][2], m.m[0][3], m.m[1][0], m.m[1][1], m.m[1][2], m.m[1][3],
                     m.m[2][0], m.m[2][1], m.m[2][2], m.m[2][3], m.m[3][0], m.m[3][1], m.m[3][2], m.m[3][3]);
}

// The library's quaternion constructor wants w first, then x, y and z.
aiQuaternion ToAi(const cQuaternion& q) { return aiQuaternion(q.w, q.v.x, q.v.y, q.v.z); }

// Copies the pointers into a new[] array, the form in which the library's structures own their
// lists and free them. An empty list gives null, which matches the zero count stored beside it.
template <class T>
T** NewArray(const std::vector<T*>& avItems) {
  if (avItems.empty()) return nullptr;
  T** pArray = new T*[avItems.size()];
  for (size_t i = 0; i < avItems.size(); ++i) pArray[i] = avItems[i];
  return pArray;
}

// Converts FBX ticks to milliseconds as a double; callers multiply by 0.001 to get seconds.
double ToMs(int64_t alTicks) { return static_cast<double>(alTicks) / static_cast<double>(kFbxTicksPerMillisecond); }

// The library's writer gives every stack a span of whole seconds; the spans are set again in
// the written text, which is where the stacks' start and stop times live.
bool WriteStackSpans(const cFbxScene& aScene, const tString& asFile) {
  // Without stacks there is nothing to patch, so the exported file stays as it is.
  if (aScene.mvStacks.empty()) return true;
  std::ifstream in(asFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::string sLine, sOut;
  const cFbxAnimStack* pStack = nullptr;
  while (std::getline(text, sLine)) {
    if (sLine.find("AnimationStack: ") != std::string::npos) {
      pStack = nullptr;
      for (const cFbxAnimStack& stack : aScene.mvStacks) {
        // The stack block is recognised by its quoted name, so stack names should be unique: with
        // duplicates, the last one in the scene supplies the span for every block of that name.
        if (sLine.find("\"AnimStack::" + stack.msName + "\"") != std::string::npos) pStack = &stack;
      }
    }
    if (pStack) {
      for (const char* sKey : {"LocalStart", "LocalStop", "ReferenceStart", "ReferenceStop"}) {
        // The opening quote is part of the searched text, so a key matches only as a whole
        // property name. Everything after the prefix is replaced by the raw tick count: with
        // mlStop 1234, the LocalStop line ends in "", 1234.
        const std::string sProperty = std::string("P: \"") + sKey + "\", \"KTime\", \"Time\", \"\", ";
        const size_t lAt = sLine.find(sProperty);
        if (lAt == std::string::npos) continue;
        const bool bStart = std::string(sKey).find("Start") != std::string::npos;
        sLine = sLine.substr(0, lAt + sProperty.size()) + std::to_string(bStart ? pStack->mlStart : pStack->mlStop);
      }
      // The first closing brace after the header ends the search for this stack, so lines further
      // down are copied unchanged until another stack header matches.
      if (sLine.find('}') != std::string::npos) pStack = nullptr;
    }
    sOut += sLine + "\n";
  }
  // Truncates the same file that was read above, which is why the whole text is first held in
  // memory and the input closed.
  std::ofstream out(asFile, std::ios::binary | std::ios::trunc);
  out << sOut;
  return static_cast<bool>(out);
}

}  // namespace

// Builds a complete library scene from the engine's description, exports it as text, then patches
// the stack times in that text. Returns false when the check, the export or the final rewrite
// reports failure; a scene failing the check leaves the disk untouched.
bool WriteFbxAsciiFile(const cFbxScene& aScene, const tString& asFile) {
  tString sError;
  if (!aScene.Check(sError)) {
    Error("FBX scene not written: %s\n", sError.c_str());
    return false;
  }
  // The scene's destructor frees the node tree, meshes, materials, animations and metadata hung on
  // it below, on success and on failure alike. Hence everything is allocated with plain new and
  // new[], and nothing is deleted here.
  aiScene scene;
  // Materials; the exporter needs at least one.
  std::vector<aiMaterial*> vMaterials;
  for (const cFbxMaterial& material : aScene.mvMaterials) {
    auto* pMaterial = new aiMaterial();
    // An unnamed material is named after its position, so an unnamed third one becomes
    // "material2".
    aiString sName(material.msName.empty() ? "material" + std::to_string(vMaterials.size()) : material.msName);
    pMaterial->AddProperty(&sName, AI_MATKEY_NAME);
    if (material.mDiffuse != eFbxTexture::None) {
      // An asterisk and a number is the library's notation for an embedded texture, here the one
      // at index 0.
      aiString sPath(material.mDiffuse == eFbxTexture::File ? material.msDiffuseFile : "*0");
      pMaterial->AddProperty(&sPath, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
    }
    vMaterials.push_back(pMaterial);
  }
  if (vMaterials.empty()) {
    auto* pMaterial = new aiMaterial();
    aiString sName("default");
    pMaterial->AddProperty(&sName, AI_MATKEY_NAME);
    vMaterials.push_back(pMaterial);
  }

  std::vector<aiMesh*> vMeshes;
  std::vector<aiNode*> vNodes(aScene.mvNodes.size(), nullptr);
  for (size_t n = 0; n < aScene.mvNodes.size(); ++n) {
    const cFbxNode& node = aScene.mvNodes[n];
    // Node 0 serves as the scene's root and is given a fixed name in place of its own.
    auto* pNode = new aiNode(n == 0 ? "RootNode" : node.msName);
    // The product scales first, then rotates, then translates. With scale 2, no rotation and a
    // translation of 10 along x, a point at x = 1 lands at x = 12.
    const cMatrixf mtx = cMath::MatrixMul(cMath::MatrixMul(cMath::MatrixTranslate(node.mvTranslation),
                                                           cMath::MatrixQuaternion(node.mqRotation)),
                                          cMath::MatrixScale(node.mvScaling));
    pNode->mTransformation = ToAi(mtx);
    vNodes[n] = pNode;
    // A negative mesh index marks a node without geometry, which keeps only its transform and
    // children.
    if (node.mlMesh < 0) continue;
    const cFbxMesh& mesh = aScene.mvMeshes[static_cast<size_t>(node.mlMesh)];
    const cMatrixf mtxGlobal = aScene.GetGlobalTransform(static_cast<int>(n));
    // One library mesh per material, as the library keeps them.
    std::map<int, std::vector<size_t>> mapPolygons;
    for (size_t p = 0; p < mesh.mvPolygonSizes.size(); ++p) {
      // Polygons store a slot in the node's material list, not a scene index. With node materials
      // {4, 7}, slot 1 gives material 7, while slot 2 is out of range and falls back to material
      // 0. A mesh without material indices uses slot 0 throughout.
      const int lLocal = mesh.mvMaterialIndices.empty() ? 0 : mesh.mvMaterialIndices[p];
      const int lMaterial = lLocal >= 0 && static_cast<size_t>(lLocal) < node.mvMaterials.size()
                                ? node.mvMaterials[static_cast<size_t>(lLocal)]
                                : 0;
      mapPolygons[lMaterial].push_back(p);
    }
    std::vector<size_t> vFirstCorner(mesh.mvPolygonSizes.size());
    // Running sum of the polygon sizes: sizes 3, 4, 3 give first corners 0, 3, 7. The step adds
    // the size of polygon p before p advances, so the order of the two increments matters.
    for (size_t p = 0, c = 0; p < mesh.mvPolygonSizes.size(); c += static_cast<size_t>(mesh.mvPolygonSizes[p]), ++p) {
      vFirstCorner[p] = c;
    }
    std::vector<unsigned int> vMeshIndices;
    for (const auto& [lMaterial, vPolygons] : mapPolygons) {
      auto* pMesh = new aiMesh();
      pMesh->mName = node.msName;
      pMesh->mMaterialIndex = static_cast<unsigned int>(lMaterial);
      // Holds corner indices, not control points. For polygons 0 and 2 of sizes 3, 4, 3 it becomes
      // 0, 1, 2, 7, 8, 9.
      std::vector<int> vCornerPoint;
      for (size_t p : vPolygons) {
        for (int c = 0; c < mesh.mvPolygonSizes[p]; ++c) vCornerPoint.push_back(static_cast<int>(vFirstCorner[p]) + c);
      }
      // Every corner becomes a vertex of its own, with no sharing between polygons, because
      // normals and UVs are stored per corner and may differ at the same control point.
      pMesh->mNumVertices = static_cast<unsigned int>(vCornerPoint.size());
      pMesh->mVertices = new aiVector3D[vCornerPoint.size()];
      if (!mesh.mvNormals.empty()) pMesh->mNormals = new aiVector3D[vCornerPoint.size()];
      if (!mesh.mvUVs.empty()) {
        pMesh->mTextureCoords[0] = new aiVector3D[vCornerPoint.size()];
        pMesh->mNumUVComponents[0] = 2;
      }
      for (size_t v = 0; v < vCornerPoint.size(); ++v) {
        const size_t lCorner = static_cast<size_t>(vCornerPoint[v]);
        // Positions are reached in two steps, from corner to control point to coordinates, whereas
        // normals and UVs are indexed by the corner directly.
        const cVector3f& p = mesh.mvControlPoints[static_cast<size_t>(mesh.mvPolygonVertices[lCorner])];
        pMesh->mVertices[v] = aiVector3D(p.x, p.y, p.z);
        if (pMesh->mNormals) {
          const cVector3f& nrm = mesh.mvNormals[lCorner];
          pMesh->mNormals[v] = aiVector3D(nrm.x, nrm.y, nrm.z);
        }
        if (pMesh->mTextureCoords[0]) pMesh->mTextureCoords[0][v] = aiVector3D(mesh.mvUVs[lCorner].x, mesh.mvUVs[lCorner].y, 0);
      }
      pMesh->mNumFaces = static_cast<unsigned int>(vPolygons.size());
      pMesh->mFaces = new aiFace[vPolygons.size()];
      pMesh->mPrimitiveTypes = 0;
      unsigned int lNext = 0;
      for (size_t f = 0; f < vPolygons.size(); ++f) {
        const int lSize = mesh.mvPolygonSizes[vPolygons[f]];
        aiFace& face = pMesh->mFaces[f];
        face.mNumIndices = static_cast<unsigned int>(lSize);
        face.mIndices = new unsigned int[static_cast<size_t>(lSize)];
        // Vertices were laid out in face order, so the indices simply count up: a triangle
        // followed by a quad gets 0 to 2 and 3 to 6.
        for (int c = 0; c < lSize; ++c) face.mIndices[c] = lNext++;
        // The flags accumulate over the faces, so a mesh mixing triangles and quads carries both
        // the triangle and the polygon bit.
        pMesh->mPrimitiveTypes |= lSize == 3 ? aiPrimitiveType_TRIANGLE : lSize > 3 ? aiPrimitiveType_POLYGON
                                                                           : lSize == 2 ? aiPrimitiveType_LINE
                                                                                        : aiPrimitiveType_POINT;
      }
      std::vector<aiBone*> vBones;
      for (const cFbxSkin& skin : mesh.mvSkins) {
        for (const cFbxCluster& cluster : skin.mvClusters) {
          std::vector<aiVertexWeight> vWeights;
          for (size_t k = 0; k < cluster.mvControlPoints.size(); ++k) {
            for (size_t v = 0; v < vCornerPoint.size(); ++v) {
              // Weights are given per control point but the library wants them per vertex, so a
              // weight is repeated for each vertex made from that point. A point used by three
              // corners of this mesh yields three entries.
              if (mesh.mvPolygonVertices[static_cast<size_t>(vCornerPoint[v])] == cluster.mvControlPoints[k]) {
                vWeights.emplace_back(static_cast<unsigned int>(v), static_cast<float>(cluster.mvWeights[k]));
              }
            }
          }
          auto* pBone = new aiBone();
          pBone->mName = aScene.mvNodes[static_cast<size_t>(cluster.mlLinkNode)].msName;
          // Takes a vertex from mesh space to world space, then into the bone's space at binding.
          // With pure translations, a mesh at x = 1 and a link at x = 4, a vertex at x = 5 goes to
          // 6 in the world and 2 relative to the bone.
          pBone->mOffsetMatrix =
              ToAi(cMath::MatrixMul(cMath::MatrixInverse(cluster.m_mtxTransformLink), mtxGlobal));
          pBone->mNumWeights = static_cast<unsigned int>(vWeights.size());
          // A cluster touching none of this material's vertices still becomes a bone, with a zero
          // count and no weight array.
          if (!vWeights.empty()) {
            pBone->mWeights = new aiVertexWeight[vWeights.size()];
            std::copy(vWeights.begin(), vWeights.end(), pBone->mWeights);
          }
          vBones.push_back(pBone);
        }
      }
      pMesh->mNumBones = static_cast<unsigned int>(vBones.size());
      pMesh->mBones = NewArray(vBones);
      // Taken before the push, so the number is the position this mesh is about to get in the
      // scene's list.
      vMeshIndices.push_back(static_cast<unsigned int>(vMeshes.size()));
      vMeshes.push_back(pMesh);
    }
    pNode->mNumMeshes = static_cast<unsigned int>(vMeshIndices.size());
    if (!vMeshIndices.empty()) {
      pNode->mMeshes = new unsigned int[vMeshIndices.size()];
      std::copy(vMeshIndices.begin(), vMeshIndices.end(), pNode->mMeshes);
    }
  }
  // Linking needs a second pass, since a child may come later in the list than its parent and all
  // nodes must exist first.
  for (size_t n = 0; n < aScene.mvNodes.size(); ++n) {
    std::vector<aiNode*> vChildren;
    for (int lChild : aScene.mvNodes[n].mvChildren) {
      vNodes[static_cast<size_t>(lChild)]->mParent = vNodes[n];
      vChildren.push_back(vNodes[static_cast<size_t>(lChild)]);
    }
    vNodes[n]->mNumChildren = static_cast<unsigned int>(vChildren.size());
    vNodes[n]->mChildren = NewArray(vChildren);
  }

  std::vector<aiAnimation*> vAnims;
  for (const cFbxAnimStack& stack : aScene.mvStacks) {
    auto* pAnim = new aiAnimation();
    pAnim->mName = stack.msName;
    // The library's writer takes key times in seconds, whatever the tick rate says.
    pAnim->mTicksPerSecond = 1;
    // The span in seconds: a stack from 500 ms to 2000 ms lasts 1.5.
    pAnim->mDuration = ToMs(stack.mlStop - stack.mlStart) * 0.001;
    std::vector<aiNodeAnim*> vChannels;
    for (const cFbxNodeCurves& curves : stack.mvCurves) {
      auto* pChannel = new aiNodeAnim();
      const cFbxNode& node = aScene.mvNodes[static_cast<size_t>(curves.mlNode)];
      pChannel->mNodeName = node.msName;
      // The library wants every channel keyed; an empty curve holds the node's own value.
      const auto Fill = [&](auto& avKeys, auto aDefault, auto*& apOut, unsigned int& alCount, auto aConvert) {
        using tKey = std::remove_pointer_t<std::remove_reference_t<decltype(apOut)>>;
        alCount = static_cast<unsigned int>(std::max<size_t>(avKeys.size(), 1));
        apOut = new tKey[alCount];
        if (avKeys.empty()) {
          apOut[0] = tKey(ToMs(stack.mlStart) * 0.001, aConvert(aDefault));
          return;
        }
        // Key times stay on the stack's own timeline and are not shifted to begin at zero; a key
        // at 1500 ms is written as 1.5 even if the stack starts at 500 ms.
        for (size_t k = 0; k < avKeys.size(); ++k) apOut[k] = tKey(ToMs(avKeys[k].mlTime) * 0.001, aConvert(avKeys[k].mValue));
      };
      const auto Vec = [](const cVector3f& v) { return aiVector3D(v.x, v.y, v.z); };
      const auto Quat = [](const cQuaternion& q) { return ToAi(q); };
      Fill(curves.mvTranslation, node.mvTranslation, pChannel->mPositionKeys, pChannel->mNumPositionKeys, Vec);
      Fill(curves.mvRotation, node.mqRotation, pChannel->mRotationKeys, pChannel->mNumRotationKeys, Quat);
      Fill(curves.mvScaling, node.mvScaling, pChannel->mScalingKeys, pChannel->mNumScalingKeys, Vec);
      vChannels.push_back(pChannel);
    }
    pAnim->mNumChannels = static_cast<unsigned int>(vChannels.size());
    pAnim->mChannels = NewArray(vChannels);
    vAnims.push_back(pAnim);
  }

  scene.mRootNode = vNodes[0];
  scene.mNumMaterials = static_cast<unsigned int>(vMaterials.size());
  scene.mMaterials = NewArray(vMaterials);
  scene.mNumMeshes = static_cast<unsigned int>(vMeshes.size());
  scene.mMeshes = NewArray(vMeshes);
  scene.mNumAnimations = static_cast<unsigned int>(vAnims.size());
  scene.mAnimations = NewArray(vAnims);
  scene.mMetaData = new aiMetadata();
  const cFbxAxisSystem& axis = aScene.mAxis;
  // Metadata entries keep the type they were added with, so the axis values are passed explicitly
  // as 32-bit integers.
  scene.mMetaData->Add("UpAxis", int32_t(axis.mlUpAxis));
  scene.mMetaData->Add("UpAxisSign", int32_t(axis.mlUpSign));
  scene.mMetaData->Add("FrontAxis", int32_t(axis.mlFrontAxis));
  scene.mMetaData->Add("FrontAxisSign", int32_t(axis.mlFrontSign));
  scene.mMetaData->Add("CoordAxis", int32_t(axis.mlCoordAxis));
  scene.mMetaData->Add("CoordAxisSign", int32_t(axis.mlCoordSign));
  scene.mMetaData->Add("UnitScaleFactor", aScene.mfUnitScaleFactor);

  Assimp::Exporter exporter;
  // The "fbxa" format id selects the ASCII writer; the patching that follows searches for text
  // lines and depends on it.
  if (exporter.Export(&scene, "fbxa", asFile) != AI_SUCCESS) {
    Error("Couldn't write FBX file '%s': %s\n", asFile.c_str(), exporter.GetErrorString());
    return false;
  }
  return WriteStackSpans(aScene, asFile);
}

}  // namespace vyke
