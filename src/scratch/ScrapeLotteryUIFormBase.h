#pragma once
// ScrapeLotteryUIFormBase: the scratch engine under the green, yellow and red lottery cards.
// It owns the masks (one, or one per cell), the brush stamps and their weighted progress,
// pointer input, batched texture uploads, scratch debris, the shovel / charm / guarantee flags
// and the completion flow. A card adds its prizes, its coatings and its settlement.
//
// ---- How a card uses it ------------------------------------------------------------------
//   class RedLotteryUIForm final : public scratch::ScrapeLotteryUIFormBase {
//     void OnInit(const std::any& u) override {
//       m_TextureSize = 256;                 // BEFORE the base: the size of every mask
//       ScrapeLotteryUIFormBase::OnInit(u);  // the single mask, the covers cached, images bound
//       m_UseWeightedScratching = true;      // (the default)
//       InitializeMultipleMasks(25);         // multi-mask mode; mask i shown by m_MaskImages[i]
//     }
//     void OnOpen(const std::any& u) override {
//       ScrapeLotteryUIFormBase::OnOpen(u);  // flags, shovel, brush, GenerateMask(), grid...
//       for (int i = 0; i < 25; ++i) ResetMaskCounters(i);
//       MaskAt(0)->FillAll(grey); UploadMask(0); CalculateTotalWeightForMask(0); ...
//     }
//     WeightFormula GetWeightFormula() const override { return WeightFormula::CentrePower8; }
//     float GetBaseBrushSize() override { return 10.f; }
//     void ApplyBrushSizeWithUpgrade() override { ApplyScratchRangeUpgrade(2.f); }
//     void GenerateMask() override {}        // masks drawn in OnOpen instead
//     engine::Image* GetBackgroundImage(int i) override { ... }
//     void OnLotteryComplete() override {    // the settlement, reached possibly several times
//       if (m_IsCompleted) return;
//       m_IsCompleted = true; if (m_IsAutoMode) StopAutoMode(); ClearScratchParticle();
//       ... pay, fire LotteryCompleted
//     }
//   };
// A single-mask card (green) skips InitializeMultipleMasks and builds its one mask from the
// cover artwork in GenerateMask() with GenerateMaskFromImageTexture(GetCachedMaskTexture()).
// A card's own auto sweep stamps with ScrapeAtPositionForMask(i, x, y, {1, 0}), throws the debris
// with PlayScratchParticleForMask(i, info) and waits (engine waits resume at most once a frame).
// A cell's artwork coating: GenerateMaskFromImageTextureForMask(i, cover). Identical cells share
// one total: CalculateTotalWeightForMask(0), then SetMaskTotalWeight(i, total).
//
// ---- What the card is told, and when -----------------------------------------------------
//   CheckRedCharm / CheckGuaranteed   at open (not for the preload opening): the card consumes a
//                                     charm or a due guarantee and sets m_HasRedCharm /
//                                     m_IsGuaranteedReward; ShouldGiveBestReward() reads both.
//   OnMaskProgressChanged(i)          every stamp that cleared pixels of mask i, and every
//                                     ClearMaskPixels(i). The base's step marks mask i to be
//                                     checked next frame (one flag per mask, however many stamps).
//   OnSingleMaskComplete(i)           routine, once per mask and opening, when mask i reaches
//                                     CompletionThreshold() (0.8 by hand, 0.999 in auto mode).
//   OnLotteryComplete()               the settlement: the single mask at the threshold, all masks
//                                     done by hand (CheckAllMasksCompleteForManualMode) or in
//                                     auto mode (the per-mask auto finish), or the card's own
//                                     checks. It may be reached more than once.
//   The finishing routines then fade, flash, clear and close the form (OnClickClose).
//
// ---- Opening (OnOpen), in order -----------------------------------------------------------
//   ShowShield; the form base's open; m_BrushScale = "BrushScale" (float, 1); completed,
//   drawing, particles and auto mode reset (auto mode is reset so a card closed mid-auto
//   reopens by hand); particles stopped and cleared, sorting order 1000; charm flags false,
//   CheckRedCharm, CheckGuaranteed only without a charm; CheckShovelMode, or the brush
//   (ApplyBrushSizeWithUpgrade) outside shovel mode. With "IsPreload" (bool, false) no charm,
//   guarantee or shovel is looked at or spent: shovel mode off and the brush applied. Then the
//   "Upgraded" subscription, ResetMask (→ GenerateMask), m_MaskCompleted (one false per mask
//   image in multi-mask mode), the processing flags, HideShield, the cover copies,
//   UpdateProgressDisplay, TryBuildMultiMaskGridCache. (GenerateMask runs once an opening.)
// Closing: tweens on the highlight, the backgrounds and the form killed, unsubscribed, the
//   form base's close, particles cleared, shield hidden, one more upload pass when dirty.
//
// ---- Per frame (OnUpdate) ----------------------------------------------------------------
//   Press (button 0 / touch): drawing, last point kept (a 25-mask card maps its grid anew, so
//   it follows a card that moved since it opened); release: not drawing, particles stop
//   emitting. While drawing and the pointer moved more than 0.001 px: several masks → stamps
//   along the screen segment, at least 2 px apart, at most 120 a frame (ScrapeAtScreenPosition:
//   the 5 × 5 grid on 25-mask cards, else every mask); one mask → stamps along the local
//   segment, half a brush apart, at most 20. Then the per-mask checks that are due, CheckCompletion
//   and UpdateTextureIfNeeded (at most every 0.033 s of real time; 4 masks a pass above 24).
//
// Prefab fields: "m_MaskImages" ([ref RawImage]), "m_ProgressText" (Text), "m_ScratchParticle"
// (ParticleSystem), "m_ShieldObject" (GameObject), and the base's "m_FlashHighlightImage". All
// optional. Mask images show their cover artwork in the prefab; OnInit keeps it
// (m_CachedMaskTextures) and then shows the masks instead.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "scratch/ScrapeableUIFormBase.h"
#include "scratch/lottery/LotteryMask.h"
#include "scratch/lottery/MaskUploadSchedule.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/WeightTable.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class RawImage;
class RectTransform;
class Text;
class Texture2D;
} // namespace engine

