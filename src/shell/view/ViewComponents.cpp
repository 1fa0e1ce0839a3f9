/*
 * Ties the name a prefab gives as a component's type to the C++ class behind it.
 */
#include "shell/view/ViewComponents.h"

#include "engine/assets/Serialization.h"
#include "shell/view/FlowLayoutGroup.h"
#include "shell/view/LocalizationTextMesh.h"
#include "shell/view/ParticleRendererTool.h"
#include "shell/view/TweenSequence.h"

namespace shell {

// Has to run before a prefab that uses these names is loaded, since components are looked up in
// the registry by name.
void RegisterViewComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TweenSequence>("TweenSequence");
    ComponentRegistry::Register<ParticleRendererTool>("ParticleRendererTool");
    ComponentRegistry::Register<FlowLayoutGroup>("FlowLayoutGroup");
    ComponentRegistry::Register<LocalizationTextMesh>("LocalizationTextMesh");
}

} // namespace shell
