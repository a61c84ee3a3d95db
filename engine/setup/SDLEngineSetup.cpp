/*
 * Builds the desktop back ends and puts the engine's modules on top of them. The constructor makes
 * the back ends, graphics before those that need it, and the Create methods hand them to new
 * modules which the engine then owns. The modules only borrow the back ends, so this object has to
 * outlive them; its destructor deletes the back ends and shuts SDL down. CreateEngine joins the
 * two by giving a new set-up object to a new engine.
 */
#include "engine/setup/SDLEngineSetup.h"

#include <SDL.h>

#include "engine/backends/angelscript/LowLevelScriptAS.h"
#include "engine/backends/mixer/LowLevelSoundFmod.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"
#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/sdl/LowLevelInputSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/backends/sdl/LowLevelSystemSDL.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AI.h"
#include "engine/scene/Scene.h"
#include "engine/script/Script.h"
#include "engine/sound/Lipsync.h"
#include "engine/sound/Sound.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

cSDLEngineSetup::cSDLEngineSetup() {
  cSystem::InitApplicationTime();
  mpLowLevelSystem = new cLowLevelSystemSDL();
  mpLowLevelGraphics = new cLowLevelGraphicsSDL();
  // The one graphics back end fills both parameters. It must exist by now, since this and the
  // resources back end below take its pointer.
  mpLowLevelInput = new cLowLevelInputSDL(mpLowLevelGraphics, mpLowLevelGraphics);
  mpLowLevelResources = new cLowLevelResourcesSDL(mpLowLevelGraphics);
  mpLowLevelSound = new cLowLevelSoundFmod();
  mpLowLevelPhysics = new cLowLevelPhysicsNewton();
  mpLowLevelScript = new cLowLevelScriptAS();
  // Stays null: CreateHaptic returns null as well, and the destructor logs a haptic heading with
  // nothing to delete under it.
  mpLowLevelHaptic = nullptr;
  mpLowLevelLipsync = new cLowLevelLipsyncAnno();
}

// Input and resources go before graphics because both were given its pointer. SDL_Quit comes after
// the last delete, so no back end is destroyed with SDL already shut down.
cSDLEngineSetup::~cSDLEngineSetup() {
  Log("- Deleting lowlevel stuff.\n");
  Log("  Script\n");
  delete mpLowLevelScript;
  Log("  Physics\n");
  delete mpLowLevelPhysics;
  Log("  Sound\n");
  delete mpLowLevelSound;
  Log("  Input\n");
  delete mpLowLevelInput;
  Log("  Resources\n");
  delete mpLowLevelResources;
  Log("  System\n");
  delete mpLowLevelSystem;
  Log("  Graphics\n");
  delete mpLowLevelGraphics;
  Log("  Haptic\n");
  Log("  Lipsync\n");
  delete mpLowLevelLipsync;
  SDL_Quit();
}

// The graphics module is not needed here: the input back end got the graphics back end when it was
// constructed.
cInput* cSDLEngineSetup::CreateInput(cGraphics*) { return new cInput(mpLowLevelInput); }

cSystem* cSDLEngineSetup::CreateSystem() { return new cSystem(mpLowLevelSystem); }

cGraphics* cSDLEngineSetup::CreateGraphics() { return new cGraphics(mpLowLevelGraphics, mpLowLevelResources); }

// The module is built on the graphics back end, not on the graphics module passed in, which is
// ignored.
cResources* cSDLEngineSetup::CreateResources(cGraphics*, bool abResourcesFlag) {
  return new cResources(mpLowLevelResources, mpLowLevelGraphics, abResourcesFlag);
}

// Takes modules only, so they must be made before the scene. apHaptic can be null, as CreateHaptic
// returns nothing else.
cScene* cSDLEngineSetup::CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                                     cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui,
                                     cHaptic* apHaptic, cGenerate* apGenerate, cJobManager* apJobManager) {
  return new cScene(apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apGui, apHaptic, apGenerate,
                    apJobManager);
}

cSound* cSDLEngineSetup::CreateSound() { return new cSound(mpLowLevelSound); }

cPhysics* cSDLEngineSetup::CreatePhysics() { return new cPhysics(mpLowLevelPhysics); }

cAI* cSDLEngineSetup::CreateAI() { return new cAI(); }

cScript* cSDLEngineSetup::CreateScript(cGraphics* apGraphics, cResources* apResources, cSound* apSound,
                                       cPhysics* apPhysics, cSystem* apSystem, cAI* apAI, cGui* apGui,
                                       cHaptic* apHaptic, cGenerate* apGenerate, int alThreadCount) {
  return new cScript(mpLowLevelScript, apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apGui, apHaptic,
                     apGenerate, alThreadCount);
}

cHaptic* cSDLEngineSetup::CreateHaptic() { return nullptr; }

cLipsync* cSDLEngineSetup::CreateLipsync() { return new cLipsync(mpLowLevelLipsync); }

cGui* cSDLEngineSetup::CreateGui() { return new cGui(); }

cEngine* CreateEngine(int alApi, int alSetupFlags, const cEngineInitVars& aVars) {
  // Tested before anything is allocated, so a refused api leaves no back ends behind.
  if (alApi != 0) {
    Error("Can't create an engine for graphics api %d, only 0 is known\n", alApi);
    return nullptr;
  }
  // The engine takes over the set-up object; the caller has only the engine to delete.
  return new cEngine(new cSDLEngineSetup(), alSetupFlags, aVars);
}

}  // namespace vyke
