#include "engine/scene/AINodeGenerator.h"

namespace vyke {

cAINodeGenerator::cAINodeGenerator() = default;

cAINodeGenerator::~cAINodeGenerator() = default;

}  // namespace vyke
