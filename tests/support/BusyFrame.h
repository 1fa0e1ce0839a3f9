#pragma once
// One busy frame at 1920x1080, shared by the frame benchmark and the software renderer's
// picture tests: 2,000 UI images on an overlay canvas (half nine-sliced panels, half plain
// translucent quads, in groups of 100) and 1,000 world sprites in front of an orthographic
// camera, about 8,000 quads in 3,000 draw commands. Built on the engine it is given; the first
// frame (starts, layout, uploads) is left to the caller.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

namespace testing_support {

struct BusyFrame {
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kUiElements = 2000;
    static constexpr int kSprites = 1000;

    // A progress bar on top of everything; Advance moves its fill so one small area changes.
    engine::Image* bar = nullptr;

    static std::shared_ptr<engine::Sprite> MakeSprite(int size, engine::Color32 fill, engine::Color32 edge,
                                                      float border) {
        auto tex = std::make_shared<engine::Texture2D>(size, size, "bench");
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                bool rim = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
                tex->SetPixel(x, y, rim ? edge : fill);
            }
        auto sprite = engine::Sprite::FromTexture(tex);
        sprite->border = {border, border, border, border};
        return sprite;
    }

    // Builds the scene in the current engine.
    void Build() {
        using namespace engine;
        auto panel = MakeSprite(64, {255, 246, 229, 255}, {237, 184, 119, 255}, 16);
        std::vector<std::shared_ptr<Sprite>> art = {
            MakeSprite(64, {255, 200, 80, 255}, {200, 120, 40, 255}, 0),
            MakeSprite(48, {120, 200, 255, 255}, {40, 90, 160, 255}, 0),
            MakeSprite(32, {150, 230, 110, 200}, {60, 150, 40, 255}, 0),
        };
        m_Keep = art;
        m_Keep.push_back(panel);

        GameObject* cam = GameObject::Create("Main Camera");
        cam->GetTransform()->SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.4f);

        GameObject* world = GameObject::Create("Table");
        for (int i = 0; i < kSprites; ++i) {
            GameObject* g = GameObject::Create("Item", world->GetTransform());
            float x = -9.f + 18.f * static_cast<float>(i % 40) / 39.f;
            float y = -5.f + 10.f * static_cast<float>(i / 40) / 24.f;
            g->GetTransform()->SetLocalPosition({x, y, 0});
            auto* r = g->AddComponent<SpriteRenderer>();
            r->SetSprite(art[static_cast<size_t>(i) % art.size()]);
            r->SetSortingOrder(i % 7);
        }

        GameObject* canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        canvasObject->AddComponent<Canvas>();
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({kWidth, kHeight});
        for (int group = 0; group < kUiElements / 100; ++group) {
            GameObject* g = GameObject::Create("Group", canvasObject->GetTransform(), GameObject::TransformKind::Rect);
            auto* grt = static_cast<RectTransform*>(g->GetTransform());
            grt->SetSizeDelta({380, 210});
            grt->SetAnchoredPosition({-760.f + 380.f * static_cast<float>(group % 5), -420.f + 210.f * (group / 5)});
            for (int i = 0; i < 100; ++i) {
                GameObject* e = GameObject::Create("Element", g->GetTransform(), GameObject::TransformKind::Rect);
                auto* rt = static_cast<RectTransform*>(e->GetTransform());
                rt->SetSizeDelta({36, 20});
                rt->SetAnchoredPosition({-171.f + 38.f * static_cast<float>(i % 10), -95.f + 21.f * (i / 10)});
                auto* img = e->AddComponent<Image>();
                if (i % 2 == 0) {
                    img->SetSprite(panel);
                    img->SetType(Image::Type::Sliced);
                } else {
                    img->SetColor({0.9f, 0.55f, 0.2f, 0.8f});
                }
            }
        }
        GameObject* barObject =
            GameObject::Create("Bar", canvasObject->GetTransform(), GameObject::TransformKind::Rect);
        auto* brt = static_cast<RectTransform*>(barObject->GetTransform());
        brt->SetSizeDelta({600, 24});
        brt->SetAnchoredPosition({0, 500});
        bar = barObject->AddComponent<Image>();
        bar->SetColor({0.3f, 0.8f, 0.35f, 1.f});
        bar->SetType(Image::Type::Filled);
        bar->SetFillMethod(Image::FillMethod::Horizontal);
        bar->SetFillAmount(0.25f);
    }

    // Moves the progress bar's fill a step along.
    void Advance() {
        float f = bar->GetFillAmount() + 0.01f;
        bar->SetFillAmount(f > 1.f ? 0.f : f);
    }

private:
    std::vector<std::shared_ptr<engine::Sprite>> m_Keep;
};

} // namespace testing_support
