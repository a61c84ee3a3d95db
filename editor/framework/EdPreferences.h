#pragma once

// iEdPreferences: the application's preferences, read from and written into the preferences
// document ("Preferences" root). Owned by the configuration handler.

namespace vyke {

class cXmlElement;

class iEdPreferences {
 public:
  virtual ~iEdPreferences() = default;
  virtual void Load(cXmlElement* apElement) { (void)apElement; }
  virtual void Save(cXmlElement* apElement) { (void)apElement; }
};

}  // namespace vyke
