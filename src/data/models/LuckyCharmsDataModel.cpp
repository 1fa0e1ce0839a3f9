/*
 * Keeps one charm in effect by holding the records' flags and the m_SelectedCharm pointer in step.
 * A draw, a countdown that runs out and a spent Red charm each change the records, call
 * AutoSelect, and end in a save and a count event. UpdateCharms also checks the selection on each
 * call and draws again when it is paused, doubled or too weak. The pointer aims into a std::list,
 * whose records keep their address while others are added or erased; code that erases the selected
 * record must drop the pointer first.
 */
#include "data/models/LuckyCharmsDataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/models/GameRandom.h"
#include "data/models/ModelRuntime.h"
#include "data/tables/rows/LuckyCharmsTable.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkLog.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/params/RefParams.h"

namespace data {

namespace {

// A float of a save or a table as an int, saturated (and NaN as 0), for the time texts.
int32_t WholeNumber(float value) {
    // Casting NaN or a value outside the int range is undefined, so those cases are answered
    // before the cast.
    if (std::isnan(value)) return 0;
    // The largest int rounds up to 2147483648 as a float, so >= also stops that value, which no
    // int32_t can hold.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// What the list keeps of a charm that has ended: only a used one-time Red charm, which keeps its
// row out of the draw. Any other ended charm is gone from every query already.
bool IsDead(const LuckyCharmInfo& c) {
    return !c.IsActive && !(c.IsUsed && c.Quality == LuckyCharmQuality::Red);
}

} // namespace

LuckyCharmsDataModel::LuckyCharmsDataModel() : DataModelStorageBase("LuckyCharmsDataModel") {}

// [SECTION] Creation and save

void LuckyCharmsDataModel::OnCreate(shell::RefParams* userdata) {
    // Nothing of an earlier pooled life survives.
    m_ActiveCharms.clear();
    m_SelectedCharm = nullptr;
    m_NextInstanceId = 1;
    // The scans below work on the records of the save, so they must follow this call, and the
    // reset must precede it.
    DataModelStorageBase::OnCreate(userdata);

    // The pointer is not saved and is found again from the IsSelected flags. Of several flagged
    // records the first is taken; UpdateCharms settles the doubled flags later.
    for (LuckyCharmInfo& c : m_ActiveCharms) {
        if (c.IsActive && c.IsSelected) {
            m_SelectedCharm = &c;
            break;
        }
    }
    bool numbered = false;
    for (LuckyCharmInfo& c : m_ActiveCharms) {
        if (c.InstanceId != 0) continue;
        c.InstanceId = m_NextInstanceId++;
        numbered = true;
    }
    if (!m_ActiveCharms.empty()) {
        // The counter must end above the ids in the list. With ids 0, 0 and 7 and the counter at
        // 1, the loop gives 1 and 2, the highest is 7, and the counter moves from 3 to 8. At the
        // largest int it stays put, since adding 1 would overflow.
        const int32_t highest = std::ranges::max(m_ActiveCharms, {}, &LuckyCharmInfo::InstanceId).InstanceId;
        if (highest >= m_NextInstanceId && highest < std::numeric_limits<int32_t>::max())
            m_NextInstanceId = highest + 1;
    }
    // Saves of earlier builds kept every ended charm for good.
    Purge();
    // Only new ids force a save here; what Purge dropped leaves the store with a later one.
    if (numbered) Save();
}

void LuckyCharmsDataModel::OnInitialDataModel() {
    m_ActiveCharms.clear();
    m_SelectedCharm = nullptr;
    m_NextInstanceId = 1;
}

void LuckyCharmsDataModel::WriteSave(save::Writer& writer) const {
    save::WriteObject(writer, *this, SaveFields());
}

void LuckyCharmsDataModel::ReadSave(const save::Json& json) {
    // The list is replaced: the selection is found again by OnCreate.
    m_SelectedCharm = nullptr;
    save::ReadObject(json, *this, SaveFields());
}

// [SECTION] Helpers

LuckyCharmInfo* LuckyCharmsDataModel::Best(bool paused) {
    LuckyCharmInfo* best = nullptr;
    // The strict comparison lets the earliest record win among equals, so the charm drawn first
    // resumes first.
    for (LuckyCharmInfo& c : m_ActiveCharms)
        if (c.IsActive && c.IsPaused == paused && (!best || c.Quality > best->Quality)) best = &c;
    return best;
}

bool LuckyCharmsDataModel::IsOneTimeRow(int32_t charmId) {
    const auto* table = FindTable<LuckyCharmsTable>();
    const LuckyCharmsTable* row = table ? table->GetDataRow(charmId) : nullptr;
    return row && row->OnllyOnce();
}

void LuckyCharmsDataModel::Purge() {
    std::erase_if(m_ActiveCharms, [this](const LuckyCharmInfo& c) {
        if (!IsDead(c)) return false;
        // The pointer is dropped before the record is freed, or it would dangle.
        if (m_SelectedCharm == &c) m_SelectedCharm = nullptr;
        return true;
    });
}

// Clears the flag of the pointed-to record alone; Select is the one that clears the flags of the
// whole list.
void LuckyCharmsDataModel::ClearSelection() {
    if (m_SelectedCharm) m_SelectedCharm->IsSelected = false;
    m_SelectedCharm = nullptr;
}

void LuckyCharmsDataModel::Select(LuckyCharmInfo* charm) {
    for (LuckyCharmInfo& c : m_ActiveCharms) c.IsSelected = false;
    m_SelectedCharm = charm;
    if (charm) charm->IsSelected = true;
}

// Draws evenly among the active charms of the highest quality, paused ones included, and leaves
// the pause flags alone. With two Reds and a Green active, each Red has an even chance and the
// Green none. The index stays in bounds because Range is taken to leave out its upper end.
void LuckyCharmsDataModel::AutoSelect() {
    std::vector<LuckyCharmInfo*> active;
    for (LuckyCharmInfo& c : m_ActiveCharms)
        if (c.IsActive) active.push_back(&c);
    if (active.empty()) {
        ClearSelection();
        return;
    }
    const LuckyCharmQuality top = (*std::ranges::max_element(active, {}, &LuckyCharmInfo::Quality))->Quality;
    std::erase_if(active, [top](const LuckyCharmInfo* c) { return c->Quality != top; });
    Select(active[static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(active.size())))]);
}

