/*
 * Runs a scratch card: pointer strokes become round brush stamps that wear away one mask, or one
 * mask per cell. Each frame OnUpdate settles completion checks left from earlier frames, stamps
 * along the pointer's path, compares progress with the threshold and then uploads changed pixels.
 * Every stamp goes through StampMask, whose ScrapeInfo feeds the progress, the uploads and the
 * debris particles. A finished mask starts a routine that clears it, and the last one settles the
 * card and closes the form. OnInit must come before OnOpen, because it saves the cover artwork
 * before the mask textures replace it.
 */
#include "scratch/ScrapeLotteryUIFormBase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "data/models/GameRandom.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PlayerDataModel.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/platform/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "scratch/LuckyCharmBar.h"
#include "scratch/ScratchAudio.h"
#include "scratch/mask/AlphaThreshold.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/params/RefParams.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/GFBuiltin.h"

namespace scratch {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using framework::Log;

const Color ScrapeLotteryUIFormBase::kGreyDebris{0.8f, 0.8f, 0.8f, 1.f};

namespace {

// Compared with squared lengths: a stored last position this close to the origin means that there
// is no earlier point to draw from.
constexpr float kUnscratchedTiny = 1e-10f;
constexpr float kPointerMoved = 0.001f;
constexpr float kMinVectorLength = 1e-5f;
constexpr float kMinDirectionSqr = 1e-4f;
// Stamp spacing as a share of the brush radius, so that neighbouring discs overlap and a stroke
// shows no gaps. At 0.35 a radius of 20 screen pixels gives a stamp every 7 pixels.
constexpr float kMultiSpacingFactor = 0.35f;
constexpr float kSingleSpacingFactor = 0.5f;
constexpr float kMinRect = 0.001f;
constexpr float kShovelScratchInterval = 0.005f;
constexpr float kScratchInterval = 0.001f;
constexpr float kAllMasksCloseWait = 0.3f;
constexpr float kSingleCloseWait = 0.5f;
constexpr float kNoBackgroundWait = 0.4f;
constexpr int kScratchRangeUpgradeId = 2;

// Checks the registry before asking it for a model, so callers get nullptr while the data side
// isn't up. Every caller has to handle that null.
template <class T> T* Model() {
    return data::ModelRegistry() ? data::GetModel<T>() : nullptr;
}

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float SqrLength(Vector2 v) {
    return v.x * v.x + v.y * v.y;
}

// d / |d| for a real stroke, (1, 0) for a stroke too short to have a direction.
Vector2 StrokeDirection(Vector2 d) {
    Vector2 dir;
    const float len = Length(d);
    // Dividing by a length near zero would give huge or undefined components, so such a stroke
    // leaves dir at zero for the next test to catch.
    if (len > kMinVectorLength) dir = {d.x / len, d.y / len};
    // A normalised vector has a squared length of about 1, so only the untouched zero vector fails
    // here and becomes (1, 0).
    if (SqrLength(dir) < kMinDirectionSqr) dir = {1.f, 0.f};
    return dir;
}

// ceil(length / spacing) within [1, cap]; 1 when the spacing says nothing.
int StampCount(float length, float spacing, int cap) {
    // Written as a negated comparison so that a NaN spacing is caught together with zero and
    // negative ones.
    if (!(spacing > 0.f) || !std::isfinite(length)) return 1;
    const float n = std::ceil(length / spacing);
    if (!(n >= 1.f)) return 1;
    // Compares as float before converting, since a very large quotient wouldn't fit an int. Length
    // 50 with spacing 8.2 gives ceil(6.1) = 7 stamps, or the cap if that is smaller.
    return n >= static_cast<float>(cap) ? cap : static_cast<int>(n);
}

// The three-phase colour flash of the card backgrounds: alpha × 0.3, min(alpha × 1.5, 1), back.
void AppendBackgroundFlash(const kit::SequencePtr& sequence, const std::vector<engine::Image*>& images,
                           const std::vector<Color>& colors) {
    // The phases play one after another and take 0.45 s together. With a resting alpha of 0.8 the
    // image goes to 0.24, then to 1 (1.2 clamped), then back to 0.8. The rest phase uses the
    // colour handed in, so colors must hold one entry for each image, in the same order.
    struct Phase {
        float duration;
        kit::Ease ease;
        int kind; // 0 dim, 1 bright, 2 rest
    };
    for (const Phase& phase :
         {Phase{0.1f, kit::Ease::OutQuad, 0}, Phase{0.2f, kit::Ease::OutQuad, 1}, Phase{0.15f, kit::Ease::InQuad, 2}}) {
        for (size_t i = 0; i < images.size(); ++i) {
            Color c = colors[i];
            if (phase.kind == 0) c.a = colors[i].a * 0.3f;
            if (phase.kind == 1) c.a = std::clamp(colors[i].a * 1.5f, 0.f, 1.f);
            auto tween = kit::TweenColor(images[i], c, phase.duration);
            tween->SetEase(phase.ease);
            // The first image's tween opens a new step of the sequence and the others join that
            // step, so all images flash in time. Appending each of them would make the cells flash
            // one after another.
            if (i == 0)
                sequence->Append(tween);
            else
                sequence->Join(tween);
        }
    }
}

} // namespace

// Copies only the references that come from the prefab. Masks, cached covers, flags and the event
// subscription start fresh, so a clone never shares a mask with its original; its own OnInit
// builds them. The copied references still point into the original until OnCloned remaps them.
ScrapeLotteryUIFormBase::ScrapeLotteryUIFormBase(const ScrapeLotteryUIFormBase& o)
    : ScrapeableUIFormBase(o), m_MaskImages(o.m_MaskImages), m_ProgressText(o.m_ProgressText),
      m_ScratchParticle(o.m_ScratchParticle), m_ShieldObject(o.m_ShieldObject) {}

ScrapeLotteryUIFormBase::~ScrapeLotteryUIFormBase() {
    // The finishing routines' cleanups write this class's flags.
    StopAllRoutines();
}

// ---- state ----------------------------------------------------------------------------------

int ScrapeLotteryUIFormBase::BrushRadiusPixels() const {
    // The radius in mask pixels, not screen pixels: a brush of 20 at scale 1.3 gives 26. It is
    // never below 1, so a tiny scale still scratches something.
    return std::max(1, RoundHalfEven(m_BrushSize * m_BrushScale));
}

// The pointer lasts only as long as the mask object. Redrawing a cover with another shape replaces
// that object, so fetch the pointer again after a redraw.
MaskBuffer* ScrapeLotteryUIFormBase::MaskAt(int maskIndex) {
    LotteryMask* mask = LotteryMaskAt(maskIndex);
    return mask ? &mask->Buffer() : nullptr;
}

LotteryMask* ScrapeLotteryUIFormBase::LotteryMaskAt(int maskIndex) {
    if (maskIndex < 0 || maskIndex >= MaskCount()) return nullptr;
    return m_Masks[static_cast<size_t>(maskIndex)].get();
}

bool ScrapeLotteryUIFormBase::IsMaskCompleted(int maskIndex) const {
    return maskIndex >= 0 && static_cast<size_t>(maskIndex) < m_MaskCompleted.size() &&
           m_MaskCompleted[static_cast<size_t>(maskIndex)];
}

// Zero for a bad index and for a card with a single mask, whose progress comes from
// GetCurrentProgress instead.
float ScrapeLotteryUIFormBase::GetMaskProgress(int maskIndex) {
    if (maskIndex < 0 || !m_UseMultipleMasks || maskIndex >= MaskCount()) return 0.f;
    return m_Masks[static_cast<size_t>(maskIndex)]->Progress(m_UseWeightedScratching);
}

float ScrapeLotteryUIFormBase::GetCurrentProgress() const {
    if (!m_SingleMask) return 0.f;
    return m_SingleMask->Counters().Share(m_UseWeightedScratching, m_TotalPixels);
}

// Looks up the mask shown at a grid place, with row 0 at the top of the screen and column 0 at the
// left. With five columns, row 1 and column 2 read slot 7. Without a finished grid cache the
// answer is -1.
int ScrapeLotteryUIFormBase::GridMaskIndex(int row, int col) const {
    if (!m_HasMultiMaskGridCache || row < 0 || col < 0 || row >= m_MultiMaskGridRows || col >= m_MultiMaskGridCols)
        return -1;
    return m_MultiMaskGridToMaskIndex[static_cast<size_t>(row * m_MultiMaskGridCols + col)];
}

// The pixel count must match the size exactly, because SampleColor and DrawArtworkMask index the
// array from width and height without a further bounds check on it.
bool ScrapeLotteryUIFormBase::IsReadable(const engine::Texture2D* texture) {
    return texture && texture->Width() > 0 && texture->Height() > 0 &&
           texture->Pixels().size() == static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height());
}

// ---- form hooks -------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::OnInit(const std::any& userData) {
    ScrapeableUIFormBase::OnInit(userData);
    m_SingleMask = std::make_unique<LotteryMask>(m_TextureSize, m_TextureSize, "LotteryMask");
    m_TotalPixels = m_SingleMask->PixelCount();
    // Must come before the loop below, which puts the mask's own texture on the images. Afterwards
    // the cover artwork could no longer be read from them, and it is needed to draw the mask and
    // to colour the debris.
    CacheInitialMaskTextures();
    for (auto& image : m_MaskImages)
        if (engine::RawImage* raw = image.Get()) raw->SetTexture(m_SingleMask->Buffer().Texture());
}

