#pragma once
// The game module's registration: everything the app needs named before the first scene loads.
//   - the boot layer's and the shell's types (scene and prefab components, boot procedures);
//   - the entry "HotfixEntry"."StartHotfixLogic" for the boot's hand-over;
//   - the exit sequence's models saved again after the release (GF::SetModelsSavedAfterRelease).
// It runs by itself when the program starts (the app links the whole game library); calling it
// again changes nothing.
namespace game {
void RegisterGameTypes();
}
