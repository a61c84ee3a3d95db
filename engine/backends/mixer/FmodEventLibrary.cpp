// The sound library's event layer: project files, categories, info-only events and instances.

#include "engine/backends/mixer/FmodEventLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke::fmod {

namespace {

// Renders a number for the trace lines. "%g" keeps six significant digits, so 0.1f, which widens
// to 0.100000001..., prints as "0.1".
std::string Num(double afX) {
  // Turns -0 into +0, since the two compare equal; otherwise the trace would show "-0" for some
  // zeros.
  if (afX == 0) afX = 0;
  char vBuffer[32];
  std::snprintf(vBuffer, sizeof(vBuffer), "%g", afX);
  return vBuffer;
}

// Case-insensitive match used for project, group, event, bank, wave, category and parameter names.
// The sizes are compared first because std::equal is given no end for b and would read past a
// shorter one.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char is required: std::tolower is undefined for negative values,
           // which bytes above 127 become where char is signed.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Empty parts are kept, so callers can reject them: "a//b" gives "a", "", "b"; "a/" gives "a", "";
// and an empty path gives one empty part.
std::vector<std::string> SplitPath(const std::string& asPath) {
  std::vector<std::string> v;
  size_t lStart = 0;
  // The test is <= and not <, so that a path ending in '/' still runs once more and yields its
  // last, empty part.
  while (lStart <= asPath.size()) {
    const size_t lEnd = asPath.find('/', lStart);
    v.push_back(asPath.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart));
    if (lEnd == std::string::npos) break;
    lStart = lEnd + 1;
  }
  return v;
}

// Applied before each clamp of a number from the file: std::clamp passes NaN through unchanged, so
// clamping alone would not keep it out of the properties.
float Finite(float afX, float afDefault) { return std::isfinite(afX) ? afX : afDefault; }

// A wave file must lie in the project's folder or below it.
bool SafeRelativeFile(const std::string& asFile) {
  // Refuses absolute paths, backslashes and the colon of a drive letter. With those gone, '/' is
  // the one separator SplitPath has to deal with.
  if (asFile.empty() || asFile[0] == '/' || asFile.find('\\') != std::string::npos ||
      asFile.find(':') != std::string::npos)
    return false;
  // "steps/a.wav" passes; "../a.wav", "steps/../a.wav", "steps//a.wav" and "steps/" do not. Whole
  // parts are compared, so a name such as "a..b.wav" is still accepted.
  for (const std::string& sPart : SplitPath(asFile))
    if (sPart == ".." || sPart.empty()) return false;
  return true;
}

// Decides which of the two property arrays holds an index, and with it whether the void pointer of
// setPropertyByIndex and getPropertyByIndex is read as int or float. A new int property has to be
// listed here.
bool IntProperty(int alIndex) {
  return alIndex == EVENTPROPERTY_MAX_PLAYBACKS || alIndex == EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR ||
         alIndex == EVENTPROPERTY_MODE || alIndex == EVENTPROPERTY_3D_POSITION || alIndex == EVENTPROPERTY_ONESHOT;
}

// Walks the XML tree into definitions. One reader serves a whole project file, so the element
// count is shared by all its sections. Each method returns false at the first failure with the
// reason in msError, and the callers pass that straight up.
struct tReader {
  std::string msError;
  size_t mlElements = 0;

  // Called once per element visited, before its content is read. The 200000th element passes and
  // the next one fails.
  bool Count() {
    // A project of more elements than this is no authored one.
    if (++mlElements > 200000) {
      msError = "too many elements";
      return false;
    }
    return true;
  }

  // Recursive; the caller starts at depth 0. Children that are not Category elements are skipped
  // without being counted.
  bool Categories(cXmlElement* apElement, std::vector<tEventCategoryDef>& avOut, int alDepth) {
    if (alDepth > kMaxGroupDepth) {
      msError = "categories nested too deep";
      return false;
    }
    for (iXmlNode* pNode : apElement->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (pChild == nullptr || pChild->GetValue() != "Category") continue;
      if (!Count()) return false;
      tEventCategoryDef def;
      def.msName = pChild->GetAttributeString("Name");
      // A '/' is refused in names because paths are split on it; a category "a/b" could not be
      // reached by CategoryFromPath.
      if (def.msName.empty() || def.msName.find('/') != std::string::npos) {
        msError = "category without a valid name";
        return false;
      }
      // The subtree is read into the local definition first, so avOut receives a category only
      // once all its children were valid.
      if (!Categories(pChild, def.mvChildren, alDepth + 1)) return false;
      avOut.push_back(std::move(def));
    }
    return true;
  }

  // Fills one event definition from attributes and child elements. Missing or non-finite numbers
  // take a default and most numbers are clamped, so bad values do not fail the file; a bad name or
  // too many elements do.
  bool Event(cXmlElement* apElement, tEventDef& aDef) {
    aDef.msName = apElement->GetAttributeString("Name");
    if (aDef.msName.empty() || aDef.msName.find('/') != std::string::npos) {
      msError = "event without a valid name";
      return false;
    }
    aDef.msCategory = apElement->GetAttributeString("Category");
    float* f = aDef.mvFloatProps;
    int* n = aDef.mvIntProps;
    f[EVENTPROPERTY_VOLUME] = std::clamp(Finite(apElement->GetAttributeFloat("Volume", 1), 1), 0.0f, 1.0f);
    // Pitch is in octaves, 0 being unchanged and 1 double speed; OctavesToFactor converts it when
    // a voice is refreshed.
    f[EVENTPROPERTY_PITCH] = std::clamp(Finite(apElement->GetAttributeFloat("Pitch", 0), 0), -4.0f, 4.0f);
    // 0 means no limit on instances: CreateInstance applies the limit only when it is above 0.
    n[EVENTPROPERTY_MAX_PLAYBACKS] = std::clamp(apElement->GetAttributeInt("MaxPlaybacks", 1), 0, 4096);
    // Taken as it stands; CreateInstance switches on 1, 2, 3 and 5, and any other number makes it
    // refuse a new instance at the limit.
    n[EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR] = apElement->GetAttributeInt("MaxPlaybacksBehaviour", 1);
    n[EVENTPROPERTY_MODE] = apElement->GetAttributeString("Mode", "2D") == "3D" ? MODE_3D : MODE_2D;
    f[EVENTPROPERTY_3D_MINDISTANCE] = std::max(0.0f, Finite(apElement->GetAttributeFloat("MinDistance", 1), 1));
    // The far distance is never below the near one: MinDistance 20 with MaxDistance 5 gives 20 for
    // both.
    f[EVENTPROPERTY_3D_MAXDISTANCE] =
        std::max(f[EVENTPROPERTY_3D_MINDISTANCE], Finite(apElement->GetAttributeFloat("MaxDistance", 10000), 10000));
    n[EVENTPROPERTY_3D_POSITION] =
        apElement->GetAttributeBool("HeadRelative", false) ? MODE_3D_HEADRELATIVE : MODE_3D_WORLDRELATIVE;
    f[EVENTPROPERTY_SPEAKERSPREAD] = std::clamp(Finite(apElement->GetAttributeFloat("SpeakerSpread", 0), 0), 0.0f, 360.0f);
    n[EVENTPROPERTY_ONESHOT] = apElement->GetAttributeBool("OneShot", false) ? 1 : 0;
    for (iXmlNode* pNode : apElement->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (pChild == nullptr) continue;
      if (!Count()) return false;
      // The bound below is tested before the kind is looked at, so once either list is full any
      // further child element fails the event, a Property included.
      const tString& sKind = pChild->GetValue();
      // Each layer opens its wave on a thread of its own: an event has a bounded number.
      if (aDef.mvLayers.size() >= kMaxEventLayers || aDef.mvParams.size() >= kMaxEventLayers) {
        msError = "too many layers or parameters";
        return false;
      }
      if (sKind == "Parameter") {
        tEventParamDef param;
        param.msName = pChild->GetAttributeString("Name");
        param.mfMin = Finite(pChild->GetAttributeFloat("Min", 0), 0);
        param.mfMax = Finite(pChild->GetAttributeFloat("Max", 1), 1);
        // A reversed range is swapped, because std::clamp is undefined when its low bound exceeds
        // its high bound, both here and in EventParameter::setValue.
        if (param.mfMax < param.mfMin) std::swap(param.mfMin, param.mfMax);
        // Without a Value the parameter starts at its minimum. With Min 5 and Max 2 the range
        // becomes 2 to 5, the default 2, and a Value of 9 is stored as 5.
        param.mfValue = std::clamp(Finite(pChild->GetAttributeFloat("Value", param.mfMin), param.mfMin), param.mfMin,
                                   param.mfMax);
        aDef.mvParams.push_back(std::move(param));
      } else if (sKind == "Property") {
        aDef.mvUserProps.emplace_back(pChild->GetAttributeString("Name"), pChild->GetAttributeString("Value"));
      } else if (sKind == "Layer") {
        tEventLayerDef layer;
        // Holds "bank/wave" as text. It is not checked here; LoadData resolves it through
        // FindWaveFile and reports a bad one then, so a wrong wave does not stop the project from
        // loading.
        layer.msWave = pChild->GetAttributeString("Wave");
        // An empty Param means the layer does not depend on a parameter and is in range at all
        // times.
        layer.msParam = pChild->GetAttributeString("Param");
        layer.mfMin = Finite(pChild->GetAttributeFloat("Min", 0), 0);
        layer.mfMax = Finite(pChild->GetAttributeFloat("Max", 1), 1);
        layer.mbLoop = pChild->GetAttributeBool("Loop", false);
        layer.mfVolume = std::clamp(Finite(pChild->GetAttributeFloat("Volume", 1), 1), 0.0f, 1.0f);
        layer.mfPitch = std::clamp(Finite(pChild->GetAttributeFloat("Pitch", 0), 0), -4.0f, 4.0f);
        aDef.mvLayers.push_back(std::move(layer));
      }
    }
    return true;
  }

