#pragma once
// The play field's developer keys: a keyboard on the table wipes the save, adds coins and fish
// food, and moves the sign-in and online-time clocks, so that a developer reaches any stage of
// the game by hand. The level polls them each frame only in builds with CATGAME_DEVELOPER_KEYS
// (the CMake option of that name, on by default; a release build turns it off).
//
//   key  effect                                            log
//   C    every stored model reset (ResetAllDataModels)     "已清空所有数据模型" (by the level)
//   A    Coins + 100    B  Coins + 1    D  Coins + 10000   (through the coin rules: the change
//   E    FishFood + 10                                      event and the unlocks; no save)
//   1    the sign-in start date one day back (StepSignInStartDateBack)
//   2    60 s of online time                               "测试：已增加1分钟在线时间，当前总在线时间：{0}分钟"
//   0    the egg pool refreshed                            "测试：已手动触发金蛋池刷新（按键0）"
// Digits on the top row or the keypad. Each key is tested every frame, in the order above.
//
// Dates are written in the models' saved date form (LocalDateTime::ToText), never in a form
// that depends on the device's language. Main thread only.
#include <span>
#include <vector>

#include "data/models/StoredModelTypes.h"

namespace playfield {

class DeveloperKeys {
public:
    enum class Key { C, A, B, D, E, Digit1, Digit2, Digit0 };

    // The keys that went down this frame, in the order C A B D E 1 2 0.
    static std::vector<Key> PressedThisFrame();
    // What the key does to the models (key C: ResetAllDataModels; the level resets its own).
    static void Apply(Key key);

    // Logs "找到 {0} 个数据模型类型", then gets or creates each model and resets it ("已清空数据模型: "
    // + name); one that fails logs "清空数据模型 " + name + " 时出错: " + why and the walk goes
    // on. Then the table items and the lucky charms are emptied, and "所有数据模型已清空并重置".
    // Without a registry: the error "未找到 GetOrCreate 方法" and nothing changes.
    static void ResetAllDataModels(std::span<const data::StoredModelType> types = data::StoredModelTypes());

    // Key 1, on the sign-in model's start date:
    //   empty       yesterday's midnight; "测试：初始化开始日期为昨天，今天是第2天"
    //   unreadable  yesterday's midnight; the warning "测试：解析开始日期失败，重置为昨天"
    //               (both: written, saved, "测试：当前是第{0}天")
    //   a date      one day earlier, saved; "测试：时间推进一天，从第{0}天推进到第{1}天"
    static void StepSignInStartDateBack();
};

} // namespace playfield