void ScrapeLotteryUIFormBase::OnOpen(const std::any& userData) {
    // The shield is up from here until the masks have been redrawn further down, so it spans the
    // whole reset.
    ShowShield();
    ScrapeableUIFormBase::OnOpen(userData);
    const shell::UIParams* bag = Params();
    m_BrushScale = bag ? bag->Get<float>("BrushScale", 1.f) : 1.f;

    m_IsCompleted = false;
    m_IsDrawing = false;
    m_IsParticlePlaying = false;
    // A card closed in the middle of auto mode must not reopen with the auto threshold.
    ScrapeableUIFormBase::StopAutoMode();
    if (engine::ParticleSystem* ps = m_ScratchParticle.Get()) {
        ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
        if (auto* renderer = ps->GetGameObject()->GetComponent<engine::ParticleSystemRenderer>())
            renderer->SetSortingOrder(kParticleSortingOrder);
    }

    // These results are worked out anew at each opening, in a fixed order. The guaranteed reward
    // is only looked at without a red charm, and the upgraded brush size is only applied when
    // shovel mode hasn't set its own. The shovel flag must also be settled before ResetMask, since
    // it selects the weight formula that a mask's total is counted with.
    m_IsGuaranteedReward = false;
    m_HasRedCharm = false;
    m_IsPreloadOpening = bag && bag->Get<bool>("IsPreload", false);
    if (!m_IsPreloadOpening) {
        CheckRedCharm();
        if (!m_HasRedCharm) CheckGuaranteed();
        CheckShovelMode();
        if (!m_IsShovelMode) ApplyBrushSizeWithUpgrade();
    } else {
        // The start-up preload opens and closes the card at once: it spends nothing.
        m_IsShovelMode = false;
        m_ScratchInterval = kScratchInterval;
        ApplyBrushSizeWithUpgrade();
    }

    // The flag guards against a second subscription of the same handler. It takes the result of
    // Subscribe, so an opening without an event component leaves it false and the next opening
    // tries again.
    if (!m_Subscribed) {
        if (framework::EventComponent* events = shell::fw::Event())
            m_Subscribed =
                events->Subscribe(shell::GameplayEventArgs::EventId(),
                                  framework::EventHandler::Bind<&ScrapeLotteryUIFormBase::OnGameplayEvent>(this));
    }

    // A frame number left from an earlier showing would trigger a completion check on the new
    // card, so every slot goes back to -1, meaning that nothing is due.
    m_MaskCheckFrame.assign(m_Masks.size(), -1);
    ResetMask();
    m_MaskCompleted.clear();
    // Sized by the images, not by the masks, and indexed by mask. A mask without an image
    // therefore has no completion flag and doesn't hold up the finish.
    if (m_UseMultipleMasks) m_MaskCompleted.assign(m_MaskImages.size(), false);
    m_IsProcessingAllMasksComplete = false;
    m_IsProcessingSingleMaskComplete = false;
    // ResetMask drew the masks already; drawing them a second time would only double the cost.
    HideShield();
    CacheUnderlyingTexturePixels();
    UpdateProgressDisplay();
    TryBuildMultiMaskGridCache();
}

void ScrapeLotteryUIFormBase::OnClose(bool isShutdown, const std::any& userData) {
    // Tweens are killed by their target, so each object that a flash may animate is named here:
    // the highlight, the cells' backgrounds, the form's object and the form itself.
    // FlashBackground sets the image as its sequence's target and is reached this way.
    if (engine::Image* highlight = m_FlashHighlightImage.Get()) kit::Tweens::Kill(highlight);
    if (m_UseMultipleMasks)
        for (int i = 0; i < MaskCount(); ++i)
            if (engine::Image* background = GetBackgroundImage(i)) kit::Tweens::Kill(background);
    kit::Tweens::Kill(GetGameObject());
    kit::Tweens::Kill(this);
    if (m_Subscribed) {
        if (framework::EventComponent* events = shell::fw::Event())
            events->Unsubscribe(shell::GameplayEventArgs::EventId(),
                                framework::EventHandler::Bind<&ScrapeLotteryUIFormBase::OnGameplayEvent>(this));
        m_Subscribed = false;
    }
    ScrapeableUIFormBase::OnClose(isShutdown, userData);
    ClearScratchParticle();
    HideShield();
    if (m_TextureDirty) UpdateTextureIfNeeded();
}

void ScrapeLotteryUIFormBase::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ScrapeableUIFormBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // Comes before the input, so the checks settled here belong to earlier frames. Stamps made
    // below record the current frame number and wait for the next one.
    ResolveDueMaskChecks();

    const Vector2 pointer = engine::Input::MousePosition();
    // Pressing only records where the stroke begins. The first stamps come once the pointer has
    // moved from there, in this frame or a later one.
    if (engine::Input::GetMouseButtonDown(0)) {
        m_IsDrawing = true;
        m_LastMousePosition = pointer;
        if (m_UseMultipleMasks) {
            m_LastLocalMousePosition = {};
            // The card may have moved since it opened (its open animation): map the grid anew.
            TryBuildMultiMaskGridCache();
        } else if (engine::RawImage* image = GetActiveMaskImage()) {
            Vector2 local;
            if (ScreenToLocal(image, pointer, local)) m_LastLocalMousePosition = local;
        }
        m_LastScratchTime = engine::Time::RealtimeSinceStartup();
    } else if (engine::Input::GetMouseButtonUp(0)) {
        m_IsDrawing = false;
        StopScratchParticle();
    }

    // A pointer at rest makes no stamps, which spares the work and avoids a stroke without a
    // direction.
    if (m_IsDrawing && Length(pointer - m_LastMousePosition) > kPointerMoved) {
        if (m_UseMultipleMasks)
            StepMultiMaskStroke(pointer);
        else
            StepSingleMaskStroke(pointer);
    }

    // The order of these two matters for cost and look: progress is judged after all stamps of the
    // frame, and the upload comes last, so the frame's stamps and any clearing done by the check
    // go up together.
    CheckCompletion();
    UpdateTextureIfNeeded();
}

// Works in screen pixels, because one stroke can cross several cells that each have their own
// local space. The first mask and image stand for all cells when the spacing is worked out, so the
// cells are expected to have the same size.
void ScrapeLotteryUIFormBase::StepMultiMaskStroke(Vector2 pointer) {
    if (SqrLength(m_LastMousePosition) < kUnscratchedTiny) {
        ScrapeAtScreenPosition(pointer, {1.f, 0.f});
    } else if (engine::RawImage* image = GetMaskImageAt(0)) {
        const LotteryMask* mask0 = LotteryMaskAt(0);
        const int w = mask0 ? mask0->Width() : m_TextureSize;
        const int h = mask0 ? mask0->Height() : m_TextureSize;
        engine::RectTransform* rt = image->GetGameObject()->GetRectTransform();
        const engine::Rect rect = rt->GetRect();
        const float maxDim = std::max(rect.width, rect.height);
        float s = 1.f;
        if (rect.width > kMinRect && rect.height > kMinRect) {
            Vector3 corners[4];
            rt->GetWorldCorners(corners);
            engine::Camera* cam = startup::GFBuiltin::UICamera();
            const Vector2 c0 = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
            const Vector2 c1 = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[1]);
            const Vector2 c3 = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[3]);
            s = std::max(Length(c0 - c1) / rect.width, Length(c0 - c3) / rect.height);
        }
        const float brushShare = m_BrushSize * m_BrushScale / static_cast<float>(std::max(w, h));
        // The brush's share of the mask becomes a distance on the screen. With a brush of 20 on a
        // 256 mask, an image side of 200 and s = 1.5, the spacing is 200 x 0.078 x 1.5 x 0.35 =
        // 8.2 pixels. The lower limit keeps a tiny brush from asking for a flood of stamps.
        const float spacing = std::max(maxDim * brushShare * s * kMultiSpacingFactor, kMinMultiMaskStampSpacing);
        const Vector2 d = pointer - m_LastMousePosition;
        const int n = StampCount(Length(d), spacing, kMaxMultiMaskStrokeStamps);
        const Vector2 dir = StrokeDirection(d);
        const Vector2 from = m_LastMousePosition;
        // Starts at 1, as t = 0 is the point where the previous step ended or the press began. The
        // last stamp has t = 1 and lands on the pointer. When the cap limits n, the stamps spread
        // out evenly and still reach the end.
        for (int i = 1; i <= n; ++i) {
            const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.f, 1.f);
            ScrapeAtScreenPosition(from + d * t, dir);
        }
    }
    m_LastMousePosition = pointer;
}

void ScrapeLotteryUIFormBase::StepSingleMaskStroke(Vector2 pointer) {
    engine::RawImage* image = GetActiveMaskImage();
    Vector2 q;
    // Returning here leaves the last positions untouched, so the next frame that finds an active
    // image draws from the older point and closes the gap.
    if (!image || !ScreenToLocal(image, pointer, q)) return;
    if (SqrLength(m_LastLocalMousePosition) < kUnscratchedTiny) {
        ScrapeAtLocalPosition(image, q);
    } else {
        const int w = m_SingleMask ? m_SingleMask->Width() : m_TextureSize;
        const int h = m_SingleMask ? m_SingleMask->Height() : m_TextureSize;
        const engine::Rect rect = image->GetGameObject()->GetRectTransform()->GetRect();
        // The same idea as for several masks, but in the image's local units, so no screen scale
        // is needed. A brush of 20 on a 256 mask shown 200 units wide gives 0.078 x 200 x 0.5 =
        // 7.8 units, and a movement of 20 units gets 3 stamps.
        const float spacing = m_BrushSize * m_BrushScale / static_cast<float>(std::max(w, h)) *
                              std::max(rect.width, rect.height) * kSingleSpacingFactor;
        const Vector2 e = q - m_LastLocalMousePosition;
        const int n = StampCount(Length(e), spacing, kMaxSingleMaskStrokeStamps);
        const Vector2 dir = StrokeDirection(e);
        const Vector2 from = m_LastLocalMousePosition;
        for (int i = 1; i <= n; ++i) {
            const float t = std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.f, 1.f);
            ScrapeAtLocalPositionWithDirection(image, from + e * t, dir);
        }
    }
    // Both positions move on together: the local one starts the next segment, while the screen one
    // decides whether the pointer has moved at all.
    m_LastLocalMousePosition = q;
    m_LastMousePosition = pointer;
}

