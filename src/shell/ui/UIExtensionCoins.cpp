// The coin flight of UIExtension: coins fly as forms from a world point to the top bar's coin
// counter, and the reward they carry is credited exactly once.
#include <algorithm>
#include <mutex>
#include <random>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/Camera.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "kit/tween/Tweens.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/ICoinTarget.h"
#include "shell/ui/UIExtension.h"
#include "shell/view/WorldCamera.h"

namespace shell {

namespace {
// Caps only a count derived from the amount; a count the caller passes in is used as it stands. An
// amount of 120 with the default count gives 50 coins.
constexpr int kMaxCoins = 50;
// Used both as the coins' move duration and in the landing estimate behind the time-out, so the
// two stay in step.
constexpr float kCoinFlightSeconds = 0.8f;
// The coin form grows in for this long before it flies.
constexpr float kCoinGrowSeconds = 0.2f;
// Slack added after the last expected landing, so that a coin that arrives normally gets to credit
// before the time-out does.
constexpr float kCreditGraceSeconds = 0.2f;

std::mt19937& Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
float Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(Random());
}

// The root canvas is kept beside the rectangle so that a lookup can tell when the cached target
// belongs to a canvas no longer in use.
struct CoinTargetCache {
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Canvas> rootCanvas;
};
CoinTargetCache& TargetCache() {
    static CoinTargetCache c;
    return c;
}

class CoinFlight;
// The flights whose reward is still out, so that a quit or a pause credits them before the
// models save (main thread only; a credited flight drops out at the next walk).
std::vector<std::weak_ptr<CoinFlight>>& FlightsInAir() {
    static std::vector<std::weak_ptr<CoinFlight>> flights;
    return flights;
}

// One flight: the reward goes out once, whichever comes first: the first coin's arrival, the end
// of the last coin (closed, failed, cancelled or never opened), or the time-out after the last
// coin should have landed.
class CoinFlight : public std::enable_shared_from_this<CoinFlight> {
public:
    // The unopened count starts at the full number of coins, so coins still waiting on their open
    // timers keep the flight from counting as ended.
    CoinFlight(int amount, std::function<void(int)> onReach, int coins)
        : m_Amount(amount), m_OnReach(std::move(onReach)), m_Unopened(coins) {}

    // Needs an owning shared_ptr, since it takes weak and shared references to itself, and must
    // run before the first coin is opened.
    void Start(float timeoutSeconds) {
        std::weak_ptr<CoinFlight> weak = weak_from_this();
        if (framework::EventComponent* events = fw::Event()) {
            m_Events = events;
            // The handler captures weakly because it is also stored in m_OnClosed: a strong
            // capture would make the flight own itself and never be freed. m_OnFailed follows the
            // same rule.
            m_OnClosed = framework::EventHandler([weak](const void*, const framework::GameEventArgs& e) {
                if (auto f = weak.lock())
                    f->Ended(static_cast<const framework::CloseUIFormCompleteEventArgs&>(e).SerialId);
            });
            m_OnFailed = framework::EventHandler([weak](const void*, const framework::GameEventArgs& e) {
                if (auto f = weak.lock())
                    f->Ended(static_cast<const framework::OpenUIFormFailureEventArgs&>(e).SerialId);
            });
            events->Subscribe(framework::CloseUIFormCompleteEventArgs::EventId(), m_OnClosed);
            events->Subscribe(framework::OpenUIFormFailureEventArgs::EventId(), m_OnFailed);
        }
        // The time-out holds the flight alive until it fires (the flight only watches it, so
        // that nothing keeps the pair alive once the tweens are gone).
        auto self = shared_from_this();
        auto timeout = kit::Tweens::NewSequence();
        timeout->AppendInterval(timeoutSeconds).AppendCallback([self] { self->Credit(); });
        // Runs on real time like the coins' open timers, so a changed game time scale does not
        // hold back the credit.
        timeout->SetUpdate(true);
        m_Timeout = timeout;
        auto& inAir = FlightsInAir();
        // Each new flight prunes the dead and credited ones, which keeps the list from growing
        // over a session.
        std::erase_if(inAir, [](const std::weak_ptr<CoinFlight>& f) {
            auto live = f.lock();
            return !live || live->Credited();
        });
        inAir.push_back(weak_from_this());
    }

