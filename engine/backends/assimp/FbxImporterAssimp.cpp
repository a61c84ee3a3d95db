#include "engine/backends/assimp/FbxImporterAssimp.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/metadata.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine/backends/assimp/FbxSceneRecords.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Vertex joining and triangulation are left out on purpose: the loader welds and picks its
// triangles itself. The structure check refuses indices outside their arrays before we see them.
constexpr unsigned int kImportFlags = aiProcess_ValidateDataStructure;

void SetImportProperties(Assimp::Importer& aImporter) {
  // Pivots are folded into the node transforms instead of becoming helper nodes of their own.
  aImporter.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
  aImporter.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
}

bool MetaNumber(const aiMetadata* apMeta, const char* asKey, double& afOut) {
  if (apMeta == nullptr) return false;
  for (unsigned int i = 0; i < apMeta->mNumProperties; ++i) {
    if (std::string(apMeta->mKeys[i].C_Str()) != asKey) continue;
    const aiMetadataEntry& entry = apMeta->mValues[i];
    if (entry.mData == nullptr) return false;
    switch (entry.mType) {
      case AI_BOOL: afOut = *static_cast<bool*>(entry.mData) ? 1 : 0; return true;
      case AI_INT32: afOut = *static_cast<int32_t*>(entry.mData); return true;
      case AI_UINT64: afOut = static_cast<double>(*static_cast<uint64_t*>(entry.mData)); return true;
      case AI_FLOAT: afOut = *static_cast<float*>(entry.mData); return true;
      case AI_DOUBLE: afOut = *static_cast<double*>(entry.mData); return true;
      default: return false;
    }
  }
  return false;
}

cMatrixf ToMatrix(const aiMatrix4x4& m) {
  return cMatrixf(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3, m.d4);
}

cQuaternion ToQuaternion(const aiQuaternion& q) { return cQuaternion(q.w, q.x, q.y, q.z); }

// Key times arrive in the animation's ticks; FBX time is kept in its own ticks of whole
// milliseconds' fractions. Times no file could mean are refused.
bool ToFbxTime(double afTime, double afTicksPerSecond, int64_t& alOut) {
  const double fMs = afTime / afTicksPerSecond * 1000.0;
  if (!std::isfinite(fMs) || std::fabs(fMs) > 1e9) return false;
  alOut = std::llround(fMs * static_cast<double>(kFbxTicksPerMillisecond));
  return true;
}

void ConvertMaterial(const aiMaterial* apMaterial, cFbxMaterial& aOut) {
  aiString sName;
  if (apMaterial->Get(AI_MATKEY_NAME, sName) == AI_SUCCESS) aOut.msName = sName.C_Str();
  if (apMaterial->GetTextureCount(aiTextureType_DIFFUSE) == 0) return;
  aiString sPath;
  if (apMaterial->GetTexture(aiTextureType_DIFFUSE, 0, &sPath) != AI_SUCCESS) return;
  // "*n" names a texture embedded in the file, which is no file texture.
  if (sPath.length == 0 || sPath.C_Str()[0] == '*') {
    aOut.mDiffuse = eFbxTexture::Other;
    return;
  }
  aOut.mDiffuse = eFbxTexture::File;
  aOut.msDiffuseFile = sPath.C_Str();
}

class cSceneConverter {
 public:
  cSceneConverter(const aiScene* apScene, cFbxScene& aOut, tStringVec& avWarnings)
      : mpScene(apScene), mOut(aOut), mvWarnings(avWarnings) {}

  bool Convert() {
    mOut = cFbxScene();
    ReadSettings();
    for (unsigned int i = 0; i < mpScene->mNumMaterials; ++i) {
      mOut.mvMaterials.emplace_back();
      if (mpScene->mMaterials[i]) ConvertMaterial(mpScene->mMaterials[i], mOut.mvMaterials.back());
    }
    ConvertNodes();
    MarkSkeletonNodes();
    ConvertAnimations();
    return true;
  }

