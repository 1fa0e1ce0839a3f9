/*
 * Turns key presses into direct edits of the saved data models. One static method polls the
 * keyboard into a list, and another applies a single key, handing the full reset and the sign-in
 * step to longer methods that can also be called on their own. No state is kept between calls:
 * each model is looked up when it is needed, and a missing one makes that step do nothing.
 */
#include "playfield/level/DeveloperKeys.h"

#include <cmath>
#include <exception>
#include <string>

#include "data/models/DataModelStorageBase.h"
#include "data/models/LocalDateTime.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/ModelClock.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "engine/platform/Input.h"
#include "framework/core/FrameworkLog.h"
#include "playfield/PlayfieldSupport.h"
#include "shell/datamodel/DataModelComponent.h"

namespace playfield {

using engine::Input;
using engine::KeyCode;
using framework::Log;

namespace {
constexpr double kDaySeconds = 24.0 * 60.0 * 60.0;

// Date() drops the time of day before the 86400 s are taken off, so a call at 15:30 on the 10th
// gives 00:00 on the 9th, not 15:30.
data::LocalDateTime YesterdayMidnight() {
    return data::ModelClock::LocalNow().Date().AddSeconds(-kDaySeconds);
}
} // namespace

std::vector<DeveloperKeys::Key> DeveloperKeys::PressedThisFrame() {
    std::vector<Key> keys;
    // With no second argument pad stays None and is not polled, so letters test one key and digits
    // test two.
    auto down = [](KeyCode row, KeyCode pad = KeyCode::None) {
        return Input::GetKeyDown(row) || (pad != KeyCode::None && Input::GetKeyDown(pad));
    };
    if (down(KeyCode::C)) keys.push_back(Key::C);
    if (down(KeyCode::A)) keys.push_back(Key::A);
    if (down(KeyCode::B)) keys.push_back(Key::B);
    if (down(KeyCode::D)) keys.push_back(Key::D);
    if (down(KeyCode::E)) keys.push_back(Key::E);
    if (down(KeyCode::Alpha1, KeyCode::Keypad1)) keys.push_back(Key::Digit1);
    if (down(KeyCode::Alpha2, KeyCode::Keypad2)) keys.push_back(Key::Digit2);
    if (down(KeyCode::Alpha0, KeyCode::Keypad0)) keys.push_back(Key::Digit0);
    return keys;
}

void DeveloperKeys::Apply(Key key) {
    // Looked up on the first addToPlayer call, so keys that change no player value never ask for
    // the model.
    data::PlayerDataModel* player = nullptr;
    auto addToPlayer = [&player](data::PlayerDataType type, int64_t delta) {
        if (!player) player = Model<data::PlayerDataModel>();
        if (player) player->Add(type, delta);
    };
    switch (key) {
    case Key::C:
        ResetAllDataModels();
        break;
    case Key::A:
        addToPlayer(data::PlayerDataType::Coins, 100);
        break;
    case Key::B:
        addToPlayer(data::PlayerDataType::Coins, 1);
        break;
    case Key::D:
        addToPlayer(data::PlayerDataType::Coins, 10000);
        break;
    case Key::E:
        addToPlayer(data::PlayerDataType::FishFood, 10);
        break;
    case Key::Digit1:
        StepSignInStartDateBack();
        break;
    case Key::Digit2:
        if (auto* signIn = Model<data::SignInRewardDataModel>()) {
            signIn->UpdateOnlineTime(60.f);
            // Seconds are floored to whole minutes for the log: a total of 150 s is shown as 2.
            Log::Info("测试：已增加1分钟在线时间，当前总在线时间：{0}分钟",
                      static_cast<int64_t>(std::floor(signIn->TotalOnlineTime() / 60.f)));
        }
        break;
    case Key::Digit0:
        if (auto* eggs = Model<data::PaintedEggsDataModel>()) {
            eggs->Refresh();
            Log::Info("测试：已手动触发金蛋池刷新（按键0）");
        }
        break;
    }
}

void DeveloperKeys::ResetAllDataModels(std::span<const data::StoredModelType> types) {
    Log::Info("找到 {0} 个数据模型类型", static_cast<int64_t>(types.size()));
    shell::DataModelComponent* registry = data::ModelRegistry();
    if (!registry) {
        Log::Error("未找到 GetOrCreate 方法");
        return;
    }
    for (const data::StoredModelType& type : types) {
        const std::string name(type.Name);
        // The try sits inside the loop, so a model that throws costs only its own reset and the
        // later types still get theirs.
        try {
            // A null model, or one that does not derive from the storage base, fails the cast and
            // is passed over without a log line.
            if (auto* stored = dynamic_cast<data::DataModelStorageBase*>(registry->GetOrCreate(type.Type))) {
                stored->ResetData();
                Log::Info("已清空数据模型: " + name);
            }
        } catch (const std::exception& e) {
            Log::Error("清空数据模型 " + name + " 时出错: " + e.what());
        }
    }
    if (auto* items = Model<data::SceneItemsDataModel>()) items->ClearAllSceneItems();
    if (auto* charms = Model<data::LuckyCharmsDataModel>()) charms->ClearAllData();
    Log::Info("所有数据模型已清空并重置");
}

void DeveloperKeys::StepSignInStartDateBack() {
    data::SignInRewardDataModel* signIn = Model<data::SignInRewardDataModel>();
    if (!signIn) return;
    const std::string& text = signIn->SignInStartDate();
    if (!text.empty()) {
        if (const std::optional<data::LocalDateTime> start = data::LocalDateTime::Parse(text)) {
            // Read before the start date is written, because the log below calls GetTodaySignInDay
            // again and needs the old and the new day side by side.
            const int32_t before = signIn->GetTodaySignInDay();
            signIn->SetSignInStartDate(start->AddSeconds(-kDaySeconds).ToText());
            signIn->Save();
            Log::Info("测试：时间推进一天，从第{0}天推进到第{1}天", before, signIn->GetTodaySignInDay());
            return;
        }
        Log::Warning("测试：解析开始日期失败，重置为昨天");
    } else {
        Log::Info("测试：初始化开始日期为昨天，今天是第2天");
    }
    // Reached by both the empty and the unreadable text; the parsed case has already returned.
    signIn->SetSignInStartDate(YesterdayMidnight().ToText());
    signIn->Save();
    Log::Info("测试：当前是第{0}天", signIn->GetTodaySignInDay());
}

} // namespace playfield