  // Reads a group with its subgroups and events, depth first. Child elements of other kinds are
  // ignored but still count towards the limit.
  bool Group(cXmlElement* apElement, tEventGroupDef& aDef, int alDepth) {
    if (alDepth > kMaxGroupDepth) {
      msError = "groups nested too deep";
      return false;
    }
    aDef.msName = apElement->GetAttributeString("Name");
    if (aDef.msName.empty() || aDef.msName.find('/') != std::string::npos) {
      msError = "group without a valid name";
      return false;
    }
    for (iXmlNode* pNode : apElement->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (pChild == nullptr) continue;
      if (!Count()) return false;
      if (pChild->GetValue() == "Group") {
        // The entry is added first and filled in place. The reference from back() stays valid
        // during the recursion, since the nested call grows the new group's own vectors and not
        // this one.
        aDef.mvGroups.emplace_back();
        if (!Group(pChild, aDef.mvGroups.back(), alDepth + 1)) return false;
      } else if (pChild->GetValue() == "Event") {
        aDef.mvEvents.emplace_back();
        if (!Event(pChild, aDef.mvEvents.back())) return false;
      }
    }
    return true;
  }
};

// Bounds the sum of event, category and layer pitch, in octaves. The setPitch methods accept any
// finite value, so the sum itself has no limit.
constexpr float kOctaveLimit = 8;

// One octave up doubles the rate and one down halves it: 1 gives 2, -1 gives 0.5, and the clamp
// keeps the factor between 1/256 and 256.
float OctavesToFactor(float afOctaves) { return std::exp2(std::clamp(afOctaves, -kOctaveLimit, kOctaveLimit)); }

}  // namespace

// Builds the definition in a local and moves it to aOut at the very end, so on failure aOut is
// untouched and asError holds the reason.
bool ReadEventProjectFile(const std::string& asPath, tEventProjectDef& aOut, std::string& asError) {
  const tWString sPath = cString::UTF8ToS16Bit(asPath);
  if (!cSystem::FileExists(sPath)) {
    // EventSystem::load compares this exact text to choose ERR_FILE_NOTFOUND over ERR_FILE_BAD;
    // change both together.
    asError = "file not found";
    return false;
  }
  // Tested before parsing, so that an oversized file is not read into a document at all.
  if (cSystem::GetFileSize(sPath) > kMaxProjectFileBytes) {
    asError = "file too large";
    return false;
  }
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(sPath)) {
    asError = "not an XML file";
    return false;
  }
  // The document is its own root element.
  cXmlElement* pRoot = &doc;
  if (pRoot->GetValue() != "EventProject") {
    asError = "no EventProject element";
    return false;
  }
  tEventProjectDef def;
  tString sFile = cString::GetFileName(asPath);
  // The project is named after its file, without folder and last extension: "snd/amb.v2.xml" gives
  // "amb.v2". Without a dot, rfind returns npos and the whole file name is kept. This name is the
  // first part of the event paths.
  def.msName = sFile.substr(0, sFile.rfind('.'));
  tReader reader;
  for (iXmlNode* pNode : pRoot->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild == nullptr) continue;
    // When counting fails, the bOk tests skip every branch below and control falls to the common
    // error exit.
    bool bOk = reader.Count();
    if (bOk && pChild->GetValue() == "Categories") {
      bOk = reader.Categories(pChild, def.mvCategories, 0);
    } else if (bOk && pChild->GetValue() == "WaveBank") {
      tWaveBankDef bank;
      bank.msName = pChild->GetAttributeString("Name");
      for (iXmlNode* pWaveNode : pChild->GetChildren()) {
        cXmlElement* pWave = pWaveNode->ToElement();
        if (pWave == nullptr || pWave->GetValue() != "Wave") continue;
        // The break leaves just the loop over waves. bOk stays false, so the file is rejected
        // below and the half-read bank goes with it.
        if (!(bOk = reader.Count())) break;
        bank.mvWaves.emplace_back(pWave->GetAttributeString("Name"), pWave->GetAttributeString("File"));
      }
      def.mvBanks.push_back(std::move(bank));
    } else if (bOk && pChild->GetValue() == "Group") {
      def.mvGroups.emplace_back();
      bOk = reader.Group(pChild, def.mvGroups.back(), 0);
    }
    if (!bOk) {
      asError = reader.msError;
      return false;
    }
  }
  aOut = std::move(def);
  return true;
}

// ---- Parameters ----

RESULT EventParameter::getInfo(int* apIndex, const char** apName) {
  // Both out pointers are optional. The name points into the project's definition, so it is valid
  // only as long as the project is loaded.
  if (apIndex) *apIndex = mlIndex;
  if (apName) *apName = mpEvent->mpDef->mvParams[mlIndex].msName.c_str();
  return OK;
}

RESULT EventParameter::getRange(float* apMin, float* apMax) {
  const tEventParamDef& def = mpEvent->mpDef->mvParams[mlIndex];
  if (apMin) *apMin = def.mfMin;
  if (apMax) *apMax = def.mfMax;
  return OK;
}

// Values outside the range are clamped and still return OK: in a range of 0 to 1, 1.5 is stored as
// 1. NaN and infinity are refused and leave the old value.
RESULT EventParameter::setValue(float afValue) {
  VYKE_TRACE(mpEvent->mpSystem->mpSystem, "EventParameter::setValue " + Num(afValue));
  if (!std::isfinite(afValue)) return ERR_INVALID_PARAM;
  const tEventParamDef& def = mpEvent->mpDef->mvParams[mlIndex];
  mfValue = std::clamp(afValue, def.mfMin, def.mfMax);
  // Applies the new value at once: layers tied to this parameter may start or stop inside this
  // call.
  mpEvent->Refresh();
  return OK;
}

RESULT EventParameter::getValue(float* apValue) {
  if (apValue) *apValue = mfValue;
  return OK;
}

// Acts on the whole event, not just on this parameter. Refresh then takes the loop mode off the
// running voices and starts no new ones, so the event ends when the last voice has played out.
RESULT EventParameter::keyOff() {
  VYKE_TRACE(mpEvent->mpSystem->mpSystem, "EventParameter::keyOff");
  if (mpEvent->IsInfoOnly()) return ERR_EVENT_INFOONLY;
  mpEvent->mbKeyedOff = true;
  mpEvent->Refresh();
  return OK;
}

// ---- Categories ----

EventCategory::EventCategory(System* apSystem, const std::string& asName, EventCategory* apParent)
    : mpSystem(apSystem), msName(asName), mpParent(apParent) {
  if (apParent == nullptr) {
    // The top category is the mixer's master group.
    apSystem->getMasterChannelGroup(&mpGroup);
    return;
  }
  // Parents are built before their children, so the parent's group already exists when the new one
  // is attached to it.
  apSystem->createChannelGroup(asName.c_str(), &mpGroup);
  apParent->mpGroup->addGroup(mpGroup);
}

EventCategory::~EventCategory() {
  // The children release their groups before this category releases its own. Left to the member
  // destructors, that would happen after the release below.
  mvChildren.clear();
  // The master category only borrowed its group from the mixer, so it must not release it; having
  // no parent is what marks it.
  if (mpParent && mpGroup) mpGroup->release();
}

