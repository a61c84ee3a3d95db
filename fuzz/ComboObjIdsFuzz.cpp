// "ObjIds" lists of static-object combos: split and read as numbers, and read by a combo of a map
// holding a few objects.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/map/EdStaticObjectCombo.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MapFuzzSupport.h"

using namespace vyke;

// The raw bytes go to the list parser alone first, then into the XML element that a combo loads.
// Before that load the map is given four objects and one combo, so the text can name IDs already
// handed out. What the map does not take is freed here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  cEdStaticObjectCombo::ParseObjIds(sText);

  fuzz::cInWorkFolder inFolder;
  cVykeMap* pMap = fuzz::FuzzMap();
  iEdObjectType* pType = pMap->GetTypeByName(u"Static Object");
  for (uint32_t lID : {0u, 3u, 7u, 0x10000001u}) {
    iEdObjectData* pData = pType->CreateData();
    pData->SetID(lID);
    if (iEdObject* pObject = pData->CreateObject(pMap->GetMainObjectContainer())) {
      pObject->FinishCreation(true);
    } else {
      delete pData;
    }
  }
  std::unique_ptr<cEdStaticObjectCombo> pFirst(pMap->CreateCombo(1));
  if (pMap->AddCombo(pFirst.get())) pFirst.release();
  cXmlDocumentTiny element("Combo");
  // The input's size picks 0, 1 or 2: 4 bytes give 4 % 3 = 1, the number already passed for the
  // first combo.
  element.SetAttributeInt("ID", static_cast<int>(alSize % 3));
  element.SetAttributeString("ObjIds", sText);
  std::unique_ptr<cEdStaticObjectCombo> pCombo(pMap->CreateCombo(-1));
  // The map takes over the combo only when both the load and the add succeed; otherwise the
  // unique_ptr deletes it.
  if (pCombo && pCombo->Load(&element) && pMap->AddCombo(pCombo.get())) pCombo.release();
  return 0;
}
