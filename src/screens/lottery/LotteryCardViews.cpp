/*
 * Provides the effects and messages that lottery cards share: flashes run as routines, a counter
 * for waiting on several routines, the big prize form, the completion event and a picture loader
 * with a cache. The flashes build a tween sequence and then check it once per frame until it ends
 * or its pictures disappear. Scope guards do the cleaning up, so it also happens when a card
 * closes and stops a routine early.
 */
#include "screens/lottery/LotteryCardViews.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/event/EventComponent.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "scratch/ScratchAudio.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "startup/utility/UtilityBuiltin.h"

namespace screens {

using engine::Color;

namespace {
constexpr float kGlowIn = 0.2f;
constexpr float kGlowOut = 0.3f;
constexpr float kNoPictureWait = 0.4f;

// A picture that no longer exists counts as not visible, so the flashes stop for it as well.
bool Visible(const engine::Ref<engine::Image>& ref) {
    engine::Image* image = ref.Get();
    return image && image->GetGameObject()->ActiveInHierarchy();
}

bool Same(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares the squared distance, so colours less than 0.00001 apart count as equal and
    // rounding doesn't matter.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
} // namespace

engine::Routine LotteryCardViews::FlashHighlight(engine::Ref<engine::Image> highlight) {
    engine::Image* image = highlight.Get();
    if (!image) co_return;
    scratch::ScratchAudio::Play(shell::MusicNames::completed, false);
    kit::SequencePtr sequence = kit::Tweens::NewSequence();
    // Runs on a normal end, an early return and a stopped routine alike, so the glow is not left
    // half lit. The image is looked up again because it may be gone by then.
    engine::ScopeExit done([&sequence, highlight] {
        if (sequence && sequence->IsActive()) sequence->Kill();
        if (engine::Image* live = highlight.Get()) shell::UIExtension::SetColorAlpha(live, 0.f);
    });
    sequence->SetTarget(image);
    auto in = kit::TweenFade(image, 1.f, kGlowIn);
    in->SetEase(kit::Ease::OutQuad);
    auto out = kit::TweenFade(image, 0.f, kGlowOut);
    out->SetEase(kit::Ease::InQuad);
    sequence->Append(in).Append(out);
    while (sequence->IsActive() && !sequence->IsComplete()) {
        if (!Visible(highlight)) co_return;
        co_await engine::NextFrame();
    }
}

// A rest colour of all zeros or plain white counts as not set, and the picture's current colour is
// used; any other rest colour wins.
Color LotteryCardViews::FlashColor(Color rest, Color current) {
    return Same(rest, Color{0.f, 0.f, 0.f, 0.f}) || Same(rest, Color::White()) ? current : rest;
}

engine::Routine LotteryCardViews::FlashPictures(std::vector<engine::Ref<engine::Image>> pictures,
                                                std::vector<Color> restColors, bool watch) {
    std::vector<engine::Ref<engine::Image>> shown;
    std::vector<Color> colors;
    for (size_t i = 0; i < pictures.size(); ++i) {
        engine::Image* image = pictures[i].Get();
        if (!image) continue;
        shown.push_back(pictures[i]);
        // Pictures that are gone are skipped, so colours are collected alongside to keep both
        // lists in step. A missing rest colour is passed as all zeros, which FlashColor replaces
        // with the current one.
        colors.push_back(
            FlashColor(i < restColors.size() ? restColors[i] : Color{0.f, 0.f, 0.f, 0.f}, image->GetColor()));
    }
    if (shown.empty()) {
        co_await engine::WaitSeconds(kNoPictureWait);
        co_return;
    }
    kit::SequencePtr sequence = kit::Tweens::NewSequence();
    engine::ScopeExit done([&sequence] {
        if (sequence && sequence->IsActive()) sequence->Kill();
    });
    struct Phase {
        float seconds;
        kit::Ease ease;
        float alphaFactor;
    };
    // Dims, overshoots and returns to the starting alpha. An alpha of 0.5 goes to 0.15, 0.75 and
    // back to 0.5; an alpha of 1 goes to 0.3, then to 1, as 1.5 is clamped, and stays there.
    for (const Phase& phase : {Phase{0.1f, kit::Ease::OutQuad, 0.3f}, Phase{0.2f, kit::Ease::OutQuad, 1.5f},
                               Phase{0.15f, kit::Ease::InQuad, 1.f}}) {
        for (size_t i = 0; i < shown.size(); ++i) {
            Color c = colors[i];
            c.a = std::clamp(colors[i].a * phase.alphaFactor, 0.f, 1.f);
            auto tween = kit::TweenColor(shown[i].Get(), c, phase.seconds);
            tween->SetEase(phase.ease);
            // The first picture's tween opens the phase and the others join it, so all pictures
            // change together and the phases follow one another.
            if (i == 0)
                sequence->Append(tween);
            else
                sequence->Join(tween);
        }
    }
    while (sequence->IsActive() && !sequence->IsComplete()) {
        if (watch && !std::all_of(shown.begin(), shown.end(), Visible)) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine LotteryCardViews::Counted(engine::Routine inner, std::shared_ptr<int> left) {
    // Lowered by the guard, not after the await, so a waiter is released even if the inner routine
    // fails or is stopped.
    engine::ScopeExit done([left] { --*left; });
    co_await std::move(inner);
}

void LotteryCardViews::ShowBigPrize(int32_t coinAmount) {
    auto* bag = shell::UIParams::Create();
    bag->Set<int32_t>("CoinAmount", coinAmount);
    shell::UIExtension::OpenUIForm(shell::fw::UI(), shell::UIViews::BigPrizeUIForm, bag);
}

void LotteryCardViews::FireLotteryCompleted(const void* sender) {
    if (framework::EventComponent* events = shell::fw::Event())
        events->Fire(sender, shell::GameplayEventArgs::Create(shell::GameplayEventType::LotteryCompleted));
}

void PictureLoader::Show(SpriteCache& cache, engine::Image* image, const std::string& key,
                         std::optional<Color> colorOnSet, std::function<bool()> stillWanted) {
    if (!image) return;
    // The cache holds weak references: it keeps no sprite alive, and an expired entry is loaded
    // again.
    if (auto it = cache.find(key); it != cache.end())
        if (std::shared_ptr<engine::Sprite> sprite = it->second.lock()) {
            image->SetSprite(std::move(sprite));
            if (colorOnSet) image->SetColor(*colorOnSet);
            return;
        }
    engine::Ref<engine::Image> target(image);
    // The callback writes to the cache through this pointer, so the cache must outlive the load.
    SpriteCache* store = &cache;
    shell::UIExtension::LoadSprite(
        shell::fw::UI(), startup::UtilityBuiltin::AssetsPath::GetSpritesPath(key),
        [store, key, target, colorOnSet, stillWanted = std::move(stillWanted)](std::shared_ptr<engine::Sprite> s) {
            if (!s) return;
            (*store)[key] = s;
            engine::Image* live = target.Get();
            // Checked after the sprite is cached, so a late load still serves the next request
            // even if this image is gone or now wants another picture.
            if (!live || (stillWanted && !stillWanted())) return;
            live->SetSprite(std::move(s));
            if (colorOnSet) live->SetColor(*colorOnSet);
        });
}

} // namespace screens