RESULT EventCategory::getInfo(int* apIndex, const char** apName) {
  if (apIndex) *apIndex = mlIndex;
  if (apName) *apName = msName.c_str();
  return OK;
}

// Gives null for the master category, with OK.
RESULT EventCategory::getParentCategory(EventCategory** apCategory) {
  if (apCategory == nullptr) return ERR_INVALID_PARAM;
  *apCategory = mpParent;
  return OK;
}

RESULT EventCategory::setVolume(float afVolume) {
  VYKE_TRACE(mpSystem, "EventCategory::setVolume " + Num(afVolume));
  if (!std::isfinite(afVolume)) return ERR_INVALID_PARAM;
  // Negative volumes become 0, but there is no upper bound, unlike Event::setVolume, which stops
  // at 1.
  mfVolume = std::max(0.0f, afVolume);
  mpGroup->setVolume(mfVolume);
  return OK;
}

RESULT EventCategory::getVolume(float* apVolume) {
  if (apVolume) *apVolume = mfVolume;
  return OK;
}

RESULT EventCategory::setPitch(float afPitch, EVENT_PITCHUNITS aUnits) {
  VYKE_TRACE(mpSystem, "EventCategory::setPitch " + msName + " " + Num(afPitch));
  if (aUnits != EVENT_PITCHUNITS_OCTAVES || !std::isfinite(afPitch)) return ERR_INVALID_PARAM;
  // Only stored here. Running voices pick it up at their event's next Refresh, at the latest in
  // EventSystem::update, through GetTotalPitch.
  mfPitch = afPitch;
  return OK;
}

RESULT EventCategory::getPitch(float* apPitch, EVENT_PITCHUNITS aUnits) {
  if (aUnits != EVENT_PITCHUNITS_OCTAVES) return ERR_INVALID_PARAM;
  if (apPitch) *apPitch = mfPitch;
  return OK;
}

RESULT EventCategory::getChannelGroup(ChannelGroup** apGroup) {
  if (apGroup == nullptr) return ERR_INVALID_PARAM;
  *apGroup = mpGroup;
  return OK;
}

// Sums the pitches up to the master category. Adding octaves is the same as multiplying rates: 1
// here and -0.5 in the parent make 0.5, a factor of about 1.41.
float EventCategory::GetTotalPitch() const {
  float f = 0;
  for (const EventCategory* p = this; p; p = p->mpParent) f += p->mfPitch;
  return f;
}

// Looks at direct children only; the first match wins.
EventCategory* EventCategory::FindChild(const std::string& asName) const {
  for (const auto& pChild : mvChildren)
    if (SameName(pChild->msName, asName)) return pChild.get();
  return nullptr;
}

// ---- Events ----

Event::Event(EventSystem* apSystem, EventGroup* apGroup, const tEventDef* apDef, Event* apInfo)
    : mpSystem(apSystem), mpGroup(apGroup), mpDef(apDef), mpInfo(apInfo) {
  // There are two kinds of Event. An info event has no mpInfo, belongs to its group and owns the
  // sounds; an instance points at its info event and owns the playing channels.
  const Event* pFrom = apInfo;
  if (pFrom) {
    // Copied from the info event's present values and not from the definition, so that changes
    // made to the info event carry over to instances created later.
    std::copy(std::begin(pFrom->mvFloatProps), std::end(pFrom->mvFloatProps), mvFloatProps);
    std::copy(std::begin(pFrom->mvIntProps), std::end(pFrom->mvIntProps), mvIntProps);
    mpCategory = pFrom->mpCategory;
    mvPos = pFrom->mvPos;
    mvVel = pFrom->mvVel;
    mvOrientation = pFrom->mvOrientation;
    // An instance shares the system id of its info event; the id map holds only the info event.
    mlSystemId = pFrom->mlSystemId;
    // Layers, the definition's layers and the info event's mvSounds are parallel by index; Refresh
    // relies on equal sizes.
    mvLayers.resize(apDef->mvLayers.size());
  } else {
    std::copy(std::begin(apDef->mvFloatProps), std::end(apDef->mvFloatProps), mvFloatProps);
    std::copy(std::begin(apDef->mvIntProps), std::end(apDef->mvIntProps), mvIntProps);
    // Creating mode returns the master category when the path can't be used, so mpCategory is not
    // null; Refresh uses it without a test.
    mpCategory = apSystem->CategoryFromPath(apDef->msCategory, true);
    mvSounds.assign(apDef->mvLayers.size(), nullptr);
  }
  mfVolume = mvFloatProps[EVENTPROPERTY_VOLUME];
  mfPitch = mvFloatProps[EVENTPROPERTY_PITCH];
  for (size_t i = 0; i < apDef->mvParams.size(); ++i) {
    mvParams.emplace_back(new EventParameter(this, static_cast<int>(i)));
    mvParams.back()->mfValue = pFrom ? pFrom->mvParams[i]->mfValue : apDef->mvParams[i].mfValue;
  }
}

Event::~Event() {
  if (mpInfo) {
    // The voices are stopped before their channel group is released.
    StopVoices();
    if (mpChannelGroup) mpChannelGroup->release();
  } else {
    FreeData();
    // Takes the id out of the map, so getEventBySystemID can't hand out a deleted event. The event
    // system must therefore outlive its events.
    mpSystem->m_mapInfos.erase(mlSystemId);
  }
}

// Opens the wave of each layer. Called on info events, whose sounds all instances share. A layer
// that fails keeps a null slot, and the others still play.
void Event::LoadData(bool abNonBlocking) {
  // Later calls do nothing, even while the first load is still running or after it failed;
  // FreeData clears the flag and allows a new attempt.
  if (mbDataAsked) return;
  mbDataAsked = true;
  System* pSystem = mpSystem->mpSystem;
  const EventProject* pProject = mpGroup->mpProject;
  for (size_t i = 0; i < mpDef->mvLayers.size(); ++i) {
    const tEventLayerDef& layer = mpDef->mvLayers[i];
    // A layer on an unknown parameter is reported but still loaded. Refresh will not find the
    // parameter either and so keeps the layer silent.
    if (!layer.msParam.empty() &&
        std::none_of(mpDef->mvParams.begin(), mpDef->mvParams.end(),
                     [&](const tEventParamDef& p) { return SameName(p.msName, layer.msParam); }))
      ReportWave(layer.msWave, "is on parameter '" + layer.msParam + "', which the event does not have");
    std::string sProblem;
    const std::string sFile = pProject->FindWaveFile(layer.msWave, &sProblem);
    if (sFile.empty()) {
      ReportWave(layer.msWave, sProblem);
      continue;
    }
    // The folder already ends in '/', or is empty, so the two are simply joined.
    const std::string sPath = pProject->GetFolder() + sFile;
    // With MODE_NONBLOCKING a decoding failure can turn up after createSound has returned OK;
    // ForgetFailedOpens deals with those.
    const MODE mode = (abNonBlocking ? MODE_NONBLOCKING : 0) | (layer.mbLoop ? MODE_LOOP_NORMAL : MODE_LOOP_OFF) |
                      (mvIntProps[EVENTPROPERTY_MODE] == static_cast<int>(MODE_3D) ? MODE_3D : MODE_2D);
    Sound* pSound = nullptr;
    const RESULT result = pSystem->createSound(sPath.c_str(), mode, nullptr, &pSound);
    if (result == OK) mvSounds[i] = pSound;
    else if (result == ERR_FILE_NOTFOUND) ReportWave(layer.msWave, "is missing: no file '" + sFile + "'");
    else ReportWave(layer.msWave, "does not decode: '" + sFile + "' is no WAV or OGG sound");
  }
}

// The message ends in "it " plus asProblem, so the problem has to be a phrase starting with a
// verb, such as "names no wave bank".
void Event::ReportWave(const std::string& asWave, const std::string& asProblem) const {
  Error(eLogLabel_Sound, "Event '%s' of project '%s' can't play wave '%s': it %s\n", mpDef->msName.c_str(),
        mpGroup->mpProject->GetName().c_str(), asWave.c_str(), asProblem.c_str());
}

// Collects the opens that failed in the background. Clearing the slot means each failure is
// reported once, and Refresh then sees the layer as having no sound.
void Event::ForgetFailedOpens() {
  for (size_t i = 0; i < mvSounds.size(); ++i) {
    OPENSTATE state = OPENSTATE_READY;
    if (mvSounds[i] == nullptr || mvSounds[i]->getOpenState(&state) != OK || state != OPENSTATE_ERROR) continue;
    const std::string& sWave = mpDef->mvLayers[i].msWave;
    ReportWave(sWave, "does not decode: '" + mpGroup->mpProject->FindWaveFile(sWave) + "' is no WAV or OGG sound");
    mvSounds[i]->release();
    mvSounds[i] = nullptr;
  }
}

