#pragma once
// ScrapeableUIFormBase: what every scratch surface shares, the plate (ScrapePlateUIForm) and the
// lottery cards. A surface is one or more masks (MaskBuffer: the texture's own RGBA8 pixels,
// row 0 at the bottom, alpha 0 = scraped); the derived form says how a stamp erases, when the
// surface is finished and what finishing pays.
//
// [Brush] The effective radius is m_BrushSize × m_BrushScale. ApplyScratchRangeUpgrade(m) sets
// m_BrushSize = (the ScratchRange upgrade's effect) × m + GetBaseBrushSize() (30 here).
//
// [Auto mode] AutoComplete: nothing once completed; else auto mode on, any held sweep stopped
// and AutoScrapeFromTopToBottom started, its handle kept in m_AutoScrapeRoutine until it ends.
// StopAutoMode: auto mode off, the held sweep stopped. The sweep (brush a = size × scale):
//   step = a / 2 rounded half to even, at least 1, for rows and columns;
//   after each stamp a pause of (a / 300 × 0.5 + 1) × 0.005 s of real time (so at most one
//   stamp per frame);
//   rows from FindPatternStartY() (the top row when it is negative) down by step; before each
//   stamp it ends when auto mode is off or the surface completed; at each row's end
//   CheckCompletionInternal, then (not completed) ForceUpdateTexture;
//   below row 0 (or with no row at all) OnCompleteInternal when still in auto mode and not
//   completed. The handle is cleared however it ends.
//
// [Fade] FadeOutMaskPixels(mask): over 0.5 s of real time, each frame elapsed += the real frame
// time, factor 1 − clamp(elapsed / 0.5, 0, 1), every pixel above 0.01 alpha times the factor
// (compounding, MaskFade.h), an upload, a frame's wait; it ends at the first resume with
// elapsed ≥ 0.5. ClearAllMaskPixels(mask): everything transparent and one upload. Both do
// nothing without a mask.
//
// [Flash] FlashOverallBackground: a second flash while one runs warns "FlashOverallBackground:
// 正在闪烁，跳过重复调用" and ends. Without the highlight image: a warning and a 0.4 s wait of game
// time. Otherwise the image is shown at alpha 0, faded to 1 in 0.15 s (out-quad) and back to 0
// in 0.2 s (in-quad); it is cut short when the image dies or is hidden. The running flag is
// cleared on every way out, also when the routine is stopped.
//
// Routines run on the form and stop with its object. Prefab field: "m_FlashHighlightImage"
// (a ref to an Image).
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "shell/ui/UIFormBase.h"

namespace engine {
class Image;
}

namespace scratch {

class MaskBuffer;

class ScrapeableUIFormBase : public shell::UIFormBase {
public:
    ScrapeableUIFormBase() = default;
    ScrapeableUIFormBase(const ScrapeableUIFormBase& other);
    ~ScrapeableUIFormBase() override;

    // Called by the level's auto mode once the form is open, and when it is switched off.
    virtual void AutoComplete();
    virtual void StopAutoMode();

    bool IsAutoMode() const { return m_IsAutoMode; }
    bool IsCompleted() const { return m_IsCompleted; }
    bool IsFlashingBackground() const { return m_IsFlashingBackground; }
    int TextureSize() const { return m_TextureSize; }
    float BrushSize() const { return m_BrushSize; }
    float BrushScale() const { return m_BrushScale; }
    // The held sweep; empty when none runs.
    engine::RoutineHandle AutoScrapeRoutine() const { return m_AutoScrapeRoutine; }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

    // Rounds to the nearest whole number, halves to the even one (2.5 → 2, 3.5 → 4).
    static int RoundHalfEven(float value);
    // The effect value of the ScratchRange upgrade; 0 without the data models.
    static float ScratchRangeEffect();

protected:
    virtual float GetBaseBrushSize() { return 30.f; }
    virtual void ApplyScratchRangeUpgrade(float multiplier);
    virtual int FindPatternStartY() { return -1; }
    virtual engine::Routine AutoScrapeFromTopToBottom();
    virtual engine::Routine FlashOverallBackground();
    virtual engine::Routine FadeOutMaskPixels(MaskBuffer* mask);
    virtual void ClearAllMaskPixels(MaskBuffer* mask);
    // One stamp centred on mask pixel (x, y).
    virtual void ScrapeAtPosition(int x, int y) = 0;
    // Uploads pending mask changes at once; nothing here.
    virtual void ForceUpdateTexture() {}
    virtual void CheckCompletionInternal() = 0;
    virtual void OnCompleteInternal() = 0;

    bool m_IsAutoMode = false;
    engine::RoutineHandle m_AutoScrapeRoutine;
    bool m_IsCompleted = false;
    int m_TextureSize = 512;
    float m_BrushSize = 30.f;
    float m_BrushScale = 1.f;
    engine::Ref<engine::Image> m_FlashHighlightImage;
    bool m_IsFlashingBackground = false;

private:
    // Counts the sweeps started, so that a sweep ending late never clears a newer one's handle.
    uint64_t m_SweepSerial = 0;
};

} // namespace scratch
