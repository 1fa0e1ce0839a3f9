#pragma once
// ScrapePlateUIForm (view 11): washing one dirty plate. A 2048 × 2048 dirt layer lies over the
// plate; the player rubs it off while a wiping loop plays, or the level's auto mode sweeps it
// off. At 99 % the plate is settled through its PlateEntity, which pays and leaves the table; by hand the rest of the
// dirt fades, the highlight flashes and the form closes (about 1.35 s); in auto mode the rest goes at once and the form
// closes.
//
// [SECTION] Opening (UIParams): "PlateId" (int, the plate's entity id), "BrushScale" (float,
//   default 1; 10 or more is the shovel), "TotalCleaned" (int, default 0). Flags, counters and
//   the layer are reset, the dirt count drawn (TotalCleaned ≥ 8: 4..8, ≥ 2: 2..4, else 1) and a
//   dirt picture "Plate/{1..10}.png" asked for. Its answer is tagged with the opening: an answer
//   meant for an earlier opening is dropped. A picture stamps the layer m_DirtCount times (five
//   times enlarged, turned, tinted from the palette); no picture, or one that can't be used,
//   gives three to five plain discs instead. The dirt is then counted, and only from then on is
//   it "ready": a stale count of an earlier opening never passes for this one's dirt.
//
// [SECTION] Brush: m_BrushSize = (ScratchRange effect + 30) × 2048 / 512 (120 plus 4 per effect
//   unit), or 160 with the shovel; stamps use r = size × scale (at most 614.4 with the shovel)
//   rounded half to even, at least 1. A stamp clears the disc's pixels above 0.1 alpha and
//   counts them.
//
// [SECTION] By hand (each frame): a press starts the wiping loop and stamps at once; a drag
//   stamps along the stroke, half a radius apart, at most 20 a frame; a release stops the loop
//   and checks the share. The layer is uploaded once at the end of the frame (the dirty
//   rectangle only), then the label shows the share ("{0:F1}%"; "0.0%" while nothing is
//   counted) and 99 % completes.
//
// [SECTION] Auto mode: AutoComplete starts the sweep when the dirt is ready, else polls for it
//   every 0.1 s of game time for 2 s, then warns and stays by hand. The raster sweep (scale
//   below 10) stamps every 60 pixels from the top dirty row down, one stamp a frame, checking
//   and uploading after each; the shovel sweep drops 3 to 5 big discs down the plate, 0.1 s of
//   real time apart. Either way whatever is left when it ends is cleared and the plate completes.
//
// [SECTION] Settlement, once per opening: the plate entity's CompleteCleanFromUI when the plate
//   of "PlateId" is still shown; else one coin through the table's coin pop text and
//   PlateCleaned fired by the form.
//
// Prefab fields: "m_DirtMaskImage" (RawImage whose rectangle, pivot in its centre, receives the
// touches), "m_ProgressText" (Text), and the base's "m_FlashHighlightImage". Each is optional;
// a missing one is skipped where it would be used.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "scratch/ScrapeableUIFormBase.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"

namespace engine {
class RawImage;
class Text;
class Texture2D;
} // namespace engine

namespace playfield {
class PlateEntity;
}

namespace scratch {

class ScrapePlateUIForm final : public ScrapeableUIFormBase {
public:
    static constexpr float DirtScale = 5.f;
    static constexpr int AUTO_MODE_UPDATE_INTERVAL = 5;
    static constexpr float kCompleteShare = 0.99f;
    // The largest dirt picture side whose stamps stay inside the layer (2.5 × side < 1024).
    static constexpr int kMaxDirtPictureSide = 409;
    static const std::array<engine::Color32, 5> s_DirtColors;

    ScrapePlateUIForm() = default;
    ScrapePlateUIForm(const ScrapePlateUIForm& other);
    ~ScrapePlateUIForm() override;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    void AutoComplete() override;
    void StopAutoMode() override;

