#include "kit/tween/TweenManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kit {

namespace {
engine::Ref<TweenDriver> g_Driver;
// After game scripts, so that a value they set this frame is what a tween starting now reads.
constexpr int kDriverOrder = 1 << 20;
} // namespace

TweenManager::~TweenManager() {
    KillAll(false);
}

TweenManager& TweenManager::Current() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) {
        static TweenManager standalone;
        return standalone;
    }
    if (TweenDriver* d = g_Driver.Get())
        if (d->GetGameObject() && d->GetGameObject()->GetScene() == &e->Scenes().PersistentScene()) return d->Manager();
    engine::GameObject* go = engine::GameObject::CreateInScene("[Tweens]", e->Scenes().PersistentScene());
    TweenDriver* d = go->AddComponent<TweenDriver>();
    g_Driver = d;
    return d->Manager();
}

void TweenManager::Add(TweenPtr tween) {
    if (tween) m_Tweens.push_back(std::move(tween));
}

void TweenManager::Update(UpdateType type, float dt, float unscaledDt) {
    // Without an engine there are no frames to wait for.
    const bool framed = engine::Engine::Current() != nullptr;
    const int64_t frame = engine::Time::FrameCount();
    ++m_Depth;
    // Tweens made by callbacks land at the end and wait for the next frame, so a size taken
    // now is enough; entries are read by index because the vector may grow meanwhile.
    size_t n = m_Tweens.size();
    for (size_t i = 0; i < n; ++i) {
        TweenPtr t = m_Tweens[i];
        if (!t->m_Active || t->m_Nested || t->m_UpdateType != type) continue;
        if (framed && type != UpdateType::Manual && t->m_CreatedFrame == frame) continue;
        try {
            t->Advance(t->m_IgnoreTimeScale ? unscaledDt : dt);
        } catch (const std::exception& ex) {
            engine::Log::Errorf("A tween callback failed: {}", ex.what());
            t->Deactivate();
        }
    }
    --m_Depth;
    if (m_Depth == 0) Compact();
}

void TweenManager::Compact() {
    std::erase_if(m_Tweens, [](const TweenPtr& t) { return !t->m_Active || t->m_Nested; });
}

template <class F> int TweenManager::ForEachOnTarget(engine::ObjectId target, F&& f) {
    if (target == engine::kNullObjectId) return 0;
    int n = 0;
    for (size_t i = 0; i < m_Tweens.size(); ++i) {
        TweenPtr t = m_Tweens[i]; // keeps it alive while f runs its callbacks
        if (t->m_Active && !t->m_Nested && t->m_Target == target) {
            f(*t);
            ++n;
        }
    }
    if (m_Depth == 0) Compact();
    return n;
}

int TweenManager::KillTarget(engine::ObjectId target, bool complete) {
    return ForEachOnTarget(target, [complete](Tween& t) { t.Kill(complete); });
}

int TweenManager::CompleteTarget(engine::ObjectId target, bool withCallbacks) {
    return ForEachOnTarget(target, [withCallbacks](Tween& t) { t.Complete(withCallbacks); });
}

void TweenManager::KillAll(bool complete) {
    std::vector<TweenPtr> all = m_Tweens;
    for (auto& t : all)
        if (t->m_Active && !t->m_Nested) t->Kill(complete);
    if (m_Depth == 0) Compact();
}

bool TweenManager::IsTweening(engine::ObjectId target) const {
    if (target == engine::kNullObjectId) return false;
    for (auto& t : m_Tweens)
        if (t->m_Active && !t->m_Nested && t->m_Target == target && !t->m_Complete) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto& t : m_Tweens)
        if (t->m_Active && !t->m_Nested) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------
TweenDriver::TweenDriver() {
    SetExecutionOrder(kDriverOrder);
}

void TweenDriver::Update() {
    float dt = engine::Time::DeltaTime();
    float udt = engine::Time::UnscaledDeltaTime();
    m_Manager.Update(UpdateType::Normal, dt, udt);
    // Fixed tweens move in whole steps; scaled and unscaled time keep their own remainders.
    m_FixedScaled += dt;
    m_FixedUnscaled += udt;
    while (m_FixedScaled >= TweenManager::kFixedStep || m_FixedUnscaled >= TweenManager::kFixedStep) {
        float s = m_FixedScaled >= TweenManager::kFixedStep ? TweenManager::kFixedStep : 0.f;
        float u = m_FixedUnscaled >= TweenManager::kFixedStep ? TweenManager::kFixedStep : 0.f;
        m_FixedScaled -= s;
        m_FixedUnscaled -= u;
        m_Manager.Update(UpdateType::Fixed, s, u);
    }
}

void TweenDriver::LateUpdate() {
    m_Manager.Update(UpdateType::Late, engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}

void TweenDriver::OnDestroy() {
    m_Manager.KillAll(false);
}

} // namespace kit
