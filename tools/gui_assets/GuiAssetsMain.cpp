// Writes the GUI's skins, their images and the bitmap fonts into the folder given, the runnable
// installation's core/gui folder:
//   vyke_gui_assets <folder> <sans.ttf> <bold.ttf>

#include <cstdio>

#include "engine/system/System.h"
#include "tools/gui_assets/GuiAssets.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vyke_gui_assets <folder> <sans.ttf> <bold.ttf>\n");
    return 2;
  }
  return vyke::cGuiAssets::WriteAll(vyke::cSystem::Utf8ToWide(argv[1]), argv[2], argv[3]) ? 0 : 1;
}