namespace framework {
class GameEventArgs;
}

namespace scratch {

class ScrapeLotteryUIFormBase : public ScrapeableUIFormBase {
public:
    // ---- Constants ----
    static constexpr float kManualCompleteThreshold = 0.8f;
    static constexpr float kAutoCompleteThreshold = 0.999f;
    static constexpr int kMaxMultiMaskStrokeStamps = 120;
    static constexpr int kMaxSingleMaskStrokeStamps = 20;
    static constexpr float kMinMultiMaskStampSpacing = 2.f; // screen pixels
    static constexpr int kGridSide = 5;
    static constexpr int kGridMaskCount = kGridSide * kGridSide;
    static constexpr float kShovelBrushSize = 300.f;
    static constexpr int kParticleSortingOrder = 1000;
    static const engine::Color kGreyDebris; // (0.8, 0.8, 0.8, 1)

    ScrapeLotteryUIFormBase() = default;
    ScrapeLotteryUIFormBase(const ScrapeLotteryUIFormBase& other);
    ~ScrapeLotteryUIFormBase() override;

    // ---- Form hooks (cards call the base first) ----
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    // ---- State, for the cards, the level and tests ----
    bool UseMultipleMasks() const { return m_UseMultipleMasks; }
    bool UseWeightedScratching() const { return m_UseWeightedScratching; }
    bool IsShovelMode() const { return m_IsShovelMode; }
    bool HasRedCharm() const { return m_HasRedCharm; }
    bool IsGuaranteedReward() const { return m_IsGuaranteedReward; }
    // The card gives its best reward: a red charm or a due guarantee.
    bool ShouldGiveBestReward() const { return m_IsGuaranteedReward || m_HasRedCharm; }
    // This opening is the start-up preload (opened with "IsPreload" true).
    bool IsPreloadOpening() const { return m_IsPreloadOpening; }
    bool IsDrawing() const { return m_IsDrawing; }
    float ScratchInterval() const { return m_ScratchInterval; }
    // 0.999 in auto mode, else 0.8.
    float CompletionThreshold() const { return m_IsAutoMode ? kAutoCompleteThreshold : kManualCompleteThreshold; }
    // The stamp radius in mask pixels: brush size × scale rounded half to even, at least 1.
    int BrushRadiusPixels() const;