    // A coin form was asked for: its serial id, or -1 when it was dropped.
    void Opened(int serialId) {
        // Counted down before the check, so the last dropped coin can end the flight. With three
        // coins all dropped the count goes 3, 2, 1, 0 and the third call credits. A coin that did
        // open needs no check, as it is now in m_Flying.
        --m_Unopened;
        if (serialId >= 0)
            m_Flying.insert(serialId);
        else
            CheckAllEnded();
    }

    void Ended(int serialId) {
        // The events report every form, not just this flight's coins; an id that is not in the
        // set, or was already removed, is ignored.
        if (m_Flying.erase(serialId) == 0) return;
        CheckAllEnded();
    }

    void Credit() {
        {
            // The lock covers just the flag. The caller's callback runs after it is released, so
            // code that gets back into Credit returns early instead of deadlocking on the
            // non-recursive mutex.
            std::lock_guard lock(m_Lock);
            if (m_Credited) return;
            m_Credited = true;
        }
        // Handlers and time-out are taken down before the callback, so the caller's code runs with
        // the flight already closed.
        Finish();
        if (m_OnReach) m_OnReach(m_Amount);
    }

    bool Credited() const { return m_Credited; }

private:
    void CheckAllEnded() {
        // Both conditions are needed: an empty set alone also occurs between two staggered opens,
        // when later coins are still to come.
        if (m_Unopened <= 0 && m_Flying.empty()) Credit();
    }
    void Finish() {
        if (framework::EventComponent* events = m_Events.Get()) {
            events->Unsubscribe(framework::CloseUIFormCompleteEventArgs::EventId(), m_OnClosed);
            events->Unsubscribe(framework::OpenUIFormFailureEventArgs::EventId(), m_OnFailed);
        }
        if (auto timeout = m_Timeout.lock()) timeout->Kill();
        m_Timeout.reset();
    }

    int m_Amount;
    std::function<void(int)> m_OnReach;
    // Coins whose open has not been attempted yet.
    int m_Unopened;
    // Serial ids of the coin forms that were accepted and have not yet closed or failed.
    std::set<int> m_Flying;
    std::mutex m_Lock;
    bool m_Credited = false;
    engine::Ref<framework::EventComponent> m_Events;
    // Kept as members because Finish must unsubscribe with the same handlers that Start
    // subscribed.
    framework::EventHandler m_OnClosed, m_OnFailed;
    std::weak_ptr<kit::Sequence> m_Timeout;
};

// An overlay canvas has no camera, and RectTransformUtility expects null for it. A null canvas
// also gives null, which PositionWorldToUI relies on.
engine::Camera* CanvasCamera(engine::Canvas* canvas) {
    return canvas && canvas->GetRenderMode() != engine::RenderMode::ScreenSpaceOverlay ? canvas->GetWorldCamera()
                                                                                       : nullptr;
}

engine::Vector2 ScreenToRootLocal(engine::Canvas* root, engine::Vector2 screen) {
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(root->GetRectTransform(), screen,
                                                                     CanvasCamera(root), local);
    return local;
}

engine::RectTransform* FindCoinTarget() {
    framework::UIComponent* ui = fw::UI();
    if (!ui) return nullptr;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms()) {
        std::string name = form->Handle()->GetName();
        // Instantiated objects carry the suffix "(Clone)", seven characters, so "Topbar(Clone)" is
        // compared as "Topbar".
        if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
        if (name != "Topbar") continue;
        auto* target = dynamic_cast<ICoinTarget*>(form->Logic());
        // A form with the right name but no target rectangle does not end the search; the next
        // form is tried.
        if (engine::RectTransform* rect = target ? target->GetCoinTargetRect() : nullptr) return rect;
    }
    return nullptr;
}
} // namespace

