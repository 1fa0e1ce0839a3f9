/*
 * Lets the player wipe a dirty plate clean: tinted dirt is drawn into one mask texture, discs are
 * erased from it, and the erased share decides when the plate settles and the form closes. An
 * opening clears the mask, then requests a dirt picture whose callback stamps it and counts the
 * covered pixels; until that count exists the share stays 0. Pointer strokes and the automatic
 * sweeps both end in EraseDisc, which feeds the erased count. Every finish goes through
 * OnCleanComplete, which runs once per opening, by hand with a fade and in auto mode at once.
 */
#include "scratch/ScrapePlateUIForm.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/models/GameRandom.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Format.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "playfield/items/PlateEntity.h"
#include "scratch/ScratchAudio.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/MaskBuffer.h"
#include "shell/entity/EntityExtension.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/UtilityBuiltin.h"

namespace scratch {

using data::GameRandom;
using engine::Color32;
using engine::Vector2;
using framework::Log;

// One tint is picked per dirt stamp with Range(0, 5), so both picks must change together with the
// array's size. The picture path replaces the alpha given here with the picture's own; the
// procedural path uses it as it stands.
const std::array<Color32, 5> ScrapePlateUIForm::s_DirtColors = {{
    {98, 187, 225, 255},
    {225, 166, 97, 255},
    {222, 132, 131, 255},
    {182, 129, 215, 255},
    {152, 193, 103, 255},
}};

namespace {
// Brush sizes are worked out for a 512-pixel mask and multiplied by m_TextureSize / 512, which is
// 4 at this size.
constexpr int kPlateTextureSize = 2048;
// Holds from OnInit until the first opening, where both brush branches of OnOpen overwrite it.
constexpr float kPlateBrushSize = 120.f;
// A "BrushScale" of at least this value switches three things together: the brush size in OnOpen,
// the cap in EffectiveBrushRadius and the choice of sweep.
constexpr float kShovelScale = 10.f;
constexpr int kMaxStrokeStamps = 20;
constexpr float kDelayedPollSeconds = 0.1f;
constexpr int kDelayedPolls = 20; // 2 s
constexpr float kShovelPause = 0.1f;
constexpr float kFinishWait = 0.5f;

const char* NullText(bool present) {
    return present ? "not null" : "null";
}
} // namespace

// A copy takes just the two component references of this class. The mask, serials and routine
// handle start fresh, so a clone must run OnInit to get a mask of its own, and OnCloned to point
// the references at its own children.
ScrapePlateUIForm::ScrapePlateUIForm(const ScrapePlateUIForm& o)
    : ScrapeableUIFormBase(o), m_DirtMaskImage(o.m_DirtMaskImage), m_ProgressText(o.m_ProgressText) {}

ScrapePlateUIForm::~ScrapePlateUIForm() {
    // The sweep's and the finish's cleanups reach this class's fields.
    StopAllRoutines();
}

// ---- hooks --------------------------------------------------------------------------------

void ScrapePlateUIForm::OnInit(const std::any& userData) {
    ScrapeableUIFormBase::OnInit(userData);
    // Must be set before the mask is made, because the mask takes its side length from it.
    m_TextureSize = kPlateTextureSize;
    m_BrushSize = kPlateBrushSize;
    // Made once here and reused by each opening, which is why ResetMask has to wipe the previous
    // dirt.
    m_Mask = std::make_unique<MaskBuffer>(m_TextureSize, m_TextureSize, "PlateDirt");
    m_TotalPixels = m_Mask->PixelCount();
    if (engine::RawImage* image = m_DirtMaskImage.Get()) image->SetTexture(m_Mask->Texture());
}

void ScrapePlateUIForm::OnOpen(const std::any& userData) {
    ScrapeableUIFormBase::OnOpen(userData);
    // Raised before the dirt is requested, so a load still pending from an earlier opening no
    // longer matches and is dropped.
    ++m_OpeningSerial;
    const shell::UIParams* bag = Params();
    if (!bag || !bag->Has("PlateId")) Log::Warning("ScrapePlateUIForm: 打开参数中没有PlateId");
    m_PlateId = bag ? bag->Get<int32_t>("PlateId", 0) : 0;
    Log::Info("ScrapePlateUIForm: 打开盘子刮擦界面，PlateId={0}", m_PlateId);
    m_TargetPlate = shell::EntityExtension::GetEntity<playfield::PlateEntity>(shell::fw::Entity(), m_PlateId);
    m_BrushScale = bag ? bag->Get<float>("BrushScale", 1.f) : 1.f;

    m_IsCompleted = false;
    m_IsAutoMode = false;
    m_IsMaskDirtyThisFrame = false;
    m_HasTriggeredSettlement = false;

    // Shovel: 2048 / 512 × 40 = 160, which a scale of 10 turns into 1600 before
    // EffectiveBrushRadius caps it. Otherwise the size comes from the scratch range upgrade.
    if (m_BrushScale >= kShovelScale)
        m_BrushSize = static_cast<float>(m_TextureSize) / 512.f * 40.f;
    else
        ApplyScratchRangeUpgrade(1.f);
    // The dirt count and the cleared mask must both be in place before the dirt is requested: the
    // load's callback stamps m_DirtCount pictures onto whatever the mask holds.
    DetermineDirtCount(bag ? bag->Get<int32_t>("TotalCleaned", 0) : 0);
    ResetMask();
    GenerateRandomDirtWithImage();
    m_IsDrawing = false;
    if (engine::Text* text = m_ProgressText.Get()) text->SetText("");
}

void ScrapePlateUIForm::OnClose(bool isShutdown, const std::any& userData) {
    // The sweep and the wiping sound both outlast a single call, so they are ended here. A form
    // closed while the button is still down gets no release in OnUpdate to stop the sound.
    StopPlateSweep();
    m_IsAutoMode = false;
    StopWipingSound();
    ScrapeableUIFormBase::OnClose(isShutdown, userData);
}

void ScrapePlateUIForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    ScrapeableUIFormBase::OnUpdate(elapseSeconds, realElapseSeconds);
    const Vector2 pointer = engine::Input::MousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // A sound id that is still held is kept, so a second press without a release in between
        // doesn't lose the handle needed to stop it.
        if (m_WipingSoundId == 0) m_WipingSoundId = ScratchAudio::Play(shell::MusicNames::Plate_wiping, true);
        m_IsDrawing = true;
        m_LastMousePosition = pointer;
        Vector2 local;
        if (MapToLocal(pointer, local)) {
            m_LastLocalMousePosition = local;
            m_HasLastLocalMousePosition = true;
            DrawAtLocalPosition(local);
        } else {
            // Without a start point, the next move makes a single stamp instead of a stroke from
            // an outdated position.
            m_HasLastLocalMousePosition = false;
        }
    } else if (engine::Input::GetMouseButtonUp(0)) {
        m_IsDrawing = false;
        StopWipingSound();
        CheckProgress();
    }

    if (m_IsDrawing) {
        Vector2 local;
        // m_LastMousePosition advances only after a successful mapping, so a move that couldn't be
        // mapped is tried again next frame.
        if ((pointer - m_LastMousePosition).Magnitude() > 0.001f && MapToLocal(pointer, local)) {
            if (m_HasLastLocalMousePosition) {
                // Stamps half a brush apart along the stroke, so a fast finger leaves no gaps.
                const engine::Rect rect = m_DirtMaskImage->GetGameObject()->GetRectTransform()->GetRect();
                const float r = m_BrushSize * m_BrushScale;
                // Turns half a brush from mask pixels into image units. With a brush of 120 on a
                // 1024-unit image: 120 / 2048 × 1024 × 0.5 = 30 units. A move of 100 units then
                // takes ceil(3.33) = 4 stamps, 25 units apart; beyond 600 units the cap of 20
                // stamps widens the spacing.
                const float spacing = r / static_cast<float>(m_TextureSize) * std::max(rect.width, rect.height) * 0.5f;
                const Vector2 delta = local - m_LastLocalMousePosition;
                int n = 1;
                if (spacing > 0.f)
                    n = static_cast<int>(
                        std::clamp(std::ceil(delta.Magnitude() / spacing), 1.f, static_cast<float>(kMaxStrokeStamps)));
                // Starts at 1 because the previous point was stamped already; the last step lands
                // exactly on the new point.
                for (int i = 1; i <= n; ++i)
                    DrawAtLocalPosition(m_LastLocalMousePosition +
                                        delta * (static_cast<float>(i) / static_cast<float>(n)));
            } else {
                DrawAtLocalPosition(local);
            }
            m_LastLocalMousePosition = local;
            m_HasLastLocalMousePosition = true;
            m_LastMousePosition = pointer;
        }
    }

    // One upload a frame, however many stamps the frame made.
    if (!m_IsAutoMode && m_IsMaskDirtyThisFrame && m_Mask) {
        // Auto mode is left out because its stamps do their own uploading.
        m_Mask->Upload();
        m_IsMaskDirtyThisFrame = false;
        // This can complete the plate in the middle of a stroke, without waiting for the button to
        // be released.
        UpdateProgress();
    }
}

