#pragma once

namespace vyke {

// Builds the AI path nodes of a world. Owned by the AI module.
class cAINodeGenerator {
 public:
  cAINodeGenerator();
  ~cAINodeGenerator();
};

}  // namespace vyke
