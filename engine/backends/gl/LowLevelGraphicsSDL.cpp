/*
 * Runs the SDL window, the OpenGL contexts and the display settings of the graphics device, and
 * makes the back end's GL objects. Init follows a fixed order of video driver, GL attributes,
 * window, context 0 and then GLEW, because each step relies on the ones before it; GetCaps and the
 * GL objects depend on its result. The display setters change the window together with the fields
 * that record size, mode and refresh rate, and a change of display mode may finish some frames
 * later in SwapBuffers. InitDefaultObjects and DestroyDefaultObjects frame the life of the null
 * program and the white texture.
 */
#include "engine/backends/gl/LowLevelGraphicsSDL.h"

#include <GL/glew.h>
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/backends/gl/BufferObjectGL.h"
#include "engine/backends/gl/DepthStencilBufferGL.h"
#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/GLSLProgram.h"
#include "engine/backends/gl/GLSLShader.h"
#include "engine/backends/gl/GLSLShaderParser.h"
#include "engine/backends/gl/OcclusionQueryOGL.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/backends/gl/VideoMemoryGLX.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Limits the reads in ClearErrors, so a driver that reports errors without end leads to a fatal
// message instead of a hang.
constexpr int kMaxClearErrorReads = 49999;

// A name the driver doesn't know leaves lValue at 0 and queues a GL error. Callers that check
// glGetError afterwards must allow for that.
int GetGLInteger(GLenum aName) {
  GLint lValue = 0;
  glGetIntegerv(aName, &lValue);
  return lValue;
}

// glGetString returns null on failure, for instance without a current context. The empty string
// keeps null out of the log formats and string concatenation that use the result.
const char* GetGLString(GLenum aName) {
  const GLubyte* pStr = glGetString(aName);
  return pStr ? reinterpret_cast<const char*>(pStr) : "";
}

// GL drivers allocate and free scratch memory on every draw (a software driver once per instance
// of an instanced draw). At the heap's top each free gives the pages back to the system and the
// next draw faults them in again, which took a third of a frame of many instances. Freed memory
// up to kKeptHeapBytes stays with the process, and the heap grows in steps of kHeapGrowthBytes.
constexpr int kKeptHeapBytes = 128 * 1024 * 1024;
constexpr int kHeapGrowthBytes = 16 * 1024 * 1024;

// These settings hold for the whole process. mallopt returns 1 on success, and a failure costs
// only speed, so it is a warning and start-up goes on. Without glibc the function does nothing.
void KeepFreedHeapForDraws() {
#if defined(__GLIBC__)
  if (mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes) != 1 || mallopt(M_TOP_PAD, kHeapGrowthBytes) != 1)
    Warning("Could not set the heap's trim threshold; draws may fault pages in every frame\n");
#endif
}

// SDL's RGB888 is a 32-bit pixel with an unused byte, unlike the three-byte RGB24, so 32 and any
// unlisted depth end up there.
Uint32 GetPixelFormatFromBpp(int alBpp) {
  switch (alBpp) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 15: return SDL_PIXELFORMAT_RGB555;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_RGB24;
    default: return SDL_PIXELFORMAT_RGB888;
  }
}

}  // namespace

cLowLevelGraphicsSDL::cLowLevelGraphicsSDL() = default;

// Contexts are deleted before the window they were made for. Slots in mvGLContexts can be null,
// because CreateThreadContext leaves gaps when ids are not created in sequence.
cLowLevelGraphicsSDL::~cLowLevelGraphicsSDL() {
  // The draw buffers hold GL objects, so they go while the context still exists.
  DestroyDrawBuffers();
  if (mbInitialized) {
    for (void* pContext : mvGLContexts)
      if (pContext) SDL_GL_DeleteContext(pContext);
    if (mpCursorArrow) SDL_FreeCursor(mpCursorArrow);
    if (mpCursorIBeam) SDL_FreeCursor(mpCursorIBeam);
    SDL_DestroyWindow(mpWindow);
  }
  mvGLContexts.clear();
}