 private:
  void ReadSettings() {
    const aiMetadata* pMeta = mpScene->mMetaData;
    double f = 0;
    cFbxAxisSystem& axis = mOut.mAxis;
    if (MetaNumber(pMeta, "UpAxis", f)) axis.mlUpAxis = static_cast<int>(f);
    if (MetaNumber(pMeta, "UpAxisSign", f)) axis.mlUpSign = static_cast<int>(f);
    if (MetaNumber(pMeta, "FrontAxis", f)) axis.mlFrontAxis = static_cast<int>(f);
    if (MetaNumber(pMeta, "FrontAxisSign", f)) axis.mlFrontSign = static_cast<int>(f);
    if (MetaNumber(pMeta, "CoordAxis", f)) axis.mlCoordAxis = static_cast<int>(f);
    if (MetaNumber(pMeta, "CoordAxisSign", f)) axis.mlCoordSign = static_cast<int>(f);
    if (MetaNumber(pMeta, "UnitScaleFactor", f)) mOut.mfUnitScaleFactor = f;
  }

  void ConvertNodes() {
    // Node 0 is the scene's root; an explicit stack, since files can nest deeply.
    std::vector<std::pair<const aiNode*, int>> vStack;
    if (mpScene->mRootNode == nullptr) return;
    mmapNodes[mpScene->mRootNode->mName.C_Str()] = 0;
    ConvertMeshes(mpScene->mRootNode, 0);
    for (unsigned int i = mpScene->mRootNode->mNumChildren; i-- > 0;) {
      vStack.emplace_back(mpScene->mRootNode->mChildren[i], 0);
    }
    while (!vStack.empty()) {
      auto [pNode, lParent] = vStack.back();
      vStack.pop_back();
      if (pNode == nullptr) continue;
      const int lIndex = static_cast<int>(mOut.mvNodes.size());
      mOut.mvNodes.emplace_back();
      cFbxNode& node = mOut.mvNodes.back();
      node.msName = pNode->mName.C_Str();
      node.mlParent = lParent;
      aiVector3D vScale, vPos;
      aiQuaternion qRot;
      pNode->mTransformation.Decompose(vScale, qRot, vPos);
      node.mvTranslation = cVector3f(vPos.x, vPos.y, vPos.z);
      node.mqRotation = cMath::QuaternionNormalize(ToQuaternion(qRot));
      node.mvScaling = cVector3f(vScale.x, vScale.y, vScale.z);
      mOut.mvNodes[static_cast<size_t>(lParent)].mvChildren.push_back(lIndex);
      mmapNodes.emplace(node.msName, lIndex);
      ConvertMeshes(pNode, lIndex);
      for (unsigned int i = pNode->mNumChildren; i-- > 0;) vStack.emplace_back(pNode->mChildren[i], lIndex);
    }
    // Clusters name their link nodes, which are known only now.
    for (auto& [lMesh, vBones] : mvPendingBones) {
      cFbxSkin skin;
      for (auto& [sName, cluster] : vBones) {
        auto it = mmapNodes.find(sName);
        if (it == mmapNodes.end()) {
          mvWarnings.push_back("FBX bone '" + sName + "' names no node, dropped\n");
          continue;
        }
        cluster.mlLinkNode = it->second;
        mvBoneNodes.insert(it->second);
        skin.mvClusters.push_back(std::move(cluster));
      }
      mOut.mvMeshes[static_cast<size_t>(lMesh)].mvSkins.push_back(std::move(skin));
    }
  }