// Converts with the UI camera, the same one the grid cache uses for its screen rectangles, so both
// ways of finding a cell agree. The result is in the local space of the image, and false means
// that local must not be used.
bool ScrapeLotteryUIFormBase::ScreenToLocal(engine::RawImage* image, Vector2 screenPoint, Vector2& local) const {
    if (!image) return false;
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        image->GetGameObject()->GetRectTransform(), screenPoint, startup::GFBuiltin::UICamera(), local);
}

// ---- stamps -----------------------------------------------------------------------------------

ScrapeInfo ScrapeLotteryUIFormBase::StampMask(LotteryMask& mask, int x, int y, int radius, Vector2 direction) {
    m_Disc.SetRadius(radius);
    // Set before each stamp, so the weight taken off is counted with the formula that
    // CalculateTotalWeight uses. Two different formulas would make the share of progress
    // meaningless.
    mask.SetWeightFormula(GetWeightFormula(), m_TextureSize);
    const StampStats stats = mask.Stamp(x, y, m_Disc, m_UseWeightedScratching);
    ScrapeInfo info;
    info.scrapedPixelCount = stats.count;
    info.totalAlphaReduction = stats.alphaSum;
    const auto w = static_cast<float>(mask.Width());
    const auto h = static_cast<float>(mask.Height());
    // The centre is the mean of the pixels that really came off, as a share of the mask. Four
    // pixels with an x sum of 200 on a mask 100 wide give 50 / 100 = 0.5. Without any pixels the
    // brush centre stands in, which also avoids dividing by zero.
    if (stats.count > 0)
        info.centerPosition = {static_cast<float>(static_cast<double>(stats.sumX) / stats.count) / w,
                               static_cast<float>(static_cast<double>(stats.sumY) / stats.count) / h};
    else
        info.centerPosition = {static_cast<float>(x) / w, static_cast<float>(y) / h};
    info.affectedRadius = static_cast<float>(radius) / std::max(w, h);
    info.scrapeDirection = direction;
    return info;
}

// The one way to stamp a cell, used by the grid search, the slow search and local points. The
// centre in its result is a share of the mask; PlayScratchParticleForMask turns it into local
// units.
ScrapeInfo ScrapeLotteryUIFormBase::ScrapeAtPositionForMask(int maskIndex, int x, int y, Vector2 scrapeDirection) {
    if (maskIndex < 0 || !m_UseMultipleMasks || maskIndex >= MaskCount()) return {};
    LotteryMask& mask = *m_Masks[static_cast<size_t>(maskIndex)];
    const int r = BrushRadiusPixels();
    // Hand strokes on the 25-cell card never read the artwork: grey debris.
    Color color = kGreyDebris;
    // Where the artwork may be read, about half of the stamps take its colour and the rest stay
    // grey, so the debris is mixed. The random number is only drawn when the first test passes.
    if (m_IsAutoMode || MaskCount() <= 24)
        if (data::GameRandom::Value() < 0.5) color = GetUnderlyingTextureColor(maskIndex, x, y, r);
    ScrapeInfo info = StampMask(mask, x, y, r, scrapeDirection);
    info.scrapedColor = color;
    // Passing over an area that is already bare changes nothing, so it costs neither an upload nor
    // a completion check.
    if (info.scrapedPixelCount > 0) {
        MarkMaskDirty(maskIndex);
        OnMaskProgressChanged(maskIndex);
    }
    return info;
}

// Stamps the single mask at a mask pixel, with no stroke behind it, so the direction is fixed at
// (1, 0). The pixels come off even when no mask image is active; only the particles need one.
void ScrapeLotteryUIFormBase::ScrapeAtPosition(int x, int y) {
    if (m_IsCompleted || !m_SingleMask) return;
    const int r = BrushRadiusPixels();
    const Color color = GetUnderlyingTextureColor(x, y, r);
    ScrapeInfo info = StampMask(*m_SingleMask, x, y, r, {1.f, 0.f});
    info.scrapedColor = color;
    if (info.scrapedPixelCount <= 0) return;
    m_TextureDirty = true;
    UpdateProgressDisplay();
    if (engine::RawImage* image = GetActiveMaskImage()) {
        engine::RectTransform* rt = image->GetGameObject()->GetRectTransform();
        const engine::Rect rect = rt->GetRect();
        // The particle call expects a point in the image's local space. With xMin -100, width 200
        // and a share of 0.75 the x becomes 50.
        info.centerPosition = {rect.xMin() + info.centerPosition.x * rect.width,
                               rect.yMin() + info.centerPosition.y * rect.height};
        PlayScratchParticleAtPosition(rt, info);
    }
}

void ScrapeLotteryUIFormBase::ScrapeAtLocalPositionSingleMask(engine::RawImage* maskImage, Vector2 localPoint, int x,
                                                              int y, int radius, Vector2 direction) {
    (void)localPoint;
    if (m_IsCompleted || !maskImage || !m_SingleMask) return;
    radius = std::max(radius, 1);
    Color color = kGreyDebris;
    if (data::GameRandom::Value() < 0.5) color = GetUnderlyingTextureColor(x, y, radius);
    ScrapeInfo info = StampMask(*m_SingleMask, x, y, radius, direction);
    info.scrapedColor = color;
    if (info.scrapedPixelCount <= 0) return;
    m_TextureDirty = true;
    UpdateProgressDisplay();
    engine::RectTransform* rt = maskImage->GetGameObject()->GetRectTransform();
    const engine::Rect rect = rt->GetRect();
    info.centerPosition = {rect.xMin() + info.centerPosition.x * rect.width,
                           rect.yMin() + info.centerPosition.y * rect.height};
    PlayScratchParticleAtPosition(rt, info);
}

// For a point without a known direction: it is taken from the last local position, if there is one
// far enough away, else it is (1, 0). The last position itself is left for the caller to update.
void ScrapeLotteryUIFormBase::ScrapeAtLocalPosition(engine::RawImage* maskImage, Vector2 localPoint) {
    Vector2 dir;
    if (SqrLength(m_LastLocalMousePosition) >= kUnscratchedTiny) {
        const Vector2 e = localPoint - m_LastLocalMousePosition;
        if (SqrLength(e) > kMinDirectionSqr && Length(e) > kMinVectorLength) dir = e * (1.f / Length(e));
    }
    if (SqrLength(dir) < kMinDirectionSqr) dir = {1.f, 0.f};
    ScrapeAtLocalPositionWithDirection(maskImage, localPoint, dir);
}

void ScrapeLotteryUIFormBase::ScrapeAtLocalPositionWithDirection(engine::RawImage* maskImage, Vector2 localPoint,
                                                                 Vector2 direction) {
    if (m_IsCompleted || !maskImage) return;
    if (m_UseMultipleMasks) {
        // The cell whose image this is and whose rectangle holds the point.
        for (int i = 0; i < MaskImageCount(); ++i) {
            engine::RawImage* image = GetMaskImageAt(i);
            if (image != maskImage || !image->GetGameObject()->ActiveInHierarchy()) continue;
            const engine::Rect rect = image->GetGameObject()->GetRectTransform()->GetRect();
            // Edges count as inside, so a point exactly on the right or top border still belongs
            // to the cell.
            if (localPoint.x < rect.xMin() || localPoint.x > rect.xMax() || localPoint.y < rect.yMin() ||
                localPoint.y > rect.yMax())
                continue;
            const LotteryMask* mask = LotteryMaskAt(i);
            const int w = mask ? mask->Width() : m_TextureSize;
            const int h = mask ? mask->Height() : m_TextureSize;
            const float u = std::clamp((localPoint.x - rect.xMin()) / std::max(rect.width, kMinRect), 0.f, 1.f);
            const float v = std::clamp((localPoint.y - rect.yMin()) / std::max(rect.height, kMinRect), 0.f, 1.f);
            // At the far edge u is 1 and the product is w itself, one past the last pixel, so it
            // is clamped. For w = 256, u = 0.5 gives pixel 128 and u = 1 gives 255.
            const int px = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
            const int py = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
            const ScrapeInfo info = ScrapeAtPositionForMask(i, px, py, direction);
            if (info.scrapedPixelCount > 0) PlayScratchParticleForMask(i, info);
            return;
        }
        return;
    }
    const int w = m_SingleMask ? m_SingleMask->Width() : m_TextureSize;
    const int h = m_SingleMask ? m_SingleMask->Height() : m_TextureSize;
    const engine::Rect rect = maskImage->GetGameObject()->GetRectTransform()->GetRect();
    // A collapsed image maps every point nowhere.
    if (!(std::abs(rect.width) > 0.f) || !(std::abs(rect.height) > 0.f)) return;
    // Counts from the middle of the image, so the local origin must lie at the rectangle's centre.
    // On a width of 200 and a 256 mask, x = 50 gives (0.25 + 0.5) x 256 = 192. Points beside the
    // image aren't clamped: x = -150 gives -64.
    const double fx = (static_cast<double>(localPoint.x) / rect.width + 0.5) * w;
    const double fy = (static_cast<double>(localPoint.y) / rect.height + 0.5) * h;
    // Converting a value outside the int range is undefined in C++, so anything not finite or
    // beyond a billion is dropped before the casts.
    if (!std::isfinite(fx) || !std::isfinite(fy) || std::abs(fx) > 1e9 || std::abs(fy) > 1e9) return;
    ScrapeAtLocalPositionSingleMask(maskImage, localPoint, static_cast<int>(fx), static_cast<int>(fy),
                                    BrushRadiusPixels(), direction);
}

// Tries the cached grid first, which looks at nine cells at most. When there is no grid, or the
// brush reaches none of those cells, every image is searched instead.
void ScrapeLotteryUIFormBase::ScrapeAtScreenPosition(Vector2 screenPos, Vector2 direction) {
    if (m_IsCompleted || !m_UseMultipleMasks) return;
    if (m_HasMultiMaskGridCache &&
        TryScrapeMultiMaskGridAtScreenPosition(screenPos, direction, GetBrushRadiusInScreenForMultiMask()))
        return;
    ScrapeAtScreenPositionSlowPath(screenPos, direction);
}