bool ScrapePlateUIForm::MapToLocal(Vector2 screenPoint, Vector2& local) const {
    engine::RawImage* image = m_DirtMaskImage.Get();
    if (!image) return false;
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
        image->GetGameObject()->GetRectTransform(), screenPoint, startup::GFBuiltin::UICamera(), local);
}

// ---- brush and stamps ---------------------------------------------------------------------

void ScrapePlateUIForm::ApplyScratchRangeUpgrade(float multiplier) {
    // The effect is added to a base of 30 before scaling: an effect of 10 with multiplier 1 gives
    // (10 + 30) × 4 = 160 mask pixels.
    m_BrushSize = (ScratchRangeEffect() * multiplier + 30.f) * static_cast<float>(m_TextureSize) / 512.f;
}

int ScrapePlateUIForm::EffectiveBrushRadius() const {
    float r = m_BrushSize * m_BrushScale;
    // Keeps a shovel stamp from covering the whole plate: 1600 becomes 0.3 × 2048 = 614.4, rounded
    // to 614.
    if (m_BrushScale >= kShovelScale) r = std::min(r, 0.3f * static_cast<float>(m_TextureSize));
    return std::max(1, RoundHalfEven(r));
}

// Uses the same kCoveredAlpha as the count behind m_TotalPixels, so both sides of the share follow
// one rule. A true result also means that m_Mask exists, which is why callers upload afterwards
// without checking it.
bool ScrapePlateUIForm::EraseDisc(int x, int y, int radius) {
    if (!m_Mask) return false;
    m_Disc.SetRadius(radius);
    const int n = m_Mask->EraseDisc(x, y, m_Disc, kCoveredAlpha);
    m_ErasedPixels += n;
    return n > 0;
}