  // One mesh per node: the parts the library split per material are joined again.
  void ConvertMeshes(const aiNode* apNode, int alNode) {
    if (apNode->mNumMeshes == 0) return;
    cFbxMesh mesh;
    std::vector<std::pair<std::string, cFbxCluster>> vBones;
    bool bNormals = true, bUVs = true;
    // Keyed by the bits, so positions that are no numbers cannot upset the map's order.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int> mapPoints;
    std::map<std::string, std::set<int>> mapBonePoints;
    for (unsigned int m = 0; m < apNode->mNumMeshes; ++m) {
      const unsigned int lMesh = apNode->mMeshes[m];
      if (lMesh >= mpScene->mNumMeshes || mpScene->mMeshes[lMesh] == nullptr) continue;
      const aiMesh* p = mpScene->mMeshes[lMesh];
      bNormals = bNormals && p->HasNormals();
      bUVs = bUVs && p->HasTextureCoords(0);
    }
    const cFbxNode& nodeConst = mOut.mvNodes[static_cast<size_t>(alNode)];
    std::vector<int> vMaterials = nodeConst.mvMaterials;
    for (unsigned int m = 0; m < apNode->mNumMeshes; ++m) {
      const unsigned int lMesh = apNode->mMeshes[m];
      if (lMesh >= mpScene->mNumMeshes || mpScene->mMeshes[lMesh] == nullptr) continue;
      const aiMesh* p = mpScene->mMeshes[lMesh];
      int lMaterial = -1;
      for (size_t i = 0; i < vMaterials.size(); ++i) {
        if (vMaterials[i] == static_cast<int>(p->mMaterialIndex)) lMaterial = static_cast<int>(i);
      }
      if (lMaterial < 0) {
        lMaterial = static_cast<int>(vMaterials.size());
        vMaterials.push_back(static_cast<int>(p->mMaterialIndex));
      }
      // The library gives every corner a vertex of its own; corners at one position share a
      // control point again, so a skin weight is given once per position as the file has it.
      std::vector<int> vPoint(p->mNumVertices);
      for (unsigned int v = 0; v < p->mNumVertices; ++v) {
        const cVector3f vPos(p->mVertices[v].x, p->mVertices[v].y, p->mVertices[v].z);
        auto [it, bNew] = mapPoints.emplace(std::make_tuple(std::bit_cast<uint32_t>(vPos.x), std::bit_cast<uint32_t>(vPos.y),
                                                            std::bit_cast<uint32_t>(vPos.z)),
                                            static_cast<int>(mesh.mvControlPoints.size()));
        if (bNew) mesh.mvControlPoints.push_back(vPos);
        vPoint[v] = it->second;
      }
      for (unsigned int f = 0; f < p->mNumFaces; ++f) {
        const aiFace& face = p->mFaces[f];
        mesh.mvPolygonSizes.push_back(static_cast<int>(face.mNumIndices));
        mesh.mvMaterialIndices.push_back(lMaterial);
        for (unsigned int c = 0; c < face.mNumIndices; ++c) {
          const unsigned int lVertex = face.mIndices[c];
          const bool bValid = lVertex < p->mNumVertices;
          mesh.mvPolygonVertices.push_back(bValid ? vPoint[lVertex] : -1);
          if (bNormals) {
            mesh.mvNormals.push_back(bValid ? cVector3f(p->mNormals[lVertex].x, p->mNormals[lVertex].y,
                                                        p->mNormals[lVertex].z)
                                            : cVector3f(0, 0, 1));
          }
          if (bUVs) {
            mesh.mvUVs.push_back(bValid ? cVector2f(p->mTextureCoords[0][lVertex].x, p->mTextureCoords[0][lVertex].y)
                                        : cVector2f(0, 0));
          }
        }
      }
      // The library's offset matrix is the inverse bind matrix relative to the mesh node, so the
      // link's global bind matrix is the mesh node's global matrix times its inverse.
      for (unsigned int b = 0; b < p->mNumBones; ++b) {
        const aiBone* pBone = p->mBones[b];
        if (pBone == nullptr) continue;
        const std::string sName = pBone->mName.C_Str();
        auto it = std::find_if(vBones.begin(), vBones.end(), [&](const auto& e) { return e.first == sName; });
        if (it == vBones.end()) {
          vBones.emplace_back(sName, cFbxCluster{});
          it = vBones.end() - 1;
          it->second.m_mtxTransformLink = cMath::MatrixInverse(ToMatrix(pBone->mOffsetMatrix));
          it->second.mlLinkNode = -1;
        }
        std::set<int>& setPoints = mapBonePoints[sName];
        for (unsigned int w = 0; w < pBone->mNumWeights; ++w) {
          const unsigned int lVertex = pBone->mWeights[w].mVertexId;
          const int lPoint = lVertex < p->mNumVertices ? vPoint[lVertex] : -1;
          if (lPoint >= 0 && !setPoints.insert(lPoint).second) continue;
          it->second.mvControlPoints.push_back(lPoint);
          it->second.mvWeights.push_back(pBone->mWeights[w].mWeight);
        }
      }
    }
    const int lMeshIndex = static_cast<int>(mOut.mvMeshes.size());
    if (!bNormals) mesh.mvNormals.clear();
    if (!bUVs) mesh.mvUVs.clear();
    mOut.mvMeshes.push_back(std::move(mesh));
    cFbxNode& node = mOut.mvNodes[static_cast<size_t>(alNode)];
    node.mlMesh = lMeshIndex;
    node.mvMaterials = std::move(vMaterials);
    if (!vBones.empty()) {
      mvPendingBones.emplace_back(lMeshIndex, std::move(vBones));
      mvMeshNodes.emplace_back(lMeshIndex, alNode);
    }
  }