bool cLowLevelGraphicsSDL::Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, eDisplayMode aDisplayMode,
                                int alMultisampling, int alVideoDriverIdx, const tString& asWindowCaption,
                                const cVector2l& avWindowPos) {
  KeepFreedHeapForDraws();
  mvScreenSize = cVector2l(alWidth, alHeight);
  mlBpp = alBpp;
  mlRefreshRate = alRefreshRate;
  mDisplayMode = aDisplayMode;
  mlMultisampling = alMultisampling;
  mVsyncMode = eVSyncMode_On;
  mlResizeCountdown = 0;

  Log(" Available drivers:\n");
  // Stays null when alVideoDriverIdx matches no listed driver, for example -1, and SDL_VideoInit
  // then chooses a driver itself.
  const char* pDriverName = nullptr;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* pName = SDL_GetVideoDriver(i);
    Log("  (%d) - '%s'\n", i, pName ? pName : "");
    if (i == alVideoDriverIdx) pDriverName = pName;
  }

  if (SDL_VideoInit(pDriverName) != 0) {
    // Why, in the log only: the fatal line is what the user is shown.
    Log(" Video failed to start: %s\n", SDL_GetError());
    FatalError("Could not initialize video!\n");
    return false;
  }

  // SDL uses these attributes when it creates the window and its context, so they must be set
  // before SDL_CreateWindow; later changes don't affect an existing window.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);

  // A refused multisampling attribute is only logged, and start-up carries on.
  if (mlMultisampling > 0) {
    if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1) != 0) {
      Error(eLogLabel_Graphics, "Multisample buffers not supported!\n");
    } else if (SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, mlMultisampling) != 0) {
      Error(eLogLabel_Graphics, "Couldn't set multisampling samples to %d\n", mlMultisampling);
    }
  }

  Uint32 lFlags = SDL_WINDOW_OPENGL;
  if (mDisplayMode == eDisplayMode_Fullscreen)
    lFlags |= SDL_WINDOW_FULLSCREEN;
  else if (mDisplayMode == eDisplayMode_Borderless)
    lFlags |= SDL_WINDOW_BORDERLESS;
  else if (mDisplayMode == eDisplayMode_MaximizedWindow)
    lFlags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED;

  SDL_DisplayMode desktopMode;
  SDL_zero(desktopMode);
  SDL_GetCurrentDisplayMode(0, &desktopMode);
  // One negative component is enough to replace both: a request for -1 x 720 on a 1920 x 1080
  // desktop gives 1920 x 1080.
  if (mvScreenSize.x < 0 || mvScreenSize.y < 0) mvScreenSize = cVector2l(desktopMode.w, desktopMode.h);
  // A maximised window gets the desktop's usable area whether or not a window manager applies
  // the maximised flag (none may run, and one that does resizes the window only after the size
  // below is read back and fixed).
  SDL_Rect usable;
  if (mDisplayMode == eDisplayMode_MaximizedWindow && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
      usable.h > 0) {
    mvScreenSize = cVector2l(usable.w, usable.h);
  }
  int lDesktopRate = desktopMode.refresh_rate;
  // A rate of 0 asks for the desktop's own. The two rates are then equal, which also skips the
  // SetRefreshRate step further down.
  if (mlRefreshRate == 0) mlRefreshRate = lDesktopRate;

  Log(" Creating window: (%d,%d) %d x %d - %d bpp flags: %d\n", avWindowPos.x, avWindowPos.y, mvScreenSize.x,
      mvScreenSize.y, mlBpp, static_cast<int>(lFlags));

  // Outside fullscreen both coordinates must be negative to centre the window. A position such as
  // (-1200, 100) is used as given, since a monitor to the left of the main one has negative x.
  bool bCentered = mDisplayMode == eDisplayMode_Fullscreen || (avWindowPos.x < 0 && avWindowPos.y < 0);
  int lPosX = bCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : avWindowPos.x;
  int lPosY = bCentered ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : avWindowPos.y;
  mpWindow = SDL_CreateWindow(asWindowCaption.c_str(), lPosX, lPosY, mvScreenSize.x, mvScreenSize.y, lFlags);
  if (mpWindow == nullptr) {
    FatalError("Could not create window!\n");
    return false;
  }

  // The window may not get the size it asked for, so the real one is read back, and mvScreenSize
  // follows it. Fullscreen keeps the requested size.
  if (mDisplayMode != eDisplayMode_Fullscreen) {
    SDL_GetWindowSize(mpWindow, &mvScreenSize.x, &mvScreenSize.y);
    if (mDisplayMode == eDisplayMode_MaximizedWindow) {
      // Equal minimum and maximum sizes pin the window, which was created resizable so that it
      // could be maximised.
      SDL_SetWindowMinimumSize(mpWindow, mvScreenSize.x, mvScreenSize.y);
      SDL_SetWindowMaximumSize(mpWindow, mvScreenSize.x, mvScreenSize.y);
    }
  }

  // No window icon is set: the program carries no icon resource on this platform, so the window
  // keeps the one the window manager gives it.
  Log(" Setting display mode: %d x %d - %d bpp %d hz\n", mvScreenSize.x, mvScreenSize.y, mlBpp, alRefreshRate);
  SDL_DisplayMode windowMode;
  SDL_zero(windowMode);
  windowMode.format = GetPixelFormatFromBpp(mlBpp);
  // With zero width and height SDL falls back on the window's own size. The mode takes effect only
  // while the window is fullscreen.
  windowMode.w = 0;
  windowMode.h = 0;
  windowMode.refresh_rate = mlRefreshRate;
  if (SDL_SetWindowDisplayMode(mpWindow, &windowMode) != 0) {
    FatalError("Could not initialize display mode!\n");
    return false;
  }

  SDL_ShowWindow(mpWindow);

  // SetRefreshRate returns at once when the rate equals mlRefreshRate, so the field is cleared
  // first. With 144 wanted on a 60 Hz desktop, the call compares 144 with 0 and goes ahead;
  // comparing 144 with 144 would do nothing.
  if (mlRefreshRate != lDesktopRate) {
    int lWanted = mlRefreshRate;
    mlRefreshRate = 0;
    SetRefreshRate(lWanted);
  }

  // GLEW looks up its entry points through the current context, so this has to come before
  // glewInit. SDL makes a newly created context current.
  CreateThreadContext(0);

  Log(" Init Glew...");
  // Makes GLEW load every entry point it can find, even for extensions the driver doesn't list. It
  // is read inside glewInit and must be set before it.
  glewExperimental = GL_TRUE;
  if (glewInit() != GLEW_OK) {
    FatalError(" Couldn't init glew!\n");
    return false;
  }
  Log("OK\n");
  // GLEW's probing may leave an error behind.
  while (glGetError() != GL_NO_ERROR) {
  }

  ShowCursor(false);

  // Start-up resets brightness to 1, so a value passed to SetBrightness before Init is not kept.
  mfBrightness = 1.0f;
  SDL_SetWindowBrightness(mpWindow, mfBrightness);

  Log(" Setting up OpenGL\n");
  SetupGL();
  LogCapabilities();

  SDL_GL_SwapWindow(mpWindow);

  mbInitialized = true;
  SDL_SetWindowGrab(mpWindow, SDL_FALSE);
  SDL_SetRelativeMouseMode(SDL_FALSE);
  return true;
}