void Event::FreeData() {
  for (Sound*& pSound : mvSounds) {
    if (pSound) pSound->release();
    pSound = nullptr;
  }
  // Lets the next LoadData open the files again; without this the event would stay silent after
  // its data was freed.
  mbDataAsked = false;
}

// True while at least one layer is still opening. Works for instances too, as it asks the sounds
// of the info event. Empty slots and failed opens count as finished.
bool Event::DataLoading() const {
  for (Sound* pSound : Info().mvSounds) {
    OPENSTATE state = OPENSTATE_READY;
    if (pSound && pSound->getOpenState(&state) == OK && state == OPENSTATE_LOADING) return true;
  }
  return false;
}

// Stops and forgets the channels but leaves mbStarted and mbEnded alone; callers that end the
// event set those themselves.
void Event::StopVoices() {
  for (tLayer& layer : mvLayers) {
    layer.mChannel.stop();
    layer.mChannel = Channel();
  }
}

void Event::Notify(int alType) {
  if (mpCallback) mpCallback(this, alType, nullptr, nullptr, mpUserData);
}

// Estimates loudness to pick a victim in CreateInstance and to fill getInfo: event volume times
// every category volume up to master, times a linear falloff for 3D events. Layer volumes are not
// part of it. An instance not started or already ended gives 0.
float Event::Audibility() const {
  if (!mbStarted || mbEnded) return 0;
  float fVolume = mfVolume;
  for (const EventCategory* p = mpCategory; p; p = p->mpParent) fVolume *= p->mfVolume;
  if (mvIntProps[EVENTPROPERTY_MODE] == static_cast<int>(MODE_3D)) {
    VECTOR vListener;
    mpSystem->mpSystem->get3DListenerAttributes(0, &vListener, nullptr, nullptr, nullptr);
    VECTOR d = mvPos;
    // A head-relative position is already an offset from the listener, so it is used as the
    // distance vector directly.
    if (mvIntProps[EVENTPROPERTY_3D_POSITION] != static_cast<int>(MODE_3D_HEADRELATIVE))
      d = {d.x - vListener.x, d.y - vListener.y, d.z - vListener.z};
    const float fDist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float fMin = mvFloatProps[EVENTPROPERTY_3D_MINDISTANCE], fMax = mvFloatProps[EVENTPROPERTY_3D_MAXDISTANCE];
    // With volume 0.5, category 0.8, distances 1 to 11 and the source at 6, the falloff is 1 - 5 /
    // 10 = 0.5 and the result 0.2. Testing the far distance first also avoids dividing by zero
    // when both distances are equal.
    if (fDist >= fMax) fVolume = 0;
    else if (fDist > fMin) fVolume *= 1 - (fDist - fMin) / (fMax - fMin);
  }
  return fVolume;
}

// Brings the voices in line with the event's state. Every setter calls it, and so does
// EventSystem::update. It starts, stops and adjusts layers and sets mbEnded once nothing can sound
// any more. It does nothing for info events and for instances not running.
void Event::Refresh() {
  if (mpInfo == nullptr || !mbStarted || mbEnded) return;
  // Start waits until no sound is loading any more, so that the layers begin together and not one
  // by one as their files are ready.
  if (mbPendingStart) {
    if (DataLoading()) return;
    mbPendingStart = false;
  }
  // Runs after loading is over and before the sounds are used below, so that a failed open is seen
  // as an empty slot.
  mpInfo->ForgetFailedOpens();
  System* pSystem = mpSystem->mpSystem;
  const bool b3D = mvIntProps[EVENTPROPERTY_MODE] == static_cast<int>(MODE_3D);
  const MODE positionMode = mvIntProps[EVENTPROPERTY_3D_POSITION] == static_cast<int>(MODE_3D_HEADRELATIVE)
                                ? MODE_3D_HEADRELATIVE
                                : MODE_3D_WORLDRELATIVE;
  // Category pitch is read afresh on every call; this is how EventCategory::setPitch reaches
  // playing voices.
  const float fOctaves = mfPitch + mpCategory->GetTotalPitch();
  bool bAlive = false;
  for (size_t i = 0; i < mvLayers.size(); ++i) {
    const tEventLayerDef& def = mpDef->mvLayers[i];
    tLayer& layer = mvLayers[i];
    Sound* pSound = mpInfo->mvSounds[i];
    bool bInRange = true;
    if (!def.msParam.empty()) {
      // Stays false when no parameter has the layer's name. If several have it, the first one
      // decides.
      bInRange = false;
      for (size_t p = 0; p < mpDef->mvParams.size(); ++p) {
        if (!SameName(mpDef->mvParams[p].msName, def.msParam)) continue;
        const float fValue = mvParams[p]->mfValue;
        // Both ends belong to the range: of two layers on 0 to 0.5 and 0.5 to 1, both play at
        // exactly 0.5.
        bInRange = fValue >= def.mfMin && fValue <= def.mfMax;
        break;
      }
    }
    const bool bLooping = def.mbLoop && !mbKeyedOff;
    bool bPlaying = false;
    layer.mChannel.isPlaying(&bPlaying);
    // Only looping layers are cut when the parameter leaves their range; a one-shot layer plays to
    // its end.
    if (bPlaying && !bInRange && def.mbLoop) {
      layer.mChannel.stop();
      bPlaying = false;
    }
    // A looping layer starts again each time its range is entered, a one-shot layer once per
    // start(). After a key-off nothing new starts.
    if (!bPlaying && pSound && bInRange && (bLooping || !layer.mbStartedOnce) && !mbKeyedOff) {
      // Started paused, so that group, volume, pitch and position are set before anything is
      // heard; setPaused below lets it run.
      if (pSystem->playSound(CHANNEL_FREE, pSound, true, &layer.mChannel) == OK) {
        layer.mChannel.setChannelGroup(mpChannelGroup);
        layer.mbStartedOnce = true;
        bPlaying = true;
      }
    }
    if (bPlaying) {
      Channel& c = layer.mChannel;
      // The loop mode is set on every refresh. After a key-off this switches looping off and the
      // voice finishes its current pass.
      c.setMode((b3D ? MODE_3D : MODE_2D) | positionMode | (bLooping ? MODE_LOOP_NORMAL : MODE_LOOP_OFF));
      c.setVolume(mfVolume * def.mfVolume);
      // Computed from the sound's own rate and not from the channel's present one, so repeated
      // calls don't add up: 44100 Hz at -1 octave gives 22050 each time.
      c.setFrequency(static_cast<float>(pSound->GetFrequency()) * OctavesToFactor(fOctaves + def.mfPitch));
      if (b3D) {
        c.set3DAttributes(&mvPos, &mvVel);
        c.set3DMinMaxDistance(mvFloatProps[EVENTPROPERTY_3D_MINDISTANCE], mvFloatProps[EVENTPROPERTY_3D_MAXDISTANCE]);
        c.set3DSpread(mvFloatProps[EVENTPROPERTY_SPEAKERSPREAD]);
      }
      c.setReverbProperties(&mReverb);
      c.setPaused(mbPaused);
    }
    // A loop that is out of range but has a sound keeps the event alive, waiting for the parameter
    // to come back. A one-shot layer counts only while it plays.
    bAlive = bAlive || bPlaying || (bLooping && pSound);
  }
  // Final until start() is called again, because Refresh returns at once for an ended event. An
  // event with no usable sound ends here on its first pass.
  if (!bAlive) mbEnded = true;
}

// Also restarts a running instance: old voices are cut and the one-shot layers may play again.
RESULT Event::start() {
  VYKE_TRACE(mpSystem->mpSystem, "Event::start " + mpDef->msName);
  if (mpInfo == nullptr) return ERR_EVENT_INFOONLY;
  StopVoices();
  for (tLayer& layer : mvLayers) layer.mbStartedOnce = false;
  // The flags are set before Refresh, which ignores events that are not started or have ended.
  mbStarted = true;
  mbEnded = false;
  mbKeyedOff = false;
  // Does nothing when the data was already asked for, but reloads it when FreeData was called
  // since the instance was created.
  mpInfo->LoadData(true);
  // If all data is there, Refresh starts the voices right here; otherwise a later Refresh does,
  // once loading is over.
  mbPendingStart = DataLoading();
  Refresh();
  return OK;
}

