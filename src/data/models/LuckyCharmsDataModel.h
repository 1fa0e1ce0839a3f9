#pragma once
// The lucky charms the player has drawn, which one is in effect, and their countdowns.
//
// Rules, in short (the .cpp walks each operation step by step):
//   - One charm is in effect at a time: the selected one. Its AddLucky feeds the scratch cards'
//     prize draws while it is active and not paused, and only it counts down (real seconds,
//     while the level runs; nothing passes while the game is closed).
//   - A stronger charm pauses the weaker ones; records of one quality never pause each other.
//     A charm drawn while a stronger one runs starts paused. A one-time Red charm (its row has
//     OnllyOnce) pauses every running charm, other Reds included.
//   - When the selected charm runs out (or a Red one is spent by a scratch card), the best
//     paused charm resumes and a charm of the top quality is selected at random (GameRandom).
//   - A one-time charm that runs out is marked used. A used one-time Red charm stays in the
//     list, so IsCharmUsed keeps its row out of the draw; every other charm that has ended
//     leaves the list, so the save never grows with dead records. A Red charm spent by a
//     scratch card leaves at once, so its row can be drawn again even when it is one-time.
//   - Every change of the active charms fires a Custom event whose bag holds the int
//     "LuckyCharmCountChanged" = the number of active charms, paused ones included (queued).
//
// Saved under "LuckyCharmsDataModel": "m_ActiveCharms" (the records) and "m_NextInstanceId".
// The countdown alone does not save; the time left reaches the store with the next save for
// another reason, at the latest when the model is released. The selection is rebuilt at load.
// Records of an old save without instance ids are numbered at load, and that is saved.
//
// Pointers returned by the queries point into the model's list and stay valid until the next
// change of the list (ActivateCharm, UpdateCharms, ConsumeRedCharm, ClearAllData, a reload).
// Main thread only.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/models/LuckyCharmInfo.h"

namespace data {

class LuckyCharmsDataModel final : public DataModelStorageBase {
public:
    LuckyCharmsDataModel();

    // [SECTION] Queries (no save, no event)
    // AddLucky summed over the active, unpaused, selected records: the charm in effect, or 0.
    int32_t GetCurrentLuckyValue() const;
    // A Red charm is in effect (active, unpaused, selected).
    bool HasRedCharm() const;
    // The selected charm; nullptr when there is none or it is no longer active and selected
    // (which also forgets the selection).
    const LuckyCharmInfo* GetSelectedCharm();
    // The active records (paused ones included), in draw order.
    std::vector<const LuckyCharmInfo*> GetActiveCharms() const;
    // The first active record with that instance id; nullptr when none.
    const LuckyCharmInfo* GetCharmInfoByInstanceId(int32_t instanceId) const;
    // False when no active record has that id.
    bool IsCharmSelectedByInstanceId(int32_t instanceId) const;
    // False only for an active record with time left; true for an unknown id.
    bool IsCharmExpiredByInstanceId(int32_t instanceId) const;
    // "42s" below a minute, "2:30" from a minute on; "0s" for an unknown id.
    std::string GetFormattedRemainingTimeByInstanceId(int32_t instanceId) const;
    // Some record of the row is marked used: a one-time row already spent.
    bool IsCharmUsed(int32_t charmId) const;

    // [SECTION] Changes
    // Adds a newly drawn charm (pausing or paused as the rules say), selects, saves, fires.
    void ActivateCharm(int32_t charmId, const std::string& name, int32_t addLucky, float duration,
                       LuckyCharmQuality quality);
    // The per-frame step with the frame's real seconds. Saves only when more than the countdown
    // changed.
    void UpdateCharms(float realElapseSeconds);
    // Spends the Red charm in effect: it leaves the list, the best paused charm resumes; saves
    // and fires. False, with nothing changed, when no Red charm is in effect.
    bool ConsumeRedCharm();
    // Forgets the selection; always saves.
    void DeselectAllCharms();
    // Empties the list and starts the instance ids at 1 again; saves.
    void ClearAllData();

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;
    void WriteSave(save::Writer& writer) const override;
    void ReadSave(const save::Json& json) override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_ActiveCharms", &LuckyCharmsDataModel::m_ActiveCharms),
                          save::Member("m_NextInstanceId", &LuckyCharmsDataModel::m_NextInstanceId)};
    }

    // The first active record of the highest quality among the running (unpaused) or the paused
    // ones; nullptr when there is none.
    LuckyCharmInfo* Best(bool paused);
    // The charm's row has OnllyOnce (false without the table or the row).
    static bool IsOneTimeRow(int32_t charmId);
    void Purge();
    void ClearSelection();
    void Select(LuckyCharmInfo* charm);
    void AutoSelect();
    // Unpauses the best paused charm, keeping every weaker one paused.
    void ResumeBestPaused();
    int32_t ActiveCount() const;
    void FireCountChanged();

    std::list<LuckyCharmInfo> m_ActiveCharms;
    LuckyCharmInfo* m_SelectedCharm = nullptr;
    int32_t m_NextInstanceId = 1;
};

} // namespace data