  // The library keeps no node types: a node is taken as a skeleton node when a skin names it or
  // when it is animated without carrying a mesh.
  void MarkSkeletonNodes() {
    for (auto [lMesh, lNode] : mvMeshNodes) {
      // The bind matrices were relative to the mesh node; make them global.
      const cMatrixf mtxMesh = mOut.GetGlobalTransform(lNode);
      for (cFbxSkin& skin : mOut.mvMeshes[static_cast<size_t>(lMesh)].mvSkins) {
        for (cFbxCluster& cluster : skin.mvClusters) {
          cluster.m_mtxTransformLink = cMath::MatrixMul(mtxMesh, cluster.m_mtxTransformLink);
        }
      }
    }
    for (int lNode : mvBoneNodes) mOut.mvNodes[static_cast<size_t>(lNode)].mbSkeleton = true;
    for (unsigned int a = 0; a < mpScene->mNumAnimations; ++a) {
      const aiAnimation* pAnim = mpScene->mAnimations[a];
      for (unsigned int c = 0; pAnim && c < pAnim->mNumChannels; ++c) {
        if (pAnim->mChannels[c] == nullptr) continue;
        auto it = mmapNodes.find(pAnim->mChannels[c]->mNodeName.C_Str());
        if (it != mmapNodes.end() && it->second != 0 && mOut.mvNodes[static_cast<size_t>(it->second)].mlMesh < 0) {
          mOut.mvNodes[static_cast<size_t>(it->second)].mbSkeleton = true;
        }
      }
    }
  }

  void ConvertAnimations() {
    for (unsigned int a = 0; a < mpScene->mNumAnimations; ++a) {
      const aiAnimation* pAnim = mpScene->mAnimations[a];
      if (pAnim == nullptr) continue;
      const double fTicksPerSecond = pAnim->mTicksPerSecond > 0 ? pAnim->mTicksPerSecond : 25.0;
      cFbxAnimStack stack;
      stack.msName = pAnim->mName.C_Str();
      const std::string sPrefix = "AnimStack::";
      if (stack.msName.compare(0, sPrefix.size(), sPrefix) == 0) stack.msName.erase(0, sPrefix.size());
      stack.mlStart = 0;
      if (!ToFbxTime(pAnim->mDuration, fTicksPerSecond, stack.mlStop)) stack.mlStop = 0;
      for (unsigned int c = 0; c < pAnim->mNumChannels; ++c) {
        const aiNodeAnim* pChannel = pAnim->mChannels[c];
        if (pChannel == nullptr) continue;
        auto it = mmapNodes.find(pChannel->mNodeName.C_Str());
        if (it == mmapNodes.end()) continue;
        cFbxNodeCurves curves;
        curves.mlNode = it->second;
        int64_t lTime = 0;
        for (unsigned int k = 0; k < pChannel->mNumPositionKeys; ++k) {
          const aiVectorKey& key = pChannel->mPositionKeys[k];
          if (!ToFbxTime(key.mTime, fTicksPerSecond, lTime)) continue;
          if (!curves.mvTranslation.empty() && lTime <= curves.mvTranslation.back().mlTime) continue;
          curves.mvTranslation.push_back({lTime, cVector3f(key.mValue.x, key.mValue.y, key.mValue.z)});
        }
        for (unsigned int k = 0; k < pChannel->mNumRotationKeys; ++k) {
          const aiQuatKey& key = pChannel->mRotationKeys[k];
          if (!ToFbxTime(key.mTime, fTicksPerSecond, lTime)) continue;
          if (!curves.mvRotation.empty() && lTime <= curves.mvRotation.back().mlTime) continue;
          curves.mvRotation.push_back({lTime, cMath::QuaternionNormalize(ToQuaternion(key.mValue))});
        }
        for (unsigned int k = 0; k < pChannel->mNumScalingKeys; ++k) {
          const aiVectorKey& key = pChannel->mScalingKeys[k];
          if (!ToFbxTime(key.mTime, fTicksPerSecond, lTime)) continue;
          if (!curves.mvScaling.empty() && lTime <= curves.mvScaling.back().mlTime) continue;
          curves.mvScaling.push_back({lTime, cVector3f(key.mValue.x, key.mValue.y, key.mValue.z)});
        }
        stack.mvCurves.push_back(std::move(curves));
      }
      mOut.mvStacks.push_back(std::move(stack));
    }
  }

