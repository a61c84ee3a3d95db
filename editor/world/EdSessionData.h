#pragma once

// iEdSessionData: the editor session a world keeps beside its file (viewport layout and the
// like); made and owned by the world.

namespace vyke {

class cXmlElement;

class iEdSessionData {
 public:
  virtual ~iEdSessionData() = default;
  // The "Session" root of the session file.
  virtual void Load(cXmlElement* apRoot) { (void)apRoot; }
  virtual void Save(cXmlElement* apRoot) { (void)apRoot; }
};

}  // namespace vyke