RESULT Event::stop(bool abImmediate) {
  VYKE_TRACE(mpSystem->mpSystem, std::string("Event::stop ") + (abImmediate ? "1" : "0"));
  if (mpInfo == nullptr) return ERR_EVENT_INFOONLY;
  // An event still waiting for its data has no voices that could play out, so it is ended directly
  // even without abImmediate.
  if (abImmediate || mbPendingStart) {
    StopVoices();
    // An instance that was never started is not marked as ended, so CreateInstance still counts it
    // as live.
    if (mbStarted) mbEnded = true;
    mbPendingStart = false;
    return OK;
  }
  // Same effect as EventParameter::keyOff: loops finish their pass and the event ends when its
  // last voice does.
  mbKeyedOff = true;
  Refresh();
  return OK;
}

RESULT Event::setPaused(bool abPaused) {
  mbPaused = abPaused;
  Refresh();
  return OK;
}

RESULT Event::getPaused(bool* apPaused) {
  if (apPaused) *apPaused = mbPaused;
  return OK;
}

RESULT Event::setPitch(float afPitch, EVENT_PITCHUNITS aUnits) {
  VYKE_TRACE(mpSystem->mpSystem, "Event::setPitch " + Num(afPitch));
  if (aUnits != EVENT_PITCHUNITS_OCTAVES || !std::isfinite(afPitch)) return ERR_INVALID_PARAM;
  mfPitch = afPitch;
  // The value is kept twice: Refresh reads mfPitch and getPropertyByIndex reads the array, so both
  // have to be written. Volume works the same way.
  mvFloatProps[EVENTPROPERTY_PITCH] = afPitch;
  Refresh();
  return OK;
}

RESULT Event::getPitch(float* apPitch, EVENT_PITCHUNITS aUnits) {
  if (aUnits != EVENT_PITCHUNITS_OCTAVES) return ERR_INVALID_PARAM;
  if (apPitch) *apPitch = mfPitch;
  return OK;
}

RESULT Event::setVolume(float afVolume) {
  VYKE_TRACE(mpSystem->mpSystem, "Event::setVolume " + Num(afVolume));
  if (!std::isfinite(afVolume)) return ERR_INVALID_PARAM;
  // Out-of-range volumes are clamped and return OK; only NaN and infinity are refused.
  mfVolume = std::clamp(afVolume, 0.0f, 1.0f);
  mvFloatProps[EVENTPROPERTY_VOLUME] = mfVolume;
  Refresh();
  return OK;
}

RESULT Event::getVolume(float* apVolume) {
  if (apVolume) *apVolume = mfVolume;
  return OK;
}

RESULT Event::setPropertyByIndex(int alIndex, void* apValue, bool abThisInstance) {
  if (alIndex < 0 || alIndex >= EVENTPROPERTY_LAST || apValue == nullptr) return ERR_INVALID_PARAM;
  // Without abThisInstance the change goes to the info event. Instances created later copy it;
  // existing ones, this one included, keep their values.
  Event& target = (abThisInstance || mpInfo == nullptr) ? *this : *mpInfo;
  if (IntProperty(alIndex)) {
    // The caller must pass an int for the indexes IntProperty names and a float for the others;
    // nothing here can check the type.
    target.mvIntProps[alIndex] = *static_cast<int*>(apValue);
  } else {
    const float f = *static_cast<float*>(apValue);
    if (!std::isfinite(f)) return ERR_INVALID_PARAM;
    target.mvFloatProps[alIndex] = f;
    // Keeps the separate copies that Refresh and the getters use equal to the array.
    if (alIndex == EVENTPROPERTY_VOLUME) target.mfVolume = f;
    if (alIndex == EVENTPROPERTY_PITCH) target.mfPitch = f;
  }
  target.Refresh();
  return OK;
}

RESULT Event::getPropertyByIndex(int alIndex, void* apValue, bool abThisInstance) {
  if (alIndex < 0 || alIndex >= EVENTPROPERTY_LAST || apValue == nullptr) return ERR_INVALID_PARAM;
  // Mirrors the setter: without abThisInstance an instance reports the value of its info event,
  // not its own.
  const Event& source = (abThisInstance || mpInfo == nullptr) ? *this : *mpInfo;
  if (IntProperty(alIndex)) *static_cast<int*>(apValue) = source.mvIntProps[alIndex];
  else *static_cast<float*>(apValue) = source.mvFloatProps[alIndex];
  return OK;
}

RESULT Event::getProperty(const char* asName, const char** apValue, bool) {
  if (asName == nullptr || apValue == nullptr) return ERR_INVALID_PARAM;
  for (const auto& [sName, sValue] : mpDef->mvUserProps) {
    // User property names are compared exactly, case included, unlike event and group names. The
    // value returned points into the project's definition.
    if (sName == asName) {
      *apValue = sValue.c_str();
      return OK;
    }
  }
  return ERR_EVENT_NOTFOUND;
}

RESULT Event::set3DAttributes(const VECTOR* apPos, const VECTOR* apVel, const VECTOR* apOrientation) {
  // A null pointer leaves that attribute as it was, so a caller can move the event without giving
  // a velocity.
  if (apPos) mvPos = *apPos;
  if (apVel) mvVel = *apVel;
  if (apOrientation) mvOrientation = *apOrientation;
  Refresh();
  return OK;
}

RESULT Event::setReverbProperties(const REVERB_CHANNELPROPERTIES* apProps) {
  if (apProps == nullptr) return ERR_INVALID_PARAM;
  // Stored by value and given to each playing voice on every Refresh, so voices that start later
  // get it too.
  mReverb = *apProps;
  Refresh();
  return OK;
}

RESULT Event::getState(EVENT_STATE* apState) {
  if (apState == nullptr) return ERR_INVALID_PARAM;
  // An info event reports the one state of its shared data; an instance, below, reports a
  // combination of flags.
  if (mpInfo == nullptr) {
    if (!mbDataAsked) {
      *apState = EVENT_STATE_UNLOADED;
    } else if (DataLoading()) {
      *apState = EVENT_STATE_LOADING;
    } else {
      // Clears failed opens first, so they appear as empty slots in the loop below. One layer
      // without a sound is enough to make the whole event an error.
      ForgetFailedOpens();
      *apState = EVENT_STATE_READY;
      for (size_t i = 0; i < mvSounds.size(); ++i) {
        OPENSTATE state = OPENSTATE_READY;
        if (mvSounds[i] == nullptr || (mvSounds[i]->getOpenState(&state) == OK && state == OPENSTATE_ERROR))
          *apState = EVENT_STATE_ERROR;
      }
    }
    return OK;
  }
  *apState = EVENT_STATE_READY;
  if (DataLoading()) *apState |= EVENT_STATE_LOADING;
  // Playing means started and not ended. It is set as well while the data still loads or while
  // every loop waits out of its range.
  if (mbStarted && !mbEnded) *apState |= EVENT_STATE_PLAYING;
  return OK;
}

RESULT Event::getInfo(int* apIndex, const char** apName, EVENT_INFO* apInfo) {
  if (apName) *apName = mpDef->msName.c_str();
  if (apIndex) *apIndex = 0;
  if (apInfo == nullptr) return OK;
  apInfo->systemid = mlSystemId;
  apInfo->audibility = Audibility();
  apInfo->positionms = 0;
  apInfo->channelsplaying = 0;
  // Counts the layers whose channel still gives a position; the event's position is that of the
  // layer furthest along.
  for (tLayer& layer : mvLayers) {
    unsigned lMs = 0;
    if (layer.mChannel.getPosition(&lMs) == OK) {
      apInfo->positionms = std::max(apInfo->positionms, static_cast<int>(lMs));
      ++apInfo->channelsplaying;
    }
  }
  apInfo->lengthms = 0;
  const Event& info = Info();
  for (size_t i = 0; i < mpDef->mvLayers.size(); ++i) {
    unsigned lMs = 0;
    // One looping layer makes the length -1 for the whole event. Otherwise it is the longest
    // layer: 1200 ms and 3000 ms give 3000.
    if (mpDef->mvLayers[i].mbLoop) {
      apInfo->lengthms = -1;
      break;
    }
    if (info.mvSounds[i] && info.mvSounds[i]->getLength(&lMs) == OK)
      apInfo->lengthms = std::max(apInfo->lengthms, static_cast<int>(lMs));
  }
  // Counts all existing instances of this event, also those not started yet or already ended but
  // not released.
  apInfo->instancesactive = static_cast<int>(std::count_if(mpSystem->mvInstances.begin(), mpSystem->mvInstances.end(),
                                                           [&](const Event* p) { return p->mpInfo == &info; }));
  return OK;
}

