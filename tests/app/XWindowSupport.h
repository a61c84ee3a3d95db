#pragma once

// The running program's window as the X server sees it: found by the child's process id, read
// back as pixels, its title, and driven with synthetic mouse and key events (XTest), as a user
// at the display would.

#include <sys/types.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) would clash with headers included after them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vyke::test {

struct cRgb {
  float r, g, b;
};

inline bool Near(const cRgb& a, const cRgb& b, float afTol) {
  return std::fabs(a.r - b.r) <= afTol && std::fabs(a.g - b.g) <= afTol && std::fabs(a.b - b.b) <= afTol;
}

// The window walk of FindWindowOf, below.
inline Window FindWindowInTree(Display* apDisplay, Window aWindow, pid_t alPid) {
  const Atom pidAtom = XInternAtom(apDisplay, "_NET_WM_PID", True);
  if (pidAtom != None) {
    Atom type = None;
    int lFormat = 0;
    unsigned long lItems = 0, lAfter = 0;
    unsigned char* pData = nullptr;
    if (XGetWindowProperty(apDisplay, aWindow, pidAtom, 0, 1, False, XA_CARDINAL, &type, &lFormat, &lItems, &lAfter,
                           &pData) == Success &&
        pData != nullptr) {
      const bool bOurs = lItems == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(pData)) == alPid;
      XFree(pData);
      if (bOurs) return aWindow;
    }
  }
  Window root = 0, parent = 0;
  Window* pChildren = nullptr;
  unsigned int lCount = 0;
  Window found = 0;
  if (XQueryTree(apDisplay, aWindow, &root, &parent, &pChildren, &lCount) != 0) {
    for (unsigned int i = 0; i < lCount && found == 0; ++i) found = FindWindowInTree(apDisplay, pChildren[i], alPid);
    if (pChildren) XFree(pChildren);
  }
  return found;
}

// The top-level window whose _NET_WM_PID is the process, or 0. A starting program makes and
// drops windows of its own while the tree is walked; asking after one that went is an X error,
// which Xlib's default handler would end the test process with, so the walk skips it instead.
inline Window FindWindowOf(Display* apDisplay, Window aWindow, pid_t alPid) {
  XSync(apDisplay, False);
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window found = FindWindowInTree(apDisplay, aWindow, alPid);
  XSync(apDisplay, False);
  XSetErrorHandler(previous);
  return found;
}

// The window's pixels as the X server holds them.
class cWindowImage {
 public:
  cWindowImage(Display* apDisplay, Window aWindow, int alWidth, int alHeight)
      : mpImage(XGetImage(apDisplay, aWindow, 0, 0, static_cast<unsigned>(alWidth), static_cast<unsigned>(alHeight),
                          AllPlanes, ZPixmap)) {}
  ~cWindowImage() {
    if (mpImage) XDestroyImage(mpImage);
  }
  cWindowImage(const cWindowImage&) = delete;
  cWindowImage& operator=(const cWindowImage&) = delete;

  bool Valid() const { return mpImage != nullptr; }
  cRgb At(int alX, int alY) const {
    const unsigned long lPixel = XGetPixel(mpImage, alX, alY);
    auto Channel = [lPixel](unsigned long alMask) {
      int lShift = 0;
      while (alMask && !(alMask & 1)) {
        alMask >>= 1;
        ++lShift;
      }
      return static_cast<float>((lPixel >> lShift) & alMask) / static_cast<float>(alMask ? alMask : 1);
    };
    return {Channel(mpImage->red_mask), Channel(mpImage->green_mask), Channel(mpImage->blue_mask)};
  }

 private:
  XImage* mpImage;
};

// The window's title (_NET_WM_NAME, else WM_NAME); empty when it has none.
inline std::string WindowTitle(Display* apDisplay, Window aWindow) {
  const Atom utf8 = XInternAtom(apDisplay, "UTF8_STRING", False);
  const Atom netName = XInternAtom(apDisplay, "_NET_WM_NAME", False);
  Atom type = None;
  int lFormat = 0;
  unsigned long lItems = 0, lAfter = 0;
  unsigned char* pData = nullptr;
  std::string sTitle;
  if (XGetWindowProperty(apDisplay, aWindow, netName, 0, 1024, False, utf8, &type, &lFormat, &lItems, &lAfter,
                         &pData) == Success &&
      pData != nullptr) {
    sTitle.assign(reinterpret_cast<char*>(pData), lItems);
    XFree(pData);
  }
  if (!sTitle.empty()) return sTitle;
  char* pName = nullptr;
  if (XFetchName(apDisplay, aWindow, &pName) != 0 && pName != nullptr) {
    sTitle = pName;
    XFree(pName);
  }
  return sTitle;
}

