#pragma once
// Builders for small UI trees in tests. Screen is the engine default 1920x1080, so an overlay
// canvas's world space is screen pixels and MakeRect places rectangles in screen pixels.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

using engine::GameObject;

inline GameObject* MakeCanvas(const char* name = "Canvas", int sortOrder = 0, bool raycaster = true,
                              engine::Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent, GameObject::TransformKind::Rect);
    auto* c = g->AddComponent<engine::Canvas>();
    c->SetSortingOrder(sortOrder);
    if (raycaster) g->AddComponent<engine::GraphicRaycaster>();
    return g;
}

// A rectangle at (x, y, w, h) measured from the parent rectangle's lower-left corner.
inline GameObject* MakeRect(const char* name, GameObject* parent, engine::Rect r) {
    GameObject* g = GameObject::Create(name, parent->GetTransform(), GameObject::TransformKind::Rect);
    engine::RectTransform* rt = g->GetRectTransform();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return g;
}

inline engine::Image* MakeImage(const char* name, GameObject* parent, engine::Rect r,
                                engine::Color color = engine::Color::White()) {
    auto* img = MakeRect(name, parent, r)->AddComponent<engine::Image>();
    img->SetColor(color);
    return img;
}

inline GameObject* MakeEventSystem() {
    GameObject* g = GameObject::Create("EventSystem");
    g->AddComponent<engine::EventSystem>();
    return g;
}

// The colour of each quad in draw order (AddQuad writes four vertices per quad).
inline std::vector<engine::Color32> QuadColors(const engine::DrawList& list) {
    std::vector<engine::Color32> out;
    for (size_t i = 0; i + 3 < list.Vertices().size(); i += 4) out.push_back(list.Vertices()[i].color);
    return out;
}

inline engine::Color32 C32(engine::Color c) {
    return engine::Color32::FromColor(c);
}

// A box of w x h for a layout group to fill: pivot at its top left, under a 1000 x 1000 root.
inline GameObject* LayoutBox(const char* name, float w, float h) {
    GameObject* root = GameObject::Create("Root", nullptr, GameObject::TransformKind::Rect);
    root->GetRectTransform()->SetSizeDelta({1000, 1000});
    GameObject* box = GameObject::Create(name, root->GetTransform(), GameObject::TransformKind::Rect);
    box->GetRectTransform()->SetPivot({0, 1});
    box->GetRectTransform()->SetSizeDelta({w, h});
    return box;
}

// Where a layout placed a child: (left, top, width, height) from its parent's top-left corner,
// y down, as layouts are described.
inline engine::Rect Placed(const engine::Component* child) {
    engine::RectTransform* rt = child->GetGameObject()->GetRectTransform();
    engine::Rect parent = rt->ParentRect();
    engine::Rect r = rt->GetRect();
    engine::Vector3 p = rt->GetLocalPosition();
    return {p.x + r.x - parent.x, parent.yMax() - (p.y + r.yMax()), r.width, r.height};
}

// Distinct opaque colours for telling quads apart.
inline engine::Color Shade(int i) {
    return {static_cast<float>(i) / 16.f, 0.5f, 1.f - static_cast<float>(i) / 16.f, 1.f};
}

} // namespace ui_test
