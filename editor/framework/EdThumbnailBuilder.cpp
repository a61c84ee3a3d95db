/*
 * Draws square pictures of mesh entities or image files into one off-screen frame buffer and saves
 * them to disk. The constructor builds a small world with its own light, camera and viewport;
 * entities are staged in it, framed by PlaceCamera, rendered, and then hidden again until CleanUp
 * destroys them. Image files skip the world and are drawn as one quad with the viewport's copy
 * program. Both ways end in SaveFrameBuffer, and because they share the frame buffer, each picture
 * must be saved before the next is drawn.
 */
#include "editor/framework/EdThumbnailBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "editor/framework/Editor.h"
#include "engine/resources/Bitmap.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
constexpr int gfVisibleFlags = eRenderableFlag_VisibleInNonReflection | eRenderableFlag_VisibleInReflection;

// A vector of almost no length comes back unchanged instead of being divided by zero, so callers
// can't rely on a unit length.
cVector3f Normalised(const cVector3f& avX) {
  const float fLength = avX.Length();
  return fLength > 1e-8f ? avX / fLength : avX;
}

// Heron's formula from the three side lengths: sides 3, 4 and 5 give s = 6 and the root of 6*3*2*1
// = 36, an area of 6. Rounding can push the product of a very thin triangle below zero, which
// counts as no area.
float TriangleArea(const cVector3f& a, const cVector3f& b, const cVector3f& c) {
  const float fA = (b - a).Length(), fB = (c - b).Length(), fC = (a - c).Length();
  const float fS = (fA + fB + fC) * 0.5f;
  const float fSquared = fS * (fS - fA) * (fS - fB) * (fS - fC);
  return fSquared > 0 ? std::sqrt(fSquared) : 0.0f;
}
}  // namespace

cEdThumbnailBuilder::cEdThumbnailBuilder(iEditor* apEditor) : mpEditor(apEditor) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cScene* pScene = pEngine ? pEngine->GetScene() : nullptr;
  cGraphics* pGraphics = pEngine ? pEngine->GetGraphics() : nullptr;
  // Leaving here or below means no viewport and no frame buffer are created, and the build methods
  // then return false.
  if (!pScene || !pGraphics) return;

  cWorld* pWorld = pScene->CreateWorld("ThumbnailWorld");
  if (!pWorld) return;
  pWorld->SetSkyBoxActive(true);
  pWorld->SetSkyBoxColor(cColor(0.2f, 0.2f, 0.2f, 1));

  cCamera* pCamera = pScene->CreateCamera(eCameraMoveMode_Fly);
  pCamera->SetPitchLimits(0, 0);
  // The camera stands at twice the framed size from the centre, so a tiny mesh brings it very
  // close and needs a near plane this small.
  pCamera->SetNearClipPlane(0.001f);

  // The only light made for this world. It is placed at the origin, where BuildEntityThumbnail
  // moves its entity.
  if (cLightBox* pLight = pWorld->CreateLightBox("ThumbAmbLight", false)) {
    pLight->SetVisible(true);
    pLight->SetActive(true);
    pLight->SetPosition(cVector3f(0, 0, 0));
    pLight->SetSize(cVector3f(100, 100, 100));
    pLight->SetDiffuseColor(cColor(0.8f, 0.8f, 0.8f, 1));
  }

  mpDestTexture = pGraphics->CreateTexture("ThumbnailDest", eTextureType_2D, eTextureUsage_RenderTarget);
  if (mpDestTexture) {
    mpDestTexture->SetWrapR(eTextureWrap_Clamp);
    mpDestTexture->SetWrapS(eTextureWrap_Clamp);
    // No pixel data is passed: the texture is only storage for what is rendered into it.
    mpDestTexture->CreateFromRawData(cVector3l(kSize, kSize, 1), ePixelFormat_RGBA, nullptr);
    mpDestFrameBuffer = pGraphics->CreateFrameBuffer("ThumbnailDestination");
    if (mpDestFrameBuffer) {
      mpDestFrameBuffer->SetTexture2D(0, mpDestTexture);
      if (!mpDestFrameBuffer->CompileAndValidate()) Error("Thumbnail frame buffer is not complete\n");
    }
  }

  mpViewport = pScene->CreateViewport(pCamera, pWorld, true);
  mpViewport->SetFrameBuffer(mpDestFrameBuffer);
  mpViewport->SetSize(cVector2l(kSize, kSize));
  // The viewport stays switched off. It serves as the holder of camera, world, renderer, settings
  // and post effects, and RenderAndSave calls that renderer directly.
  mpViewport->SetActive(false);
  mpViewport->SetVisible(false);
  if (cPostEffect_ToneMapping* pToneMapping = mpViewport->GetToneMappingEffect())
    pToneMapping->SetActive(true);
  if (cRenderSettings* pSettings = mpViewport->GetRenderSettings()) {
    pSettings->mbSSAOActive = false;
    pSettings->mClearColor = cColor(0.3f, 0.3f, 0.3f, 1);
  }
}