// Depends on GetCaps and on GL strings, so it can run only once glewInit has succeeded and a
// context is current.
void cLowLevelGraphicsSDL::LogCapabilities() {
  Log("  Vendor: %s\n", GetGLString(GL_VENDOR));
  Log("  Renderer: %s\n", GetGLString(GL_RENDERER));
  Log("  Version: %s\n", GetGLString(GL_VERSION));
  Log("  Max texture image units: %d\n", GetCaps(eGraphicCaps_MaxTextureImageUnits));
  Log("  Max texture coord units: %d\n", GetCaps(eGraphicCaps_MaxTextureCoordUnits));
  Log("  Max texture buffer size: %d\n", GetCaps(eGraphicCaps_MaxTextureBufferSize));
  Log("  Max texture array slices: %d\n", GetCaps(eGraphicCaps_MaxTextureArraySlices));
  Log("  Max user clip planes: %d\n", GetCaps(eGraphicCaps_MaxUserClipPlanes));
  Log("  Two sided stencil: %d\n", GetCaps(eGraphicCaps_TwoSideStencil));
  Log("  Vertex Buffer Object: %d\n", GetCaps(eGraphicCaps_VertexBufferObject));
  Log("  Anisotropic filtering: %d\n", GetCaps(eGraphicCaps_AnisotropicFiltering));
  if (GetCaps(eGraphicCaps_AnisotropicFiltering))
    Log("  Max Anisotropic degree: %d\n", GetCaps(eGraphicCaps_MaxAnisotropicFiltering));
  Log("  Multisampling: %d\n", GetCaps(eGraphicCaps_Multisampling));
  Log("  Texture compression: %d\n", GetCaps(eGraphicCaps_TextureCompression));
  Log("  Texture compression S3TC: %d\n", GetCaps(eGraphicCaps_TextureCompression_DXTC));
  Log("  Texture compression 3DC: %d\n", GetCaps(eGraphicCaps_TextureCompression_3DC));
  Log("  Texture sRGB: %d\n", GetCaps(eGraphicCaps_TextureSRGB));
  Log("  Geometry Instancing: %d\n", GetCaps(eGraphicCaps_GeometryInstancing));
  Log("  Auto generate MipMaps: %d\n", GetCaps(eGraphicCaps_AutoGenerateMipMaps));
  Log("  Render to texture: %d\n", GetCaps(eGraphicCaps_RenderToTexture));
  Log("  Max draw buffers: %d\n", GetCaps(eGraphicCaps_MaxDrawBuffers));
  Log("  Max color render targets: %d\n", GetCaps(eGraphicCaps_MaxColorRenderTargets));
  Log("  Packed depth-stencil: %d\n", GetCaps(eGraphicCaps_PackedDepthStencil));
  Log("  Texture float: %d\n", GetCaps(eGraphicCaps_TextureFloat));
  Log("  GLSL Version: %s\n", GetGLString(GL_SHADING_LANGUAGE_VERSION));
  Log("  ShaderModel 2: %d\n", GetCaps(eGraphicCaps_ShaderModel_2));
  Log("  ShaderModel 3: %d\n", GetCaps(eGraphicCaps_ShaderModel_3));
  Log("  ShaderModel 4: %d\n", GetCaps(eGraphicCaps_ShaderModel_4));
  Log("  Max vertex uniforms: %d\n", GetCaps(eGraphicCaps_MaxShaderUniform_Vertex));
  Log("  Max fragment uniforms: %d\n", GetCaps(eGraphicCaps_MaxShaderUniform_Fragment));
  Log("  OGL ATIFragmentShader: %d\n", GetCaps(eGraphicCaps_OGL_ATIFragmentShader));
  Log("  Tesselation: %d\n", GetCaps(eGraphicCaps_Tessellation));
  Log("  MultiBindTex: %d\n", GetCaps(eGraphicCaps_MultiBindTextures));
}