    // Masks. In single-mask mode MaskCount() is 0 and SingleMask() is the one mask.
    int MaskCount() const { return static_cast<int>(m_Masks.size()); }
    MaskBuffer* MaskAt(int maskIndex);
    LotteryMask* LotteryMaskAt(int maskIndex);
    MaskBuffer* SingleMask() { return m_SingleMask ? &m_SingleMask->Buffer() : nullptr; }
    LotteryMask* SingleLotteryMask() { return m_SingleMask.get(); }
    bool IsMaskCompleted(int maskIndex) const;
    int MaskImageCount() const { return static_cast<int>(m_MaskImages.size()); }

    // Progress, 0..1 (see LotteryMask.h). 0 for an invalid index or outside multi-mask mode.
    virtual float GetMaskProgress(int maskIndex);
    float GetCurrentProgress() const;

    // Uploads and the grid, for the cards and tests.
    bool IsTextureDirty() const { return m_TextureDirty; }
    const MaskUploadSchedule& UploadSchedule() const { return m_Uploads; }
    bool HasMultiMaskGridCache() const { return m_HasMultiMaskGridCache; }
    // The mask in grid cell (row, col), row 0 the top row on screen; −1 when not built.
    int GridMaskIndex(int row, int col) const;
    const std::vector<engine::Rect>& MultiMaskScreenRects() const { return m_MultiMaskScreenRects; }

    // ---- Stamps (also the cards' auto sweeps) ----
    // One disc stamp on mask maskIndex centred on pixel (x, y); an all-zero record without effect
    // for an invalid index or outside multi-mask mode.
    virtual ScrapeInfo ScrapeAtPositionForMask(int maskIndex, int x, int y, engine::Vector2 scrapeDirection);
    // One stamp of the single mask at pixel (x, y) (the base's auto sweep).
    void ScrapeAtPosition(int x, int y) override;
    // One stamp at a screen point on a card with several masks: the grid, else every mask.
    virtual void ScrapeAtScreenPosition(engine::Vector2 screenPos, engine::Vector2 direction);
    bool TryScrapeMultiMaskGridAtScreenPosition(engine::Vector2 screenPos, engine::Vector2 direction, float radius);
    void ScrapeAtScreenPositionSlowPath(engine::Vector2 screenPos, engine::Vector2 direction);
    // Single-mask touch stamps at a point of the image's local space (pivot at the origin).
    void ScrapeAtLocalPosition(engine::RawImage* maskImage, engine::Vector2 localPoint);
    virtual void ScrapeAtLocalPositionWithDirection(engine::RawImage* maskImage, engine::Vector2 localPoint,
                                                    engine::Vector2 direction);
    void ScrapeAtLocalPositionSingleMask(engine::RawImage* maskImage, engine::Vector2 localPoint, int x, int y,
                                         int radius, engine::Vector2 direction);
    // The brush radius in screen pixels on the grid; 1 without a grid.
    float GetBrushRadiusInScreenForMultiMask() const;
    void TryBuildMultiMaskGridCache();