void UIExtension::ShowCoinEntities(framework::UIComponent* ui, engine::Vector3 startWorldPos, int coinAmount,
                                   int coinCount, std::function<void(int)> onReachTarget) {
    PlayUISound(MusicNames::Coin);
    if (coinCount <= 0) coinCount = std::min(coinAmount, kMaxCoins);
    const engine::Vector2 target = GetCoinImageLocalPosition();
    // A zero position stands for "no target", so the comparison is a squared length below 1e-10,
    // that is, within 0.00001 of the origin. This test comes before the empty-count return, so
    // without a target the callback runs even for an amount of zero.
    if (target.SqrMagnitude() < 1e-10f) {
        if (onReachTarget) onReachTarget(coinAmount);
        return;
    }
    if (coinCount <= 0) return;
    const engine::Vector2 start = WorldToUILocalPosition(startWorldPos);

    std::shared_ptr<CoinFlight> flight;
    // Without a callback there is nothing to credit, so the coins fly with no flight object behind
    // them.
    if (onReachTarget) flight = std::make_shared<CoinFlight>(coinAmount, std::move(onReachTarget), coinCount);
    engine::Ref<framework::UIComponent> uiRef(ui);
    float lastLanding = 0.f;
    std::vector<std::function<void()>> opens;
    for (int i = 0; i < coinCount; ++i) {
        // Integer division leaves a remainder for the last coin: 10 over 3 coins gives 3, 3 and 4.
        // The share is what the coin form carries; the credit uses the whole amount.
        const int share = coinAmount / coinCount + (i == coinCount - 1 ? coinAmount % coinCount : 0);
        const engine::Vector2 from = start + engine::Vector2{Uniform(-100.f, 100.f), Uniform(-100.f, 100.f)};
        const float wait = static_cast<float>(i) * 0.01f;
        // Subtracting the wait makes take-off independent of when the coin opened. With 10 coins,
        // coin 4 opens at 0.04 s and gets a delay of 0.16 s plus the random part, so it leaves at
        // 0.2 s plus that part, as coin 0 does. The result stays positive because the wait is
        // always below count * 0.01.
        const float startDelay = static_cast<float>(coinCount) * 0.01f + 0.1f + Uniform(0.f, 0.2f) - wait;
        // Measured from the call. With 10 coins and a random part of 0.2 s the landing is at 0.4 +
        // 0.2 + 0.8 = 1.4 s, which puts the time-out at 1.6 s.
        lastLanding = std::max(lastLanding, wait + startDelay + kCoinGrowSeconds + kCoinFlightSeconds);
        auto open = [uiRef, flight, from, target, share, startDelay] {
            std::function<void(int)> arrive;
            // The coin's own share is ignored: the first arrival credits everything and later ones
            // find the flight already credited.
            if (flight) arrive = [flight](int) { flight->Credit(); };
            int id = ShowCoinUI(uiRef.Get(), from, target, share, kCoinFlightSeconds, std::move(arrive), startDelay);
            if (flight) flight->Opened(id);
        };
        if (wait > 0.f) {
            auto timer = kit::Tweens::NewSequence();
            timer->AppendInterval(wait).AppendCallback(open);
            timer->SetUpdate(true);
        } else {
            // Coin 0, the one with no wait, is held back until the flight has started.
            opens.push_back(open);
        }
    }
    // Must precede the opens. A single coin dropped at once credits inside Opened; were Start to
    // run after that, its handlers would be subscribed with no later Finish to remove them.
    if (flight) flight->Start(lastLanding + kCreditGraceSeconds);
    for (auto& open : opens) open();
}