void ScrapePlateUIForm::DrawAtLocalPosition(Vector2 localPoint) {
    if (m_IsCompleted) return;
    engine::RawImage* image = m_DirtMaskImage.Get();
    if (!image) return;
    const engine::Rect rect = image->GetGameObject()->GetRectTransform()->GetRect();
    if (rect.width <= 0.f || rect.height <= 0.f) return;
    // Far-off points only need to stay far off; keep them inside what an int holds.
    auto toPixel = [this](float l, float size) {
        float p = (l / size + 0.5f) * static_cast<float>(m_TextureSize);
        return static_cast<int>(std::clamp(p, -1.0e6f, 1.0e6f));
    };
    // The added 0.5 takes the rectangle's centre as the local origin: on a 1000-unit width, x =
    // -250 becomes (-0.25 + 0.5) × 2048 = 512.
    const int px = toPixel(localPoint.x, rect.width);
    const int py = toPixel(localPoint.y, rect.height);
    if (!EraseDisc(px, py, EffectiveBrushRadius())) return;
    // The per-frame upload in OnUpdate skips auto mode, so a pointer stamp made during a sweep has
    // to upload for itself.
    if (m_IsAutoMode) {
        m_Mask->Upload();
        UpdateProgress();
    } else {
        m_IsMaskDirtyThisFrame = true;
    }
}