  const aiScene* mpScene;
  cFbxScene& mOut;
  std::map<std::string, int> mmapNodes;
  std::vector<std::pair<int, std::vector<std::pair<std::string, cFbxCluster>>>> mvPendingBones;
  std::vector<std::pair<int, int>> mvMeshNodes;
  std::set<int> mvBoneNodes;
  tStringVec& mvWarnings;
};

// Runs inside the child process: nothing here logs, since a lock another thread of the parent
// held at the fork would never be released; messages travel back with the scene.
void ConvertScene(const aiScene* apScene, const char* asError, cFbxImportResult& aResult) {
  if (apScene == nullptr || apScene->mRootNode == nullptr) {
    aResult.msError = asError;
    return;
  }
  aResult.mbImported = cSceneConverter(apScene, aResult.mScene, aResult.mvWarnings).Convert();
}

// A child that sends nothing for this long is taken as stuck.
constexpr int kChildIdleTimeoutMs = 120000;
// No scene a file could hold comes near this; a larger stream is refused unread.
constexpr uint64_t kMaxRecordBytes = uint64_t(1) << 31;

bool WriteAll(int alFd, const unsigned char* apData, size_t alSize) {
  while (alSize > 0) {
    const ssize_t lWritten = write(alFd, apData, alSize);
    if (lWritten < 0 && errno == EINTR) continue;
    if (lWritten <= 0) return false;
    apData += lWritten;
    alSize -= static_cast<size_t>(lWritten);
  }
  return true;
}

[[noreturn]] void RunChild(int alFd, const std::function<void(cFbxImportResult&)>& aImport) {
  // The parent's handlers (the program's orderly shutdown, a fuzzer's or test runner's crash
  // reports and artifacts) are not the child's: a child the library stops just dies.
  for (int lSignal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGXFSZ})
    signal(lSignal, SIG_DFL);
  cFbxImportResult result;
  aImport(result);
  cBinaryBuffer buffer;
  cFbxSceneRecords::Write(result, buffer);
  bool bSent = true;
  for (uint64_t lOffset = 0; bSent && lOffset < buffer.GetSize(); lOffset += cBinaryBuffer::kPageSize) {
    buffer.SetPos(lOffset);
    const uint64_t lCount = std::min(cBinaryBuffer::kPageSize, buffer.GetSize() - lOffset);
    bSent = WriteAll(alFd, buffer.GetPosPointer(), static_cast<size_t>(lCount));
  }
  close(alFd);
  // No destructors, exit handlers or stream flushes of the parent's state run in the child.
  _exit(bSent ? 0 : 1);
}

