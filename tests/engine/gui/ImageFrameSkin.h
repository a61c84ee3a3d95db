#pragma once

// A copy of the filled-rectangle test skin in which chosen elements are drawn from a small white
// image tinted by their colour. Filled rectangles have no image size, so the borders and corners
// of the plain test skin take no room; drawn from the image they show, each as wide (or high) as
// the image and in the element's own colour.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSkin.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {

// An uncompressed 32-bit image of alSize x alSize white pixels.
inline std::string WhiteImage(int alSize) {
  std::string sData(18, '\0');
  sData[2] = 2;  // true colour, uncompressed
  sData[12] = static_cast<char>(alSize);
  sData[14] = static_cast<char>(alSize);
  sData[16] = 32;
  sData[17] = 8;  // alpha bits
  sData.append(static_cast<size_t>(alSize * alSize * 4), static_cast<char>(0xff));
  return sData;
}

// Loads the test skin with every element whose type is listed drawn from a 2 x 2 white image,
// and each listed attribute given the value. The files live in the folder, which must outlive
// the skin's use.
inline cGuiSkin* CreateImageFrameSkin(
    cGui* apGui, cResources* apResources, cTempFolder& aFolder, std::initializer_list<const char*> alstTypes,
    std::initializer_list<std::pair<const char*, const char*>> alstAttributes = {}) {
  // Names no earlier test of the run has used, as the resources remember where a name was found.
  static int lCount = 0;
  const std::string sId = std::to_string(++lCount);
  const std::string sImage = "gui_test_white_" + sId + ".tga";
  const std::string sSkin = "gui_test_rects_image_frame_" + sId + ".skin";

  std::ifstream file(std::string(VYKE_TEST_BIN_DIR) + "/../bin/core/gui/gui_test_rects.skin");
  std::stringstream text;
  text << file.rdbuf();
  std::string sOut;
  std::string sLine;
  int lReplaced = 0;
  while (std::getline(text, sLine)) {
    for (const char* sType : alstTypes) {
      if (sLine.find(std::string("type=\"") + sType + "\"") == std::string::npos) continue;
      const size_t lFile = sLine.find("file=\"\"");
      if (lFile == std::string::npos) continue;
      sLine.replace(lFile, 7, "file=\"" + sImage + "\"");
      ++lReplaced;
    }
    for (const auto& attribute : alstAttributes) {
      const std::string sKey = std::string("type=\"") + attribute.first + "\" value=\"";
      const size_t lKey = sLine.find(sKey);
      if (lKey == std::string::npos) continue;
      const size_t lStart = lKey + sKey.size();
      sLine.replace(lStart, sLine.find('"', lStart) - lStart, attribute.second);
      ++lReplaced;
    }
    sOut += sLine + "\n";
  }
  EXPECT_EQ(lReplaced, static_cast<int>(alstTypes.size() + alstAttributes.size()))
      << "an element type or attribute is not in the test skin";
  aFolder.Write(sImage, WhiteImage(2));
  aFolder.Write(sSkin, sOut);
  apResources->AddResourceDir(aFolder.Path(), false);
  return apGui->CreateSkin(sSkin);
}

}  // namespace vyke::test