// Takes mask pixels, not image units, and doesn't test for completion: the raster sweep calls
// CheckProgress after each stamp for that.
void ScrapePlateUIForm::ScrapeAtPosition(int x, int y) {
    if (m_IsCompleted) return;
    if (!EraseDisc(x, y, EffectiveBrushRadius())) return;
    if (!m_IsAutoMode) {
        m_Mask->Upload();
        return;
    }
    // Stamps that cleared nothing have returned above, so the counter counts changes to the mask
    // rather than calls.
    if (++m_AutoModeUpdateCounter >= AUTO_MODE_UPDATE_INTERVAL || m_IsCompleted) {
        m_Mask->Upload();
        m_AutoModeUpdateCounter = 0;
    }
}

// Sends changes the counter is still holding back and restarts it. Does nothing outside auto mode.
void ScrapePlateUIForm::ForceUpdateTexture() {
    if (!m_IsAutoMode || !m_Mask) return;
    m_Mask->Upload();
    m_AutoModeUpdateCounter = 0;
}

// ---- dirt ---------------------------------------------------------------------------------

void ScrapePlateUIForm::DetermineDirtCount(int totalCleaned) {
    // The upper bound of Range is exclusive, so below 2 plates cleaned gives 1 stain, 2 to 7 gives
    // 2 to 4, and 8 or more gives 4 to 8. GenerateRandomDirt ignores this count and picks its own.
    if (totalCleaned >= 8)
        m_DirtCount = GameRandom::Range(4, 9);
    else if (totalCleaned >= 2)
        m_DirtCount = GameRandom::Range(2, 5);
    else
        m_DirtCount = 1;
}

void ScrapePlateUIForm::ResetMask() {
    if (!m_Mask) return;
    m_Mask->Clear();
    m_Mask->Upload();
    m_ErasedPixels = 0;
    // The last opening's count must not pass for this opening's dirt.
    m_TotalPixels = 0;
    // Makes AutoComplete wait for the new dirt instead of sweeping an empty mask.
    m_IsDirtReady = false;
}

void ScrapePlateUIForm::GenerateRandomDirtWithImage() {
    const int n = GameRandom::Range(1, 11);
    const std::string path =
        startup::UtilityBuiltin::AssetsPath::GetSpritesPath(engine::text::Format("Plate/{0}.png", n));
    const uint64_t opening = m_OpeningSerial;
    // The callback holds a reference it can test, not a bare pointer, because the form may be gone
    // when the load answers.
    engine::Ref<ScrapePlateUIForm> self(this);
    shell::UIExtension::LoadTexture(shell::fw::UI(), path, [self, opening](std::shared_ptr<engine::Texture2D> texture) {
        ScrapePlateUIForm* form = self.Get();
        // A late answer for an opening that is over adds nothing.
        if (!form || form->m_OpeningSerial != opening || !form->Available()) return;
        if (texture)
            form->ApplyDirtTexture(*texture, form->m_DirtCount);
        else
            form->GenerateRandomDirt();
    });
}