cEdThumbnailBuilder::~cEdThumbnailBuilder() = default;

cWorld* cEdThumbnailBuilder::GetWorld() const { return mpViewport ? mpViewport->GetWorld() : nullptr; }
cCamera* cEdThumbnailBuilder::GetCamera() const { return mpViewport ? mpViewport->GetCamera() : nullptr; }

// The name is a hash of the file's path, not of its contents, so an edited file overwrites its old
// thumbnail, while two spellings of one path get two thumbnails. The hasher is a member shared by
// all calls: without the reset, the next path would be hashed on top of this one.
tWString cEdThumbnailBuilder::GetThumbnailPath(const tWString& asFile) {
  mSHA1.Update(asFile);
  tString sDigest;
  mSHA1.GetHexDigest(sDigest);
  mSHA1.Reset();
  const tWString sFolder = mpEditor ? mpEditor->GetThumbnailDir() : tWString();
  return cString::SetFileExtW(sFolder + cString::To16Char(sDigest), u"jpg");
}

// Staging hands the entity to the builder: from here on CleanUp destroys it through the builder's
// world. It is taken out of both lists before being added, so staging it twice leaves one entry
// and CleanUp can't destroy it twice.
void cEdThumbnailBuilder::StageEntity(cMeshEntity* apEntity) {
  if (!apEntity) return;
  mlstCreated.remove(apEntity);
  mlstStaged.remove(apEntity);
  apEntity->SetRenderFlagBit(eRenderableFlag_VisibleInNonReflection, true);
  apEntity->SetRenderFlagBit(eRenderableFlag_VisibleInReflection, true);
  apEntity->SetActive(true);
  apEntity->SetVisible(true);
  UseDebugMaterialWhereMissing(apEntity);
  mlstCreated.push_back(apEntity);
  mlstStaged.push_back(apEntity);
}

void cEdThumbnailBuilder::UseDebugMaterialWhereMissing(cMeshEntity* apEntity) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  cMaterialManager* pManager = pEngine && pEngine->GetResources() ? pEngine->GetResources()->GetMaterialManager() : nullptr;
  if (pManager == nullptr) return;
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    // Sub-meshes with a material of their own keep it.
    if (pSub == nullptr || pSub->GetMaterial() != nullptr) continue;
    // As the views draw a sub-mesh whose material could not be made. The sub-mesh entity holds
    // this user of it and gives it back when it is destroyed.
    cMaterial* pDebug = pManager->CreateMaterial(kDebugMaterialFile);
    // The file is the same for every sub-mesh, so a failure ends the loop instead of being
    // repeated for the rest.
    if (pDebug == nullptr) return;
    pSub->SetCustomMaterial(pDebug);
  }
}

// Hides the staged entities through their two render flags alone; they stay active and visible
// otherwise. They also stay in mlstCreated, so a hidden entity can be staged again or destroyed
// later.
void cEdThumbnailBuilder::UnstageAll() {
  for (cMeshEntity* pEntity : mlstStaged) {
    pEntity->SetRenderFlagBit(eRenderableFlag_VisibleInNonReflection, false);
    pEntity->SetRenderFlagBit(eRenderableFlag_VisibleInReflection, false);
    pEntity->SetActive(true);
    pEntity->SetVisible(true);
  }
  mlstStaged.clear();
}

void cEdThumbnailBuilder::CleanUp() {
  // Must come before the destruction, because it still writes to the staged entities.
  UnstageAll();
  cWorld* pWorld = GetWorld();
  for (cMeshEntity* pEntity : mlstCreated)
    if (pWorld) pWorld->DestroyEntity(pEntity);
  mlstCreated.clear();
}

// Keeps only the sign of each axis, so the result is one of eight diagonals of a cube. A sum of
// (0.2, -3, 0) gives the signs (1, -1, 1) and about (0.58, -0.58, 0.58). Zero counts as positive,
// so an entity without triangles is seen from (1, 1, 1).
cVector3f cEdThumbnailBuilder::GetViewDiagonal(const cVector3f& avDirectionSum) {
  const cVector3f vSum = Normalised(avDirectionSum);
  const cVector3f vSigns(vSum.x >= 0 ? 1.0f : -1.0f, vSum.y >= 0 ? 1.0f : -1.0f, vSum.z >= 0 ? 1.0f : -1.0f);
  return Normalised(vSigns);
}