    // Completes every mask check and finish that is due (the per-frame step calls it).
    virtual void CheckCompletion();

protected:
    // ---- Slots a card overrides ----
    virtual void ApplyBrushSizeWithUpgrade();
    virtual void CheckRedCharm();
    virtual void CheckGuaranteed() {}
    virtual void ShowShield();
    virtual void HideShield();
    virtual void CacheUnderlyingTexturePixels();
    virtual void UpdateTextureIfNeeded();
    virtual void ResetMask();
    virtual void GenerateMask() = 0;
    // The weights of every mask pixel of this card: Uniform in shovel mode, else Base. The red and
    // yellow cards return CentrePower8, the green card HalfDiagonalPower12 (also with the shovel).
    virtual WeightFormula GetWeightFormula() const;
    // The weight of pixel (x, y) of the single mask (of the formula above).
    float GetWeightForPixel(int x, int y);
    virtual void CacheInitialMaskTextures();
    virtual engine::RawImage* GetActiveMaskImage();
    virtual engine::RawImage* GetMaskImageAt(int index);
    virtual void InitializeMultipleMasks(int maskCount);
    virtual void CalculateTotalWeightForMask(int maskIndex);
    virtual engine::Color GetUnderlyingTextureColor(int maskIndex, int x, int y, int radius);
    virtual engine::Color GetUnderlyingTextureColor(int x, int y, int radius);
    virtual void OnMaskProgressChanged(int maskIndex);
    virtual void CheckSingleMaskCompletion(int maskIndex);
    virtual engine::Routine OnSingleMaskComplete(int maskIndex);
    virtual engine::Routine FadeOutMask(int maskIndex);
    virtual engine::Routine FlashBackground(int maskIndex);
    virtual engine::Image* GetBackgroundImage(int maskIndex) { return nullptr; }
    virtual void ClearMaskPixels(int maskIndex);
    virtual void CheckAllMasksCompleteForManualMode();
    virtual engine::Routine OnAllMasksCompleteForManualMode();
    virtual engine::Routine FlashAllBackgrounds();
    virtual void CalculateTotalWeight();
    virtual void UpdateProgressDisplay();
    virtual engine::Routine OnSingleMaskCompleteForManualMode();
    // Builds the single mask from GetCachedMaskTexture(); throws std::runtime_error without one.
    virtual void GenerateUnifiedMask();
    virtual std::shared_ptr<engine::Texture2D> GetCachedMaskTexture();
    // Spends a shovel when shovel mode applies (one per call).
    virtual void CheckShovelMode();
    // The single mask from an artwork (its opaque pixels in full opacity, the long side
    // m_TextureSize); throws std::runtime_error, after logging, when the artwork can't be read.
    // With calculateTotalWeight false the total is left to the card.
    virtual void GenerateMaskFromImageTexture(const std::shared_ptr<engine::Texture2D>& sourceTexture,
                                              bool calculateTotalWeight = true);
    virtual void OnLotteryComplete() = 0;
    virtual void PlayScratchParticleAtPosition(engine::RectTransform* maskRect, const ScrapeInfo& scrapeInfo);
    virtual void StopScratchParticle();
    virtual void ClearScratchParticle();

    // Scrape form base slots.
    engine::Routine FlashOverallBackground() override;
    void CheckCompletionInternal() override { CheckCompletion(); }
    void OnCompleteInternal() override { OnLotteryComplete(); }

    // ---- Helpers for the cards ----
    // The same artwork mask on mask maskIndex of a multi-mask card (the yellow areas): the mask is
    // remade at the artwork's size when that differs and rebound to its image; no weight pass.
    // Throws std::runtime_error when the artwork can't be read.
    void GenerateMaskFromImageTextureForMask(int maskIndex, const engine::Texture2D& sourceTexture);
    // Counters of mask maskIndex back to 0 (scraped pixels, scraped weight, total weight).
    void ResetMaskCounters(int maskIndex);
    // Sets a mask's total weight (a card that copies one cell's total to identical cells).
    void SetMaskTotalWeight(int maskIndex, float totalWeight);
    // Uploads mask maskIndex now (after a card drew it), outside the batched passes.
    void UploadMask(int maskIndex);
    // Plays the debris of a multi-mask stamp: its texture-fraction centre turned into mask
    // image maskIndex's local rectangle. Nothing without the image or when nothing was cleared.
    void PlayScratchParticleForMask(int maskIndex, const ScrapeInfo& scrapeInfo);
    // The first loaded top bar (ILuckyCharmBar) tidies and redraws its charm items.
    void RefreshTopbarLuckyCharmItems();
    void ShowShovelEmptyDialog();
    // Whether a texture's pixels can be read (an artwork of the right kind with its CPU copy).
    static bool IsReadable(const engine::Texture2D* texture);

