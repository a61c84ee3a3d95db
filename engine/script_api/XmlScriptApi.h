#pragma once

// The XML node, element, text and document classes with their child iterator for scripts,
// registered by the data-file module before the configuration file.

namespace vyke {

void RegisterXmlScriptClasses();

}  // namespace vyke