// Stamps the picture count times, each with a random tint, place and rotation. The picture
// supplies shape and alpha, the table the colour. An oversized or unreadable picture falls back to
// GenerateRandomDirt, so an opening still gets its dirt.
void ScrapePlateUIForm::ApplyDirtTexture(const engine::Texture2D& dirtTex, int count) {
    if (!m_Mask) return;
    const int w = dirtTex.Width();
    const int h = dirtTex.Height();
    const auto& pixels = dirtTex.Pixels();
    if (w > kMaxDirtPictureSide || h > kMaxDirtPictureSide)
        Log::Warning("ScrapePlateUIForm: 污渍图片过大 {0}x{1}，边长最多 {2}", w, h, kMaxDirtPictureSide);
    // The size comparison also catches a texture whose pixel array is empty or incomplete, which
    // the loop below would read past.
    if (w <= 0 || h <= 0 || w > kMaxDirtPictureSide || h > kMaxDirtPictureSide ||
        pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        Log::Warning("Dirt Texture not readable, falling back to procedural generation.");
        GenerateRandomDirt();
        return;
    }
    const float hw = static_cast<float>(w) * 0.5f;
    const float hh = static_cast<float>(h) * 0.5f;
    // Keeps each centre at least half a scaled picture from the edge, with a floor of 10 pixels.
    // The margin is for the unrotated picture; turned corners can reach further out.
    const int mx = std::max(10, RoundHalfEven(hw * DirtScale));
    const int my = std::max(10, RoundHalfEven(hh * DirtScale));
    for (int stamp = 0; stamp < count; ++stamp) {
        const Color32 color = s_DirtColors[static_cast<size_t>(GameRandom::Range(0, 5))];
        const int cx = GameRandom::Range(mx, m_TextureSize - mx);
        const int cy = GameRandom::Range(my, m_TextureSize - my);
        const float angle = static_cast<float>(GameRandom::Value()) * 360.f;
        const float s = std::sin(angle * engine::kDeg2Rad);
        const float c = std::cos(angle * engine::kDeg2Rad);
        // Rows from the bottom, left to right: where squares overlap, the later one wins.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint8_t a = pixels[static_cast<size_t>(j) * w + i].a;
                // Fainter pixels wouldn't be counted as dirt, so stamping them would leave marks
                // that the progress ignores.
                if (a < kCoveredAlpha) continue;
                const float u = (static_cast<float>(i) - hw) * DirtScale;
                const float v = (static_cast<float>(j) - hh) * DirtScale;
                // Rotates the offset from the picture's centre and moves it to the stamp's centre.
                // At 90° (s = 1, c = 0) the offset (10, 0) lands at (cx, cy + 10).
                const int x = cx + RoundHalfEven(c * u - s * v);
                const int y = cy + RoundHalfEven(s * u + c * v);
                StampPixel(x, y, {color.r, color.g, color.b, a});
            }
    }
    m_Mask->Upload();
    // Has to follow the last stamp. Stains may overlap, so the covered pixels are counted on the
    // finished mask instead of being added up per stamp.
    RecalculateTotalPixels();
    OnDirtReady("ScrapePlateUIForm: 污渍加载完成，自动模式已设置，启动自动刮擦");
}

void ScrapePlateUIForm::StampPixel(int targetX, int targetY, Color32 color) {
    if (color.a < kCoveredAlpha) return;
    // Neighbouring picture pixels land DirtScale apart on the mask, so each one is drawn as a
    // square that grows with the scale; single pixels would leave holes.
    const int half = std::max(1, RoundHalfEven(DirtScale));
    m_Mask->FillSquare(targetX, targetY, half, color);
}

// Starts the progress of this opening: fixes the denominator, zeroes the erased count and marks
// the dirt ready, even when nothing is covered.
void ScrapePlateUIForm::RecalculateTotalPixels() {
    m_TotalPixels = m_Mask ? m_Mask->CountCovered(kCoveredAlpha) : 0;
    m_ErasedPixels = 0;
    m_IsDirtReady = true;
}

void ScrapePlateUIForm::GenerateRandomDirt() {
    if (!m_Mask) return;
    const int discs = GameRandom::Range(3, 6);
    DiscShape disc;
    for (int i = 0; i < discs; ++i) {
        const Color32 color = s_DirtColors[static_cast<size_t>(GameRandom::Range(0, 5))];
        const int r = RoundHalfEven(static_cast<float>(GameRandom::Range(50, 100)) * DirtScale);
        // Radius plus 20 keeps each disc wholly inside the mask.
        const int margin = r + 20;
        const int cx = GameRandom::Range(margin, m_TextureSize - margin);
        const int cy = GameRandom::Range(margin, m_TextureSize - margin);
        disc.SetRadius(r);
        m_Mask->FillDisc(cx, cy, disc, color);
    }
    m_Mask->Upload();
    RecalculateTotalPixels();
    OnDirtReady("ScrapePlateUIForm: 污渍生成完成（GenerateRandomDirt），自动模式已设置，启动自动刮擦");
}

// Both dirt paths end here. A sweep starts only if auto mode was switched on while the dirt was
// still missing and no sweep is running yet.
void ScrapePlateUIForm::OnDirtReady(const char* autoStartLog) {
    if (m_IsAutoMode && !m_PlateAutoScrapeRoutine && !m_IsCompleted) {
        Log::Info(autoStartLog);
        StartAutoScrapeRoutine();
    }
}

// ---- progress and the finish -------------------------------------------------------------

