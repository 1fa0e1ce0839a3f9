#pragma once
// Registers the scratch games' component types for prefab files (the plate washing form).
// Idempotent.
namespace scratch {
void RegisterScratchTypes();
}
