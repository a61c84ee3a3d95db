/*
 * Gathers log lines through a listener into file-wide vectors, which the cLogCapture methods
 * search. Construction empties them and installs the listener; destruction only removes it, so the
 * text stays until the next Clear or capture.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "engine/system/LowLevelSystem.h"

namespace vyke::test {

namespace {
// The listener has no context argument, so the lines live here; log calls may come from threads.
std::mutex gLinesMutex;
// Entry i here and in gvLabels describe the same line, so both are changed together under the
// mutex.
std::vector<std::string> gvLines;
std::vector<int> gvLabels;  // the label mask of each line

void Listen(unsigned, const tString& asText, int alLabel, int) {
  std::lock_guard<std::mutex> lock(gLinesMutex);
  gvLines.push_back(asText);
  gvLabels.push_back(alLabel);
}
}  // namespace

cLogCapture::cLogCapture() {
  // Emptying comes before listening, so lines logged once the listener is in place are kept.
  Clear();
  SetLogListener(&Listen);
}

cLogCapture::~cLogCapture() { SetLogListener(nullptr); }

// Refers to the shared vector; copy it to keep the lines past a later Clear or capture.
const std::vector<std::string>& cLogCapture::Lines() const { return gvLines; }

int cLogCapture::Count(const std::string& asLine) const {
  std::lock_guard<std::mutex> lock(gLinesMutex);
  return static_cast<int>(std::count(gvLines.begin(), gvLines.end(), asLine));
}

int cLogCapture::CountContaining(const std::string& asPart) const {
  std::lock_guard<std::mutex> lock(gLinesMutex);
  return static_cast<int>(std::count_if(gvLines.begin(), gvLines.end(),
                                        [&](const std::string& s) { return s.find(asPart) != std::string::npos; }));
}

std::vector<int> cLogCapture::LabelsContaining(const std::string& asPart) const {
  std::lock_guard<std::mutex> lock(gLinesMutex);
  std::vector<int> vLabels;
  for (size_t i = 0; i < gvLines.size(); ++i) {
    if (gvLines[i].find(asPart) != std::string::npos) vLabels.push_back(gvLabels[i]);
  }
  return vLabels;
}

void cLogCapture::Clear() {
  std::lock_guard<std::mutex> lock(gLinesMutex);
  gvLines.clear();
  gvLabels.clear();
}

}  // namespace vyke::test