// GLEW_VERSION flags are true for that version and any later one, so most features count as
// present through either the core version or an extension. glewInit fills in the flags, and the
// numeric limits are read from the current context on every call. Unknown capabilities give 0.
int cLowLevelGraphicsSDL::GetCaps(eGraphicCaps aType) {
  auto flag = [](bool abX) { return abX ? 1 : 0; };
  switch (aType) {
    case eGraphicCaps_TextureTargetRectangle: return 1;
    case eGraphicCaps_VertexBufferObject: return flag(GLEW_VERSION_1_5 || GLEW_ARB_vertex_buffer_object);
    case eGraphicCaps_TwoSideStencil:
      return flag(GLEW_VERSION_2_0 || GLEW_EXT_stencil_two_side || GLEW_ATI_separate_stencil);
    case eGraphicCaps_MaxTextureImageUnits: return GetGLInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    case eGraphicCaps_MaxTextureCoordUnits: return GetGLInteger(GL_MAX_TEXTURE_COORDS);
    case eGraphicCaps_MaxUserClipPlanes: return GetGLInteger(GL_MAX_CLIP_PLANES);
    case eGraphicCaps_MaxTextureBufferSize: return GetGLInteger(GL_MAX_TEXTURE_BUFFER_SIZE);
    case eGraphicCaps_MaxTextureArraySlices: return GetGLInteger(GL_MAX_ARRAY_TEXTURE_LAYERS);
    case eGraphicCaps_AnisotropicFiltering: return flag(GLEW_EXT_texture_filter_anisotropic);
    case eGraphicCaps_MaxAnisotropicFiltering: {
      // The limit may be queried only when the extension exists; otherwise GL raises an error for
      // an unknown name.
      if (!GLEW_EXT_texture_filter_anisotropic) return 0;
      GLfloat fMax = 0;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fMax);
      return static_cast<int>(fMax);
    }
    case eGraphicCaps_Multisampling: return flag(GLEW_VERSION_1_3 || GLEW_ARB_multisample);
    case eGraphicCaps_TextureCompression: return flag(GLEW_VERSION_1_3 || GLEW_ARB_texture_compression);
    case eGraphicCaps_TextureCompression_DXTC: return flag(GLEW_EXT_texture_compression_s3tc);
    case eGraphicCaps_TextureCompression_3DC: return flag(GLEW_EXT_texture_compression_latc);
    case eGraphicCaps_TextureSRGB:
      // Without GL 3.0 both extensions are needed: one covers textures stored as sRGB, the other
      // sRGB conversion when writing to a framebuffer.
      return flag(GLEW_VERSION_3_0 || (GLEW_EXT_texture_sRGB && GLEW_EXT_framebuffer_sRGB));
    case eGraphicCaps_GeometryInstancing: return flag(GLEW_VERSION_3_1 || GLEW_EXT_draw_instanced);
    case eGraphicCaps_AutoGenerateMipMaps: return flag(GLEW_VERSION_1_4 || GLEW_SGIS_generate_mipmap);
    case eGraphicCaps_RenderToTexture: return flag(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object);
    case eGraphicCaps_MaxDrawBuffers: return GetGLInteger(GL_MAX_DRAW_BUFFERS);
    case eGraphicCaps_PackedDepthStencil: return flag(GLEW_VERSION_3_0 || GLEW_EXT_packed_depth_stencil);
    case eGraphicCaps_TextureFloat: return flag(GLEW_VERSION_3_0 || GLEW_ARB_texture_float);
    case eGraphicCaps_PolygonOffset: return 1;
    case eGraphicCaps_ShaderModel_2:
      return flag(GLEW_VERSION_2_0 || GLEW_ARB_fragment_program || GLEW_ARB_fragment_shader);
    case eGraphicCaps_ShaderModel_3: return 1;
    case eGraphicCaps_ShaderModel_4: return flag(GLEW_VERSION_4_0 || GLEW_EXT_gpu_shader4);
    // GL counts single components here, not four-component vectors: a result of 4096 has room for
    // 1024 vec4 uniforms.
    case eGraphicCaps_MaxShaderUniform_Vertex: return GetGLInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    case eGraphicCaps_MaxShaderUniform_Fragment: return GetGLInteger(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS);
    case eGraphicCaps_OGL_ATIFragmentShader: return flag(GLEW_ATI_fragment_shader);
    case eGraphicCaps_MaxColorRenderTargets: return GetGLInteger(GL_MAX_COLOR_ATTACHMENTS);
    case eGraphicCaps_Tessellation: return flag(GLEW_VERSION_4_0);
    case eGraphicCaps_MultiBindTextures: return flag(GLEW_VERSION_4_4 || GLEW_ARB_multi_bind);
    default: return 0;
  }
}