int UIExtension::ShowCoinUI(framework::UIComponent* ui, engine::Vector2 startLocalPos, engine::Vector2 targetLocalPos,
                            int coinAmount, float moveDuration, std::function<void(int)> onReachTarget,
                            float startDelay) {
    UIParams* parms = UIParams::Create();
    parms->Set("StartLocalPos", startLocalPos);
    parms->Set("TargetLocalPos", targetLocalPos);
    parms->Set("CoinAmount", static_cast<int32_t>(coinAmount));
    parms->Set("MoveDuration", VarFloat(moveDuration));
    if (startDelay > 0.f) parms->Set("StartDelay", VarFloat(startDelay));
    if (onReachTarget) parms->Set("OnReachTarget", VarObject(std::move(onReachTarget)));
    return OpenUIForm(ui, UIViews::CoinUIForm, parms);
}

engine::Vector2 UIExtension::GetCoinImageLocalPosition() {
    engine::Canvas* root = fw::RootCanvas();
    CoinTargetCache& cache = TargetCache();
    if (!root) {
        ClearCoinTargetCache();
        return {};
    }
    engine::RectTransform* rect = cache.rect.Get();
    // The cached rectangle is reused only while it exists, is active in the hierarchy and belongs
    // to the current root canvas; otherwise the open forms are searched again.
    if (!rect || cache.rootCanvas.Get() != root || !rect->GetGameObject()->ActiveInHierarchy()) {
        rect = FindCoinTarget();
        if (!rect) return {};
        cache.rect = rect;
        cache.rootCanvas = root;
    }
    // Only the rectangle is cached. Its position is converted on each call, so a moved or
    // re-laid-out top bar is followed.
    engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(CanvasCamera(root), rect->GetPosition());
    return ScreenToRootLocal(root, screen);
}

engine::Vector2 UIExtension::WorldToUILocalPosition(engine::Vector3 worldPos) {
    engine::Canvas* root = fw::RootCanvas();
    engine::Camera* camera = WorldCamera::Get();
    if (!root || !camera) return {};
    engine::Vector3 screen = camera->WorldToScreenPoint(worldPos);
    return ScreenToRootLocal(root, {screen.x, screen.y});
}

void UIExtension::CreditCoinsInFlight() {
    // Crediting runs the callers' code, which may start new flights: walk a copy.
    std::vector<std::weak_ptr<CoinFlight>> flights;
    // The swap leaves the shared list empty, so flights started by a callback land there and are
    // not credited by this walk.
    flights.swap(FlightsInAir());
    for (const auto& weak : flights)
        if (auto flight = weak.lock()) flight->Credit();
}

void UIExtension::ClearCoinTargetCache() {
    TargetCache().rect.Reset();
    TargetCache().rootCanvas.Reset();
}

engine::Vector3 UIExtension::PositionWorldToUI(framework::UIComponent*, engine::Vector3 worldPos,
                                               engine::RectTransform* targetRect) {
    engine::Camera* world = WorldCamera::Get();
    if (!world || !targetRect) return {};
    engine::Canvas* root = fw::RootCanvas();
    engine::Camera* uiCamera = CanvasCamera(root);
    engine::Vector3 viewport = world->WorldToViewportPoint(worldPos);
    // Going through the viewport makes the point independent of the world camera's pixel size.
    // Without a UI camera, viewport (0.5, 0.5) on a 1920 x 1080 screen becomes (960, 540).
    engine::Vector2 screen = uiCamera ? engine::Vector2{uiCamera->ViewportToScreenPoint(viewport).x,
                                                        uiCamera->ViewportToScreenPoint(viewport).y}
                                      : engine::Vector2{viewport.x * static_cast<float>(engine::Screen::Width()),
                                                        viewport.y * static_cast<float>(engine::Screen::Height())};
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(targetRect, screen, uiCamera, local);
    return {local.x, local.y, 0.f};
}

} // namespace shell