void ScrapeLotteryUIFormBase::TryBuildMultiMaskGridCache() {
    // The flag goes down first and comes up only on the last line. An early return, for a card
    // with another number of images or a missing image, therefore leaves readers on the slow
    // search instead of a half-filled grid.
    m_HasMultiMaskGridCache = false;
    m_MultiMaskGridRows = m_MultiMaskGridCols = 0;
    m_MultiMaskGridToMaskIndex.clear();
    m_MultiMaskScreenRects.clear();
    m_MultiMaskScreenCenters.clear();
    m_MultiMaskRowCentersY.clear();
    m_MultiMaskColCentersX.clear();
    if (!m_UseMultipleMasks || MaskImageCount() != kGridMaskCount) return;
    m_MultiMaskGridRows = m_MultiMaskGridCols = kGridSide;
    m_MultiMaskScreenRects.resize(kGridMaskCount);
    m_MultiMaskScreenCenters.resize(kGridMaskCount);
    m_MultiMaskRowCentersY.assign(kGridSide, 0.f);
    m_MultiMaskColCentersX.assign(kGridSide, 0.f);
    engine::Camera* cam = startup::GFBuiltin::UICamera();
    for (int i = 0; i < kGridMaskCount; ++i) {
        engine::RawImage* image = GetMaskImageAt(i);
        if (!image) return;
        Vector3 corners[4];
        image->GetGameObject()->GetRectTransform()->GetWorldCorners(corners);
        // Starting from infinities lets the first corner set all four limits. The result is the
        // upright box around the projected corners, which is larger than the cell if the cell is
        // turned.
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const Vector3& corner : corners) {
            const Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(cam, corner);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const engine::Rect rect{x0, y0, x1 - x0, y1 - y0};
        m_MultiMaskScreenRects[static_cast<size_t>(i)] = rect;
        m_MultiMaskScreenCenters[static_cast<size_t>(i)] = {x0 + rect.width / 2.f, y0 + rect.height / 2.f};
    }
    // Finds each cell's place from where it appears on the screen, so the order of the images in
    // the prefab doesn't matter. Sorting by falling y puts the highest cells first, and each run
    // of kGridSide entries is then one row. This needs rows that are clearly apart in y.
    std::vector<int> order(kGridMaskCount);
    std::iota(order.begin(), order.end(), 0);
    const auto& centres = m_MultiMaskScreenCenters;
    std::stable_sort(order.begin(), order.end(), [&centres](int a, int b) {
        return centres[static_cast<size_t>(a)].y > centres[static_cast<size_t>(b)].y;
    });
    m_MultiMaskGridToMaskIndex.assign(kGridMaskCount, -1);
    for (int row = 0; row < kGridSide; ++row) {
        auto first = order.begin() + row * kGridSide;
        // Sorts within one row only, from left to right. If the first row's cells 3, 0 and 4 sit
        // at x 100, 200 and 300, its slots hold 3, 0, 4.
        std::stable_sort(first, first + kGridSide, [&centres](int a, int b) {
            return centres[static_cast<size_t>(a)].x < centres[static_cast<size_t>(b)].x;
        });
        for (int col = 0; col < kGridSide; ++col)
            m_MultiMaskGridToMaskIndex[static_cast<size_t>(row * kGridSide + col)] = *(first + col);
    }
    // Each row gets the mean y of its cells, and each column below the mean x. Small offsets
    // between cells even out, and the hit search can compare one number per row and column.
    for (int row = 0; row < kGridSide; ++row) {
        float sum = 0.f;
        for (int col = 0; col < kGridSide; ++col)
            sum +=
                centres[static_cast<size_t>(m_MultiMaskGridToMaskIndex[static_cast<size_t>(row * kGridSide + col)])].y;
        m_MultiMaskRowCentersY[static_cast<size_t>(row)] = sum / kGridSide;
    }
    for (int col = 0; col < kGridSide; ++col) {
        float sum = 0.f;
        for (int row = 0; row < kGridSide; ++row)
            sum +=
                centres[static_cast<size_t>(m_MultiMaskGridToMaskIndex[static_cast<size_t>(row * kGridSide + col)])].x;
        m_MultiMaskColCentersX[static_cast<size_t>(col)] = sum / kGridSide;
    }
    m_HasMultiMaskGridCache = true;
}

// Takes the cell in the top left slot as the measure for all of them. A brush of 20 on a 256 mask
// shown 100 pixels wide reaches 20 x 100 / 256 = 7.8 screen pixels. Without a usable cell the
// radius is 1.
float ScrapeLotteryUIFormBase::GetBrushRadiusInScreenForMultiMask() const {
    if (!m_HasMultiMaskGridCache || m_MultiMaskGridRows <= 0 || m_MultiMaskGridCols <= 0) return 1.f;
    const int m = m_MultiMaskGridToMaskIndex[0];
    if (m < 0 || static_cast<size_t>(m) >= m_MultiMaskScreenRects.size()) return 1.f;
    const engine::Rect& rect = m_MultiMaskScreenRects[static_cast<size_t>(m)];
    if (rect.width <= kMinRect || rect.height <= kMinRect) return 1.f;
    const LotteryMask* mask = m < MaskCount() ? m_Masks[static_cast<size_t>(m)].get() : nullptr;
    const int w = std::max(mask ? mask->Width() : m_TextureSize, 1);
    const int h = std::max(mask ? mask->Height() : m_TextureSize, 1);
    return std::max(m_BrushSize * m_BrushScale *
                        std::max(rect.width / static_cast<float>(w), rect.height / static_cast<float>(h)),
                    1.f);
}

// Stamps every cell the brush circle touches around the pointer. The answer is true once a cell
// was reached, even if it was already bare, because searching all images again would then find
// nothing new.
bool ScrapeLotteryUIFormBase::TryScrapeMultiMaskGridAtScreenPosition(Vector2 p, Vector2 direction, float radius) {
    if (!m_HasMultiMaskGridCache || m_MultiMaskGridRows <= 0 || m_MultiMaskGridCols <= 0) return false;
    auto nearest = [](const std::vector<float>& centres, float v) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(centres.size()); ++i)
            if (std::abs(centres[static_cast<size_t>(i)] - v) < std::abs(centres[static_cast<size_t>(best)] - v))
                best = i;
        return best;
    };
    const int row = nearest(m_MultiMaskRowCentersY, p.y);
    const int col = nearest(m_MultiMaskColCentersX, p.x);
    const float r2 = radius * radius;
    bool particlesDone = false;
    bool result = false;
    // Looks at the nearest cell and its direct neighbours, so a brush lying across a border or a
    // corner scratches up to four cells or more at once. A brush reaching further than one cell
    // isn't followed beyond them.
    for (int dr = -1; dr <= 1; ++dr) {
        const int rr = row + dr;
        if (rr < 0 || rr >= m_MultiMaskGridRows) continue;
        for (int dc = -1; dc <= 1; ++dc) {
            const int cc = col + dc;
            if (cc < 0 || cc >= m_MultiMaskGridCols) continue;
            const int m = m_MultiMaskGridToMaskIndex[static_cast<size_t>(rr * m_MultiMaskGridCols + cc)];
            if (m < 0 || m >= MaskImageCount()) continue;
            const engine::Rect& rect = m_MultiMaskScreenRects[static_cast<size_t>(m)];
            if (p.x < rect.xMin() - radius || p.y < rect.yMin() - radius || p.x > rect.xMax() + radius ||
                p.y > rect.yMax() + radius)
                continue;
            engine::RawImage* image = GetMaskImageAt(m);
            if (!image || !image->GetGameObject()->ActiveInHierarchy()) continue;
            const LotteryMask* mask = LotteryMaskAt(m);
            const int w = mask ? mask->Width() : m_TextureSize;
            const int h = mask ? mask->Height() : m_TextureSize;
            const float nx = std::clamp(p.x, rect.xMin(), rect.xMax());
            const float ny = std::clamp(p.y, rect.yMin(), rect.yMax());
            // The box test before this is cheap but too generous at corners. With radius 10 and a
            // corner at (100, 100), the point (92, 92) passes the box, yet 64 + 64 = 128 is more
            // than 100, so the circle doesn't touch the cell.
            if ((nx - p.x) * (nx - p.x) + (ny - p.y) * (ny - p.y) > r2) continue;
            // The stamp is centred on the cell's point nearest to the pointer, so a pointer just
            // outside scratches the border with the full brush radius.
            const float u = std::clamp((nx - rect.xMin()) / std::max(rect.width, kMinRect), 0.f, 1.f);
            const float v = std::clamp((ny - rect.yMin()) / std::max(rect.height, kMinRect), 0.f, 1.f);
            const int px = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
            const int py = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
            const ScrapeInfo info = ScrapeAtPositionForMask(m, px, py, direction);
            // One burst per stamp position, from the first cell that lost pixels. Otherwise a
            // stroke along a border would emit a burst for each touched cell.
            if (!particlesDone && info.scrapedPixelCount > 0) {
                PlayScratchParticleForMask(m, info);
                particlesDone = true;
            }
            result = true;
        }
    }
    return result;
}

