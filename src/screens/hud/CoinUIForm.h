#pragma once
// One flying coin (UI view 14). The coin flight of UIExtension::ShowCoinEntities opens up to 50
// of them per reward, each with its own start, share of the reward and start delay; crediting
// the reward is the flight's business, not the coin's.
//
// The form is light: at init it drops the canvas, canvas group and raycaster the form base gave
// it (it draws inside its group's canvas and never catches touches) and becomes a 50 x 50
// rectangle anchored and pivoted at its centre. Its opening skips the form base's (no sort
// order, no Escape, no touch lock, no open animation): the framework's own open step alone
// makes it available and visible.
//
// Keys of an opening: "StartLocalPos", "TargetLocalPos" (Vector2, in the root canvas's local
// space), "CoinAmount" (int32_t), "MoveDuration" (VarFloat, seconds), "StartDelay" (VarFloat,
// seconds) and "OnReachTarget" (a VarObject holding std::function<void(int)>). Every field
// starts each opening from its default (no amount, 1 s of flight, no delay, no callback), so a
// pooled coin never carries an earlier coin's delay or callback. Without a bag, a rectangle or
// an image it logs "CoinUIForm: Invalid params or missing components. Closing immediately."
// and closes at once, calling nothing back.
//
// Flight, on real time: the start delay; the coin grows from 0 to 1 in 0.2 s (back ease-out);
// it moves to the target in MoveDuration (quadratic in-out); on arrival the top bar's coin
// icon hears "GetCoin", the callback gets this coin's amount (once per opening) and the coin
// hides; then the form closes itself. A coin closed before it arrives never calls back: its
// tweens die with the opening.
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include <functional>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "kit/tween/Tween.h"
#include "shell/ui/UIFormBase.h"

namespace screens {

class CoinUIForm final : public shell::UIFormBase {
public:
    static constexpr float kDefaultMoveDuration = 1.f;
    static constexpr float kGrowSeconds = 0.2f;

    CoinUIForm() = default;
    CoinUIForm(const CoinUIForm&) = default;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    // The top bar coin icon's "GetCoin"; nothing without a top bar or an animator there. The
    // animator is found once and kept while it lives (a rebuilt top bar is searched again).
    static void TriggerGetCoinAnimation();
    // Forgets the kept animator (tests).
    static void ClearAnimatorCache();

    engine::Vector2 StartLocalPos() const { return m_StartLocalPos; }
    engine::Vector2 TargetLocalPos() const { return m_TargetLocalPos; }
    int CoinAmount() const { return m_CoinAmount; }
    float MoveDuration() const { return m_MoveDuration; }
    float StartDelay() const { return m_StartDelay; }
    bool HasArrived() const { return m_Arrived; }

private:
    void StartAnimation();
    void Arrive(int opening);
    void CloseNow();
    void KillFlight();

    engine::Vector2 m_StartLocalPos;
    engine::Vector2 m_TargetLocalPos;
    int m_CoinAmount = 0;
    float m_MoveDuration = kDefaultMoveDuration;
    float m_StartDelay = 0.f;
    std::function<void(int)> m_OnReachTarget;
    engine::Ref<engine::Image> m_CoinImage;
    engine::Ref<engine::RectTransform> m_Rect;
    bool m_Arrived = false;
    kit::TweenPtr m_Delay;
    kit::TweenPtr m_Flight;
};

} // namespace screens