// Works in three steps over the staged entities: the vertex buffers' bounds give the box to frame,
// the triangles' weighted normals choose the diagonal to look from, and the angle to the box's
// corners gives the field of view. It must run after staging and before the frustum is read.
void cEdThumbnailBuilder::PlaceCamera() {
  cCamera* pCamera = GetCamera();
  if (!pCamera) return;
  // Starting both bounds at zero means the box always contains the origin: a mesh reaching from x
  // = 2 to x = 4 is framed as 0 to 4.
  cVector3f vMin(0, 0, 0), vMax(0, 0, 0), vDirection(0, 0, 0);
  for (cMeshEntity* pEntity : mlstStaged) {
    for (int i = 0; i < pEntity->GetSubMeshEntityNum(); ++i) {
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
      iVertexBuffer* pBuffer = pSub ? pSub->GetVertexBuffer() : nullptr;
      if (!pBuffer) continue;
      vMin = cMath::Vector3Min(vMin, pBuffer->GetAABBMin());
      vMax = cMath::Vector3Max(vMax, pBuffer->GetAABBMax());
    }
    cMesh* pMesh = pEntity->GetMesh();
    const int lSubMeshes = pMesh ? pMesh->GetSubMeshNum() : 0;
    // Sub-mesh and sub-mesh entity are paired by index, so the loop stops at the shorter of the
    // two counts. The mesh supplies the geometry and the entity its world matrix.
    for (int i = 0; i < lSubMeshes && i < pEntity->GetSubMeshEntityNum(); ++i) {
      cSubMesh* pSubMesh = pMesh->GetSubMesh(static_cast<unsigned int>(i));
      cSubMeshEntity* pSub = pEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
      iVertexBuffer* pBuffer = pSubMesh ? pSubMesh->GetVertexBuffer() : nullptr;
      if (!pBuffer || !pSub) continue;
      const float* pPositions = pBuffer->GetFloatArray(eVertexBufferElement_Position);
      const uint32_t* pIndices = pBuffer->GetIndices();
      const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
      const int lVertices = pBuffer->GetVertexNum();
      // The stride counts floats per position and may exceed three; with a stride of 4, vertex 5
      // starts at float 20. Buffers without positions or indices have no say in the direction.
      if (!pPositions || !pIndices || lStride < 3) continue;
      const cMatrixf& mtxWorld = pSub->GetWorldMatrix();
      // Indices left over after the last full triangle are ignored: with 7 indices, t takes the
      // values 0 and 3.
      for (int t = 0; t + 2 < pBuffer->GetIndexNum(); t += 3) {
        cVector3f v[3];
        bool bValid = true;
        for (int k = 0; k < 3; ++k) {
          const uint32_t lIndex = pIndices[t + k];
          if (static_cast<int>(lIndex) >= lVertices) {
            bValid = false;
            break;
          }
          const float* p = pPositions + static_cast<size_t>(lIndex) * static_cast<size_t>(lStride);
          v[k] = cMath::MatrixMul(mtxWorld, cVector3f(p[0], p[1], p[2]));
        }
        if (!bValid) continue;
        // The order of the factors decides which side counts as the front: (0,0,0), (1,0,0),
        // (0,1,0) gives (0,0,-1). Swapping them would move the camera to the opposite side.
        cVector3f vNormal = Normalised(cMath::Vector3Cross(v[2] - v[0], v[1] - v[0]));
        // Weighting by area lets large faces outvote many small ones. The normals of a closed mesh
        // would cancel out, so faces turned to negative axes count less. For a unit cube with
        // outward normals the sum is (1-0.85, 1-0.45, 1-0.8) = (0.15, 0.55, 0.2), which selects
        // the diagonal (1, 1, 1), a view from above.
        vNormal = vNormal * TriangleArea(v[0], v[1], v[2]);
        if (vNormal.y < 0) vNormal = vNormal * 0.45f;
        if (vNormal.x < 0)
          vNormal = vNormal * 0.85f;
        else if (vNormal.z < 0)
          vNormal = vNormal * 0.8f;
        vDirection += vNormal;
      }
    }
  }

  const cVector3f vCentre = (vMin + vMax) * 0.5f;
  const cVector3f vSize = vMax - vMin;
  float fLargest = std::max({std::fabs(vSize.x), std::fabs(vSize.y), std::fabs(vSize.z)});
  // An empty entity frames a least size instead of putting the camera on the centre.
  if (!(fLargest >= kMinFramedSize)) fLargest = kMinFramedSize;
  // A box of 2 by 1 by 1 puts the camera 4 units from its centre.
  const cVector3f vPos = vCentre + GetViewDiagonal(vDirection) * (2 * fLargest);
  pCamera->SetPosition(vPos);
  const cVector3f vAngles = cMath::GetAngleFromPoints3D(vPos, vCentre);
  pCamera->SetYaw(vAngles.y);
  float fPitch = vAngles.x;
  // Brings an angle from the upper half of the circle into the range around zero: 6.0 becomes
  // about -0.28, a slight tilt instead of nearly a full turn.
  if (fPitch > std::numbers::pi_v<float>) fPitch -= 2 * std::numbers::pi_v<float>;
  pCamera->SetPitch(fPitch);

  const cVector3f vToCentre = Normalised(vCentre - vPos);
  float fMaxAngle = 0;
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the corner: i = 5 takes the maximum x, the minimum y and the
    // maximum z.
    const cVector3f vCorner((i & 1) ? vMax.x : vMin.x, (i & 2) ? vMax.y : vMin.y, (i & 4) ? vMax.z : vMin.z);
    const float fAngle = cMath::Vector3Angle(vToCentre, Normalised(vCorner - vPos));
    // An angle that isn't a finite number is left out, so one bad corner can't spoil the field of
    // view.
    if (std::isfinite(fAngle)) fMaxAngle = std::max(fMaxAngle, fAngle);
  }
  if (fMaxAngle <= 0) fMaxAngle = 0.5f;
  // The largest angle is measured from the view axis to a corner. A unit cube centred on the
  // origin is seen from 2 units away, its widest corner lies at about 0.445, and the field of view
  // becomes about 0.71. If no corner gave an angle, the fallback of 0.5 gives 0.8.
  pCamera->SetFOV(1.6f * fMaxAngle);
  // Matches the square target of kSize by kSize.
  pCamera->SetAspect(1);
}

