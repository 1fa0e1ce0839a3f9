/*
 * Supplies the shared machinery for forms whose mask layer is rubbed away: brush sizing, an
 * automatic sweep, and the fade and flash that can follow completion. The sweep works through
 * virtual hooks: it stamps with ScrapeAtPosition, tests the share with CheckCompletionInternal,
 * shows the result with ForceUpdateTexture and finishes with OnCompleteInternal. m_IsAutoMode and
 * m_IsCompleted steer it, so clearing the first or setting the second ends it at its next check.
 * The long steps are routines that suspend between frames, so state can change under them while
 * they wait.
 */
#include "scratch/ScrapeableUIFormBase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "data/models/ModelRuntime.h"
#include "data/models/UpgradeDataModel.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/core/FrameworkLog.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "scratch/mask/MaskBuffer.h"
#include "scratch/mask/MaskFade.h"

namespace scratch {

using framework::Log;

namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kFlashInSeconds = 0.15f;
constexpr float kFlashOutSeconds = 0.2f;
constexpr float kNoFlashWait = 0.4f;
} // namespace

// Only the editor reference is copied here; this class's run-time state starts fresh in the copy.
ScrapeableUIFormBase::ScrapeableUIFormBase(const ScrapeableUIFormBase& o)
    : shell::UIFormBase(o), m_FlashHighlightImage(o.m_FlashHighlightImage) {}

ScrapeableUIFormBase::~ScrapeableUIFormBase() {
    // The routines' cleanups touch this form's fields: run them while the fields still exist.
    StopAllRoutines();
}

int ScrapeableUIFormBase::RoundHalfEven(float value) {
    // rint follows the current rounding mode, which is to nearest, ties to even.
    return static_cast<int>(std::rint(value));
}

float ScrapeableUIFormBase::ScratchRangeEffect() {
    // Without a model registry the effect counts as 0, which leaves the brush at its base size.
    if (!data::ModelRegistry()) return 0.f;
    const auto* upgrades = data::GetModel<data::UpgradeDataModel>();
    return upgrades ? upgrades->GetEffectValue(data::UpgradeType::ScratchRange) : 0.f;
}

void ScrapeableUIFormBase::ApplyScratchRangeUpgrade(float multiplier) {
    // The multiplier scales the effect alone: effect 10, multiplier 4 and base 120 give 160.
    m_BrushSize = ScratchRangeEffect() * multiplier + GetBaseBrushSize();
}

void ScrapeableUIFormBase::AutoComplete() {
    if (m_IsCompleted) return;
    m_IsAutoMode = true;
    if (m_AutoScrapeRoutine) {
        StopRoutine(m_AutoScrapeRoutine);
        m_AutoScrapeRoutine = {};
    }
    m_AutoScrapeRoutine = StartRoutine(AutoScrapeFromTopToBottom());
}

void ScrapeableUIFormBase::StopAutoMode() {
    m_IsAutoMode = false;
    if (m_AutoScrapeRoutine) {
        StopRoutine(m_AutoScrapeRoutine);
        m_AutoScrapeRoutine = {};
    }
}

engine::Routine ScrapeableUIFormBase::AutoScrapeFromTopToBottom() {
    // The serial marks the newest sweep, so the late cleanup of a replaced one cannot clear its
    // successor's handle.
    const uint64_t serial = ++m_SweepSerial;
    engine::ScopeExit release([this, serial] {
        if (m_SweepSerial == serial) m_AutoScrapeRoutine = {};
    });
    const float a = m_BrushSize * m_BrushScale;
    // Stamps lie half of a apart in both directions. With size 120 and scale 1, a is 120, the step
    // 60 and the pause (0.4 × 0.5 + 1) × 0.005 = 0.006 s. The minimum of 1 keeps both loops
    // advancing.
    const int step = std::max(1, RoundHalfEven(a * 0.5f));
    const float pause = (a / 300.f * 0.5f + 1.f) * 0.005f;
    int y = FindPatternStartY();
    // A negative start row means no pattern row was found, so the sweep covers the whole layer
    // from its top row.
    if (y < 0) y = m_TextureSize - 1;
    for (; y >= 0; y -= step) {
        for (int x = 0; x < m_TextureSize; x += step) {
            if (!m_IsAutoMode || m_IsCompleted) co_return;
            ScrapeAtPosition(x, y);
            co_await engine::WaitRealSeconds(pause);
        }
        CheckCompletionInternal();
        if (m_IsCompleted) co_return;
        ForceUpdateTexture();
    }
    // A sweep that reaches the bottom completes the form even if the share check never did.
    if (m_IsAutoMode && !m_IsCompleted) OnCompleteInternal();
}