void LuckyCharmsDataModel::ResumeBestPaused() {
    if (LuckyCharmInfo* best = Best(/*paused=*/true)) best->IsPaused = false;
}

int32_t LuckyCharmsDataModel::ActiveCount() const {
    return static_cast<int32_t>(std::ranges::count_if(m_ActiveCharms, &LuckyCharmInfo::IsActive));
}

void LuckyCharmsDataModel::FireCountChanged() {
    auto* bag = shell::RefParams::Create();
    bag->Set(shell::GameplayAnnouncements::LuckyCharmCountChanged, ActiveCount());
    FireModelEvent(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
}

// [SECTION] Queries

int32_t LuckyCharmsDataModel::GetCurrentLuckyValue() const {
    // Summed in 64 bits and clamped, so large saved values cannot overflow: two selected records
    // of 2000000000 each would give 2147483647.
    int64_t sum = 0;
    for (const LuckyCharmInfo& c : m_ActiveCharms)
        if (c.IsActive && !c.IsPaused && c.IsSelected) sum += c.AddLucky;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool LuckyCharmsDataModel::HasRedCharm() const {
    return std::ranges::any_of(m_ActiveCharms, [](const LuckyCharmInfo& c) {
        return c.IsActive && !c.IsPaused && c.IsSelected && c.Quality == LuckyCharmQuality::Red;
    });
}

const LuckyCharmInfo* LuckyCharmsDataModel::GetSelectedCharm() {
    // A stale pointer is forgotten here, which is why this query is not const; the record's own
    // flags stay as they are.
    if (m_SelectedCharm && !(m_SelectedCharm->IsActive && m_SelectedCharm->IsSelected)) m_SelectedCharm = nullptr;
    return m_SelectedCharm;
}

std::vector<const LuckyCharmInfo*> LuckyCharmsDataModel::GetActiveCharms() const {
    std::vector<const LuckyCharmInfo*> out;
    for (const LuckyCharmInfo& c : m_ActiveCharms)
        if (c.IsActive) out.push_back(&c);
    return out;
}

const LuckyCharmInfo* LuckyCharmsDataModel::GetCharmInfoByInstanceId(int32_t instanceId) const {
    for (const LuckyCharmInfo& c : m_ActiveCharms)
        if (c.IsActive && c.InstanceId == instanceId) return &c;
    return nullptr;
}

bool LuckyCharmsDataModel::IsCharmSelectedByInstanceId(int32_t instanceId) const {
    const LuckyCharmInfo* c = GetCharmInfoByInstanceId(instanceId);
    return c && c->IsSelected;
}

bool LuckyCharmsDataModel::IsCharmExpiredByInstanceId(int32_t instanceId) const {
    const LuckyCharmInfo* c = GetCharmInfoByInstanceId(instanceId);
    // Written as a negated "time left" test so that a NaN time counts as expired.
    return !(c && c->RemainingTime > 0);
}

std::string LuckyCharmsDataModel::GetFormattedRemainingTimeByInstanceId(int32_t instanceId) const {
    const LuckyCharmInfo* c = GetCharmInfoByInstanceId(instanceId);
    if (!c) return "0s";
    // A time of 65.9 gives 1 minute and 5 seconds, shown as "1:05"; 42.9 gives 0 minutes and
    // "42s". A NaN time ends as "0s".
    const int32_t minutes = WholeNumber(std::floor(c->RemainingTime / 60.0f));
    // The remainder keeps the sign of the time, as the countdown texts always had it.
    const int32_t seconds = WholeNumber(std::floor(std::fmod(c->RemainingTime, 60.0f)));
    if (minutes <= 0) return engine::text::Format("{0}s", seconds);
    return engine::text::Format("{0}:{1:D2}", minutes, seconds);
}

bool LuckyCharmsDataModel::IsCharmUsed(int32_t charmId) const {
    return std::ranges::any_of(m_ActiveCharms,
                               [charmId](const LuckyCharmInfo& c) { return c.CharmId == charmId && c.IsUsed; });
}

// [SECTION] Changes

void LuckyCharmsDataModel::ActivateCharm(int32_t charmId, const std::string& name, int32_t addLucky, float duration,
                                         LuckyCharmQuality quality) {
    bool startPaused = false;
    if (quality == LuckyCharmQuality::Red && IsOneTimeRow(charmId)) {
        // A one-time Red charm takes over from everything, other Red charms included.
        for (LuckyCharmInfo& c : m_ActiveCharms)
            if (c.IsActive) c.IsPaused = true;
    } else {
        // Decided before the new record joins the list, so it is never compared with itself. With
        // a Yellow running, a new Green starts paused, while a new Red pauses the Yellow and runs.
        // Equal quality changes nothing on either side.
        const bool strongerRunning = std::ranges::any_of(m_ActiveCharms, [quality](const LuckyCharmInfo& c) {
            return c.IsActive && !c.IsPaused && c.Quality > quality;
        });
        if (strongerRunning) {
            startPaused = true;
        } else {
            // No stronger charm runs (there is none, or all are paused): the weaker ones wait.
            for (LuckyCharmInfo& c : m_ActiveCharms)
                if (c.IsActive && c.Quality < quality) c.IsPaused = true;
        }
    }
    LuckyCharmInfo& added = m_ActiveCharms.emplace_back(charmId, name, addLucky, duration, quality, m_NextInstanceId);
    // The counter stops at the largest int instead of overflowing; charms added from then on share
    // that id, and lookups return the first active one.
    if (m_NextInstanceId < std::numeric_limits<int32_t>::max()) ++m_NextInstanceId;
    added.IsPaused = startPaused;
    Purge();
    AutoSelect();
    Save();
    FireCountChanged();
}

void LuckyCharmsDataModel::UpdateCharms(float realElapseSeconds) {
    // A frame never takes time back (nor poisons the countdown with NaN).
    if (!(realElapseSeconds > 0)) realElapseSeconds = 0;
    bool changed = false;

    // First the pauses and the selection are put right, then the selected charm counts down, so a
    // frame's time is charged to the charm chosen in that same frame.
    if (const LuckyCharmInfo* best = Best(/*paused=*/false)) {
        const LuckyCharmQuality top = best->Quality;
        for (LuckyCharmInfo& c : m_ActiveCharms) {
            if (c.IsActive && c.Quality < top && !c.IsPaused) {
                c.IsPaused = true;
                changed = true;
            }
        }
        const LuckyCharmInfo* selected = GetSelectedCharm();
        // Counts the flags themselves, because the pointer alone cannot show that a second record
        // is also marked selected.
        const auto selectedCount =
            std::ranges::count_if(m_ActiveCharms, [](const LuckyCharmInfo& c) { return c.IsActive && c.IsSelected; });
        if (!selected || selectedCount != 1 || selected->Quality < top || selected->IsPaused) {
            // This may land on a paused charm of the top quality; the next frame chooses again.
            AutoSelect();
            changed = true;
        }
    } else if (GetSelectedCharm()) {
        DeselectAllCharms();
        changed = true;
    }

    // Called for its side effect of dropping a stale pointer; the member is then read directly
    // because the countdown needs a record it can change.
    GetSelectedCharm();
    LuckyCharmInfo* selected = m_SelectedCharm;
    if (selected && !selected->IsPaused) {
        selected->RemainingTime -= realElapseSeconds;
        // Time past the end is not passed on: 0.01 left and a frame of 0.016 ends this charm, and
        // the next one keeps its full time.
        if (selected->RemainingTime <= 0) {
            // IsUsed must be set before the Purge below, which spares an ended Red charm only when
            // it is marked used.
            if (IsOneTimeRow(selected->CharmId)) selected->IsUsed = true;
            selected->IsActive = false;
            // Cleared by hand, because with the pointer already null ClearSelection would leave
            // this flag set when no active charm remains.
            selected->IsSelected = false;
            m_SelectedCharm = nullptr;
            // This resumes a paused charm even if another of the ended one's quality still runs; a
            // weaker one resumed that way is paused again by the next call.
            ResumeBestPaused();
            AutoSelect();
            FireCountChanged();
            changed = true;
        }
    }

    // Runs after the last use of the selected record above, since it may free it.
    Purge();
    if (changed) Save();
}

bool LuckyCharmsDataModel::ConsumeRedCharm() {
    const auto spendable = [](const LuckyCharmInfo& c) {
        return c.Quality == LuckyCharmQuality::Red && c.IsActive && !c.IsPaused;
    };
    LuckyCharmInfo* charm = nullptr;
    // The pointer is tried first; the scan finds a charm that carries the flag while the pointer
    // is empty or aims at one that cannot be spent.
    if (m_SelectedCharm && spendable(*m_SelectedCharm)) {
        charm = m_SelectedCharm;
    } else {
        for (LuckyCharmInfo& c : m_ActiveCharms) {
            if (spendable(c) && c.IsSelected) {
                charm = &c;
                break;
            }
        }
    }
    if (!charm) return false;

    // Dropped before the erase frees the record. The match below is by address, so a record
    // sharing the id or row stays.
    if (m_SelectedCharm == charm) m_SelectedCharm = nullptr;
    std::erase_if(m_ActiveCharms, [charm](const LuckyCharmInfo& c) { return &c == charm; });
    ResumeBestPaused();
    AutoSelect();
    Save();
    FireCountChanged();
    return true;
}

void LuckyCharmsDataModel::DeselectAllCharms() {
    ClearSelection();
    Save();
}

void LuckyCharmsDataModel::ClearAllData() {
    m_ActiveCharms.clear();
    m_SelectedCharm = nullptr;
    m_NextInstanceId = 1;
    Save();
    framework::Log::Info("All lucky charms data cleared.");
}

} // namespace data
