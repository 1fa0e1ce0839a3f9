/*
 * Sets the order once, in Awake; later changes to it stand.
 */
#include "shell/view/ParticleRendererTool.h"

#include "engine/render/Renderer.h"

namespace shell {

void ParticleRendererTool::Awake() {
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSortingOrder(kSortingOrder);
}

} // namespace shell