// The search without a cache: it does the same nearest-point and circle tests in each image's own
// local space, so it works for any number and layout of cells. The cost is a conversion for every
// active image at every stamp.
void ScrapeLotteryUIFormBase::ScrapeAtScreenPositionSlowPath(Vector2 p, Vector2 direction) {
    bool particlesDone = false;
    for (int index = 0; index < MaskImageCount(); ++index) {
        engine::RawImage* image = GetMaskImageAt(index);
        if (!image || !image->GetGameObject()->ActiveInHierarchy()) continue;
        Vector2 q;
        if (!ScreenToLocal(image, p, q)) continue;
        const engine::Rect rect = image->GetGameObject()->GetRectTransform()->GetRect();
        if (rect.width <= kMinRect || rect.height <= kMinRect) continue;
        const LotteryMask* mask = LotteryMaskAt(index);
        const int w = mask ? mask->Width() : m_TextureSize;
        const int h = mask ? mask->Height() : m_TextureSize;
        // The brush radius in this image's local units, at least half a unit so that a very small
        // brush can still hit.
        const float radius = std::max(std::max(rect.width, rect.height) *
                                          (m_BrushSize * m_BrushScale / static_cast<float>(std::max(w, h))),
                                      0.5f);
        if (q.x < rect.xMin() - radius || q.y < rect.yMin() - radius || q.x > rect.xMax() + radius ||
            q.y > rect.yMax() + radius)
            continue;
        const float nx = std::clamp(q.x, rect.xMin(), rect.xMax());
        const float ny = std::clamp(q.y, rect.yMin(), rect.yMax());
        if ((nx - q.x) * (nx - q.x) + (ny - q.y) * (ny - q.y) > radius * radius) continue;
        const float u = std::clamp((nx - rect.xMin()) / rect.width, 0.f, 1.f);
        const float v = std::clamp((ny - rect.yMin()) / rect.height, 0.f, 1.f);
        const int px = std::clamp(static_cast<int>(u * static_cast<float>(w)), 0, w - 1);
        const int py = std::clamp(static_cast<int>(v * static_cast<float>(h)), 0, h - 1);
        const ScrapeInfo info = ScrapeAtPositionForMask(index, px, py, direction);
        if (!particlesDone && info.scrapedPixelCount > 0) {
            PlayScratchParticleForMask(index, info);
            particlesDone = true;
        }
    }
}

// ---- uploads ----------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::MarkMaskDirty(int maskIndex) {
    m_TextureDirty = true;
    m_Uploads.MarkPending(maskIndex);
}

void ScrapeLotteryUIFormBase::UpdateTextureIfNeeded() {
    if (!m_TextureDirty) return;
    const double now = engine::Time::RealtimeSinceStartup();
    // Limits how often pixels are uploaded. The dirty flag stays set on this return, so the
    // changes go up in a later frame once the interval has passed.
    if (now - m_LastTextureUpdateTime < static_cast<double>(m_TextureUpdateInterval)) return;
    if (m_UseMultipleMasks) {
        if (m_Masks.empty()) {
            m_TextureDirty = false;
            m_Uploads.Clear();
            m_LastTextureUpdateTime = now;
            return;
        }
        m_Uploads.Pass(m_Masks);
        // One pass need not upload every waiting mask. The flag follows what the queue still
        // holds, so the remaining masks get their turn in later passes.
        m_TextureDirty = m_Uploads.Dirty();
    } else {
        if (m_SingleMask) m_SingleMask->Buffer().Upload();
        m_TextureDirty = false;
        m_Uploads.Clear();
    }
    m_LastTextureUpdateTime = now;
}

void ScrapeLotteryUIFormBase::UploadMask(int maskIndex) {
    if (MaskBuffer* mask = MaskAt(maskIndex)) mask->Upload();
}

// ---- particles --------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::PlayScratchParticleForMask(int maskIndex, const ScrapeInfo& scrapeInfo) {
    engine::RawImage* image = GetMaskImageAt(maskIndex);
    if (!image || scrapeInfo.scrapedPixelCount <= 0) return;
    engine::RectTransform* rt = image->GetGameObject()->GetRectTransform();
    const engine::Rect rect = rt->GetRect();
    ScrapeInfo local = scrapeInfo;
    local.centerPosition = {rect.xMin() + scrapeInfo.centerPosition.x * rect.width,
                            rect.yMin() + scrapeInfo.centerPosition.y * rect.height};
    PlayScratchParticleAtPosition(rt, local);
}

void ScrapeLotteryUIFormBase::PlayScratchParticleAtPosition(engine::RectTransform* maskRect,
                                                            const ScrapeInfo& scrapeInfo) {
    engine::ParticleSystem* ps = m_ScratchParticle.Get();
    if (!ps || !maskRect || scrapeInfo.scrapedPixelCount <= 0) return;
    const double now = engine::Time::RealtimeSinceStartup();
    // A full system is emptied at most once per clean interval. In between the burst is dropped,
    // so fast scratching doesn't wipe the debris again and again.
    if (ps->ParticleCount() >= m_MaxParticleCount) {
        if (now - m_LastParticleCleanTime < static_cast<double>(m_ParticleCleanInterval)) return;
        ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
        m_LastParticleCleanTime = now;
    }
    const Vector3 world =
        maskRect->TransformPoint(Vector3{scrapeInfo.centerPosition.x, scrapeInfo.centerPosition.y, 0.f});
    ps->GetGameObject()->GetTransform()->SetPosition(world);
    if (auto* renderer = ps->GetGameObject()->GetComponent<engine::ParticleSystemRenderer>())
        renderer->SetSortingOrder(kParticleSortingOrder);

    // More cover removed means more debris: 1.4 particles per unit of alpha and 0.03 per pixel. An
    // alpha sum of 5 over 100 pixels gives 7 + 3 = 10. The result is kept between 1 and one less
    // than m_MaxParticlesPerEmit, or at 1 if that setting is smaller than 2.
    int count = RoundHalfEven(scrapeInfo.totalAlphaReduction * 2.f * 0.7f +
                              static_cast<float>(scrapeInfo.scrapedPixelCount) * 0.1f * 0.3f);
    const int cap = std::max(m_MaxParticlesPerEmit - 1, 1);
    if (count <= 0) count = 1;
    count = std::min(count, cap);

    Vector2 dir = scrapeInfo.scrapeDirection;
    if (SqrLength(dir) < kMinDirectionSqr) dir = {1.f, 0.f};
    const float len = Length(dir);
    dir = len > kMinVectorLength ? dir * (1.f / len) : Vector2{};
    // The stroke direction is known in the image's space, while the particles fly in the world, so
    // a turned card turns its debris too. It is normalised again afterwards, because the depth
    // part is dropped.
    const Vector3 worldDir3 = maskRect->TransformDirection(Vector3{dir.x, dir.y, 0.f});
    Vector2 worldDir{worldDir3.x, worldDir3.y};
    const float wlen = Length(worldDir);
    worldDir = wlen > kMinVectorLength ? worldDir * (1.f / wlen) : Vector2{};

    if (ps->shape.enabled) ps->shape.enabled = false;
    const bool worldSpace = ps->main.simulationSpace == engine::ParticleSystem::SimulationSpace::World;
    for (int i = 0; i < count; ++i) {
        engine::ParticleSystem::EmitParams params;
        // The system has just been moved to the scratched point. In a local simulation that point
        // is therefore the origin, and passing the world position there would shift the debris
        // twice.
        params.position = worldSpace ? world : Vector3{};
        // Turns the stroke direction by a random angle between -10 and 10 degrees and picks a
        // speed from 3 to 6, drawing both anew for each particle so that the burst spreads.
        const float angle = static_cast<float>(-10.0 + data::GameRandom::Value() * 20.0) * engine::kDeg2Rad;
        const float speed = static_cast<float>(3.0 + data::GameRandom::Value() * 3.0);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        params.velocity =
            Vector3{(worldDir.x * c - worldDir.y * s) * speed, (worldDir.x * s + worldDir.y * c) * speed, 0.f};
        ps->Emit(params, 1);
    }
    m_IsParticlePlaying = true;
}

// Used when the pointer is released: emission ends, but particles already in the air finish their
// flight. ClearScratchParticle removes those as well and is used when the card completes or
// closes.
void ScrapeLotteryUIFormBase::StopScratchParticle() {
    engine::ParticleSystem* ps = m_ScratchParticle.Get();
    if (!ps || !m_IsParticlePlaying) return;
    ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmitting);
    m_IsParticlePlaying = false;
}

void ScrapeLotteryUIFormBase::ClearScratchParticle() {
    engine::ParticleSystem* ps = m_ScratchParticle.Get();
    if (!ps) return;
    ps->Stop(true, engine::ParticleSystem::StopBehavior::StopEmittingAndClear);
    m_IsParticlePlaying = false;
    m_LastParticleCleanTime = 0.0;
}

// ---- masks ------------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::CacheInitialMaskTextures() {
    if (m_MaskImages.empty()) return;
    m_CachedMaskTextures.clear();
    for (auto& image : m_MaskImages) {
        engine::RawImage* raw = image.Get();
        // A missing image or texture is stored as null, so that the positions in this list stay
        // equal to the mask indices GetUnderlyingTextureColor looks up.
        m_CachedMaskTextures.push_back(raw ? raw->GetTexture() : nullptr);
    }
}

std::shared_ptr<engine::Texture2D> ScrapeLotteryUIFormBase::GetCachedMaskTexture() {
    for (const auto& texture : m_CachedMaskTextures)
        if (texture) return texture;
    return nullptr;
}

engine::RawImage* ScrapeLotteryUIFormBase::GetMaskImageAt(int index) {
    if (index < 0 || index >= MaskImageCount()) return nullptr;
    return m_MaskImages[static_cast<size_t>(index)].Get();
}

engine::RawImage* ScrapeLotteryUIFormBase::GetActiveMaskImage() {
    for (auto& image : m_MaskImages)
        if (engine::RawImage* raw = image.Get(); raw && raw->GetGameObject()->ActiveInHierarchy()) return raw;
    return nullptr;
}

