/*
 * Builds a GUI quad from a stack of texture or sub-image layers and steps its frame animations.
 * The first layer sets the image size. Frames come from either of two sources: a buffer of
 * sub-images, where the current one is put into slot 0, or a texture with several handles, where
 * just the frame number changes. UpdateAnimation picks the frame, RefreshImages picks up changes
 * in the layers' images, and the destructor hands images and textures back to their managers.
 */
#include "engine/gui/GuiGfxElement.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/gui/Gui.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/Math.h"

namespace vyke {

cGuiGfxElement::cGuiGfxElement(cGui* apGui) : mpGui(apGui) {
  const cColor white(1, 1, 1, 1);
  // A unit square running top-left, top-right, bottom-right, bottom-left. FlipUvY and the texture
  // setters index the corners by this order.
  mvVertices = {cVertex(cVector3f(0, 0, 0), cVector3f(0, 0, 0), white),
                cVertex(cVector3f(1, 0, 0), cVector3f(1, 0, 0), white),
                cVertex(cVector3f(1, 1, 0), cVector3f(1, 1, 0), white),
                cVertex(cVector3f(0, 1, 0), cVector3f(0, 1, 0), white)};
  if (mpGui) mpResources = mpGui->GetResources();
}

cGuiGfxElement::~cGuiGfxElement() {
  for (cGuiGfxAnimation* pAnim : mvAnimations) delete pAnim;
  mvAnimations.clear();

  cImageManager* pImages = mpResources ? mpResources->GetImageManager() : nullptr;
  if (mvImageBuffer.empty()) {
    for (int i = 0; i < kGuiGfxLayerNum; ++i) {
      // An image slot also has the image's texture in mvTextures, so the image must be tested
      // first; otherwise that texture would be destroyed directly instead of through the image.
      if (mvImages[i]) {
        if (pImages) pImages->Destroy(mvImages[i]);
      } else if (mvTextures[i] && mbAutoDestroyTexture) {
        iTexture* pTexture = mvTextures[i];
        // Render targets are counted by their users and destroyed through the graphics module when
        // the last one lets go; other textures go back to the texture manager.
        if (pTexture->GetUsage() == eTextureUsage_RenderTarget) {
          pTexture->DecUserCount();
          if (pTexture->GetUserCount() == 0 && mpGui && mpGui->GetGraphics()) {
            mpGui->GetGraphics()->DestroyTexture(pTexture);
          }
        } else if (mpResources) {
          mpResources->GetTextureManager()->Destroy(pTexture);
        }
      }
    }
  } else if (pImages) {
    // The slots show images of the buffer; each goes back once.
    for (cFrameSubImage* pImage : mvImageBuffer) pImages->Destroy(pImage);
  }
  mvImageBuffer.clear();
  mvVertices.clear();
}

void cGuiGfxElement::SetColor(const cColor& aColor) {
  for (cVertex& vtx : mvVertices) vtx.mCol = aColor;
}

iTexture* cGuiGfxElement::GetTexture(int alIdx) const {
  return alIdx >= 0 && alIdx < kGuiGfxLayerNum ? mvTextures[static_cast<size_t>(alIdx)] : nullptr;
}

cFrameSubImage* cGuiGfxElement::GetImage(int alIdx) const {
  return alIdx >= 0 && alIdx < kGuiGfxLayerNum ? mvImages[static_cast<size_t>(alIdx)] : nullptr;
}

// Swaps the top and bottom corners' y coordinates, so a second call undoes the first.
void cGuiGfxElement::FlipUvY() {
  std::swap(mvVertices[0].mvTex.y, mvVertices[3].mvTex.y);
  std::swap(mvVertices[1].mvTex.y, mvVertices[2].mvTex.y);
}

void cGuiGfxElement::CopyImageUVs(cFrameSubImage* apImage) {
  const tVertexVec& vImageVtx = apImage->GetVertexVec();
  for (size_t i = 0; i < 4 && i < vImageVtx.size(); ++i) mvVertices[i].mvTex = vImageVtx[i].mvTex;
}

void cGuiGfxElement::SetFlipUvYAxis(bool abX) {
  mbFlipUvYAxis = abX;
  if (mvImages[0]) {
    // Starting from the image's own coordinates makes the result depend on the flag alone, however
    // often this is called.
    CopyImageUVs(mvImages[0]);
    if (mbFlipUvYAxis) FlipUvY();
  } else if (mvTextures[0]) {
    // The texture branch does not remember the state it flipped from: each call flips.
    FlipUvY();
  }
}

// ---- Layers ----

void cGuiGfxElement::AddTexture(iTexture* apTexture, const cVector2f& avStartUV, const cVector2f& avEndUV) {
  if (apTexture == nullptr || mlLayerNum >= kGuiGfxLayerNum) return;
  mvTextures[static_cast<size_t>(mlLayerNum)] = apTexture;
  if (mlLayerNum == 0) {
    const cVector2f vUVSize = avEndUV - avStartUV;
    // The part of the texture covered, in texels: u from 0.25 to 0.75 on a texture 256 wide gives
    // a width of 128.
    mvImageSize = cVector2f(vUVSize.x * static_cast<float>(apTexture->GetWidth()),
                            vUVSize.y * static_cast<float>(apTexture->GetHeight()));
    mvVertices[0].mvTex = cVector3f(avStartUV.x, avStartUV.y, 0);
    mvVertices[1].mvTex = cVector3f(avEndUV.x, avStartUV.y, 0);
    mvVertices[2].mvTex = cVector3f(avEndUV.x, avEndUV.y, 0);
    mvVertices[3].mvTex = cVector3f(avStartUV.x, avEndUV.y, 0);
    if (mbFlipUvYAxis) FlipUvY();
  }
  mvActiveSize = mvImageSize;
  ++mlLayerNum;
}

void cGuiGfxElement::AddTextureWithCorners(iTexture* apTexture, const cVector2f& avUV0, const cVector2f& avUV1,
                                           const cVector2f& avUV2, const cVector2f& avUV3) {
  if (apTexture == nullptr || mlLayerNum >= kGuiGfxLayerNum) return;
  mvTextures[static_cast<size_t>(mlLayerNum)] = apTexture;
  if (mlLayerNum == 0) {
    // The size is taken from the diagonal between corners 0 and 2; corners 1 and 3 affect just the
    // coordinates.
    const cVector2f vUVSize = avUV2 - avUV0;
    mvImageSize = cVector2f(vUVSize.x * static_cast<float>(apTexture->GetWidth()),
                            vUVSize.y * static_cast<float>(apTexture->GetHeight()));
    const cVector2f* vUVs[4] = {&avUV0, &avUV1, &avUV2, &avUV3};
    for (size_t i = 0; i < 4; ++i) mvVertices[i].mvTex = cVector3f(vUVs[i]->x, vUVs[i]->y, 0);
    if (mbFlipUvYAxis) FlipUvY();
  }
  mvActiveSize = mvImageSize;
  ++mlLayerNum;
}

void cGuiGfxElement::AddImage(cFrameSubImage* apImage) {
  if (apImage == nullptr || mlLayerNum >= kGuiGfxLayerNum) return;
  SetLayerImage(apImage, mlLayerNum);
  mvActiveSize = mvImageSize;
  ++mlLayerNum;
}

void cGuiGfxElement::SetLayerImage(cFrameSubImage* apImage, int alSlot) {
  if (apImage == nullptr || alSlot < 0 || alSlot >= kGuiGfxLayerNum) return;
  mvImages[static_cast<size_t>(alSlot)] = apImage;
  mvTextures[static_cast<size_t>(alSlot)] = apImage->GetTexture();
  CopyImageUVs(apImage);
  if (alSlot == 0) {
    mvImageSize = cVector2f(static_cast<float>(apImage->GetSize().x), static_cast<float>(apImage->GetSize().y));
    if (mbFlipUvYAxis) FlipUvY();
    // Remembered so that RefreshImages copies the coordinates again only after the image has
    // changed them.
    mlLastImageUVVersion = apImage->GetUVVersion();
  }
}

void cGuiGfxElement::AddImageToBuffer(cFrameSubImage* apImage) {
  if (apImage == nullptr) return;
  const bool bWasEmpty = mvImageBuffer.empty();
  mvImageBuffer.push_back(apImage);
  // The first image is shown at once, so the element has a texture and a size before any animation
  // runs.
  if (bWasEmpty) SetLayerImage(apImage, 0);
}

// ---- Animations ----

cGuiGfxAnimation* cGuiGfxElement::CreateAnimtion(const tString& asName) {
  auto* pAnim = new cGuiGfxAnimation(asName);
  mvAnimations.push_back(pAnim);
  return pAnim;
}

// The null for an index out of range is what makes UpdateAnimation do nothing when no valid
// animation is selected.
cGuiGfxAnimation* cGuiGfxElement::GetAnimation(int alIdx) const {
  return alIdx >= 0 && alIdx < GetAnimationNum() ? mvAnimations[static_cast<size_t>(alIdx)] : nullptr;
}

void cGuiGfxElement::PlayAnimation(int alNum) {
  // Asking for the animation already selected does not restart it, so this can be called every
  // frame.
  if (alNum == mlCurrentAnimation) return;
  mlCurrentAnimation = alNum;
  mbForward = true;
  mfAnimationTime = 0;
  mlCurrentFrame = 0;
  if (!mvImageBuffer.empty()) SetLayerImage(mvImageBuffer[0], 0);
}

void cGuiGfxElement::SetAnimationTime(float afTime) {
  cGuiGfxAnimation* pAnim = GetAnimation(mlCurrentAnimation);
  // Animation time is kept in frames, not in the unit of the frame length: a time of 0.5 with a
  // frame length of 0.25 is stored as 2. The shown frame follows at the next UpdateAnimation.
  mfAnimationTime = pAnim && pAnim->GetFrameLength() != 0 ? afTime / pAnim->GetFrameLength() : afTime;
}

void cGuiGfxElement::UpdateAnimation(float afTimeStep) {
  cGuiGfxAnimation* pAnim = GetAnimation(mlCurrentAnimation);
  if (pAnim == nullptr || mbAnimationPaused) return;

  int lNum = static_cast<int>(mvImageBuffer.size());
  if (lNum == 0 && mlLayerNum > 0 && mvTextures[0]) {
    // Without an image buffer the frames are those of the first texture; pending ones are counted
    // too, so the length does not depend on how many handles exist yet.
    lNum = std::max(mvTextures[0]->GetHandleNum(), mvTextures[0]->GetPendingFrameCount());
  }
  // A zero frame length would make the time infinite; such an animation does not move.
  const float fFrameLength = pAnim->GetFrameLength();
  const float fStep = fFrameLength != 0 ? afTimeStep / fFrameLength : 0.0f;

  int lFrame = 0;
  if (pAnim->GetType() == eGuiGfxAnimationType_Random) {
    // Drawing a frame different from the old one needs at least two, or the loop below would never
    // end.
    if (lNum >= 2) {
      const int lOld = static_cast<int>(mfAnimationTime);
      mfAnimationTime += fStep;
      if (static_cast<int>(mfAnimationTime) != lOld) {
        int lNew = lOld;
        while (lNew == lOld) lNew = cMath::RandRectl(0, lNum - 1);
        // Storing the whole number drops the fraction, so the new frame starts its full length
        // from here.
        mfAnimationTime = static_cast<float>(lNew);
        lFrame = lNew;
      } else {
        lFrame = lOld;
      }
    }
  } else {
    mfAnimationTime += fStep;
    lFrame = static_cast<int>(mfAnimationTime);
    if (lFrame >= lNum) {
      switch (pAnim->GetType()) {
        case eGuiGfxAnimationType_StopAtEnd:
          lFrame = std::max(lNum - 1, 0);
          // Time is set back to the last frame whenever it runs past it: with 4 frames, reaching
          // 4.0 gives 3.0 and frame 3 stays.
          mfAnimationTime = static_cast<float>(lFrame);
          break;
        case eGuiGfxAnimationType_Oscillate:
          if (lNum < 2) {
            lFrame = 0;
            mfAnimationTime = 0;
          } else {
            // Restarting at 1 instead of 0 keeps the end frame from being shown twice. With 4
            // frames the sequence is 0, 1, 2, 3, 2, 1, 0, 1.
            mfAnimationTime = 1;
            lFrame = 1;
            mbForward = !mbForward;
          }
          break;
        default:
          // The remainder is kept so that looping does not lose time: with 4 frames, 4.25 becomes
          // 0.25.
          mfAnimationTime = lNum > 0 ? cMath::Modulus(mfAnimationTime, static_cast<float>(lNum)) : 0.0f;
          lFrame = 0;
          break;
      }
    }
    if (pAnim->GetType() == eGuiGfxAnimationType_Oscillate && !mbForward && lNum >= 2) {
      // Time counts upward in both directions, and the way back is mirrored here: with 4 frames,
      // time 1 shows frame 2 and time 3 shows frame 0.
      lFrame = lNum - lFrame - 1;
    }
  }

  // The previous frame changes only on a real switch, so it stays the last different frame while
  // the current one is held.
  if (lFrame != mlCurrentFrame) {
    mlPreviousFrame = mlCurrentFrame;
    mlCurrentFrame = lFrame;
    if (!mvImageBuffer.empty() && lFrame >= 0 && lFrame < static_cast<int>(mvImageBuffer.size())) {
      SetLayerImage(mvImageBuffer[static_cast<size_t>(lFrame)], 0);
    }
  }
}

// ---- Drawing ----

void cGuiGfxElement::RefreshImages() {
  for (int i = 0; i < mlLayerNum; ++i) {
    cFrameSubImage* pImage = mvImages[static_cast<size_t>(i)];
    if (pImage == nullptr) continue;
    pImage->Update();
    // Read again after Update, since the slot's copy of the pointer would be stale if the image
    // now uses another texture.
    mvTextures[static_cast<size_t>(i)] = pImage->GetTexture();
  }
  cFrameSubImage* pFirst = mvImages[0];
  if (pFirst && pFirst->GetUVVersion() != mlLastImageUVVersion) {
    // The copy overwrites any flip, so the flip has to be applied again after it.
    CopyImageUVs(pFirst);
    if (mbFlipUvYAxis) FlipUvY();
    mlLastImageUVVersion = pFirst->GetUVVersion();
  }
}

// With an image buffer the slot already holds the current frame's image, so its texture is read at
// frame 0.
int cGuiGfxElement::GetTextureFrame() const { return mvImageBuffer.empty() ? mlCurrentFrame : 0; }

float cGuiGfxElement::GetFrameBlendState(int& alPrevFrame, int& alCurrentFrame) const {
  alPrevFrame = mlPreviousFrame;
  alCurrentFrame = mlCurrentFrame;
  // Falls from 1 towards 0 as the current frame runs: an animation time of 2.25 gives 0.75.
  return 1.0f - (mfAnimationTime - std::floor(mfAnimationTime));
}

}  // namespace vyke