float ScrapePlateUIForm::ErasedShare() const {
    // Also guards the division: with no dirt counted the share is 0, so the threshold can't be
    // reached while the picture loads.
    if (m_TotalPixels <= 0) return 0.f;
    return static_cast<float>(m_ErasedPixels) / static_cast<float>(m_TotalPixels);
}

void ScrapePlateUIForm::SetProgressText(float percent) {
    if (engine::Text* text = m_ProgressText.Get()) text->SetText(engine::text::Format("{0:F1}%", percent));
}

// Called on button release and by the sweeps. In auto mode each call uploads first, so the picture
// matches the share being judged.
void ScrapePlateUIForm::CheckProgress() {
    if (m_IsAutoMode) ForceUpdateTexture();
    if (!m_IsCompleted && ErasedShare() >= kCompleteShare) OnCleanComplete();
}

void ScrapePlateUIForm::UpdateProgress() {
    if (m_IsAutoMode) {
        // A counter of 0 means the mask was just uploaded, so the text changes together with the
        // picture. Completion is left to the sweep's CheckProgress.
        if (m_AutoModeUpdateCounter == 0) SetProgressText(ErasedShare() * 100.f);
        return;
    }
    SetProgressText(ErasedShare() * 100.f);
    if (ErasedShare() >= kCompleteShare && !m_IsCompleted) OnCleanComplete();
}

void ScrapePlateUIForm::OnCleanComplete() {
    if (m_IsCompleted) return;
    // Set before anything else: it stops further stamps and keeps the calls below from finishing
    // the plate twice.
    m_IsCompleted = true;
    if (m_IsAutoMode) {
        ForceUpdateTexture();
        ClearAllDirtPixels();
        // Settles before closing, while the plate reference and id of this opening still hold. The
        // sweeps test m_IsCompleted right after each check and leave without touching the mask
        // again.
        TriggerSettlementNow();
        ScratchAudio::Play(shell::MusicNames::completed, false);
        OnClickClose();
    } else {
        // Settled before the animation starts, so closing the form during the fade doesn't cost
        // the player the result.
        TriggerSettlementNow();
        StartRoutine(OnCleanCompleteRoutine());
    }
}

engine::Routine ScrapePlateUIForm::OnCleanCompleteRoutine() {
    co_await FadeOutMaskPixels(m_Mask.get());
    co_await FlashOverallBackground();
    // The mask is emptied after the fade and the flash, as both run while the completed mask is
    // still there.
    ClearAllMaskPixels(m_Mask.get());
    co_await engine::WaitSeconds(kFinishWait);
    OnClickClose();
}

void ScrapePlateUIForm::ClearAllDirtPixels() {
    if (!m_Mask) return;
    // Adding the leftovers to the erased count brings the share up to the full total, so the text
    // agrees with the empty mask.
    m_ErasedPixels += m_Mask->ClearCovered(kCoveredAlpha);
    m_Mask->Upload();
    SetProgressText(m_TotalPixels > 0 ? ErasedShare() * 100.f : 100.f);
}

playfield::PlateEntity* ScrapePlateUIForm::LivePlate() const {
    playfield::PlateEntity* plate = m_TargetPlate.Get();
    // A hidden plate waits in its pool for the next one: only the one still shown counts.
    if (!plate || shell::EntityExtension::GetEntity<playfield::PlateEntity>(shell::fw::Entity(), m_PlateId) != plate)
        return nullptr;
    return plate;
}

void ScrapePlateUIForm::TriggerSettlementNow() {
    if (m_HasTriggeredSettlement) return;
    // Raised before the plate is called, so a call back into this form can't settle a second time.
    m_HasTriggeredSettlement = true;
    playfield::PlateEntity* plate = LivePlate();
    Log::Info("ScrapePlateUIForm: 触发盘子清洁完成结算事件{0}",
              plate ? plate->GetGameObject()->GetName() : std::string());
    if (plate) {
        // Let go before the call, since the plate may be on its way out once its cleaning
        // completes.
        m_TargetPlate = nullptr;
        plate->CompleteCleanFromUI();
        return;
    }
    // The plate went meanwhile: the form pays the one coin and tells the table itself.
    playfield::InteractiveEntity::ShowCoinPopTextStatic(1);
    if (framework::EventComponent* events = shell::fw::Event())
        events->Fire(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::PlateCleaned));
}

