// The file picker of the built program as the user meets it on the X display: File > Open, up
// to the places, then the first place (Home) is opened by a double click at the desktop's
// interval, never by two clicks further apart, and by Return on the selected row. What the
// picker lists is read from the window: a folder's listing starts with the folder icon of "..",
// the places have no icons.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"
#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

class MapwrightFilePickerWindowTest : public cProgramWindowTest {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_picker_window_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home" / "Documents");
    std::ofstream(mDir / "home" / "Documents" / "notes.txt") << "notes";
    OpenDisplay();
  }
  void TearDown() override { EndProgramAndCleanUp(SIGTERM); }

  static void Pause(int alMs) { std::this_thread::sleep_for(std::chrono::milliseconds(alMs)); }

  // The File menu below the 22 high bar, and the picker as the default skin lays it out centred
  // in the window: its title bar, Up button, and the first row of its list with its icon.
  static constexpr int kFileMenuX = 20, kMenuBarY = 11, kItemX = 52, kOpenY = 50;
  static constexpr int kPickerUpX = 786, kPickerUpY = 332, kPickerFirstRowX = 418, kPickerFirstRowY = 371;
  static constexpr int kPickerTitleX = 600, kPickerTitleY = 272, kPickerIconX = 380;
  static constexpr cRgb kPickerTitle{0.278f, 0.31f, 0.42f}, kFolderIcon{0.85f, 0.70f, 0.30f};

  bool Seen(int alX, int alY, const cRgb& aColor) { return Near(Shot()->At(alX, alY), aColor, 0.06f); }
  bool PickerShown() { return Seen(kPickerTitleX, kPickerTitleY, kPickerTitle); }
  bool FolderListed() { return Seen(kPickerIconX, kPickerFirstRowY, kFolderIcon); }

  // File > Open, then up from the working folder to the places.
  void OpenPickerAtThePlaces() {
    for (int i = 0; i < 3 && !PickerShown(); ++i) {
      mpInput->Click(kFileMenuX, kMenuBarY);
      Pause(300);
      mpInput->Click(kItemX, kOpenY);
      WaitFor([&] { return PickerShown(); }, std::chrono::seconds(10));
    }
    ASSERT_TRUE(PickerShown()) << "no file picker";
    for (int i = 0; i < 3 && FolderListed(); ++i) {
      mpInput->Click(kPickerUpX, kPickerUpY);
      WaitFor([&] { return !FolderListed(); }, std::chrono::seconds(10));
    }
    ASSERT_FALSE(FolderListed()) << "the picker did not go up to the places";
  }

};

TEST_F(MapwrightFilePickerWindowTest, ADoubleClickAtTheDesktopIntervalAndReturnOpenTheRow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenPickerAtThePlaces());

  // Presses 2 s apart, well past the 500 ms interval: two clicks, and the places stay, however
  // long the program's frames take to read them.
  mpInput->DoubleClick(kPickerFirstRowX, kPickerFirstRowY, 2000);
  Pause(1000);
  EXPECT_FALSE(FolderListed()) << "two clicks 2 s apart opened the row";

  // Presses 100 ms apart, within the interval: a double click, however slow the frames are.
  mpInput->DoubleClick(kPickerFirstRowX, kPickerFirstRowY, 100);
  EXPECT_TRUE(WaitFor([&] { return FolderListed(); }, std::chrono::seconds(5)))
      << "a double click with presses 100 ms apart did not open Home";

  // Up again; one click selects the row, Return opens it.
  mpInput->Click(kPickerUpX, kPickerUpY);
  ASSERT_TRUE(WaitFor([&] { return !FolderListed(); }, std::chrono::seconds(10)));
  Pause(700);
  mpInput->Click(kPickerFirstRowX, kPickerFirstRowY);
  Pause(300);
  mpInput->Press(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return FolderListed(); }, std::chrono::seconds(5))) << "Return did not open Home";
}

}  // namespace
}  // namespace vyke::test
