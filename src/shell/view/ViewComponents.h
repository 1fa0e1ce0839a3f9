#pragma once
// Registers the shell's view components with the prefab component registry: TweenSequence,
// ParticleRendererTool, FlowLayoutGroup and LocalizationTextMesh. Idempotent; the app calls it once at start-up.
namespace shell {
void RegisterViewComponents();
}
