#pragma once
// The base of every item that lies on the table and reacts to a touch: plates, lottery cards,
// golden eggs, the worker cat.
//
// Init: the object's 2D collider is the item's touch shape; an object without one gets a box
// trigger fitted to its sprite, so touch picking (a point query of the colliders) finds it.
//
// Show, after the entity base's:
//   - IsSelected and the picked flag are cleared;
//   - SortingOrder = "SortingOrder" (0 when absent), also the order of the object's renderer
//     (its sprite or skeleton), so what is drawn on top is what a touch picks first;
//   - rotation: "PresetRotation" (Euler degrees) when present, else a random turn about z in
//     [0, 360];
//   - PerformJumpAnimation().
// Hide: the entity base's, then every tween on the item's transform is killed (its completion
// never runs).
//
// OnInteract runs Interact only for the first pick of a show. The base jump: without
// "JumpTargetPos" nothing; else a 0.5 s out-quad Catmull-Rom path (10 samples a segment) from
// where the show put it through JumpMidPoint(S, T, tan 10°) to T.
//
// ShowCoinPopTextStatic(n): the coin text in the middle of the screen and the coins credited.
//   Text "+n" (n >= 0) or the plain "-n", font size (0.5 + 1.5 min(log10(max(|n|,1)) / 6, 1))
//   x 160, as a toast of style Null for 2 s. n > 0: coins fly from the world point under the
//   screen centre to the coin counter, and the whole amount is added (saturating) and the
//   player saved once, when the flight says so; n < 0: deducted at once (never below 0) and
//   saved; n = 0: only the text. Without any camera the coins can't fly, so a positive amount
//   is credited at once as well: a reward is never lost for want of its animation.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "playfield/entity/EntityBase.h"

namespace engine {
class Collider2D;
}
namespace kit {
class Tween;
}

namespace playfield {

class InteractiveEntity : public EntityBase {
public:
    static constexpr const char* P_SortingOrder = "SortingOrder";
    static constexpr const char* P_PresetRotation = "PresetRotation";
    static constexpr const char* P_JumpTargetPos = "JumpTargetPos";
    static constexpr float kJumpSeconds = 0.5f;
    static constexpr float kTan10 = 0.17632698f;
    static constexpr float kTan15 = 0.2679492f;

    int32_t SortingOrder = 0;
    // Nothing sets it; the plate's own pointer check runs only while it is set.
    bool IsSelected = false;

    engine::Collider2D* GetCollider() const;
    bool IsInteracted() const { return m_IsInteracted; }
    // Lets the item be picked again in this show: its form closed without using it up.
    void ReArm() { m_IsInteracted = false; }

    // The pick of touch and auto mode.
    virtual void OnInteract();
    // What the item does when picked; nothing here.
    virtual void Interact() {}
    virtual void PerformJumpAnimation();

    static void ShowCoinPopTextStatic(int32_t coinAmount);
    void ShowCoinPopText(int32_t coinAmount) { ShowCoinPopTextStatic(coinAmount); }
    // The coin text's words and size.
    static std::string CoinPopText(int32_t coinAmount);
    static float CoinPopFontSize(int32_t coinAmount);

    // The jump's middle point from S to T: halfway along, pushed aside (a quarter turn counter-
    // clockwise in the x-y plane) by half the distance times `tangent`.
    static engine::Vector3 JumpMidPoint(engine::Vector3 start, engine::Vector3 target, float tangent);

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

protected:
    InteractiveEntity() = default;
    InteractiveEntity(const InteractiveEntity&) = default;

    // Moves the item along S, JumpMidPoint(S, T, tangent), T; the tween, or nullptr without a
    // "JumpTargetPos".
    std::shared_ptr<kit::Tween> StartJump(float tangent);

    bool m_IsInteracted = false;

private:
    engine::Ref<engine::Collider2D> m_Collider;
};

} // namespace playfield