// Switches the card to one mask per cell and drops any masks made before. It replaces the textures
// on the images, so the covers must have been cached by then. Masks beyond the number of images
// are still created, but nothing shows them.
void ScrapeLotteryUIFormBase::InitializeMultipleMasks(int maskCount) {
    if (maskCount <= 0) return;
    m_UseMultipleMasks = true;
    m_Masks.clear();
    for (int i = 0; i < maskCount; ++i) {
        m_Masks.push_back(
            std::make_unique<LotteryMask>(m_TextureSize, m_TextureSize, engine::text::Format("LotteryMask{0}", i)));
        if (engine::RawImage* image = GetMaskImageAt(i)) image->SetTexture(m_Masks.back()->Buffer().Texture());
    }
    m_Uploads.Resize(maskCount);
    // Every slot starts at -1, so no completion check is due for the new masks.
    m_MaskCheckFrame.assign(static_cast<size_t>(maskCount), -1);
}

void ScrapeLotteryUIFormBase::ResetMaskCounters(int maskIndex) {
    if (LotteryMask* mask = LotteryMaskAt(maskIndex)) mask->Counters().Reset();
}

void ScrapeLotteryUIFormBase::SetMaskTotalWeight(int maskIndex, float totalWeight) {
    if (LotteryMask* mask = LotteryMaskAt(maskIndex)) mask->Counters().totalWeight = totalWeight;
}

// Only the scraped counts of the single mask go back to zero here; its total weight stays until a
// redraw counts it anew. Everything else about the new cover is left to GenerateMask.
void ScrapeLotteryUIFormBase::ResetMask() {
    if (m_SingleMask) {
        m_SingleMask->Counters().scrapedPixels = 0;
        m_SingleMask->Counters().scrapedWeight = 0.f;
    }
    m_LastScratchTime = engine::Time::RealtimeSinceStartup();
    GenerateMask();
}

void ScrapeLotteryUIFormBase::ClearMaskPixels(int maskIndex) {
    if (m_UseMultipleMasks) {
        MaskBuffer* mask = MaskAt(maskIndex);
        if (!mask) return;
        ClearAllMaskPixels(mask);
        // Asks for a check in a later frame. For a mask that is already marked complete this does
        // nothing more, so clearing at the end of a finish can't start a second one.
        OnMaskProgressChanged(maskIndex);
        return;
    }
    if (m_SingleMask) ClearAllMaskPixels(&m_SingleMask->Buffer());
}

// With a shovel every pixel counts the same. Totals and stamps both ask this method, so a change
// of m_IsShovelMode after the totals were counted would mix two formulas in one progress value.
WeightFormula ScrapeLotteryUIFormBase::GetWeightFormula() const {
    return m_IsShovelMode ? WeightFormula::Uniform : WeightFormula::Base;
}

float ScrapeLotteryUIFormBase::GetWeightForPixel(int x, int y) {
    const int w = m_SingleMask ? m_SingleMask->Width() : m_TextureSize;
    const int h = m_SingleMask ? m_SingleMask->Height() : m_TextureSize;
    return WeightTable::Evaluate(GetWeightFormula(), x, y, w, h, m_TextureSize);
}

void ScrapeLotteryUIFormBase::CalculateTotalWeight() {
    if (!m_SingleMask) {
        Log::Warning("CalculateTotalWeight: m_MaskTexture or m_MaskPixels is null");
        return;
    }
    m_SingleMask->SetWeightFormula(GetWeightFormula(), m_TextureSize);
    m_SingleMask->CalculateTotalWeight();
}

// Must be called for a cell after its cover was drawn when progress is weighted, since
// GenerateMaskFromImageTextureForMask doesn't count the total itself.
void ScrapeLotteryUIFormBase::CalculateTotalWeightForMask(int maskIndex) {
    if (!m_UseMultipleMasks || maskIndex < 0 || maskIndex >= MaskCount()) return;
    LotteryMask* mask = m_Masks[static_cast<size_t>(maskIndex)].get();
    if (!mask) {
        Log::Warning("CalculateTotalWeightForMask: Invalid maskIndex {0} or m_MaskTextures is null", maskIndex);
        return;
    }
    mask->SetWeightFormula(GetWeightFormula(), m_TextureSize);
    mask->CalculateTotalWeight();
}

void ScrapeLotteryUIFormBase::CacheUnderlyingTexturePixels() {
    // The sampler reads the covers' own CPU pixels, which are what a copy would hold.
}

Color ScrapeLotteryUIFormBase::GetUnderlyingTextureColor(int maskIndex, int x, int y, int radius) {
    const engine::Texture2D* source = maskIndex >= 0 && static_cast<size_t>(maskIndex) < m_CachedMaskTextures.size()
                                          ? m_CachedMaskTextures[static_cast<size_t>(maskIndex)].get()
                                          : nullptr;
    const LotteryMask* mask = LotteryMaskAt(maskIndex);
    return SampleColor(source, mask ? mask->Width() : m_TextureSize, mask ? mask->Height() : m_TextureSize, x, y,
                       radius);
}

Color ScrapeLotteryUIFormBase::GetUnderlyingTextureColor(int x, int y, int radius) {
    const std::shared_ptr<engine::Texture2D> source = GetCachedMaskTexture();
    return SampleColor(source.get(), m_SingleMask ? m_SingleMask->Width() : m_TextureSize,
                       m_SingleMask ? m_SingleMask->Height() : m_TextureSize, x, y, radius);
}

// Averages the visible cover colours under the brush. It reads the untouched artwork, not the
// mask, so an area scratched before still has its colour. The grey is returned for an unreadable
// source and for a disc that holds no visible pixel.
Color ScrapeLotteryUIFormBase::SampleColor(const engine::Texture2D* source, int maskW, int maskH, int x, int y,
                                           int radius) const {
    if (!IsReadable(source) || maskW <= 0 || maskH <= 0) return kGreyDebris;
    const int sw = source->Width();
    const int sh = source->Height();
    // Mask and artwork can differ in size, so the brush is carried over to artwork pixels. From a
    // 256 mask to a 512 source the factor is 2: pixel (100, 50) with radius 10 becomes (200, 100)
    // with radius 20.
    const float sx = static_cast<float>(sw) / static_cast<float>(maskW);
    const float sy = static_cast<float>(sh) / static_cast<float>(maskH);
    const int cx = RoundHalfEven(sx * static_cast<float>(x));
    const int cy = RoundHalfEven(sy * static_cast<float>(y));
    const int rr = std::max(1, RoundHalfEven(std::max(sx, sy) * static_cast<float>(radius)));
    const auto& px = source->Pixels();
    const int64_t r2 = static_cast<int64_t>(rr) * rr;
    double sumR = 0, sumG = 0, sumB = 0;
    int64_t n = 0;
    for (int dy = -rr; dy <= rr; ++dy) {
        const int yy = cy + dy;
        if (yy < 0 || yy >= sh) continue;
        // Half the width of the disc in this row, which spares a distance test for each pixel.
        // With radius 20 and dy = 12 it is the root of 400 - 144, so 16 pixels to each side.
        const int hw = static_cast<int>(DiscShape::FloorSqrt(r2 - static_cast<int64_t>(dy) * dy));
        const int x0 = std::max(cx - hw, 0);
        const int x1 = std::min(cx + hw, sw - 1);
        for (int xx = x0; xx <= x1; ++xx) {
            const engine::Color32 c = px[static_cast<size_t>(yy) * sw + xx];
            // Transparent parts of the artwork would pull the average towards a colour that nobody
            // sees.
            if (c.a < kCoveredAlpha) continue;
            sumR += c.r;
            sumG += c.g;
            sumB += c.b;
            ++n;
        }
    }
    if (n == 0) return kGreyDebris;
    const double k = 1.0 / (255.0 * static_cast<double>(n));
    return {static_cast<float>(sumR * k), static_cast<float>(sumG * k), static_cast<float>(sumB * k), 1.f};
}

// Draws a cover's artwork into a mask with the artwork's proportions. It may replace the mask
// object; remade then tells the caller to put the new texture on its images, which would otherwise
// keep showing the old one. Buffer pointers taken earlier are invalid after that.
void ScrapeLotteryUIFormBase::DrawArtworkMask(std::unique_ptr<LotteryMask>& mask, const engine::Texture2D& source,
                                              int textureSize, bool& remade) {
    remade = false;
    if (!IsReadable(&source))
        throw std::runtime_error(
            engine::text::Format("纹理 '{0}' 不可读，请在纹理导入设置中开启 Read/Write Enabled", source.Name()));
    const int sw = source.Width();
    const int sh = source.Height();
    // The longer side gets textureSize and the other follows the proportions. A 400 x 200 source
    // at 512 gives a mask of 512 x 256. The lower limit of 1 keeps a very thin source from making
    // an empty mask.
    const float aspect = static_cast<float>(sw) / static_cast<float>(sh);
    int w = textureSize;
    int h = textureSize;
    if (aspect >= 1.f)
        h = RoundHalfEven(static_cast<float>(textureSize) / aspect);
    else
        w = RoundHalfEven(aspect * static_cast<float>(textureSize));
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!mask || mask->Width() != w || mask->Height() != h) {
        auto fresh = std::make_unique<LotteryMask>(w, h, mask ? mask->Buffer().Texture()->Name() : "LotteryMask");
        // Progress and total weight carry over, because replacing the object is only a change of
        // size here. Resetting the counts is the caller's business.
        if (mask) fresh->Counters() = mask->Counters();
        mask = std::move(fresh);
        remade = true;
    }
    MaskBuffer& buffer = mask->Buffer();
    const float scale =
        std::min(static_cast<float>(w) / static_cast<float>(sw), static_cast<float>(h) / static_cast<float>(sh));
    // Centres the scaled artwork. The remainder is normally no more than the pixel or so lost to
    // rounding, as the mask already has the right proportions.
    const int offX = (w - static_cast<int>(scale * static_cast<float>(sw))) / 2;
    const int offY = (h - static_cast<int>(scale * static_cast<float>(sh))) / 2;
    // The buffer may still hold the last card with its scratches, and transparent source pixels
    // are skipped below, so old pixels would show through there.
    buffer.Clear();
    // When enlarging, single pixels would leave holes: at scale 1.28 the source columns 3 and 4
    // land on 3 and 5. The square size grows with the scale, here to 2, to fill such gaps; when
    // shrinking it is 1.
    const int k = std::max(1, static_cast<int>(scale * 2.f));
    const auto& px = source.Pixels();
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const engine::Color32 c = px[static_cast<size_t>(y) * sw + x];
            if (c.a < kCoveredAlpha) continue;
            const int tx = offX + static_cast<int>(scale * static_cast<float>(x));
            const int ty = offY + static_cast<int>(scale * static_cast<float>(y));
            // Covered pixels become fully opaque whatever their source alpha was, so every part of
            // the cover starts from the same alpha.
            buffer.FillSquare(tx, ty, k, {c.r, c.g, c.b, 255});
        }
    buffer.Upload();
}