void ScrapePlateUIForm::StopWipingSound() {
    // An id of 0 means no sound is held, so release and close may both call this in either order.
    if (m_WipingSoundId == 0) return;
    ScratchAudio::Stop(m_WipingSoundId);
    m_WipingSoundId = 0;
}

// ---- auto mode ----------------------------------------------------------------------------

void ScrapePlateUIForm::AutoComplete() {
    if (m_IsCompleted) return;
    // Calling this again during a sweep restarts it from the top of the remaining dirt.
    StopPlateSweep();
    Log::Info("ScrapePlateUIForm.AutoComplete() 被调用，m_TotalPixels={0}, m_MaskPixels={1}", m_TotalPixels,
              NullText(m_Mask != nullptr));
    if (m_IsDirtReady && m_Mask) {
        StartAutoScrapeRoutine();
    } else {
        Log::Info("ScrapePlateUIForm: 污渍还未加载完成，延迟启动自动模式");
        // m_IsAutoMode stays false during this wait, so hand strokes keep their normal uploads and
        // completion.
        StartRoutine(DelayedAutoComplete());
    }
}

void ScrapePlateUIForm::StopAutoMode() {
    m_IsAutoMode = false;
    StopPlateSweep();
}

void ScrapePlateUIForm::StopPlateSweep() {
    if (!m_PlateAutoScrapeRoutine) return;
    StopRoutine(m_PlateAutoScrapeRoutine);
    m_PlateAutoScrapeRoutine = {};
}

void ScrapePlateUIForm::StartAutoScrapeRoutine() {
    StopPlateSweep();
    // Must be true before the routine starts, because both sweeps leave at their first check when
    // it is false.
    m_IsAutoMode = true;
    Log::Info("ScrapePlateUIForm: 启动自动刮擦协程");
    m_PlateAutoScrapeRoutine = StartRoutine(AutoScrapeFromTopToBottom());
}

engine::Routine ScrapePlateUIForm::DelayedAutoComplete() {
    for (int poll = 0;; ++poll) {
        if (m_IsDirtReady && m_Mask) {
            // The dirt callback or a second request may have started a sweep, or the player may
            // have finished, during the wait.
            if (m_IsCompleted || m_PlateAutoScrapeRoutine) {
                Log::Info("ScrapePlateUIForm: 延迟启动自动模式已跳过，m_IsCompleted={0}, 自动刮擦协程={1}",
                          m_IsCompleted, NullText(static_cast<bool>(m_PlateAutoScrapeRoutine)));
                co_return;
            }
            Log::Info("ScrapePlateUIForm: 污渍加载完成，m_TotalPixels={0}，启动自动模式", m_TotalPixels);
            StartAutoScrapeRoutine();
            co_return;
        }
        // Tested after the readiness check, which gives 21 checks around 20 waits of 0.1 s.
        if (poll >= kDelayedPolls) break;
        co_await engine::WaitSeconds(kDelayedPollSeconds);
    }
    Log::Warning("ScrapePlateUIForm: 污渍加载超时，无法启动自动模式。m_TotalPixels={0}, m_MaskPixels={1}",
                 m_TotalPixels, NullText(m_Mask != nullptr));
}

int ScrapePlateUIForm::FindDirtStartY() const {
    return m_Mask ? m_Mask->TopCoveredRow(kCoveredAlpha) : -1;
}

engine::Routine ScrapePlateUIForm::AutoScrapeFromTopToBottom() {
    const uint64_t serial = ++m_PlateSweepSerial;
    // Clears the handle however the sweep ends. The serial keeps an older sweep, released late,
    // from wiping the handle of the one that replaced it.
    engine::ScopeExit release([this, serial] {
        if (m_PlateSweepSerial == serial) m_PlateAutoScrapeRoutine = {};
    });
    if (m_BrushScale < kShovelScale)
        co_await RasterSweep();
    else
        co_await ShovelSweep();
}