void cLowLevelGraphicsSDL::ShowCursor(bool abX) { SDL_ShowCursor(abX ? SDL_ENABLE : SDL_DISABLE); }

// Only 1 selects the I-beam; every other value gives the arrow. pCursor refers to the member
// itself, so the new cursor is stored there. If creation fails the member stays null, the visible
// cursor is kept and the next call tries again.
void cLowLevelGraphicsSDL::SetCursorType(int alType) {
  // System cursors are made once and kept until the device goes.
  SDL_Cursor*& pCursor = alType == 1 ? mpCursorIBeam : mpCursorArrow;
  if (pCursor == nullptr)
    pCursor = SDL_CreateSystemCursor(alType == 1 ? SDL_SYSTEM_CURSOR_IBEAM : SDL_SYSTEM_CURSOR_ARROW);
  if (pCursor) SDL_SetCursor(pCursor);
}

void cLowLevelGraphicsSDL::SetScreenSize(const cVector2l& avSize) {
  cVector2l vSize = avSize;
  if (vSize.x < 0 || vSize.y < 0) {
    SDL_DisplayMode desktopMode;
    SDL_zero(desktopMode);
    // Asks for the desktop mode rather than the current one, which in fullscreen can be the mode
    // this program has set.
    SDL_GetDesktopDisplayMode(0, &desktopMode);
    vSize = cVector2l(desktopMode.w, desktopMode.h);
  }
  if (mpWindow == nullptr) return;

  SDL_SetWindowSize(mpWindow, vSize.x, vSize.y);
  // Leaving fullscreen and entering it again makes SDL switch the display to the new size, which
  // resizing alone does not ensure. Outside fullscreen the size is read back, since the window
  // manager may have adjusted it.
  if (mDisplayMode == eDisplayMode_Fullscreen) {
    SDL_SetWindowFullscreen(mpWindow, 0);
    SDL_SetWindowFullscreen(mpWindow, SDL_WINDOW_FULLSCREEN);
    mvScreenSize = vSize;
  } else {
    SDL_GetWindowSize(mpWindow, &mvScreenSize.x, &mvScreenSize.y);
  }

  // The scissor rectangle was set for the old size and could cut off part of the new screen, so it
  // is reset to the full screen and switched off.
  mvScissorPos = cVector2l(0, 0);
  mvScissorSize = mvScreenSize;
  mbScissorActive = false;
  glDisable(GL_SCISSOR_TEST);
  ApplyScissorRect();

  if (mDisplayMode == eDisplayMode_Borderless)
    SDL_SetWindowPosition(mpWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void cLowLevelGraphicsSDL::MaximizeWindow() {
  if (mpWindow) SDL_MaximizeWindow(mpWindow);
}

cVector2f cLowLevelGraphicsSDL::GetScreenSizeFloat() {
  return cVector2f(static_cast<float>(mvScreenSize.x), static_cast<float>(mvScreenSize.y));
}

// Interval -1 waits for the vertical retrace but swaps at once if a frame is late. mVsyncMode
// holds the mode asked for, even if the driver refuses it, and the interval applies to the context
// current on this thread.
void cLowLevelGraphicsSDL::SetVsyncMode(eVSyncMode aMode) {
  mVsyncMode = aMode;
  switch (aMode) {
    case eVSyncMode_Off: SDL_GL_SetSwapInterval(0); break;
    case eVSyncMode_On: SDL_GL_SetSwapInterval(1); break;
    case eVSyncMode_Adaptive: SDL_GL_SetSwapInterval(-1); break;
    default: break;
  }
}

// mlRefreshRate changes only after SDL has accepted the new mode, so a failure on the way leaves
// the old value in place and the same rate can be tried again.
void cLowLevelGraphicsSDL::SetRefreshRate(int alRate) {
  if (alRate == mlRefreshRate || mpWindow == nullptr) return;
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(mpWindow, &mode) != 0) return;
  mode.refresh_rate = alRate;
  if (SDL_SetWindowDisplayMode(mpWindow, &mode) != 0) return;
  mlRefreshRate = alRate;
  if (mDisplayMode == eDisplayMode_Fullscreen) {
    // A fullscreen window is minimised and restored so that SDL applies the display mode again
    // with the new rate.
    SDL_MinimizeWindow(mpWindow);
    SDL_SetWindowSize(mpWindow, mvScreenSize.x, mvScreenSize.y);
    SDL_RestoreWindow(mpWindow);
  }
}

void cLowLevelGraphicsSDL::SetDisplayMode(eDisplayMode aMode) {
  if (aMode == mDisplayMode || mpWindow == nullptr) return;
  bool bWasFullscreen = mDisplayMode == eDisplayMode_Fullscreen;
  if (aMode == eDisplayMode_Fullscreen) {
    // Restores the border that Borderless removed before the window goes fullscreen. This branch
    // returns early, so the resize trick at the end is not used for fullscreen.
    SDL_SetWindowBordered(mpWindow, SDL_TRUE);
    SDL_SetWindowFullscreen(mpWindow, SDL_WINDOW_FULLSCREEN);
    mDisplayMode = aMode;
    return;
  }
  if (aMode == eDisplayMode_Windowed) {
    if (bWasFullscreen) SDL_SetWindowFullscreen(mpWindow, 0);
    SDL_SetWindowBordered(mpWindow, SDL_TRUE);
  } else if (aMode == eDisplayMode_Borderless) {
    if (bWasFullscreen) SDL_SetWindowFullscreen(mpWindow, 0);
    SDL_SetWindowBordered(mpWindow, SDL_FALSE);
  }
  // A short-lived smaller size makes window managers redo the frame; SwapBuffers restores it.
  SDL_SetWindowSize(mpWindow, mvScreenSize.x - 8, mvScreenSize.y - 8);
  // Counts buffer swaps: a 1280 x 720 window shrinks to 1272 x 712 and gets its size back on the
  // third swap. mvScreenSize is left alone because SwapBuffers restores from it.
  mlResizeCountdown = 3;
  mDisplayMode = aMode;
}

void cLowLevelGraphicsSDL::SetBrightness(float afBrightness) {
  mfBrightness = afBrightness;
  if (mpWindow) SDL_SetWindowBrightness(mpWindow, afBrightness);
}

// Before the window exists, the stored value stands in for SDL's.
float cLowLevelGraphicsSDL::GetBrightness() { return mpWindow ? SDL_GetWindowBrightness(mpWindow) : mfBrightness; }

void cLowLevelGraphicsSDL::SetWindowCaption(const tString& asName) {
  if (mpWindow) SDL_SetWindowTitle(mpWindow, asName.c_str());
}

void cLowLevelGraphicsSDL::SetWindowPosition(const cVector2l& avPos) {
  if (mpWindow) SDL_SetWindowPosition(mpWindow, avPos.x, avPos.y);
}

// Makes the context for a slot of mvGLContexts, growing the table as needed: id 3 on an empty
// table makes four slots, the first three null. An id in use is refused, since overwriting the
// slot would lose the old context.
void cLowLevelGraphicsSDL::CreateThreadContext(int alContextId) {
  // Ids index the table: a negative one has no slot, so it is refused rather than written outside it.
  if (alContextId < 0) {
    Error(eLogLabel_Graphics, "Failed to create OpenGL thread context with ID %d. It has a negative ID\n",
          alContextId);
    return;
  }
  if (static_cast<int>(mvGLContexts.size()) < alContextId + 1) mvGLContexts.resize(alContextId + 1, nullptr);
  if (mvGLContexts[alContextId]) {
    Error(eLogLabel_Graphics, "Failed to create OpenGL thread context with ID %d. It already exists\n",
          alContextId);
    return;
  }
  // The new context also becomes current on the calling thread, so a thread that makes one for
  // another must switch back with SetCurrentContext. If creation fails the slot stays null,
  // HasContext gives false and the id can be tried again.
  mvGLContexts[alContextId] = SDL_GL_CreateContext(mpWindow);
  if (mvGLContexts[alContextId] == nullptr)
    Error(eLogLabel_Graphics, "Failed to create OpenGL thread context with ID %d: %s\n", alContextId, SDL_GetError());
}

// False for negative ids, for ids past the end of the table and for slots that were never filled.
bool cLowLevelGraphicsSDL::HasContext(int alContextId) const {
  return alContextId >= 0 && alContextId < static_cast<int>(mvGLContexts.size()) && mvGLContexts[alContextId];
}

void cLowLevelGraphicsSDL::SetCurrentContext(int alContextId) {
  // A negative id detaches the calling thread from its context. A context can be current on only
  // one thread at a time, so a thread must let go of it before another can take it.
  if (alContextId < 0) {
    SDL_GL_MakeCurrent(mpWindow, nullptr);
    return;
  }
  if (!HasContext(alContextId)) {
    Error(eLogLabel_Graphics, "Failed to set OpenGL thread context to ID %d. It has not been created\n",
          alContextId);
    return;
  }
  SDL_GL_MakeCurrent(mpWindow, mvGLContexts[alContextId]);
}

// Old errors are cleared first, so the glGetError after the memory query reports on that query
// alone. Video memory that can't be determined shows up as 0 mb.
tString cLowLevelGraphicsSDL::GetGraphicsInfo() {
  ClearErrors();
  // The vendor tests further down are case-sensitive, and must be: \"Corporation\" contains
  // \"ati\" in lower case and would otherwise match \"ATI\".
  tString sVendor = GetGLString(GL_VENDOR);
  int lVideoMemory = 0;
  bool bHaveMemory = false;
  if (GLEW_NVX_gpu_memory_info) {
    // The extension reports kilobytes, so 8388608 becomes 8192 mb.
    lVideoMemory = GetGLInteger(GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX) / 1024;
    bHaveMemory = glGetError() == GL_NO_ERROR;
    if (!bHaveMemory) lVideoMemory = 0;
  }
  // AMD boards answer through the window system's GPU association; on this platform that is GLX.
  if (!bHaveMemory && (sVendor.find("ATI") != tString::npos || sVendor.find("AMD") != tString::npos))
    lVideoMemory = QueryAmdVideoMemoryMb();
  ClearErrors();
  return "Vendor: " + sVendor + ";Renderer: " + GetGLString(GL_RENDERER) + ";Version: " + GetGLString(GL_VERSION) +
         ";GLSL: " + GetGLString(GL_SHADING_LANGUAGE_VERSION) + ";VRAM: " + std::to_string(lVideoMemory) + " mb;";
}

int cLowLevelGraphicsSDL::GetNumDisplays() { return SDL_GetNumVideoDisplays(); }

// GL can hold several errors at once and each glGetError removes one, so reading goes on until
// GL_NO_ERROR. Only when the limit runs out does it reach the fatal message, with the last code
// read.
void cLowLevelGraphicsSDL::ClearErrors() {
  GLenum lError = GL_NO_ERROR;
  for (int i = 0; i < kMaxClearErrorReads; ++i) {
    lError = glGetError();
    if (lError == GL_NO_ERROR) return;
  }
  FatalError("Not possible to clear OpenGL errors, the driver context has crashed (OpenGL error code: %d)\n",
             static_cast<int>(lError));
}

// Sends queued commands to the driver without waiting for them, whereas WaitAndFinishRendering
// blocks until the GPU has completed them.
void cLowLevelGraphicsSDL::FlushRendering() { glFlush(); }

void cLowLevelGraphicsSDL::WaitAndFinishRendering() { glFinish(); }

void cLowLevelGraphicsSDL::SwapBuffers() {
  SDL_GL_SwapWindow(mpWindow);
  // The test for a positive count keeps the counter at 0 between mode changes, so the size is
  // restored once: 3, 2, 1, then 0 on the third swap.
  if (mlResizeCountdown > 0 && --mlResizeCountdown == 0) SetWindowSizeCentered(mvScreenSize);
}

void cLowLevelGraphicsSDL::SetWindowSizeCentered(const cVector2l& avSize) {
  SDL_SetWindowSize(mpWindow, avSize.x, avSize.y);
  SDL_SetWindowPosition(mpWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// ---- Factories ----

iGpuProgram* cLowLevelGraphicsSDL::CreateGpuProgram(const tString& asName) { return new cGLSLProgram(asName, this); }

// Like the other factories here, this returns a plain new object and keeps no record of it, so
// freeing it falls to whoever receives it.
iGpuShader* cLowLevelGraphicsSDL::CreateGpuShader(const tString& asName, eGpuShaderType aType) {
  return new cGLSLShader(asName, aType, this);
}

iGpuShaderParser* cLowLevelGraphicsSDL::CreateGpuShaderParser() { return new cGLSLShaderParser(this); }

iTexture* cLowLevelGraphicsSDL::CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) {
  return new cSDLTexture(asName, aType, aUsage, this);
}

iFrameBuffer* cLowLevelGraphicsSDL::CreateFrameBuffer(const tString& asName) {
  // Callers must expect null when the driver has no framebuffer objects; CreateDepthStencilBuffer
  // follows the same rule.
  if (GetCaps(eGraphicCaps_RenderToTexture) == 0) return nullptr;
  return new cFrameBufferGL(asName, this);
}

iDepthStencilBuffer* cLowLevelGraphicsSDL::CreateDepthStencilBuffer(const cVector2l& avSize, int alDepthBits,
                                                                    int alStencilBits) {
  if (GetCaps(eGraphicCaps_RenderToTexture) == 0) return nullptr;
  return new cDepthStencilBufferGL(avSize, alDepthBits, alStencilBits);
}

iGpuBufferObject* cLowLevelGraphicsSDL::CreateBufferObject(const tString& asName, int alSize, eGpuBufferType aType) {
  return new cBufferObjectGL(this, asName, alSize, aType);
}

iOcclusionQuery* cLowLevelGraphicsSDL::CreateOcclusionQuery() { return new cOcclusionQueryOGL(); }

// ---- Default objects ----

void cLowLevelGraphicsSDL::InitDefaultObjects(cGraphics* apGraphics) {
  CreateDrawBuffers();

  cPrepParserVarContainer vars;
  mpNullProgram =
      apGraphics ? apGraphics->CreateGpuProgramFromShaders("nullProgram", "null_vtx.vksl", "null_frag.vksl", &vars)
                 : nullptr;
  // A null apGraphics ends up here too. Returning now means the white texture is not made, so
  // mpWhiteTexture must not be relied on after this failure.
  if (mpNullProgram == nullptr) {
    FatalError("Failed to compile null shader program\n");
    return;
  }
  mpNullProgram->GetVariableAsId("a_mtxModelViewProjection", 0);
  mpCurrentProgram = mpNullProgram;
  SetCurrentGpuProgram(nullptr);

  mpWhiteTexture = CreateTexture("DefaultTexture_White", eTextureType_2D, eTextureUsage_Normal);
  // 4 x 4 pixels of 4 bytes make the 64 bytes, all 255 for opaque white. Multiplying by this
  // texture leaves a colour unchanged.
  unsigned char vWhite[64];
  for (unsigned char& c : vWhite) c = 255;
  mpWhiteTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite);
}

// Frees GL objects, so the context must still exist. It also works after InitDefaultObjects
// stopped early, as null pointers are skipped. The destructor calls DestroyDrawBuffers again, so
// that method has to tolerate a second call.
void cLowLevelGraphicsSDL::DestroyDefaultObjects(cGraphics* apGraphics) {
  DestroyDrawBuffers();
  delete mpWhiteTexture;
  mpWhiteTexture = nullptr;
  if (mpNullProgram) {
    // Both members let go of the program before it is destroyed, so neither is left pointing at
    // freed memory.
    iGpuProgram* pProgram = mpNullProgram;
    mpNullProgram = nullptr;
    if (mpCurrentProgram == pProgram) mpCurrentProgram = nullptr;
    if (apGraphics) apGraphics->DestroyGpuProgram(pProgram);
  }
}

}  // namespace vyke
