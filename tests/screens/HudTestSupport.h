#pragma once
// The heads-up forms on the play field's fixture: the shipped top bar, toast, common dialog and
// flying coin (their stand-ins removed), the shipped tables they read, a "Level" group with a
// level to stand in for the table, a scripted random source and a recorder of the commands the
// top bar sends. The level is the play field's own, on the shipped level prefab.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/models/GameProgressDataModel.h"
#include "data/models/GameRandom.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/DataTableExtension.h"
#include "engine/core/Time.h"
#include "framework/entity/EntityLogic.h"
#include "kit/tween/Tweens.h"
#include "playfield/level/LevelEntity.h"
#include "screens/hud/CoinUIForm.h"
#include "screens/hud/CommonDialog.h"
#include "screens/hud/HudTypes.h"
#include "screens/hud/LuckyCharmItem.h"
#include "screens/hud/ToastTips.h"
#include "screens/hud/UITopbar.h"
#include "shell/entity/EntityExtension.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/EntityParams.h"
#include "startup/host/StartupTypes.h"
#include "support/PlayfieldTestSupport.h"

namespace hud_test {

// Answers queued Range draws in order (each must fall in the range asked), then a seeded draw.
class ScriptedRandom final : public data::GameRandom::ISource {
public:
    explicit ScriptedRandom(std::vector<int64_t> ranges = {}) : m_Ranges(ranges.begin(), ranges.end()) {}
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        asks.push_back(maxExclusive);
        if (!m_Ranges.empty()) {
            int64_t v = m_Ranges.front();
            m_Ranges.pop_front();
            EXPECT_GE(v, minInclusive);
            EXPECT_LT(v, maxExclusive);
            return v >= minInclusive && v < maxExclusive ? v : minInclusive;
        }
        return std::uniform_int_distribution<int64_t>(minInclusive, maxExclusive - 1)(m_Rng);
    }
    double Value() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng); }
    std::vector<int64_t> asks; // the upper bounds asked for

private:
    std::deque<int64_t> m_Ranges;
    std::mt19937_64 m_Rng{11};
};

// One command as the level would hear it.
struct SentCommand {
    std::string cmd;
    std::string lotteryType;
    int32_t price = 0;
    const void* sender = nullptr;
};

class HudTest : public playfield_test::PlayfieldTest {
protected:
    HudTest() {
        startup::RegisterStartupTypes();
        screens::RegisterHudTypes();
        screens::CoinUIForm::ClearAnimatorCache();
        for (const char* name : {"Topbar", "CommonDialog", "ToastTips", "CoinUIForm"})
            assets.Remove(std::string("Prefabs/UI/") + name + ".prefab");
        entities->AddEntityGroup("Level", 60, 2, 300, 0);
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>());
        m_OnGameplay = framework::EventHandler([this](const void* sender, const framework::GameEventArgs& e) {
            const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
            if (!bag || !bag->Has("Cmd")) return;
            commands.push_back({bag->Get<std::string>("Cmd"), bag->Get<std::string>("LotteryType"),
                                bag->Get<int32_t>("Price"), sender});
        });
        events->Subscribe(shell::GameplayEventArgs::EventId(), m_OnGameplay);
    }
    ~HudTest() override {
        // The play field's teardown still delivers events; this part of the fixture is gone then.
        events->Unsubscribe(shell::GameplayEventArgs::EventId(), m_OnGameplay);
        engine::Time::SetTimeScale(1.f);
        screens::CoinUIForm::ClearAnimatorCache();
        data::GameRandom::SetSource(nullptr);
    }

    // The shipped tables the heads-up forms read (a test may have written its own first).
    void LoadTables() {
        LoadShippedData();
        for (const char* name : {"LuckyCharmsTable", "PaintedEggsDataTable", "EggsMysteryGiftsTable",
                                 "OnlineRewardsTable", "SignInDataTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        Step();
    }

    ScriptedRandom* Script(std::vector<int64_t> ranges) {
        auto source = std::make_unique<ScriptedRandom>(std::move(ranges));
        ScriptedRandom* raw = source.get();
        data::GameRandom::SetSource(std::move(source));
        return raw;
    }

    int ShowLevel() {
        auto* bag = shell::EntityParams::Create(engine::Vector3{}, engine::Vector3{}, engine::Vector3{1, 1, 1});
        const int id = shell::EntityExtension::ShowEntity<playfield::LevelEntity>(
            entities, "Level1", shell::Const::EntityGroup::Level, bag);
        Settle();
        return id;
    }

    screens::UITopbar* OpenTopbar(shell::UIParams* bag = nullptr) {
        topbarId = shell::UIExtension::OpenUIForm(ui, shell::UIViews::Topbar, bag);
        Settle();
        return Topbar();
    }
    screens::UITopbar* Topbar() const { return dynamic_cast<screens::UITopbar*>(Form(topbarId)); }

    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }
    data::GameProgressDataModel* Progress() { return registry->GetOrCreate<data::GameProgressDataModel>(); }
    data::LuckyCharmsDataModel* Charms() { return registry->GetOrCreate<data::LuckyCharmsDataModel>(); }
    data::PaintedEggsDataModel* Eggs() { return registry->GetOrCreate<data::PaintedEggsDataModel>(); }
    data::PlayerPreferenceDataModel* Prefs() { return registry->GetOrCreate<data::PlayerPreferenceDataModel>(); }
    data::UpgradeDataModel* Upgrades() { return registry->GetOrCreate<data::UpgradeDataModel>(); }

    // Frames of real time (1/60 s each) until `seconds` have passed.
    void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) Step();
    }
    static bool Shown(const engine::RectTransform* rect) { return rect && rect->GetGameObject()->ActiveInHierarchy(); }
    // Unlocks a feature as the player model's unlock chain does: the flag, then the change event.
    void Unlock(data::GameProgressType type) {
        Progress()->SetItemUnlocked(type, true);
        events->Fire(this, shell::PlayerDataChangedEventArgs::Create(data::PlayerDataType::ItemUnlocked, 0,
                                                                     static_cast<int32_t>(type)));
    }
    // Closes every toast at once (no close animation).
    void CloseToastsNow() {
        for (framework::UIForm* f : FormsOf("ToastTips")) ui->CloseUIForm(f->SerialId());
        Settle();
    }
    int CountCommands(const std::string& cmd) const {
        int n = 0;
        for (const auto& c : commands) n += c.cmd == cmd;
        return n;
    }

    int topbarId = -1;
    framework::EventHandler m_OnGameplay;
    std::vector<SentCommand> commands;
};

} // namespace hud_test