engine::Routine ScrapeableUIFormBase::FadeOutMaskPixels(MaskBuffer* mask) {
    if (!mask) co_return;
    // The mask is held as a raw pointer across frames, so it must outlive this routine.
    MaskFade fade(*mask);
    float elapsed = 0.f;
    while (elapsed < kFadeSeconds) {
        elapsed += engine::Time::UnscaledDeltaTime();
        // Clamping makes the last step apply exactly 0, even when a frame overshoots: 0.506 s
        // elapsed still gives 1 - 1.
        fade.Apply(1.f - std::clamp(elapsed / kFadeSeconds, 0.f, 1.f));
        mask->Upload();
        co_await engine::NextFrame();
    }
}

void ScrapeableUIFormBase::ClearAllMaskPixels(MaskBuffer* mask) {
    if (!mask) return;
    mask->Clear();
    mask->Upload();
}

engine::Routine ScrapeableUIFormBase::FlashOverallBackground() {
    if (m_IsFlashingBackground) {
        Log::Warning("FlashOverallBackground: 正在闪烁，跳过重复调用");
        co_return;
    }
    m_IsFlashingBackground = true;
    kit::SequencePtr sequence;
    // Set up only after the guard above, so a skipped call cannot reset the flag of the flash
    // still running.
    engine::ScopeExit done([this, &sequence] {
        if (sequence && sequence->IsActive()) sequence->Kill();
        m_IsFlashingBackground = false;
    });

    engine::Image* image = m_FlashHighlightImage.Get();
    if (!image) {
        Log::Warning("FlashOverallBackground: 闪烁高亮UI为 null，等待0.4秒");
        // Keeps a caller waiting about as long as the 0.35 s flash would.
        co_await engine::WaitSeconds(kNoFlashWait);
        co_return;
    }
    Log::Info("FlashOverallBackground: 开始闪烁高亮UI");
    if (!image->GetGameObject()->ActiveSelf()) image->GetGameObject()->SetActive(true);
    engine::Color color = image->GetColor();
    color.a = 0.f;
    image->SetColor(color);

    sequence = kit::Tweens::NewSequence();
    sequence->SetTarget(image);
    auto in = kit::TweenFade(image, 1.f, kFlashInSeconds);
    in->SetEase(kit::Ease::OutQuad);
    auto out = kit::TweenFade(image, 0.f, kFlashOutSeconds);
    out->SetEase(kit::Ease::InQuad);
    sequence->Append(in).Append(out);

    while (sequence->IsActive() && !sequence->IsComplete()) {
        // Looked up again each frame because the image may be destroyed while the routine is
        // suspended.
        engine::Image* live = m_FlashHighlightImage.Get();
        if (!live || !live->GetGameObject()->ActiveInHierarchy()) co_return; // the cleanup kills it
        co_await engine::NextFrame();
    }
    if (engine::Image* live = m_FlashHighlightImage.Get()) live->SetColor(color);
    Log::Info("FlashOverallBackground: 完成闪烁高亮UI");
}

void ScrapeableUIFormBase::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    shell::UIFormBase::Deserialize(data, context);
    if (auto it = data.find("m_FlashHighlightImage"); it != data.end())
        m_FlashHighlightImage = context.ResolveComponent<engine::Image>(*it);
}

void ScrapeableUIFormBase::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    shell::UIFormBase::OnCloned(remap);
    // The copied reference still names the source's image until it is remapped to the clone's.
    m_FlashHighlightImage = engine::RemapRef(m_FlashHighlightImage, remap);
}

} // namespace scratch
