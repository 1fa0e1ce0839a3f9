#pragma once
// Placed on particle effects: when created, lifts the renderer on its object (if any) to
// sorting order 1010, above the canvases of the forms below that order.
#include "engine/core/Component.h"

namespace shell {

class ParticleRendererTool : public engine::Behaviour {
public:
    static constexpr int kSortingOrder = 1010;
    ParticleRendererTool() = default;
    ParticleRendererTool(const ParticleRendererTool&) = default;
    void Awake() override;
};

} // namespace shell
