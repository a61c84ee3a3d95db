#pragma once

// cLogCapture: collects every engine log line written while it lives, so tests can check the
// exact messages. One capture at a time; it replaces the log listener and clears it again.

#include <string>
#include <vector>

namespace vyke::test {

class cLogCapture {
 public:
  cLogCapture();
  ~cLogCapture();

  cLogCapture(const cLogCapture&) = delete;
  cLogCapture& operator=(const cLogCapture&) = delete;

  const std::vector<std::string>& Lines() const;
  // Lines equal to asLine.
  int Count(const std::string& asLine) const;
  // Lines containing asPart.
  int CountContaining(const std::string& asPart) const;
  // The label masks of the lines containing asPart, in the order they were written.
  std::vector<int> LabelsContaining(const std::string& asPart) const;
  void Clear();
};

}  // namespace vyke::test
