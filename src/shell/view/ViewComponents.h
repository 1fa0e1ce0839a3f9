#pragma once
// Registers the shell's view components with the prefab component registry: TweenSequence,
// ParticleRendererTool and FlowLayoutGroup. Idempotent; the app calls it once at start-up.
namespace shell {
void RegisterViewComponents();
}