RESULT Event::getNumParameters(int* apNum) {
  if (apNum) *apNum = static_cast<int>(mvParams.size());
  return OK;
}

RESULT Event::getParameterByIndex(int alIndex, EventParameter** apParameter) {
  if (apParameter == nullptr || alIndex < 0 || alIndex >= static_cast<int>(mvParams.size())) return ERR_INVALID_PARAM;
  *apParameter = mvParams[alIndex].get();
  return OK;
}

RESULT Event::getCategory(EventCategory** apCategory) {
  if (apCategory == nullptr) return ERR_INVALID_PARAM;
  *apCategory = mpCategory;
  return OK;
}

RESULT Event::getParentGroup(EventGroup** apGroup) {
  if (apGroup == nullptr) return ERR_INVALID_PARAM;
  *apGroup = mpGroup;
  return OK;
}

RESULT Event::getChannelGroup(ChannelGroup** apGroup) {
  if (apGroup == nullptr) return ERR_INVALID_PARAM;
  // Only instances have a channel group of their own; CreateInstance makes it.
  if (mpInfo == nullptr) return ERR_EVENT_INFOONLY;
  *apGroup = mpChannelGroup;
  return OK;
}

RESULT Event::setCallback(EVENT_CALLBACK aCallback, void* apUserData) {
  mpCallback = aCallback;
  mpUserData = apUserData;
  return OK;
}

RESULT Event::release(bool abFreeEventData, bool) {
  VYKE_TRACE(mpSystem->mpSystem, "Event::release " + mpDef->msName);
  if (mpInfo == nullptr) return ERR_EVENT_INFOONLY;
  // Saved beforehand, because DestroyInstance deletes this object; no member may be used after
  // that call.
  Event* pInfo = mpInfo;
  mpSystem->DestroyInstance(this);
  // The sounds are shared, so this takes them away from the event's other instances as well.
  if (abFreeEventData) pInfo->FreeData();
  return OK;
}

// ---- Groups ----

EventGroup::EventGroup(EventProject* apProject, const tEventGroupDef* apDef, int alIndex)
    : mpProject(apProject), mpDef(apDef), mlIndex(alIndex) {
  // Subgroups are built first, so events in nested groups get lower system ids than those directly
  // in this group. Groups and events keep pointers into the project's definition, which must not
  // be changed or moved afterwards.
  for (size_t i = 0; i < apDef->mvGroups.size(); ++i)
    mvGroups.emplace_back(new EventGroup(apProject, &apDef->mvGroups[i], static_cast<int>(i)));
  EventSystem* pSystem = apProject->mpSystem;
  for (const tEventDef& def : apDef->mvEvents) {
    auto* pEvent = new Event(pSystem, this, &def, nullptr);
    pEvent->mlSystemId = pSystem->mlNextSystemId++;
    // Registered here and removed by the destructor of the info event.
    pSystem->m_mapInfos[pEvent->mlSystemId] = pEvent;
    mvEvents.emplace_back(pEvent);
  }
}

RESULT EventGroup::getInfo(int* apIndex, const char** apName) {
  if (apIndex) *apIndex = mlIndex;
  if (apName) *apName = mpDef->msName.c_str();
  return OK;
}

// A null event frees the data of all events directly in this group; subgroups are not touched.
RESULT EventGroup::freeEventData(Event* apEvent, bool) {
  for (const auto& pEvent : mvEvents)
    if (apEvent == nullptr || apEvent == pEvent.get()) pEvent->FreeData();
  return OK;
}

RESULT EventGroup::getNumGroups(int* apNum) {
  if (apNum) *apNum = static_cast<int>(mvGroups.size());
  return OK;
}

RESULT EventGroup::getGroupByIndex(int alIndex, bool, EventGroup** apGroup) {
  if (apGroup == nullptr || alIndex < 0 || alIndex >= static_cast<int>(mvGroups.size())) return ERR_INVALID_PARAM;
  *apGroup = mvGroups[alIndex].get();
  return OK;
}

RESULT EventGroup::getNumEvents(int* apNum) {
  if (apNum) *apNum = static_cast<int>(mvEvents.size());
  return OK;
}

RESULT EventGroup::getEventByIndex(int alIndex, EVENT_MODE aMode, Event** apEvent) {
  if (apEvent == nullptr || alIndex < 0 || alIndex >= static_cast<int>(mvEvents.size())) return ERR_INVALID_PARAM;
  // The info event is handed out itself and stays owned by the group, so Event::release refuses
  // it. Otherwise the caller gets a new instance.
  if (aMode & EVENT_INFOONLY) {
    *apEvent = mvEvents[alIndex].get();
    return OK;
  }
  return mpProject->mpSystem->CreateInstance(mvEvents[alIndex].get(), aMode, apEvent);
}

EventGroup* EventGroup::FindGroup(const std::string& asName) const {
  for (const auto& pGroup : mvGroups)
    if (SameName(pGroup->GetName(), asName)) return pGroup.get();
  return nullptr;
}

Event* EventGroup::FindEvent(const std::string& asName) const {
  for (const auto& pEvent : mvEvents)
    if (SameName(pEvent->mpDef->msName, asName)) return pEvent.get();
  return nullptr;
}

// ---- Projects ----

EventProject::EventProject(EventSystem* apSystem, tEventProjectDef&& aDef, const std::string& asFolder)
    : mpSystem(apSystem), mDef(std::move(aDef)), msFolder(asFolder) {
  // Has to come before the groups: events look up their category when they are built, and the
  // authored order and nesting must be in place by then.
  apSystem->AddCategories(apSystem->mpMaster.get(), mDef.mvCategories);
  for (size_t i = 0; i < mDef.mvGroups.size(); ++i)
    mvGroups.emplace_back(new EventGroup(this, &mDef.mvGroups[i], static_cast<int>(i)));
}

EventProject::~EventProject() {
  // Instances go first: they point at the events of the groups.
  std::vector<Event*> vInstances = mpSystem->mvInstances;
  // Loops over a copy, since DestroyInstance removes entries from mvInstances, which would
  // invalidate an iteration over it.
  for (Event* pInstance : vInstances) {
    if (pInstance->mpGroup->mpProject != this) continue;
    // Called while the instance is still whole, so the callback can use it one last time; the
    // pointer is dead right afterwards.
    pInstance->Notify(EVENT_CALLBACKTYPE_RELEASED);
    mpSystem->DestroyInstance(pInstance);
  }
  mvGroups.clear();
}

RESULT EventProject::release() {
  VYKE_TRACE(mpSystem->mpSystem, "EventProject::release " + mDef.msName);
  // Leaves the system's list first, so that no path lookup or memory count can reach a deleted
  // project. The caller's pointer is dead on return.
  mpSystem->ForgetProject(this);
  delete this;
  return OK;
}

RESULT EventProject::getInfo(EVENT_PROJECTINFO* apInfo) {
  if (apInfo == nullptr) return ERR_INVALID_PARAM;
  // The caller gives the size of its array in maxwavebanks; a negative one counts as 0.
  const int lNum = std::min(static_cast<int>(mDef.mvBanks.size()), std::max(0, apInfo->maxwavebanks));
  for (int i = 0; i < lNum && apInfo->wavebankinfo; ++i) {
    // std::strncpy writes no terminator when it cuts a name short, so the last byte is set by hand
    // below.
    std::strncpy(apInfo->wavebankinfo[i].name, mDef.mvBanks[i].msName.c_str(), sizeof(apInfo->wavebankinfo[i].name) - 1);
    apInfo->wavebankinfo[i].name[sizeof(apInfo->wavebankinfo[i].name) - 1] = 0;
  }
  // With an array this is the number of entries filled, without one the total, so a caller can ask
  // for the size first. Five banks and room for three give 3 and 5 respectively.
  apInfo->numwavebanks = apInfo->wavebankinfo ? lNum : static_cast<int>(mDef.mvBanks.size());
  return OK;
}

RESULT EventProject::getGroup(const char* asPath, bool, EventGroup** apGroup) {
  if (asPath == nullptr || apGroup == nullptr || *asPath == 0) return ERR_INVALID_PARAM;
  EventGroup* pGroup = nullptr;
  // Goes down one level per part. A part that names nothing ends the search with
  // ERR_EVENT_NOTFOUND, also for "a//b", as the reader allows no empty group names.
  for (const std::string& sName : SplitPath(asPath)) {
    EventGroup* pNext = nullptr;
    if (pGroup == nullptr) {
      for (const auto& p : mvGroups)
        if (SameName(p->GetName(), sName)) pNext = p.get();
    } else {
      pNext = pGroup->FindGroup(sName);
    }
    if (pNext == nullptr) return ERR_EVENT_NOTFOUND;
    pGroup = pNext;
  }
  *apGroup = pGroup;
  return OK;
}