// Synthetic input at window coordinates, through the server as real devices would send it.
class cXInput {
 public:
  cXInput(Display* apDisplay, Window aWindow) : mpDisplay(apDisplay), mWindow(aWindow) {}

  void MoveTo(int alX, int alY) {
    Window child = 0;
    int lRootX = 0, lRootY = 0;
    XTranslateCoordinates(mpDisplay, mWindow, DefaultRootWindow(mpDisplay), alX, alY, &lRootX, &lRootY, &child);
    XTestFakeMotionEvent(mpDisplay, DefaultScreen(mpDisplay), lRootX, lRootY, CurrentTime);
    Flush();
  }
  // The program reads the buttons' state once a frame, so each state is held for a few frames.
  void Button(unsigned alButton, bool abDown) {
    XTestFakeButtonEvent(mpDisplay, alButton, abDown ? True : False, CurrentTime);
    Flush(kHoldMs);
  }
  void Click(int alX, int alY) {
    MoveTo(alX, alY);
    Button(1, true);
    Button(1, false);
  }
  // Two clicks whose presses lie the time given apart in real time: the program times a double
  // click by the presses' own event times, however many of its frames lie between them.
  void DoubleClick(int alX, int alY, int alPressGapMs = 100) {
    MoveTo(alX, alY);
    for (int i = 0; i < 2; ++i) {
      const auto pressed = std::chrono::steady_clock::now();
      XTestFakeButtonEvent(mpDisplay, 1, True, CurrentTime);
      Flush();
      XTestFakeButtonEvent(mpDisplay, 1, False, CurrentTime);
      XSync(mpDisplay, False);
      if (i == 0) std::this_thread::sleep_until(pressed + std::chrono::milliseconds(alPressGapMs));
    }
    Flush(kHoldMs);
  }
  // Presses the left button at the start, moves there in steps, releases at the end.
  void Drag(int alX0, int alY0, int alX1, int alY1, int alSteps = 10) {
    MoveTo(alX0, alY0);
    Button(1, true);
    for (int i = 1; i <= alSteps; ++i) {
      MoveTo(alX0 + (alX1 - alX0) * i / alSteps, alY0 + (alY1 - alY0) * i / alSteps);
    }
    Button(1, false);
  }
  void Key(KeySym aKey, bool abDown) {
    const KeyCode lCode = XKeysymToKeycode(mpDisplay, aKey);
    XTestFakeKeyEvent(mpDisplay, lCode, abDown ? True : False, CurrentTime);
    Flush();
  }
  // The key, with Control held when asked.
  void Press(KeySym aKey, bool abCtrl = false) {
    if (abCtrl) Key(XK_Control_L, true);
    Key(aKey, true);
    Key(aKey, false);
    if (abCtrl) Key(XK_Control_L, false);
  }
  // Printable ASCII only; upper case and the shifted signs go with Shift.
  void Type(const std::string& asText) {
    for (char c : asText) {
      const bool bShift = (c >= 'A' && c <= 'Z') || std::string("_:~!@#$%^&*()+{}|\"<>?").find(c) != std::string::npos;
      KeySym key = NoSymbol;
      switch (c) {
        case '/': key = XK_slash; break;
        case '.': key = XK_period; break;
        case '_': key = XK_underscore; break;
        case '-': key = XK_minus; break;
        case ' ': key = XK_space; break;
        default: {
          const char sName[2] = {c, 0};
          key = XStringToKeysym(sName);
        }
      }
      if (bShift) Key(XK_Shift_L, true);
      Key(key, true);
      Key(key, false);
      if (bShift) Key(XK_Shift_L, false);
    }
  }

 private:
  static constexpr int kEventMs = 20, kHoldMs = 300;

  void Flush(int alMs = kEventMs) {
    XSync(mpDisplay, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(alMs));
  }

  Display* mpDisplay;
  Window mWindow;
};

}  // namespace vyke::test
