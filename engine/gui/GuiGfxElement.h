#pragma once

// cGuiGfxElement: the quad every GUI picture is drawn from — a colour, a GUI material and up to
// four layers (atlas images or textures), optionally a buffer of images stepped through by
// named animations. Made only by the GUI module's creators and destroyed through
// cGui::DestroyGfx; the element owns its quad and animations, and gives its images and
// (when asked to) its textures back to their managers.

#include <array>
#include <vector>

#include "engine/graphics/Vertex.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFrameSubImage;
class cGui;
class cResources;
class iTexture;

// Fixed numbers: skins and scripts name them.
enum eGuiGfxAnimationType : int {
  eGuiGfxAnimationType_Loop = 0,
  eGuiGfxAnimationType_StopAtEnd = 1,
  eGuiGfxAnimationType_Oscillate = 2,
  eGuiGfxAnimationType_Random = 3,
  eGuiGfxAnimationType_LastEnum = 4,
};

// How an element steps through its frames. Playback runs over all frames of the element in
// order; the frame list is kept for scripts.
class cGuiGfxAnimation : public iScriptableBaseClass {
 public:
  explicit cGuiGfxAnimation(const tString& asName) : msName(asName) {}

  tString GetScriptableClassName() const override { return "cGuiGfxAnimation"; }

  const tString& GetName() const { return msName; }
  void AddFrame(int alNum) { mvFrames.push_back(alNum); }
  const std::vector<int>& GetFrames() const { return mvFrames; }
  void SetType(eGuiGfxAnimationType aType) { mType = aType; }
  eGuiGfxAnimationType GetType() const { return mType; }
  // Seconds per frame.
  void SetFrameLength(float afLength) { mfFrameLength = afLength; }
  float GetFrameLength() const { return mfFrameLength; }

 private:
  tString msName;
  std::vector<int> mvFrames;
  float mfFrameLength = 1;
  eGuiGfxAnimationType mType = eGuiGfxAnimationType_Loop;
};

inline constexpr int kGuiGfxLayerNum = 4;

class cGuiGfxElement : public iScriptableBaseClass {
 public:
  // One quad of white vertices at (0, 0)-(1, 1), no material and no layer.
  explicit cGuiGfxElement(cGui* apGui);
  ~cGuiGfxElement() override;
  cGuiGfxElement(const cGuiGfxElement&) = delete;
  cGuiGfxElement& operator=(const cGuiGfxElement&) = delete;

  tString GetScriptableClassName() const override { return "cGuiGfxElement"; }

  // ---- Look ----
  void SetOffset(const cVector3f& avOffset) { mvOffset = avOffset; }
  const cVector3f& GetOffset() const { return mvOffset; }
  // The size widgets lay out with (border thickness, icon size); the image size unless a skin says otherwise.
  void SetActiveSize(const cVector2f& avSize) { mvActiveSize = avSize; }
  const cVector2f& GetActiveSize() const { return mvActiveSize; }
  // The pixel size of the first layer: what a quad drawn with a negative size gets.
  const cVector2f& GetImageSize() const { return mvImageSize; }
  void SetMaterial(iGuiMaterial* apMat) { mpMaterial = apMat; }
  iGuiMaterial* GetMaterial() const { return mpMaterial; }
  void SetColor(const cColor& aColor);
  // Swaps the top and bottom texture coordinates. On a texture layer each call with true flips
  // again, whatever the flag was.
  void SetFlipUvYAxis(bool abX);
  bool GetFlipUvYAxis() const { return mbFlipUvYAxis; }

  // The quad: left-up, right-up, right-down, left-down; positions 0..1, then texture and colour.
  cVertex& GetVertex(int alIdx) { return mvVertices[static_cast<size_t>(alIdx)]; }
  const tVertexVec& GetVertexVec() const { return mvVertices; }
  // Null outside 0..3 and for empty slots.
  iTexture* GetTexture(int alIdx) const;
  cFrameSubImage* GetImage(int alIdx) const;
  int GetLayerNum() const { return mlLayerNum; }