void ScrapeLotteryUIFormBase::GenerateMaskFromImageTexture(const std::shared_ptr<engine::Texture2D>& sourceTexture,
                                                           bool calculateTotalWeight) {
    // Taken before the try block, because the handler needs the name even when there is no texture
    // at all.
    const std::string name = sourceTexture ? sourceTexture->Name() : std::string("null");
    try {
        if (!sourceTexture) throw std::runtime_error("源纹理为 null");
        bool remade = false;
        DrawArtworkMask(m_SingleMask, *sourceTexture, m_TextureSize, remade);
        if (remade) {
            // The pixel count divides the unweighted progress, so it has to follow the new mask
            // size. A stale count would put the completion threshold in the wrong place.
            m_TotalPixels = m_SingleMask->PixelCount();
            for (auto& image : m_MaskImages)
                if (engine::RawImage* raw = image.Get()) raw->SetTexture(m_SingleMask->Buffer().Texture());
        }
        if (m_UseWeightedScratching && calculateTotalWeight) CalculateTotalWeight();
    } catch (const std::exception& e) {
        Log::Error(std::string("从纹理生成蒙版失败: ") + e.what() + ", 纹理: " + name);
        Log::Error(std::string("异常详情: ") + e.what());
        // Logged here and then thrown on, so the caller still learns that the card has no usable
        // cover. A null texture is raised as an exception above to take the same route.
        throw;
    }
}

// The version for one cell. It lets exceptions pass without logging them and leaves the total
// weight alone.
void ScrapeLotteryUIFormBase::GenerateMaskFromImageTextureForMask(int maskIndex,
                                                                  const engine::Texture2D& sourceTexture) {
    if (maskIndex < 0 || maskIndex >= MaskCount()) return;
    bool remade = false;
    DrawArtworkMask(m_Masks[static_cast<size_t>(maskIndex)], sourceTexture, m_TextureSize, remade);
    if (remade)
        if (engine::RawImage* image = GetMaskImageAt(maskIndex))
            image->SetTexture(m_Masks[static_cast<size_t>(maskIndex)]->Buffer().Texture());
}

// Draws the single mask from the first cached cover that isn't null, so with several images only
// that one's artwork counts.
void ScrapeLotteryUIFormBase::GenerateUnifiedMask() {
    std::shared_ptr<engine::Texture2D> source = GetCachedMaskTexture();
    if (!source) throw std::runtime_error("没有缓存的蒙版纹理，请检查蒙版图片元素是否设置了纹理");
    GenerateMaskFromImageTexture(source);
}

// ---- opening flags ----------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::ApplyBrushSizeWithUpgrade() {
    ApplyScratchRangeUpgrade(1.f);
}

void ScrapeLotteryUIFormBase::CheckRedCharm() {
    const auto* charms = Model<data::LuckyCharmsDataModel>();
    m_HasRedCharm = charms && charms->HasRedCharm();
}

// Decides on the shovel and pays for it at once: the use is taken off and saved when the card
// opens, so closing early doesn't give it back. This is why a preload must not come here.
void ScrapeLotteryUIFormBase::CheckShovelMode() {
    data::PlayerDataModel* player = Model<data::PlayerDataModel>();
    m_IsShovelMode = player && player->ShouldUseShovelMode();
    if (!m_IsShovelMode) {
        m_ScratchInterval = kScratchInterval;
        return;
    }
    m_BrushSize = kShovelBrushSize;
    m_ScratchInterval = kShovelScratchInterval;
    const int32_t before = player->ShovelCount();
    player->SetShovelCount(std::max(before - 1, 0));
    player->Save();
    // Only the step down to zero shows the dialog. A count of 1 becomes 0 and opens it; a count
    // that was already 0 stays there silently.
    if (before > 0 && player->ShovelCount() == 0) ShowShovelEmptyDialog();
}

void ScrapeLotteryUIFormBase::ShowShovelEmptyDialog() {
    shell::UIExtension::OpenUIForm(shell::fw::UI(), shell::UIViews::ShovelEmptyDialog, shell::UIParams::Create());
}

void ScrapeLotteryUIFormBase::RefreshTopbarLuckyCharmItems() {
    framework::UIComponent* ui = shell::fw::UI();
    if (!ui) return;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms()) {
        if (!form) continue;
        // Works through the interface, so the card needs no knowledge of the form that owns the
        // charm row. Expired items are dropped before the redraw, and only the first form that
        // offers the row is served.
        if (auto* bar = dynamic_cast<ILuckyCharmBar*>(form->Logic())) {
            bar->CleanupExpiredCharmItems();
            bar->RefreshLuckyCharmItems();
            return;
        }
    }
}

void ScrapeLotteryUIFormBase::OnGameplayEvent(const void* sender, const framework::GameEventArgs& e) {
    (void)sender;
    std::string cmd;
    if (!shell::GameplayEventArgs::TryGetCommand(e, cmd) || cmd != shell::GameplayCommands::Upgraded) return;
    const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
    if (!bag || bag->Get<int32_t>(shell::GameplayKeys::P_UpgradeId, 0) != kScratchRangeUpgradeId) return;
    // The shovel's brush size is fixed for the whole card. Applying the upgrade here would replace
    // it in the middle of a stroke.
    if (m_IsShovelMode) return;
    ApplyBrushSizeWithUpgrade();
    Log::Info("刮擦范围升级！新画笔大小: {0}", m_BrushSize);
}

void ScrapeLotteryUIFormBase::ShowShield() {
    if (engine::GameObject* shield = m_ShieldObject.Get()) shield->SetActive(true);
}

void ScrapeLotteryUIFormBase::HideShield() {
    if (engine::GameObject* shield = m_ShieldObject.Get()) shield->SetActive(false);
}

// Shows the single mask's share with one decimal: 12345 of 65536 pixels reads 18.8%. Weights are
// used once a total has been counted, else plain pixels. With neither to divide by, the text keeps
// its last value.
void ScrapeLotteryUIFormBase::UpdateProgressDisplay() {
    engine::Text* text = m_ProgressText.Get();
    if (!text || !m_SingleMask) return;
    const MaskProgress& c = m_SingleMask->Counters();
    float value;
    if (m_UseWeightedScratching && c.totalWeight > 0.f)
        value = std::clamp(c.scrapedWeight / c.totalWeight, 0.f, 1.f) * 100.f;
    else if (m_TotalPixels > 0)
        value = static_cast<float>(c.scrapedPixels) / static_cast<float>(m_TotalPixels) * 100.f;
    else
        return;
    text->SetText(engine::text::Format("{0:F1}%", value));
}

// ---- completion -------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::OnMaskProgressChanged(int maskIndex) {
    if (!m_UseMultipleMasks || maskIndex < 0) return;
    if (static_cast<size_t>(maskIndex) >= m_MaskCheckFrame.size())
        m_MaskCheckFrame.resize(static_cast<size_t>(maskIndex) + 1, -1);
    int64_t& due = m_MaskCheckFrame[static_cast<size_t>(maskIndex)];
    // One check the next frame covers every stamp of this frame.
    if (due < 0) due = engine::Time::FrameCount();
}

void ScrapeLotteryUIFormBase::ResolveDueMaskChecks() {
    const int64_t frame = engine::Time::FrameCount();
    for (size_t i = 0; i < m_MaskCheckFrame.size(); ++i) {
        // Takes only frames that are over: a stamp made in frame 100 is checked in frame 101.
        if (m_MaskCheckFrame[i] < 0 || m_MaskCheckFrame[i] >= frame) continue;
        // Emptied before the check runs, so progress reported from there can book a new check
        // without being erased afterwards.
        m_MaskCheckFrame[i] = -1;
        CheckSingleMaskCompletion(static_cast<int>(i));
    }
}

void ScrapeLotteryUIFormBase::CheckCompletion() {
    if (m_UseMultipleMasks) {
        for (int i = 0; i < MaskImageCount(); ++i) CheckSingleMaskCompletion(i);
        return;
    }
    if (m_IsCompleted) return;
    if (GetCurrentProgress() < CompletionThreshold() || m_IsProcessingSingleMaskComplete) return;
    // Raised before anything else, because this method runs every frame and progress stays above
    // the threshold during the fade. Without it the card would be settled again in each of those
    // frames.
    m_IsProcessingSingleMaskComplete = true;
    ClearScratchParticle();
    // Read before OnLotteryComplete, so that the way of closing depends on the mode the card was
    // finished in, even if that call changes the mode.
    const bool wasAuto = m_IsAutoMode;
    OnLotteryComplete();
    if (!wasAuto) {
        StartRoutine(OnSingleMaskCompleteForManualMode());
    } else {
        OnClickClose();
        m_IsProcessingSingleMaskComplete = false;
    }
}

