#pragma once
// MultiMaskLotteryCard: what the red and the yellow card share, both a fixed number of masks,
// each over a prize picture with a tint and a completion glow, and a prize list text.
//
// Opening: the base's, then a new opening serial (a picture arriving for an older opening is
//   dropped). Init: the base's, weighted scratching over maskCount masks, the pictures' rest
//   colours taken from the prefab and the glows hidden. Close: the glows' tweens killed first.
//
// Masks: UnlockMask opens a mask once and counts it. A mask completing by hand fades while its
//   glow flashes, then is cleared and the base's manual check runs; in auto mode it is cleared
//   at once and the card settles and closes when every mask has completed.
//
// Auto mode: AutoComplete (re)starts the card's AutoScrapeAllMasksSequentially; StopAutoMode
//   stops it, opens every mask at the unlock threshold and runs the card's full check before the
//   base's own stop.
//
// Prefab fields: "m_BackgroundImages", "m_BackgroundMaskImages", "m_HighlightImages" (Image refs,
// one a mask) and "m_RewardListText" (Text), read after the card's own (ReadOwnRefs).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "scratch/ScrapeLotteryUIFormBase.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace screens {

class MultiMaskLotteryCard : public scratch::ScrapeLotteryUIFormBase {
public:
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    void AutoComplete() override;
    void StopAutoMode() override;

    bool IsUnlocked(int mask) const { return HasMask(mask) && m_MaskUnlocked[static_cast<size_t>(mask)]; }
    int UnlockedCount() const { return m_UnlockedCount; }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

protected:
    // watchFlash: the all-pictures flash ends as soon as one picture dies or is hidden.
    MultiMaskLotteryCard(int maskCount, float unlockThreshold, bool watchFlash);
    // The prefab's references; the run-time state starts afresh.
    MultiMaskLotteryCard(const MultiMaskLotteryCard& other);

    // The card's full check: opens what reached the threshold and settles when it may.
    virtual void CheckAllMasksComplete() = 0;
    virtual engine::Routine AutoScrapeAllMasksSequentially() = 0;
    // The card's own prefab references, read (and remapped) before the shared ones.
    virtual void ReadOwnRefs(const nlohmann::json& /*data*/, engine::PrefabContext& /*context*/) {}
    virtual void RemapOwnRefs(const std::function<engine::ObjectId(engine::ObjectId)>& /*remap*/) {}

    engine::Routine OnSingleMaskComplete(int maskIndex) override;
    engine::Image* GetBackgroundImage(int maskIndex) override;
    engine::Routine FlashAllBackgrounds() override;

    bool HasMask(int mask) const { return mask >= 0 && mask < m_MaskCount; }
    // Every mask closed, none counted.
    void ResetUnlocks();
    void UnlockMask(int mask);
    // Opens the mask when it reached the threshold and runs the full check; true when settled.
    bool OpenAndCheck(int mask);
    // Held by an auto-scraping routine: when it ends the routine slot is freed, unless a newer
    // run took it meanwhile.
    engine::ScopeExit ClaimAutoScrapeRoutine();
    // For a picture load: true while the card lives and no later opening began.
    std::function<bool()> StillThisOpening();

    template <class T> static T* At(const std::vector<engine::Ref<T>>& refs, int i) {
        return i >= 0 && static_cast<size_t>(i) < refs.size() ? refs[static_cast<size_t>(i)].Get() : nullptr;
    }

    // --- Editor data ---
    std::vector<engine::Ref<engine::Image>> m_BackgroundImages;
    std::vector<engine::Ref<engine::Image>> m_BackgroundMaskImages;
    std::vector<engine::Ref<engine::Image>> m_HighlightImages;
    engine::Ref<engine::Text> m_RewardListText;

    // --- Run-time state ---
    std::vector<bool> m_MaskUnlocked;
    std::vector<engine::Color> m_OriginalBackgroundColors;
    int m_UnlockedCount = 0;

private:
    int m_MaskCount;
    float m_UnlockThreshold;
    bool m_WatchFlash;
    uint64_t m_OpeningSerial = 0;
    uint64_t m_AutoSerial = 0;
};

} // namespace screens