bool cEdThumbnailBuilder::RenderAndSave(const tWString& asPath) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  iLowLevelGraphics* pLow = pEngine && pEngine->GetGraphics() ? pEngine->GetGraphics()->GetLowLevel() : nullptr;
  cCamera* pCamera = GetCamera();
  iRenderer* pRenderer = mpViewport ? mpViewport->GetRenderer() : nullptr;
  // SaveFrameBuffer uses the engine and its graphics without testing them, so this check covers it
  // as well.
  if (!pLow || !pCamera || !pRenderer || !mpDestFrameBuffer) return false;
  PlaceCamera();
  cRenderTarget target;
  target.mpFrameBuffer = mpDestFrameBuffer;
  target.mvSize = cVector2l(kSize, kSize);
  // The renderer works in linear light; the tone mapping brings the picture to screen colours.
  cPostEffectComposite* pComposite = mpViewport->GetPostEffectComposite();
  const bool bPostEffects = pComposite && pComposite->HasActiveEffects();
  // The same flag goes to the renderer and decides on the composite pass, which reads the
  // renderer's output texture and writes the target. The two must agree, or the target would not
  // receive the finished picture.
  pRenderer->Render(1.0f / 60.0f, pCamera->GetFrustum(), GetWorld(), mpViewport->GetRenderSettings(), &target,
                    bPostEffects, mpViewport->GetRendererCallbackList());
  if (bPostEffects) pComposite->Render(1.0f / 60.0f, pCamera->GetFrustum(), pRenderer->GetOutputTexture(), &target);
  // The picture is read back next, so the drawing has to be complete.
  pLow->WaitAndFinishRendering();
  return SaveFrameBuffer(asPath);
}

bool cEdThumbnailBuilder::SaveFrameBuffer(const tWString& asPath) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  iLowLevelGraphics* pLow = pEngine->GetGraphics()->GetLowLevel();
  cBitmapLoaderHandler* pHandler = pEngine->GetResources() ? pEngine->GetResources()->GetBitmapLoaderHandler() : nullptr;
  if (!pHandler) return false;
  // Read the picture straight from its frame buffer; rows come bottom first, so they are flipped
  // to store it upright.
  pLow->SetCurrentFrameBuffer(mpDestFrameBuffer, cVector2l(0, 0), cVector2l(kSize, kSize));
  // The copied bitmap belongs to this function and is freed on every way out.
  std::unique_ptr<cBitmap> pBitmap(pLow->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(kSize, kSize), true));
  if (!pBitmap) return false;
  const bool bSaved = pHandler->SaveBitmap(pBitmap.get(), asPath, 0);
  if (!bSaved) Error("Could not save thumbnail %s\n", cSystem::WideToUtf8(asPath).c_str());
  return bSaved;
}