void ScrapeLotteryUIFormBase::CheckSingleMaskCompletion(int maskIndex) {
    if (maskIndex < 0 || !m_UseMultipleMasks) return;
    if (m_MaskCompleted.empty()) {
        if (m_MaskImages.empty()) return;
        // Fills the flags on first use, for a check that comes before OnOpen has sized them.
        m_MaskCompleted.assign(m_MaskImages.size(), false);
    }
    if (static_cast<size_t>(maskIndex) >= m_MaskCompleted.size() || m_MaskCompleted[static_cast<size_t>(maskIndex)])
        return;
    if (GetMaskProgress(maskIndex) < CompletionThreshold()) return;
    // Set as soon as the threshold is passed, before the fade has begun. Frame checks and booked
    // checks both come through here, and the flag makes sure that only one of them starts the
    // routine.
    m_MaskCompleted[static_cast<size_t>(maskIndex)] = true;
    StartRoutine(OnSingleMaskComplete(maskIndex));
}

// Called by each cell's routine after its own flash. The flags mark passed thresholds, not
// finished fades, so with several cells ending together the first routine to get here can already
// find them all set. It settles the card, and m_IsProcessingAllMasksComplete turns the later ones
// away.
void ScrapeLotteryUIFormBase::CheckAllMasksCompleteForManualMode() {
    if (m_IsAutoMode) {
        Log::Info("CheckAllMasksCompleteForManualMode: 自动模式，跳过");
        return;
    }
    if (m_IsCompleted) {
        Log::Info("CheckAllMasksCompleteForManualMode: 已完成，跳过");
        return;
    }
    if (m_IsProcessingAllMasksComplete) {
        Log::Info("CheckAllMasksCompleteForManualMode: 正在处理，跳过");
        return;
    }
    if (!m_UseMultipleMasks) {
        Log::Info("CheckAllMasksCompleteForManualMode: 不是多蒙版模式，跳过");
        return;
    }
    if (m_MaskCompleted.empty()) {
        Log::Warning("CheckAllMasksCompleteForManualMode: m_MaskCompleted为null，跳过");
        return;
    }
    for (bool done : m_MaskCompleted)
        if (!done) return;
    m_IsProcessingAllMasksComplete = true;
    OnLotteryComplete();
    StartRoutine(OnAllMasksCompleteForManualMode());
}

engine::Routine ScrapeLotteryUIFormBase::OnSingleMaskComplete(int maskIndex) {
    // By hand the player sees the cell fade and flash before its remaining pixels are cleared, and
    // only then is the whole card checked. In auto mode the cell is cleared at once, and the cell
    // that finds all flags set settles and closes the card.
    if (!m_IsAutoMode) {
        co_await FadeOutMask(maskIndex);
        co_await FlashBackground(maskIndex);
        ClearMaskPixels(maskIndex);
        CheckAllMasksCompleteForManualMode();
        co_return;
    }
    ClearMaskPixels(maskIndex);
    // The test of m_IsCompleted keeps a cell that finishes late from settling a card that is
    // already done.
    if (!m_UseMultipleMasks || m_MaskCompleted.empty() || m_IsCompleted) co_return;
    for (bool done : m_MaskCompleted)
        if (!done) co_return;
    OnLotteryComplete();
    OnClickClose();
}

engine::Routine ScrapeLotteryUIFormBase::FadeOutMask(int maskIndex) {
    if (m_UseMultipleMasks) {
        if (MaskBuffer* mask = MaskAt(maskIndex)) co_await FadeOutMaskPixels(mask);
        co_return;
    }
    if (m_SingleMask) co_await FadeOutMaskPixels(&m_SingleMask->Buffer());
}

engine::Routine ScrapeLotteryUIFormBase::FlashBackground(int maskIndex) {
    engine::Image* image = GetBackgroundImage(maskIndex);
    if (!image) {
        Log::Warning("FlashBackground: 蒙版 {0} 的底板图片为 null", maskIndex);
        co_return;
    }
    ScratchAudio::Play(shell::MusicNames::completed, false);
    kit::SequencePtr sequence = kit::Tweens::NewSequence();
    // Runs however the routine ends, also when it is stopped from outside, so no sequence goes on
    // animating an image after the routine has gone.
    engine::ScopeExit done([&sequence] {
        if (sequence && sequence->IsActive()) sequence->Kill();
    });
    sequence->SetTarget(image);
    AppendBackgroundFlash(sequence, {image}, {image->GetColor()});
    // The image can be destroyed between two frames, so it is looked up through the reference each
    // time instead of using the pointer from above. The loop also ends when the image is hidden or
    // when OnClose kills the sequence by its target.
    engine::Ref<engine::Image> watched(image);
    while (sequence->IsActive() && !sequence->IsComplete()) {
        engine::Image* live = watched.Get();
        if (!live || !live->GetGameObject()->ActiveInHierarchy()) co_return;
        co_await engine::NextFrame();
    }
}

engine::Routine ScrapeLotteryUIFormBase::FlashAllBackgrounds() {
    std::vector<engine::Image*> images;
    if (m_UseMultipleMasks && !m_MaskImages.empty()) {
        for (int i = 0; i < MaskCount(); ++i)
            if (engine::Image* image = GetBackgroundImage(i)) images.push_back(image);
    } else if (engine::Image* image = GetBackgroundImage(0)) {
        images.push_back(image);
    }
    if (images.empty()) {
        // Keeps a short pause in place of the flash, so a card without backgrounds doesn't jump
        // straight to closing.
        co_await engine::WaitSeconds(kNoBackgroundWait);
        co_return;
    }
    std::vector<Color> colors;
    // All resting colours are read before the first tween starts, since the last phase returns to
    // them.
    for (engine::Image* image : images) colors.push_back(image->GetColor());
    kit::SequencePtr sequence = kit::Tweens::NewSequence();
    engine::ScopeExit done([&sequence] {
        if (sequence && sequence->IsActive()) sequence->Kill();
    });
    AppendBackgroundFlash(sequence, images, colors);
    while (sequence->IsActive() && !sequence->IsComplete()) co_await engine::NextFrame();
}

// Uses the flash of the base class when a highlight image is set, and otherwise flashes the cells'
// own backgrounds. Both finishing routines by hand come through here.
engine::Routine ScrapeLotteryUIFormBase::FlashOverallBackground() {
    if (m_FlashHighlightImage.Get()) {
        co_await ScrapeableUIFormBase::FlashOverallBackground();
        co_return;
    }
    Log::Info("ScrapeLotteryUIFormBase.FlashOverallBackground: 没有设置闪烁高亮UI，使用FlashAllBackgrounds");
    co_await FlashAllBackgrounds();
}

engine::Routine ScrapeLotteryUIFormBase::OnAllMasksCompleteForManualMode() {
    // Lowered at every exit, also when the routine is stopped, so the flag can't stay up and block
    // the finish of a later card.
    engine::ScopeExit done([this] { m_IsProcessingAllMasksComplete = false; });
    if (m_UseMultipleMasks && !m_Masks.empty()) {
        // Every cell fades at once; the finish waits for the last of them.
        auto running = std::make_shared<int>(0);
        for (auto& mask : m_Masks) {
            // Counted before the routine starts, so a fade that ends at once still leaves the
            // balance right and the wait can't hang or end early.
            ++*running;
            // The lambda captures nothing and gets its values as parameters. Parameters are copied
            // into the coroutine's own frame, while captures would live in the temporary lambda
            // object, which is gone after this statement. The scope guard inside lowers the count
            // even when a fade is cut short.
            StartRoutine(
                [](ScrapeLotteryUIFormBase* self, MaskBuffer* m, std::shared_ptr<int> left) -> engine::Routine {
                    engine::ScopeExit count([left] { --*left; });
                    co_await self->FadeOutMaskPixels(m);
                }(this, &mask->Buffer(), running));
        }
        co_await engine::WaitUntil([running] { return *running <= 0; });
    }
    co_await FlashOverallBackground();
    // The fades may have ended early, so the masks are cleared outright before the pause of 0.3 s
    // that leaves the bare card in view.
    if (m_UseMultipleMasks)
        for (auto& mask : m_Masks) ClearAllMaskPixels(&mask->Buffer());
    co_await engine::WaitSeconds(kAllMasksCloseWait);
    OnClickClose();
}

// The finish of a card with one mask, in the same order: fade, flash, clear, then 0.5 s before it
// closes. The reward was already settled in CheckCompletion, so stopping this routine loses only
// the show.
engine::Routine ScrapeLotteryUIFormBase::OnSingleMaskCompleteForManualMode() {
    engine::ScopeExit done([this] { m_IsProcessingSingleMaskComplete = false; });
    co_await FadeOutMask(0);
    co_await FlashOverallBackground();
    ClearMaskPixels(0);
    co_await engine::WaitSeconds(kSingleCloseWait);
    OnClickClose();
}

// ---- prefab -----------------------------------------------------------------------------------

void ScrapeLotteryUIFormBase::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    ScrapeableUIFormBase::Deserialize(data, context);
    if (auto it = data.find("m_MaskImages"); it != data.end() && it->is_array()) {
        // The list replaces any images held before, and its order sets the mask indices. A key
        // that is absent leaves its field as it was.
        m_MaskImages.clear();
        for (const auto& ref : *it) m_MaskImages.emplace_back(context.ResolveComponent<engine::RawImage>(ref));
    }
    if (auto it = data.find("m_ProgressText"); it != data.end())
        m_ProgressText = context.ResolveComponent<engine::Text>(*it);
    if (auto it = data.find("m_ScratchParticle"); it != data.end())
        m_ScratchParticle = context.ResolveComponent<engine::ParticleSystem>(*it);
    if (auto it = data.find("m_ShieldObject"); it != data.end()) m_ShieldObject = context.ResolveObject(*it);
}

// Points the references copied by the constructor at the clone's own children. Without this a
// clone would draw its masks on the images of its original.
void ScrapeLotteryUIFormBase::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    ScrapeableUIFormBase::OnCloned(remap);
    for (auto& image : m_MaskImages) image = engine::RemapRef(image, remap);
    m_ProgressText = engine::RemapRef(m_ProgressText, remap);
    m_ScratchParticle = engine::RemapRef(m_ScratchParticle, remap);
    m_ShieldObject = engine::RemapRef(m_ShieldObject, remap);
}

} // namespace scratch