    // ---- Editor data ----
    std::vector<engine::Ref<engine::RawImage>> m_MaskImages;
    engine::Ref<engine::Text> m_ProgressText;
    engine::Ref<engine::ParticleSystem> m_ScratchParticle;
    engine::Ref<engine::GameObject> m_ShieldObject;

    // ---- Masks ----
    std::unique_ptr<LotteryMask> m_SingleMask;
    int64_t m_TotalPixels = 0;
    bool m_UseWeightedScratching = true;
    // The covers the mask images showed before the masks replaced them, one per image.
    std::vector<std::shared_ptr<engine::Texture2D>> m_CachedMaskTextures;
    bool m_UseMultipleMasks = false;
    std::vector<std::unique_ptr<LotteryMask>> m_Masks;

    // ---- Input, uploads, particles ----
    bool m_IsDrawing = false;
    double m_LastScratchTime = 0.0;
    float m_ScratchInterval = 0.001f;
    bool m_IsParticlePlaying = false;
    int m_MaxParticlesPerEmit = 2;
    int m_MaxParticleCount = 30;
    double m_LastParticleCleanTime = 0.0;
    float m_ParticleCleanInterval = 0.5f;
    bool m_TextureDirty = false;
    double m_LastTextureUpdateTime = -1e9;
    float m_TextureUpdateInterval = 0.033f;
    MaskUploadSchedule m_Uploads;
    float m_ScratchCompleteThreshold = 0.1f;
    engine::Vector2 m_LastMousePosition;
    engine::Vector2 m_LastLocalMousePosition;

    // ---- Flags of the opening ----
    bool m_IsShovelMode = false;
    bool m_IsGuaranteedReward = false;
    bool m_HasRedCharm = false;
    bool m_IsPreloadOpening = false;
    std::vector<bool> m_MaskCompleted;
    bool m_IsProcessingAllMasksComplete = false;
    bool m_IsProcessingSingleMaskComplete = false;

    // ---- The 5 × 5 screen grid of 25-mask cards ----
    bool m_HasMultiMaskGridCache = false;
    int m_MultiMaskGridRows = 0;
    int m_MultiMaskGridCols = 0;
    std::vector<int> m_MultiMaskGridToMaskIndex; // row-major, rows × cols
    std::vector<engine::Rect> m_MultiMaskScreenRects;
    std::vector<engine::Vector2> m_MultiMaskScreenCenters;
    std::vector<float> m_MultiMaskRowCentersY;
    std::vector<float> m_MultiMaskColCentersX;

public:
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

private:
    void OnGameplayEvent(const void* sender, const framework::GameEventArgs& e);
    // Runs the checks that stamps of earlier frames asked for.
    void ResolveDueMaskChecks();
    void MarkMaskDirty(int maskIndex);
    void StepMultiMaskStroke(engine::Vector2 pointer);
    void StepSingleMaskStroke(engine::Vector2 pointer);
    bool ScreenToLocal(engine::RawImage* image, engine::Vector2 screenPoint, engine::Vector2& local) const;
    engine::Color SampleColor(const engine::Texture2D* source, int maskW, int maskH, int x, int y, int radius) const;
    ScrapeInfo StampMask(LotteryMask& mask, int x, int y, int radius, engine::Vector2 direction);
    // Draws an artwork's opaque pixels into a mask of the artwork's fitted size (the mask is
    // remade when its size differs; the counters carry over). Throws when it can't be read.
    static void DrawArtworkMask(std::unique_ptr<LotteryMask>& mask, const engine::Texture2D& source, int textureSize,
                                bool& remade);

    DiscShape m_Disc;
    bool m_Subscribed = false;
    // Per mask: the frame in which a stamp asked for its check (−1: none asked).
    std::vector<int64_t> m_MaskCheckFrame;
};

} // namespace scratch