// An empty path means the name is derived from the mesh's file; a given path is used as it stands.
// With neither a path nor a mesh nothing is rendered and the result is false. The entity is
// unstaged whether or not saving worked, so it can't show up in the next picture.
bool cEdThumbnailBuilder::BuildEntityThumbnail(cMeshEntity* apEntity, const tWString& asPath) {
  if (!apEntity || !mpViewport) return false;
  apEntity->SetPosition(cVector3f(0, 0, 0));
  StageEntity(apEntity);
  tWString sPath = asPath;
  if (sPath.empty() && apEntity->GetMesh()) sPath = GetThumbnailPath(apEntity->GetMesh()->GetFullPath());
  const bool bBuilt = !sPath.empty() && RenderAndSave(sPath);
  UnstageAll();
  return bBuilt;
}

// The caller stages one or more entities first, and they keep the positions they have. The file
// only supplies the thumbnail's name; it isn't opened here.
bool cEdThumbnailBuilder::BuildStagedThumbnail(const tWString& asFile) {
  if (!mpViewport) return false;
  const bool bBuilt = RenderAndSave(GetThumbnailPath(asFile));
  UnstageAll();
  return bBuilt;
}

bool cEdThumbnailBuilder::BuildTextureThumbnail(const tWString& asFile) {
  cEngine* pEngine = mpEditor ? mpEditor->GetEngine() : nullptr;
  // The frame buffer also stands for the viewport used below: the constructor creates the viewport
  // after it.
  if (!pEngine || !mpDestFrameBuffer || !pEngine->GetResources()) return false;
  iLowLevelGraphics* pLow = pEngine->GetGraphics()->GetLowLevel();
  cBitmapLoaderHandler* pHandler = pEngine->GetResources()->GetBitmapLoaderHandler();
  std::unique_ptr<cBitmap> pBitmap(pHandler ? pHandler->LoadBitmap(asFile, 0, 0) : nullptr);
  if (!pBitmap) return false;
  std::unique_ptr<iTexture> pTexture(pLow->CreateTexture("ThumbnailSource", eTextureType_2D, eTextureUsage_Normal));
  if (!pTexture) return false;
  pTexture->SetUseMipMaps(false);
  // Stretched edge to edge: the border texels must not wrap over to the other side.
  pTexture->SetWrapSTR(eTextureWrap_Clamp);
  if (!pTexture->CreateFromBitmap(pBitmap.get())) return false;
  // The pixels are in the texture by now, so the loaded bitmap needn't be held while drawing.
  pBitmap.reset();

  // The viewport's post-effect functions draw the image with their copy program.
  cPostEffectComposite* pFunctions = mpViewport->GetPostEffectComposite();
  iGpuProgram* pCopy = pFunctions ? pFunctions->GetCopyProgram() : nullptr;
  if (!pCopy) {
    Error("No program to draw thumbnail of %s\n", cSystem::WideToUtf8(asFile).c_str());
    return false;
  }
  cRenderTarget target;
  target.mpFrameBuffer = mpDestFrameBuffer;
  target.mvSize = cVector2l(kSize, kSize);
  pFunctions->InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  // With depth test, depth write and blending off, the quad replaces every pixel and nothing of an
  // earlier picture shows through.
  pFunctions->SetDepthTestActive(false);
  pFunctions->SetDepthWriteActive(false);
  pFunctions->SetBlendMode(eMaterialBlendMode_None);
  pFunctions->SetFrameBuffer(mpDestFrameBuffer, false, false);
  pFunctions->SetOrthoProjection(cVector2f(1, 1), -100, 100);
  pFunctions->SetGpuProgram(pCopy);
  pFunctions->SetTexture(0, pTexture.get());
  // Quad and projection both measure 1 by 1, so the image fills the whole square and its
  // proportions aren't kept: 512 by 256 is squeezed to a square.
  pFunctions->DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1), cVector2f(0, 0), cVector2f(1, 1), false, cColor(1, 1, 1, 1));
  pLow->WaitAndFinishRendering();
  // The texture is unbound before it is deleted, and only after the wait, when no drawing reads it
  // any more.
  pFunctions->SetTexture(0, nullptr);
  pFunctions->SetGpuProgram(nullptr);
  pTexture.reset();
  const bool bSaved = SaveFrameBuffer(GetThumbnailPath(asFile));
  // Clears the shared frame buffer once the picture is on disk; any earlier and the saved file
  // would be blank.
  pLow->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  return bSaved;
}

}  // namespace vyke