    // --- State, for the level and for tests ---
    // The dirt layer; nullptr before the form's first opening.
    MaskBuffer* Mask() const { return m_Mask.get(); }
    int64_t TotalPixels() const { return m_TotalPixels; }
    int64_t ErasedPixels() const { return m_ErasedPixels; }
    int DirtCount() const { return m_DirtCount; }
    int PlateId() const { return m_PlateId; }
    bool IsDirtReady() const { return m_IsDirtReady; }
    bool HasTriggeredSettlement() const { return m_HasTriggeredSettlement; }
    bool IsDrawing() const { return m_IsDrawing; }
    int WipingSoundId() const { return m_WipingSoundId; }
    // The stamp radius in layer pixels.
    int EffectiveBrushRadius() const;
    // The erased share of the counted dirt, 0 while none is counted.
    float ErasedShare() const;
    engine::RoutineHandle PlateAutoScrapeRoutine() const { return m_PlateAutoScrapeRoutine; }

    // A hand stamp at a point of the dirt image's local space (centre at the origin).
    void DrawAtLocalPosition(engine::Vector2 localPoint);
    void ScrapeAtPosition(int x, int y) override;
    // Counts the layer's dirt afresh (erased back to 0) and makes it this opening's dirt. The
    // dirt makers call it; so may code that draws dirt of its own into Mask().
    void RecalculateTotalPixels();

    // The shovel sweep's layout for k discs on a layer of that side: the band height and the
    // disc radius (k = 3, 4, 5 on 2048: 682 and 1023, 512 and 768, 409 and 614).
    struct ShovelLayout {
        int band, radius;
    };
    static ShovelLayout ShovelSweepLayout(int k, int textureSize);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

protected:
    void ApplyScratchRangeUpgrade(float multiplier) override;
    engine::Routine AutoScrapeFromTopToBottom() override;
    void ForceUpdateTexture() override;
    void CheckCompletionInternal() override { CheckProgress(); }
    void OnCompleteInternal() override { OnCleanComplete(); }

private:
    void DetermineDirtCount(int totalCleaned);
    void ResetMask();
    void GenerateRandomDirtWithImage();
    void ApplyDirtTexture(const engine::Texture2D& dirtTex, int count);
    void StampPixel(int targetX, int targetY, engine::Color32 color);
    void GenerateRandomDirt();
    void OnDirtReady(const char* autoStartLog);
    void StartAutoScrapeRoutine();
    void StopPlateSweep();
    bool EraseDisc(int x, int y, int radius);
    void CheckProgress();
    void UpdateProgress();
    void SetProgressText(float percent);
    void OnCleanComplete();
    void ClearAllDirtPixels();
    void TriggerSettlementNow();
    void StopWipingSound();
    bool MapToLocal(engine::Vector2 screenPoint, engine::Vector2& local) const;
    // The plate being washed while it is still shown; nullptr once it is gone.
    playfield::PlateEntity* LivePlate() const;
    engine::Routine OnCleanCompleteRoutine();
    engine::Routine DelayedAutoComplete();
    engine::Routine RasterSweep();
    engine::Routine ShovelSweep();
    void FinalSweepStep();
    int FindDirtStartY() const;

    // --- Editor data ---
    engine::Ref<engine::RawImage> m_DirtMaskImage;
    engine::Ref<engine::Text> m_ProgressText;

    // --- Run-time state ---
    std::unique_ptr<MaskBuffer> m_Mask;
    DiscShape m_Disc;
    int64_t m_TotalPixels = 0;
    int64_t m_ErasedPixels = 0;
    bool m_IsDrawing = false;
    engine::Ref<playfield::PlateEntity> m_TargetPlate;
    int m_PlateId = 0;
    engine::Vector2 m_LastMousePosition;
    engine::Vector2 m_LastLocalMousePosition;
    bool m_HasLastLocalMousePosition = false;
    bool m_IsMaskDirtyThisFrame = false;
    bool m_HasTriggeredSettlement = false;
    int m_AutoModeUpdateCounter = 0;
    engine::RoutineHandle m_PlateAutoScrapeRoutine;
    int m_DirtCount = 3;
    int m_WipingSoundId = 0;
    // The dirt of the current opening has been drawn and counted.
    bool m_IsDirtReady = false;
    // Counts openings, so a dirt picture's late answer finds out which opening asked for it.
    uint64_t m_OpeningSerial = 0;
    uint64_t m_PlateSweepSerial = 0;
};

} // namespace scratch
