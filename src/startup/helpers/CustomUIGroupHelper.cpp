/*
 * Puts a canvas on a UI group's object and turns the group's depth into its sorting order. Wake
 * and SetDepth both go through CacheCanvas, so a depth can be set whether or not wake has run.
 */
#include "startup/helpers/CustomUIGroupHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/helpers/ITextHelper.h"

namespace startup {

engine::Canvas* CustomUIGroupHelper::CacheCanvas() {
    // The reference gives null once the canvas is destroyed; a replacement is then found or added.
    if (engine::Canvas* canvas = m_CachedCanvas.Get()) return canvas;
    engine::Canvas* canvas = GetGameObject()->GetOrAddComponent<engine::Canvas>();
    m_CachedCanvas = engine::Ref<engine::Canvas>(canvas);
    return canvas;
}

void CustomUIGroupHelper::Awake() {
    CacheCanvas();
    GetGameObject()->GetOrAddComponent<engine::GraphicRaycaster>();
}

void CustomUIGroupHelper::Start() {
    engine::RectTransform* rect = GetGameObject()->GetRectTransform();
    if (!rect) {
        engine::Log::Warning(framework::TextUtility::Format(
            "UI group '{0}' has no rectangle transform and can not be stretched over its parent.", GetName()));
        return;
    }
    // Anchors at opposite corners make the size delta relative to the parent, so zero means the
    // parent's size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({0, 0});
}

void CustomUIGroupHelper::SetDepth(int depth) {
    engine::Canvas* canvas = CacheCanvas();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(depth);
}

} // namespace startup
