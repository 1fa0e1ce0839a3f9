#pragma once
// Registers the play field's component types for prefab and scene files (the level, the table
// items and effects by their logic names, the camera rig, the world skeleton renderer
// "SkeletonAnimation"), and installs the skeleton player of the shell's fish-food effect.
// Idempotent.
namespace playfield {
void RegisterPlayfieldTypes();
}
