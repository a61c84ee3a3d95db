// The orthographic views of the built program, read back from its window on a display of this
// test's own at 1600 x 1000 (the shared displays are smaller): the grid's cells are square in the
// two upper views of the first layout, and again in the front view enlarged by the Space key.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/ProgramRunner.h"
#include "tests/app/ProgramWindowFixture.h"
#include "tests/app/XWindowSupport.h"

namespace vyke::test {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 1600, kScreenH = 1000;

// A virtual display of the given size, started for the test and ended with it.
class cOwnDisplay {
 public:
  ~cOwnDisplay() {
    if (mlPid <= 0) return;
    kill(mlPid, SIGTERM);
    waitpid(mlPid, nullptr, 0);
  }
  // The display's name (":N"), empty when the server did not start. The server writes its number
  // to the pipe once it accepts clients.
  std::string Start(int alWidth, int alHeight) {
    int vPipe[2];
    if (pipe(vPipe) != 0) return {};
    const std::string sFd = std::to_string(vPipe[1]);
    const std::string sScreen = std::to_string(alWidth) + "x" + std::to_string(alHeight) + "x24";
    mlPid = fork();
    if (mlPid == 0) {
      close(vPipe[0]);
      const int lNull = open("/dev/null", O_WRONLY);
      if (lNull >= 0) {
        dup2(lNull, 1);
        dup2(lNull, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", sFd.c_str(), "-noreset", "-screen", "0", sScreen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(vPipe[1]);
    std::string sNumber;
    char c = 0;
    while (mlPid > 0 && read(vPipe[0], &c, 1) == 1 && c != '\n') sNumber += c;
    close(vPipe[0]);
    if (sNumber.empty() || sNumber.find_first_not_of("0123456789") != std::string::npos) return {};
    return ":" + sNumber;
  }

 private:
  pid_t mlPid = -1;
};

// The spacing of a grid's lines along one axis of a window rectangle, in pixels: the brightness is
// summed across the rectangle, so lines along the other axis add to every position alike, and the
// positions well above the median are the lines. Zero when fewer than ten gaps agree.
float GridCell(const cWindowImage& aShot, int alX0, int alY0, int alX1, int alY1, bool abAlongX) {
  std::vector<float> vSum;
  const int lFrom = abAlongX ? alX0 : alY0, lTo = abAlongX ? alX1 : alY1;
  for (int p = lFrom; p < lTo; ++p) {
    float fSum = 0;
    for (int q = abAlongX ? alY0 : alX0; q < (abAlongX ? alY1 : alX1); ++q) {
      const cRgb c = abAlongX ? aShot.At(p, q) : aShot.At(q, p);
      fSum += c.r + c.g + c.b;
    }
    vSum.push_back(fSum / static_cast<float>((abAlongX ? alY1 - alY0 : alX1 - alX0)));
  }
  std::vector<float> vSorted = vSum;
  std::sort(vSorted.begin(), vSorted.end());
  const float fBackground = vSorted[vSorted.size() / 2];
  // Runs of bright positions, each taken at its centre.
  std::vector<float> vLines;
  for (size_t i = 0; i < vSum.size();) {
    if (vSum[i] <= fBackground + 0.05f) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < vSum.size() && vSum[j] > fBackground + 0.05f) ++j;
    vLines.push_back(static_cast<float>(i + j - 1) / 2.0f);
    i = j;
  }
  std::vector<float> vGaps;
  for (size_t i = 1; i < vLines.size(); ++i) vGaps.push_back(vLines[i] - vLines[i - 1]);
  if (vGaps.size() < 10) return 0;
  std::vector<float> vSortedGaps = vGaps;
  std::sort(vSortedGaps.begin(), vSortedGaps.end());
  const float fMedian = vSortedGaps[vSortedGaps.size() / 2];
  float fTotal = 0;
  int lCount = 0;
  for (float fGap : vGaps) {
    if (std::abs(fGap - fMedian) > 0.3f * fMedian) continue;
    fTotal += fGap;
    ++lCount;
  }
  return lCount >= 10 ? fTotal / static_cast<float>(lCount) : 0;
}

class MapwrightOrthoViewsTest : public cProgramWindowTest {
 protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("vyke_ortho_views_test_" + std::to_string(getpid()));
    fs::remove_all(mDir);
    fs::create_directories(mDir / "home" / "Documents");
    const std::string sDisplay = mDisplay.Start(kScreenW, kScreenH);
    ASSERT_FALSE(sDisplay.empty()) << "no virtual display of " << kScreenW << " x " << kScreenH;
    setenv("DISPLAY", sDisplay.c_str(), 1);
    OpenDisplay();
  }
  void TearDown() override { EndProgramAndCleanUp(SIGTERM); }

  struct cCells {
    float mfX = 0, mfY = 0;
  };
  // The grid's cell in a rectangle of the window, away from its edges.
  cCells Cells(int alX0, int alY0, int alX1, int alY1) {
    const auto pShot = Shot();
    if (!pShot->Valid()) return {};
    return {GridCell(*pShot, alX0, alY0, alX1, alY1, true), GridCell(*pShot, alX0, alY0, alX1, alY1, false)};
  }

  cOwnDisplay mDisplay;
};

TEST_F(MapwrightOrthoViewsTest, GridCellsAreSquareInTheUpperViewsAndInAnEnlargedView) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(mlWidth, kScreenW);
  ASSERT_EQ(mlHeight, kScreenH);
  // The views share the area between the 38 wide sidebar and the right column (a fifth of the
  // width), below the 22 high menu bar; each is half of it less 4, its image below its own 22
  // high View bar. An orthographic view is 10 units wide and the grid's lines lie the snap
  // separation, 0.25, apart: 40 cells across the image.
  const int lColumn = std::max(kScreenW / 5, 200);
  const int lHalf = (kScreenW - 38 - lColumn) / 2;
  const int lImageW = lHalf - 4;
  const int lImageTop = 22 + 22;
  struct cView {
    const char* msName;
    int mlLeft;
  };
  for (const cView& view : {cView{"front", 38}, cView{"right", 38 + lHalf}}) {
    SCOPED_TRACE(view.msName);
    cCells cells;
    // The first frames of the views come a while after the interface.
    WaitFor([&] {
      cells = Cells(view.mlLeft + 10, lImageTop + 10, view.mlLeft + lImageW - 10, lImageTop + 300);
      return cells.mfX > 0 && cells.mfY > 0;
    });
    EXPECT_NEAR(cells.mfX, lImageW / 40.0f, 0.5f);
    EXPECT_NEAR(cells.mfY, cells.mfX, 1.0f) << "cells of " << cells.mfX << " x " << cells.mfY;
  }

  // Space enlarges the focused view, the front one, over the whole area.
  mpInput->MoveTo(38 + lImageW / 2, lImageTop + 100);
  mpInput->Press(XK_space);
  cCells cells;
  ASSERT_TRUE(WaitFor([&] {
    cells = Cells(38 + 10, lImageTop + 10, 38 + 2 * lHalf - 20, lImageTop + 600);
    return cells.mfX > 1.5f * lImageW / 40.0f;
  })) << "the front view was not enlarged; cells of " << cells.mfX << " x " << cells.mfY;
  EXPECT_NEAR(cells.mfY, cells.mfX, 1.0f) << "cells of " << cells.mfX << " x " << cells.mfY;
}

}  // namespace
}  // namespace vyke::test
