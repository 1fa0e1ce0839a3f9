#pragma once
// A coin that flies from a point of the table to the coin counter of the top bar. Nothing in the
// game shows one (the game's coin flight uses forms); it is kept for effects that may.
//
// Show keys: "StartPos", "TargetWorldPos" (Vector3, world), "CoinAmount" (int), "MoveDuration"
// (VarFloat, 1), "OnReachTarget" (a VarObject holding std::function<void(int)>). The coin is
// drawn as a UI image on the canvas "CoinCanvas" under the root canvas (made on first use: own
// sorting order 32767, screen-space camera with the UI camera, the root's plane distance,
// stretched over the root) with its sprite renderer's picture and size, which is hidden
// meanwhile. On real time it moves from the start's screen point to the target's in
// MoveDuration, eased in-out quadratic; then the top bar's coin counter animator (the open form
// named "Topbar", cached) hears "GetCoin", OnReachTarget gets CoinAmount, the image fades out in
// 0.2 s and the coin hides. Its hide stops the flight and gives the renderer back.
#include <cstdint>
#include <functional>
#include <memory>

#include "playfield/entity/EntityBase.h"

namespace engine {
class Canvas;
class Image;
class SpriteRenderer;
} // namespace engine
namespace kit {
class Sequence;
}

namespace playfield {

class CoinEntity : public EntityBase {
public:
    static constexpr const char* kCoinCanvas = "CoinCanvas";

    engine::Vector3 m_StartPos;
    engine::Vector3 m_TargetWorldPos;
    int32_t m_CoinAmount = 0;
    float m_MoveDuration = 1.f;
    std::function<void(int)> m_OnReachTarget;

    // The coin canvas under the root canvas, made when missing; nullptr without a root canvas.
    static engine::Canvas* CoinCanvas();

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

private:
    void Arrived();

    engine::Ref<engine::Image> m_UIImage;
    engine::Ref<engine::SpriteRenderer> m_Renderer;
    std::shared_ptr<kit::Sequence> m_Flight;
};

} // namespace playfield