// Reads the child's stream to its end; false when it stalls or grows past any real scene.
bool ReadChild(int alFd, cBinaryBuffer& aBuffer) {
  std::vector<unsigned char> vChunk(1 << 16);
  for (;;) {
    pollfd poller{alFd, POLLIN, 0};
    const int lReady = poll(&poller, 1, kChildIdleTimeoutMs);
    if (lReady < 0 && errno == EINTR) continue;
    if (lReady <= 0) return false;
    const ssize_t lRead = read(alFd, vChunk.data(), vChunk.size());
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead < 0) return false;
    if (lRead == 0) return true;
    if (aBuffer.GetSize() + static_cast<uint64_t>(lRead) > kMaxRecordBytes) return false;
    if (!aBuffer.AddData(vChunk.data(), static_cast<uint64_t>(lRead))) return false;
  }
}

// The import library ends the process with an assertion on some malformed files and offers no
// handler, so it runs in a forked child of ours: a child that dies, stalls or sends anything but
// a whole scene means a refused file, and the program goes on.
bool ImportInChild(const char* asWhat, const std::function<void(cFbxImportResult&)>& aImport, cFbxScene& aScene) {
  int vFds[2];
  if (pipe2(vFds, O_CLOEXEC) != 0) {
    Error("FBX import of '%s' failed: no pipe for the importer (%s)\n", asWhat, std::strerror(errno));
    return false;
  }
  const pid_t lPid = fork();
  if (lPid < 0) {
    Error("FBX import of '%s' failed: the importer could not be started (%s)\n", asWhat, std::strerror(errno));
    close(vFds[0]);
    close(vFds[1]);
    return false;
  }
  if (lPid == 0) {
    close(vFds[0]);
    RunChild(vFds[1], aImport);
  }
  close(vFds[1]);
  cBinaryBuffer buffer;
  const bool bRead = ReadChild(vFds[0], buffer);
  close(vFds[0]);
  if (!bRead) kill(lPid, SIGKILL);

  int lStatus = 0;
  pid_t lWaited;
  do {
    lWaited = waitpid(lPid, &lStatus, 0);
  } while (lWaited < 0 && errno == EINTR);
  // Without a status (children reaped elsewhere) the stream alone decides.
  const bool bStatusKnown = lWaited == lPid;
  if (bStatusKnown && WIFSIGNALED(lStatus)) {
    Error("FBX import of '%s' failed: the importer stopped on signal %d\n", asWhat, WTERMSIG(lStatus));
    return false;
  }
  if (!bRead) {
    Error("FBX import of '%s' failed: the importer stalled or sent too much\n", asWhat);
    return false;
  }
  if (bStatusKnown && (!WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0)) {
    Error("FBX import of '%s' failed: the importer ended with code %d\n", asWhat,
          WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1);
    return false;
  }

  cFbxImportResult result;
  buffer.SetPos(0);
  if (!cFbxSceneRecords::Read(buffer, result)) {
    Error("FBX import of '%s' failed: the importer sent a malformed scene\n", asWhat);
    return false;
  }
  for (const tString& sWarning : result.mvWarnings) Warning("%s", sWarning.c_str());
  if (!result.mbImported) {
    Error("FBX import of '%s' failed: %s\n", asWhat, result.msError.c_str());
    return false;
  }
  aScene = std::move(result.mScene);
  return true;
}

}  // namespace

bool cFbxImporterAssimp::Import(const tString& asFile, cFbxScene& aScene) {
  return ImportInChild(
      asFile.c_str(),
      [&asFile](cFbxImportResult& aResult) {
        Assimp::Importer importer;
        SetImportProperties(importer);
        const aiScene* pScene = importer.ReadFile(asFile, kImportFlags);
        ConvertScene(pScene, importer.GetErrorString(), aResult);
      },
      aScene);
}

bool cFbxImporterAssimp::ImportMemory(const void* apData, size_t alSize, cFbxScene& aScene) {
  return ImportInChild(
      "(memory)",
      [apData, alSize](cFbxImportResult& aResult) {
        Assimp::Importer importer;
        SetImportProperties(importer);
        const aiScene* pScene = importer.ReadFileFromMemory(apData, alSize, kImportFlags, "fbx");
        ConvertScene(pScene, importer.GetErrorString(), aResult);
      },
      aScene);
}

}  // namespace vyke