RESULT EventProject::getGroupByIndex(int alIndex, bool, EventGroup** apGroup) {
  if (apGroup == nullptr || alIndex < 0 || alIndex >= static_cast<int>(mvGroups.size())) return ERR_INVALID_PARAM;
  *apGroup = mvGroups[alIndex].get();
  return OK;
}

RESULT EventProject::getNumGroups(int* apNum) {
  if (apNum) *apNum = static_cast<int>(mvGroups.size());
  return OK;
}

// Resolves "bank/wave" to a path relative to the project's folder. An empty return means failure,
// and only then is apProblem written, with a phrase that fits ReportWave.
std::string EventProject::FindWaveFile(const std::string& asWave, std::string* apProblem) const {
  std::string sProblem;
  const size_t lSlash = asWave.find('/');
  if (lSlash == std::string::npos) {
    sProblem = "names no wave bank";
  } else {
    const std::string sBank = asWave.substr(0, lSlash), sWave = asWave.substr(lSlash + 1);
    // The reason is set before each search for the case that it finds nothing, so whichever step
    // stops leaves its own reason behind.
    sProblem = "names wave bank '" + sBank + "', which the project does not have";
    for (const tWaveBankDef& bank : mDef.mvBanks) {
      if (!SameName(bank.msName, sBank)) continue;
      sProblem = "is missing from wave bank '" + sBank + "'";
      for (const auto& [sName, sFile] : bank.mvWaves) {
        if (!SameName(sName, sWave)) continue;
        // The path is checked where it is looked up, so a file name that fails the test does not
        // reach createSound.
        if (SafeRelativeFile(sFile)) return sFile;
        sProblem = "names file '" + sFile + "', refused: absolute paths and '..' are not allowed";
        break;
      }
      // Only the first bank with this name is searched.
      break;
    }
  }
  if (apProblem) *apProblem = sProblem;
  return "";
}

// An estimate: the objects of the groups and events plus decoded samples, walked with a stack of
// its own instead of recursion. Instances are added by EventSystem::getMemoryInfo.
size_t EventProject::GetMemoryUsed() const {
  size_t lBytes = sizeof(*this);
  std::vector<const EventGroup*> vStack;
  for (const auto& p : mvGroups) vStack.push_back(p.get());
  while (!vStack.empty()) {
    const EventGroup* pGroup = vStack.back();
    vStack.pop_back();
    lBytes += sizeof(EventGroup);
    for (const auto& p : pGroup->mvGroups) vStack.push_back(p.get());
    for (const auto& pEvent : pGroup->mvEvents) {
      lBytes += sizeof(Event) + pEvent->mvParams.size() * sizeof(EventParameter);
      for (Sound* pSound : pEvent->mvSounds) {
        // Starts as loading, so a sound whose state can't be read is left out. Only ready sounds
        // count: 96000 samples add 384000 bytes with 4-byte floats.
        OPENSTATE state = OPENSTATE_LOADING;
        if (pSound && pSound->getOpenState(&state) == OK && state == OPENSTATE_READY)
          lBytes += pSound->GetSamples().size() * sizeof(float);
      }
    }
  }
  return lBytes;
}

RESULT EventProject::getMemoryInfo(unsigned, unsigned, unsigned* apMemoryUsed, void*) {
  // Limited to the largest 32-bit number; the cast alone would wrap a bigger size round to a small
  // one.
  if (apMemoryUsed) *apMemoryUsed = static_cast<unsigned>(std::min<size_t>(GetMemoryUsed(), 0xFFFFFFFFu));
  return OK;
}

// ---- The event system ----

RESULT EventSystem_Create(EventSystem** apEventSystem) {
  if (apEventSystem == nullptr) return ERR_INVALID_PARAM;
  *apEventSystem = new EventSystem();
  return OK;
}

EventSystem::EventSystem() {
  // The mixer comes first, as the master category takes its group from it.
  System_Create(&mpSystem);
  mpMaster.reset(new EventCategory(mpSystem, "master", nullptr));
}

EventSystem::~EventSystem() {
  while (!mvProjects.empty()) mvProjects.back()->release();
  // The projects have destroyed their own instances by now; each release() also took its project
  // off the list, which ends the loop above. Event's destructor does not touch mvInstances, so
  // deleting inside this loop is fine.
  for (Event* pInstance : mvInstances) delete pInstance;
  mvInstances.clear();
  // Categories release their channel groups, so they must go before the mixer does, and after the
  // events that point at them.
  mpMaster.reset();
  if (mpSystem) mpSystem->release();
}

RESULT EventSystem::getSystemObject(System** apSystem) {
  if (apSystem) *apSystem = mpSystem;
  return OK;
}

RESULT EventSystem::init(int alMaxChannels, unsigned alFlags, void* apExtraDriverData, unsigned) {
  return mpSystem->init(alMaxChannels, alFlags, apExtraDriverData);
}

RESULT EventSystem::load(const char* asPath, void*, EventProject** apProject) {
  if (asPath == nullptr || apProject == nullptr) return ERR_INVALID_PARAM;
  VYKE_TRACE(mpSystem, std::string("EventSystem::load ") + asPath);
  *apProject = nullptr;
  tEventProjectDef def;
  std::string sError;
  if (!ReadEventProjectFile(asPath, def, sError)) return sError == "file not found" ? ERR_FILE_NOTFOUND : ERR_FILE_BAD;
  // Two projects of one name, compared without case, are refused, since getEvent finds a project
  // by the first part of the path.
  for (EventProject* pProject : mvProjects)
    if (SameName(pProject->GetName(), def.msName)) return ERR_INITIALIZED;
  const std::string sPath = asPath;
  const size_t lSlash = sPath.rfind('/');
  // The folder keeps its '/', because LoadData puts the file name right behind it: "snd/amb.xml"
  // gives "snd/", and a bare "amb.xml" gives an empty folder.
  auto* pProject = new EventProject(this, std::move(def), lSlash == std::string::npos ? "" : sPath.substr(0, lSlash + 1));
  mvProjects.push_back(pProject);
  *apProject = pProject;
  return OK;
}

RESULT EventSystem::getEvent(const char* asPath, EVENT_MODE aMode, Event** apEvent) {
  if (asPath == nullptr || apEvent == nullptr) return ERR_INVALID_PARAM;
  const std::vector<std::string> vParts = SplitPath(asPath);
  // Project, at least one group and the event are needed: a path of two parts can't name an event.
  if (vParts.size() < 3) return ERR_EVENT_NOTFOUND;
  EventProject* pProject = nullptr;
  for (EventProject* p : mvProjects)
    if (SameName(p->GetName(), vParts[0])) pProject = p;
  if (pProject == nullptr) return ERR_EVENT_NOTFOUND;
  std::string sGroup;
  // Joins the parts between the first and the last: "amb/cave/water/drip" looks in project "amb"
  // for group "cave/water" and there for event "drip".
  for (size_t i = 1; i + 1 < vParts.size(); ++i) sGroup += (i > 1 ? "/" : "") + vParts[i];
  EventGroup* pGroup = nullptr;
  if (pProject->getGroup(sGroup.c_str(), false, &pGroup) != OK) return ERR_EVENT_NOTFOUND;
  Event* pInfo = pGroup->FindEvent(vParts.back());
  if (pInfo == nullptr) return ERR_EVENT_NOTFOUND;
  if (aMode & EVENT_INFOONLY) {
    *apEvent = pInfo;
    return OK;
  }
  return CreateInstance(pInfo, aMode, apEvent);
}

// An id taken from an instance works too, since it is that of its info event.
RESULT EventSystem::getEventBySystemID(unsigned alSystemId, EVENT_MODE aMode, Event** apEvent) {
  if (apEvent == nullptr) return ERR_INVALID_PARAM;
  auto it = m_mapInfos.find(alSystemId);
  if (it == m_mapInfos.end()) return ERR_EVENT_NOTFOUND;
  if (aMode & EVENT_INFOONLY) {
    *apEvent = it->second;
    return OK;
  }
  return CreateInstance(it->second, aMode, apEvent);
}

