#pragma once
// Playing the game's sounds on the framework's sound component (passed first; callers pass
// GFBuiltin's). A serial id of 0 means nothing was played.
//
// By id (PlaySound(com, MusicNames, loop)): the sound-table row of the id names the file (under
// "Assets/ZIVAvav/Audio/") and the sound-group row of its SoundGroupId the group. Without a loop
// flag a sound of group 1 (the music) loops and every other plays once. Priority 0, at the
// world origin. The rows of every MusicNames member are read once, in ascending order, into
// copies kept here; while any table or row is missing each call warns and plays nothing:
//   "SoundTable数据表未加载", "SoundGroupTable数据表未加载",
//   "SoundTable中未找到ID为{0}的记录", "SoundGroupTable中未找到ID为{0}的记录"
// and the next call reads them again, so one missing row silences every sound until it is
// there. The copies belong to the data-table component they were read from: a new component
// (a framework restart) is read anew. A file that is not there warns "声音资源不存在: "+path; an
// id that is no member warns "MusicNames中没有ID为{0}的声音".
//
// By name (file name with extension): into the given group; a missing file plays nothing
// silently. PlayBGM loops in "Music"; PlayEffect plays in "Sound". The throttled PlayEffect
// skips a name played less than interval seconds of game time ago (the time is kept also when
// the file was missing).
//
// PlayVibrate: nothing while the "Vibrate" group is muted or missing; otherwise the device's
// vibrator, which the desktop has none of.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/math/Math.h"
#include "shell/sound/MusicNames.h"

namespace framework {
class SoundComponent;
}

namespace shell {

class SoundExtension {
public:
    static constexpr int64_t DefaultVibrateDuration = 50;

    static int PlaySound(framework::SoundComponent& soundCom, MusicNames musicName,
                         std::optional<bool> isLoop = std::nullopt);
    static int PlaySound(framework::SoundComponent& soundCom, std::string_view name, std::string_view group,
                         engine::Vector3 worldPosition, bool isLoop = false);
    static int PlayBGM(framework::SoundComponent& soundCom, std::string_view name);
    static int PlayEffect(framework::SoundComponent& soundCom, std::string_view name, bool isLoop = false);
    static void PlayEffect(framework::SoundComponent& soundCom, std::string_view name, float interval);
    static void PlayVibrate(framework::SoundComponent& soundCom, int64_t milliseconds = DefaultVibrateDuration);

    // Forgets the rows read and the throttle times.
    static void ClearCache();

    // Whether a sound file exists; the asset root by default (nullptr restores it).
    static void SetAssetExists(std::function<bool(std::string_view assetPath)> exists);
    // The device's vibrator, called with the duration; nothing by default, as on the desktop.
    static void SetVibrator(std::function<void(int64_t milliseconds)> vibrate);
};

} // namespace shell