engine::Routine ScrapePlateUIForm::RasterSweep() {
    const float a = m_BrushSize * m_BrushScale;
    const int step = std::max(1, RoundHalfEven(a * 0.5f));
    const float pause = (a / 300.f * 0.5f + 1.f) * 0.005f;
    int y = FindDirtStartY();
    // With no dirt found it starts at the top row and sweeps the whole mask.
    if (y < 0) y = m_TextureSize - 1;
    for (; y >= 0; y -= step) {
        for (int x = 0; x < m_TextureSize; x += step) {
            // Checked before each stamp, because auto mode may have been stopped or the plate
            // finished during the wait.
            if (!m_IsAutoMode || m_IsCompleted) co_return;
            ScrapeAtPosition(x, y);
            CheckProgress();
            if (m_IsCompleted) co_return;
            co_await engine::WaitRealSeconds(pause);
        }
        ForceUpdateTexture();
        CheckProgress();
        if (m_IsCompleted) co_return;
    }
    FinalSweepStep();
}

ScrapePlateUIForm::ShovelLayout ScrapePlateUIForm::ShovelSweepLayout(int k, int textureSize) {
    // For 2048 pixels, k = 3 gives a band of 682 and a radius of 1023, k = 4 gives 512 and 768, k
    // = 5 gives 409 and 614 (613.5 rounded to even).
    const int band = textureSize / std::max(k, 1);
    return {band, std::min(RoundHalfEven(static_cast<float>(band) * 1.5f),
                           RoundHalfEven(static_cast<float>(textureSize) * 0.6f))};
}

engine::Routine ScrapePlateUIForm::ShovelSweep() {
    // Gives 3 to 5 strokes. Fewer than 3 would make the radius exceed half the mask (k = 2 gives
    // 1229), and the clamp and the range below would get a lower bound above their upper one.
    const int k = GameRandom::Range(3, 6);
    const auto [band, r] = ShovelSweepLayout(k, m_TextureSize);
    for (int i = 0; i < k; ++i) {
        if (!m_IsAutoMode || m_IsCompleted) co_return;
        // Aims at the middle of band i, counted from the top, then pulls the disc inside the mask.
        // For k = 4 the centres 1792, 1280, 768 and 256 become 1280, 1280, 768 and 768.
        const int cy = std::clamp(m_TextureSize - band / 2 - i * band, r, m_TextureSize - r);
        const int cx = GameRandom::Range(r, m_TextureSize - r);
        // Erases directly because the radius comes from the layout, not from the brush; the upload
        // is therefore done here too.
        if (EraseDisc(cx, cy, r)) m_Mask->Upload();
        CheckProgress();
        if (m_IsCompleted) co_return;
        co_await engine::WaitRealSeconds(kShovelPause);
    }
    FinalSweepStep();
}

// Removes what the discs missed once a sweep has run its full course. CheckProgress then normally
// completes the plate.
void ScrapePlateUIForm::FinalSweepStep() {
    if (m_IsCompleted || !m_IsAutoMode) return;
    ForceUpdateTexture();
    ClearAllDirtPixels();
    CheckProgress();
    if (m_IsCompleted) return;
    // Reached when the share is still short, as with a mask that had no dirt and so always reports
    // 0. The finish is then forced, so auto mode doesn't leave the form open.
    m_ErasedPixels = m_TotalPixels;
    OnCleanComplete();
}

// ---- prefab -------------------------------------------------------------------------------

void ScrapePlateUIForm::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    ScrapeableUIFormBase::Deserialize(data, context);
    // A missing key leaves the reference empty; the code that uses the image or the text checks
    // for that.
    if (auto it = data.find("m_DirtMaskImage"); it != data.end())
        m_DirtMaskImage = context.ResolveComponent<engine::RawImage>(*it);
    if (auto it = data.find("m_ProgressText"); it != data.end())
        m_ProgressText = context.ResolveComponent<engine::Text>(*it);
}

void ScrapePlateUIForm::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    ScrapeableUIFormBase::OnCloned(remap);
    // After cloning, the copied references still name the source's components; the remap turns
    // them into the clone's own.
    m_DirtMaskImage = engine::RemapRef(m_DirtMaskImage, remap);
    m_ProgressText = engine::RemapRef(m_ProgressText, remap);
}

} // namespace scratch
