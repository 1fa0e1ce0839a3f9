#pragma once
// The game's UI group helper: gives each UI group a full-screen canvas whose sorting order is
// the group's depth, with a raycaster so that the group's forms take pointer input.
//   wake   the object's canvas (added when missing) is cached; a raycaster is added when missing
//   start  the object's rectangle is stretched over its parent (anchors 0,0 to 1,1, no offset);
//          an object made with a plain transform can't be stretched and logs a warning
//   SetDepth(depth)   the canvas overrides sorting, sorting order = depth
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "framework/helpers/IUIGroupHelper.h"

namespace startup {

class CustomUIGroupHelper : public engine::Behaviour, public framework::IUIGroupHelper {
public:
    CustomUIGroupHelper() = default;
    CustomUIGroupHelper(const CustomUIGroupHelper&) = default;

    void Awake() override;
    void Start() override;
    void SetDepth(int depth) override;

    // The group's canvas; nullptr before the helper woke or once the canvas is gone.
    engine::Canvas* GetCachedCanvas() const { return m_CachedCanvas.Get(); }

private:
    engine::Canvas* CacheCanvas();

    engine::Ref<engine::Canvas> m_CachedCanvas;
};

} // namespace startup
