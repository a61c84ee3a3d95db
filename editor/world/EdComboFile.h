#pragma once

// Combo files (".cmb"): a compound with its components saved relative to the compound, so that
// it can be placed again as a new compound elsewhere. The file holds the file indices of the
// saving map, the components' object elements, the compound's element with the components'
// bounding box ("BVMin", "BVMax") and the meshes a thumbnail is drawn from. Main thread only.

#include <functional>

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjCompound;
class cEdTransaction;
class cEdObjectContainer;
class cXmlElement;
class iEdWorld;

class cEdComboFile {
 public:
  // Fills the root with the compound's combo. The compound is set to the identity while its
  // components are written and put back after, so the scene is left as it was.
  static void Build(cEdObjCompound* apCompound, cXmlElement* apRoot);
  // Builds the combo and writes it; false, logged, when the file cannot be written. A written
  // file is announced to the listener, the combos browser, so that it shows the new file.
  static bool Write(cEdObjCompound* apCompound, const tWString& asPath);
  using tWrittenListener = std::function<void(const tWString& asPath)>;
  static void SetWrittenListener(tWrittenListener aListener) { mWrittenListener = std::move(aListener); }
  static bool HasWrittenListener() { return static_cast<bool>(mWrittenListener); }

  // The transaction "Create combo object" that places the combo's components and compound into
  // the container, with the compound at the position and rotation given. Every object gets new
  // IDs where the file's are taken, and file numbers are read through the combo's own indices.
  // Elements of no known type or whose data does not load are logged and left out. Null when
  // the combo yields no compound; whatever was made then is undone again.
  static cEdTransaction* CreatePlaceAction(iEdWorld* apWorld, cEdObjectContainer* apContainer,
                                           cXmlElement* apCombo, const cVector3f& avPosition,
                                           const cVector3f& avRotation);

 private:
  static inline tWrittenListener mWrittenListener;
};

}  // namespace vyke