// Makes a playable instance of an info event, first making room if the event's limit is reached.
// On failure apEvent is left null. The new instance is silent until start().
RESULT EventSystem::CreateInstance(Event* apInfo, EVENT_MODE aMode, Event** apEvent) {
  *apEvent = nullptr;
  apInfo->LoadData((aMode & EVENT_NONBLOCKING) != 0);
  // The wait is needed even though LoadData was told to block: if an earlier call began a
  // background load, LoadData returned at once and the data may still be on its way.
  if (!(aMode & EVENT_NONBLOCKING)) {
    while (apInfo->DataLoading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Holds the instances that count against the limit. Ended ones don't, but those not started yet
  // do. The order is that of creation, since instances are added at the end and removal keeps the
  // order.
  std::vector<Event*> vLive;
  for (Event* p : mvInstances)
    if (p->mpInfo == apInfo && !(p->mbStarted && p->mbEnded)) vLive.push_back(p);
  const int lMax = apInfo->mvIntProps[EVENTPROPERTY_MAX_PLAYBACKS];
  if (lMax > 0 && static_cast<int>(vLive.size()) >= lMax) {
    Event* pVictim = nullptr;
    auto quietest = [&]() {
      Event* pBest = nullptr;
      for (Event* p : vLive)
        if (pBest == nullptr || p->Audibility() < pBest->Audibility()) pBest = p;
      return pBest;
    };
    // 1 takes the oldest, 2 the newest, 3 the quietest and 5 the quietest if the new one would be
    // louder. Anything else takes none, and the call fails.
    switch (apInfo->mvIntProps[EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR]) {
      case 1: pVictim = vLive.front(); break;
      case 2: pVictim = vLive.back(); break;
      case 3: pVictim = quietest(); break;
      case 5: {
        Event* pQuiet = quietest();
        // The new instance's loudness is its volume times the category volumes, without distance,
        // as it has not been placed yet. Volume 0.8 in a category at 0.5 gives 0.4: it replaces
        // one at 0.3 but not one at 0.4.
        float fNew = apInfo->mvFloatProps[EVENTPROPERTY_VOLUME];
        for (const EventCategory* c = apInfo->mpCategory; c; c = c->mpParent) fNew *= c->mfVolume;
        if (pQuiet && fNew > pQuiet->Audibility()) pVictim = pQuiet;
        break;
      }
      default: break;
    }
    if (pVictim == nullptr) return ERR_EVENT_FAILED;
    pVictim->StopVoices();
    // Tells the holder of the pointer that it is about to become invalid; the instance is deleted
    // in the next step.
    pVictim->Notify(EVENT_CALLBACKTYPE_STOLEN);
    DestroyInstance(pVictim);
  }
  auto* pEvent = new Event(this, apInfo->mpGroup, apInfo->mpDef, apInfo);
  pEvent->mlOrder = ++mlInstanceOrder;
  mpSystem->createChannelGroup(apInfo->mpDef->msName.c_str(), &pEvent->mpChannelGroup);
  ChannelGroup* pCategoryGroup = nullptr;
  pEvent->mpCategory->getChannelGroup(&pCategoryGroup);
  // Hangs the instance's group below that of its category, so that volume set on the category's
  // group reaches the voices.
  if (pCategoryGroup && pEvent->mpChannelGroup) pCategoryGroup->addGroup(pEvent->mpChannelGroup);
  mvInstances.push_back(pEvent);
  *apEvent = pEvent;
  return OK;
}

// Takes the instance off the list before deleting it, so update() can't meet a dead pointer. It
// sends no callback; callers that want one call Notify first.
void EventSystem::DestroyInstance(Event* apEvent) {
  std::erase(mvInstances, apEvent);
  delete apEvent;
}

void EventSystem::ForgetProject(EventProject* apProject) { std::erase(mvProjects, apProject); }

// abCreate also decides what failure looks like: creating callers get the master category, looking
// up gives null. Parts created before a failure stay.
EventCategory* EventSystem::CategoryFromPath(const std::string& asPath, bool abCreate) {
  EventCategory* pCategory = mpMaster.get();
  if (asPath.empty() || SameName(asPath, "master")) return pCategory;
  std::vector<std::string> vParts = SplitPath(asPath);
  // "master/sfx" and "sfx" name the same category.
  if (!vParts.empty() && SameName(vParts[0], "master")) vParts.erase(vParts.begin());
  // A path deeper than any authored one names no category; a new event's category is then master.
  if (vParts.size() > static_cast<size_t>(kMaxGroupDepth)) return abCreate ? pCategory : nullptr;
  for (const std::string& sName : vParts) {
    if (sName.empty()) return abCreate ? pCategory : nullptr;
    EventCategory* pChild = pCategory->FindChild(sName);
    if (pChild == nullptr) {
      // At the limit a new event still gets a category, the master one, instead of failing.
      if (!abCreate || mlCategoryNum >= kMaxCategories) return abCreate ? pCategory : nullptr;
      ++mlCategoryNum;
      pChild = new EventCategory(mpSystem, sName, pCategory);
      // Taken before the child is added, so it equals the child's position in the list.
      pChild->mlIndex = static_cast<int>(pCategory->mvChildren.size());
      pCategory->mvChildren.emplace_back(pChild);
    }
    pCategory = pChild;
  }
  return pCategory;
}

// Merges a project's categories into the tree: one that exists already is reused and only its
// missing children are added. Categories belong to the event system and stay when the project is
// released.
void EventSystem::AddCategories(EventCategory* apParent, const std::vector<tEventCategoryDef>& avDefs) {
  for (const tEventCategoryDef& def : avDefs) {
    EventCategory* pChild = apParent->FindChild(def.msName);
    if (pChild == nullptr) {
      if (mlCategoryNum >= kMaxCategories) return;
      ++mlCategoryNum;
      pChild = new EventCategory(mpSystem, def.msName, apParent);
      pChild->mlIndex = static_cast<int>(apParent->mvChildren.size());
      apParent->mvChildren.emplace_back(pChild);
    }
    AddCategories(pChild, def.mvChildren);
  }
}

RESULT EventSystem::getCategory(const char* asName, EventCategory** apCategory) {
  VYKE_TRACE(mpSystem, std::string("EventSystem::getCategory ") + (asName ? asName : ""));
  if (asName == nullptr || apCategory == nullptr) return ERR_INVALID_PARAM;
  // A full path is tried first; a plain name below the top level, such as "steps" for "sfx/steps",
  // is found by the search that follows.
  if (EventCategory* pCategory = CategoryFromPath(asName, false)) {
    *apCategory = pCategory;
    return OK;
  }
  // Else the first category of that name, depth first.
  std::vector<EventCategory*> vStack{mpMaster.get()};
  while (!vStack.empty()) {
    EventCategory* p = vStack.back();
    vStack.pop_back();
    if (SameName(p->msName, asName)) {
      *apCategory = p;
      return OK;
    }
    // Pushed in reverse, so that the first child is taken off the stack first and the search
    // follows the order of the tree.
    for (auto it = p->mvChildren.rbegin(); it != p->mvChildren.rend(); ++it) vStack.push_back(it->get());
  }
  return ERR_EVENT_NOTFOUND;
}

RESULT EventSystem::getMemoryInfo(unsigned, unsigned, unsigned* apMemoryUsed, void*) {
  size_t lBytes = sizeof(*this) + mvInstances.size() * sizeof(Event);
  for (EventProject* p : mvProjects) lBytes += p->GetMemoryUsed();
  if (apMemoryUsed) *apMemoryUsed = static_cast<unsigned>(std::min<size_t>(lBytes, 0xFFFFFFFFu));
  return OK;
}

RESULT EventSystem::setReverbProperties(const REVERB_PROPERTIES* apProps) { return mpSystem->setReverbProperties(apProps); }

RESULT EventSystem::set3DListenerAttributes(int alListener, const VECTOR* apPos, const VECTOR* apVel,
                                            const VECTOR* apForward, const VECTOR* apUp) {
  return mpSystem->set3DListenerAttributes(alListener, apPos, apVel, apForward, apUp);
}

// Has to be called regularly: here pending starts go ahead once their data is loaded, category
// pitch reaches the voices and finished events are marked as ended. The events come before the
// mixer, so its update sees this round's changes.
RESULT EventSystem::update() {
  for (Event* pInstance : mvInstances) pInstance->Refresh();
  return mpSystem->update();
}

RESULT EventSystem::release() {
  // The destructor also releases projects, instances, categories and the mixer, so every pointer
  // obtained from this system is dead afterwards.
  delete this;
  return OK;
}

}  // namespace vyke::fmod