  // ---- Layers (the GUI module's creators) ----
  void AddTexture(iTexture* apTexture, const cVector2f& avStartUV = cVector2f(0, 0),
                  const cVector2f& avEndUV = cVector2f(1, 1));
  void AddTextureWithCorners(iTexture* apTexture, const cVector2f& avUV0, const cVector2f& avUV1,
                             const cVector2f& avUV2, const cVector2f& avUV3);
  void AddImage(cFrameSubImage* apImage);
  void SetLayerImage(cFrameSubImage* apImage, int alSlot);
  void AddImageToBuffer(cFrameSubImage* apImage);
  int GetImageBufferSize() const { return static_cast<int>(mvImageBuffer.size()); }
  void SetAutoDestroyTexture(bool abX) { mbAutoDestroyTexture = abX; }
  bool GetAutoDestroyTexture() const { return mbAutoDestroyTexture; }
  // Where images and textures go back to on destruction.
  void SetResources(cResources* apResources) { mpResources = apResources; }

  // ---- Animations ----
  cGuiGfxAnimation* CreateAnimtion(const tString& asName);
  int GetAnimationNum() const { return static_cast<int>(mvAnimations.size()); }
  // Null outside 0..count-1.
  cGuiGfxAnimation* GetAnimation(int alIdx) const;
  void PlayAnimation(int alNum);
  int GetCurrentAnimation() const { return mlCurrentAnimation; }
  // Seconds, turned into frames by the current animation's frame length.
  void SetAnimationTime(float afTime);
  float GetAnimationTime() const { return mfAnimationTime; }
  void SetAnimationPaused(bool abX) { mbAnimationPaused = abX; }
  bool GetAnimationPaused() const { return mbAnimationPaused; }
  // One animation step; the GUI module runs it every update under its lock.
  void UpdateAnimation(float afTimeStep);
  int GetCurrentFrame() const { return mlCurrentFrame; }
  int GetPreviousFrame() const { return mlPreviousFrame; }

  // ---- Drawing (the set) ----
  // Brings the atlas pages and texture coordinates up to date; call each time before the quad is read.
  void RefreshImages();
  // The frame of an animated texture to show; 0 for elements animated through the image buffer.
  int GetTextureFrame() const;
  void SetFrameBlending(bool abX) { mbFrameBlending = abX; }
  bool GetFrameBlending() const { return mbFrameBlending; }
  // Writes the previous and current frame and returns the current frame's weight, 1 - fract(time).
  float GetFrameBlendState(int& alPrevFrame, int& alCurrentFrame) const;

 private:
  void SetDefaultUVs();
  void FlipUvY();
  void CopyImageUVs(cFrameSubImage* apImage);

  cVector2f mvImageSize = cVector2f(0, 0);
  cGui* mpGui;
  tVertexVec mvVertices;
  cVector3f mvOffset = cVector3f(0, 0, 0);
  cVector2f mvActiveSize = cVector2f(0, 0);
  iGuiMaterial* mpMaterial = nullptr;
  std::array<iTexture*, kGuiGfxLayerNum> mvTextures{};
  std::array<cFrameSubImage*, kGuiGfxLayerNum> mvImages{};
  bool mbAutoDestroyTexture = true;
  std::vector<cFrameSubImage*> mvImageBuffer;
  std::vector<cGuiGfxAnimation*> mvAnimations;
  int mlCurrentAnimation = 0;
  float mfAnimationTime = 0;
  int mlCurrentFrame = 0;
  bool mbForward = true;
  bool mbAnimationPaused = false;
  bool mbFrameBlending = false;
  int mlPreviousFrame = 0;
  bool mbFlipUvYAxis = false;
  int mlLastImageUVVersion = -1;
  int mlLayerNum = 0;
  cResources* mpResources = nullptr;
};

}  // namespace vyke
