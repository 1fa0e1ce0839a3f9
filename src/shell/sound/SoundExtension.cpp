/*
 * Plays sounds either by id, through rows copied from two data tables, or by file name, without
 * the tables. Both ways build an asset path, check that the asset exists and end in one helper
 * that fills pooled parameters. A single static object holds the row copies, the throttle times
 * and the two replaceable functions. The first play by id fills the copies; a later one fills them
 * again if the data-table component has changed or the last fill failed.
 */
#include "shell/sound/SoundExtension.h"

#include <map>
#include <string>

#include "data/tables/rows/SoundGroupTable.h"
#include "data/tables/rows/SoundTable.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Time.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/sound/PlaySoundParams.h"
#include "framework/sound/SoundComponent.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

namespace {

struct Caches {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, double, std::less<>> lastPlayEffectTags;
    // Copies of the rows, never pointers into the table store: a restart destroys the store.
    std::map<int32_t, data::SoundTable> SoundDatas;
    std::map<int32_t, data::SoundGroupTable> SoundGroupDatas; // by sound id, not group id
    bool soundEffectInitialized = false;
    // Kept as an id, not a pointer, so it can still be compared after that component is gone.
    engine::ObjectId readFrom = engine::kNullObjectId; // the data-table component read
    std::function<bool(std::string_view)> assetExists;
    std::function<void(int64_t)> vibrator;
};

Caches& C() {
    static Caches c;
    return c;
}

bool AssetExists(std::string_view path) {
    return C().assetExists ? C().assetExists(path) : engine::AssetPaths::Exists(path);
}

// Reads the rows of every sound; false (with the warning) at the first one missing.
bool BuildCaches(framework::DataTableComponent* tables) {
    Caches& c = C();
    // Emptied first because emplace keeps an existing entry: rows left by an earlier read would
    // otherwise survive this one.
    c.SoundDatas.clear();
    c.SoundGroupDatas.clear();
    auto* sounds = tables ? tables->GetDataTable<data::SoundTable>() : nullptr;
    if (!sounds) {
        framework::Log::Warning("SoundTable数据表未加载");
        return false;
    }
    auto* groups = tables->GetDataTable<data::SoundGroupTable>();
    if (!groups) {
        framework::Log::Warning("SoundGroupTable数据表未加载");
        return false;
    }
    for (MusicNames name : AllMusicNames()) {
        const int32_t id = static_cast<int32_t>(name);
        const data::SoundTable* row = sounds->GetDataRow(id);
        if (!row) {
            framework::Log::Warning("SoundTable中未找到ID为{0}的记录", id);
            return false;
        }
        c.SoundDatas.emplace(id, *row);
        const data::SoundGroupTable* groupRow = groups->GetDataRow(row->SoundGroupId());
        if (!groupRow) {
            framework::Log::Warning("SoundGroupTable中未找到ID为{0}的记录", row->SoundGroupId());
            return false;
        }
        c.SoundGroupDatas.emplace(id, *groupRow);
    }
    // Set only after the full pass. A read that stops half way leaves partly filled maps, and the
    // unset flag keeps PlaySound from using them.
    c.soundEffectInitialized = true;
    return true;
}

int Play(framework::SoundComponent& soundCom, const std::string& path, std::string_view group, engine::Vector3 position,
         bool loop) {
    auto* params = framework::ReferencePool::Acquire<framework::PlaySoundParams>();
    params->Clear();
    params->Loop = loop;
    return soundCom.Play(path, group, 0, params, position);
}

} // namespace

int SoundExtension::PlaySound(framework::SoundComponent& soundCom, MusicNames musicName, std::optional<bool> isLoop) {
    Caches& c = C();
    framework::DataTableComponent* tables = startup::GFBuiltin::DataTable();
    const engine::ObjectId store = tables ? tables->GetInstanceId() : engine::kNullObjectId;
    if (c.soundEffectInitialized && c.readFrom != store) c.soundEffectInitialized = false;
    if (!c.soundEffectInitialized) {
        // Recorded even if the read then fails; the flag stays false in that case, so the next
        // call still reads again.
        c.readFrom = store;
        if (!BuildCaches(tables)) return 0;
    }
    const int32_t id = static_cast<int32_t>(musicName);
    auto row = c.SoundDatas.find(id);
    auto groupRow = c.SoundGroupDatas.find(id);
    if (row == c.SoundDatas.end() || groupRow == c.SoundGroupDatas.end()) {
        framework::Log::Warning("MusicNames中没有ID为{0}的声音", id);
        return 0;
    }
    // An explicit flag wins over the group: passing false makes a sound of group 1 play once.
    const bool loop = isLoop.value_or(row->second.SoundGroupId() == 1);
    std::string path = startup::UtilityBuiltin::AssetsPath::GetSoundPath(row->second.Path());
    if (!AssetExists(path)) {
        framework::Log::Warning("声音资源不存在: " + path);
        return 0;
    }
    return Play(soundCom, path, groupRow->second.Name(), {}, loop);
}

int SoundExtension::PlaySound(framework::SoundComponent& soundCom, std::string_view name, std::string_view group,
                              engine::Vector3 worldPosition, bool isLoop) {
    std::string path = startup::UtilityBuiltin::AssetsPath::GetSoundPath(name);
    if (!AssetExists(path)) return 0;
    return Play(soundCom, path, group, worldPosition, isLoop);
}

int SoundExtension::PlayBGM(framework::SoundComponent& soundCom, std::string_view name) {
    return PlaySound(soundCom, name, "Music", {}, true);
}

int SoundExtension::PlayEffect(framework::SoundComponent& soundCom, std::string_view name, bool isLoop) {
    return PlaySound(soundCom, name, "Sound", {}, isLoop);
}

// The float type selects this overload, so callers write 0.5f: a plain 0.5 is a double and is
// ambiguous between the bool and float versions.
void SoundExtension::PlayEffect(framework::SoundComponent& soundCom, std::string_view name, float interval) {
    auto& tags = C().lastPlayEffectTags;
    const double now = engine::Time::ElapsedTime();
    // With an interval of 0.5 and a last play at 10.0, a call at 10.3 is skipped and one at 10.5
    // plays. A skipped call does not move the stored time, so steady calls can not hold a sound
    // back for ever.
    if (auto it = tags.find(name); it != tags.end() && now - it->second < interval) return;
    PlaySound(soundCom, name, "Sound", {}, false);
    tags.insert_or_assign(std::string(name), engine::Time::ElapsedTime());
}

void SoundExtension::PlayVibrate(framework::SoundComponent& soundCom, int64_t milliseconds) {
    // The group serves only as an on/off switch here; no sound goes through it.
    framework::SoundGroup* group = soundCom.GetSoundGroup("Vibrate");
    if (!group || group->Mute()) return;
    if (C().vibrator) C().vibrator(milliseconds);
}

void SoundExtension::ClearCache() {
    // The installed asset check and vibrator stay in place; only data that can be read or gathered
    // again is dropped.
    Caches& c = C();
    c.SoundDatas.clear();
    c.SoundGroupDatas.clear();
    c.soundEffectInitialized = false;
    c.readFrom = engine::kNullObjectId;
    c.lastPlayEffectTags.clear();
}

void SoundExtension::SetAssetExists(std::function<bool(std::string_view)> exists) {
    C().assetExists = std::move(exists);
}

void SoundExtension::SetVibrator(std::function<void(int64_t)> vibrate) {
    C().vibrator = std::move(vibrate);
}

} // namespace shell
