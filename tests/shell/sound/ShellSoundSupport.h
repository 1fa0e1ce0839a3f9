#pragma once
// A framework root for the sound and settings helpers: events, data tables, settings,
// localization and sounds with the host, so the helpers reach them through GFBuiltin. The
// settings store lives in memory; sound files go into a temporary asset folder.
#include <filesystem>
#include <memory>
#include <string>

#include "data/tables/rows/SoundGroupTable.h"
#include "data/tables/rows/SoundTable.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundAgentHelpers.h"
#include "framework/sound/SoundComponent.h"
#include "shell/sound/SoundExtension.h"
#include "startup/helpers/HelperRegistry.h"
#include "startup/host/GFBuiltin.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"
#include "support/WavBytes.h"

namespace shell_sound_test {

class ShellSoundTest : public testing_support::EngineTest {
protected:
    explicit ShellSoundTest(std::shared_ptr<engine::IAudioOutput> out = std::make_shared<engine::VirtualAudioOutput>())
        : output(std::move(out)) {
        engine::AudioDevice::SetOutput(output);
        framework::SoundAgentHelpers::SetAddFunction(&startup::HelperRegistry::AddSoundAgentHelper);
        engine::PlayerPrefs::SetStore(std::make_unique<engine::PreferenceStore>(
            (std::filesystem::path(assets.Dir()) / "never-saved.json").string()));
        shell::SoundExtension::ClearCache();
        shell::SoundExtension::SetAssetExists(nullptr);
        shell::SoundExtension::SetVibrator(nullptr);
    }
    ~ShellSoundTest() override {
        if (root) engine::GameObject::DestroyImmediate(root);
        shell::SoundExtension::ClearCache();
        shell::SoundExtension::SetAssetExists(nullptr);
        shell::SoundExtension::SetVibrator(nullptr);
        engine::PlayerPrefs::SetStore(nullptr);
        framework::SoundAgentHelpers::SetAddFunction(nullptr);
        engine::AudioDevice::SetOutput(nullptr);
    }

    // The framework components, then the host, which fills the access points as it starts.
    void BuildRoot() {
        log.ExpectError("UI适配失败"); // no canvas here: the host can't fit one
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        localization = framework_test::AddOnChild<framework::LocalizationComponent>(root, "Localization");
        setting = framework_test::AddOnChild<framework::SettingComponent>(root, "Setting");
        sound = framework_test::AddOnChild<framework::SoundComponent>(root, "Sound");
        sound->SetSoundAgentHelperTypeName("CustomSoundAgentHelper"); // as the launch scene names it
        framework_test::AddOnChild<startup::GFBuiltin>(root, "Builtin");
        Step();
        ASSERT_EQ(startup::GFBuiltin::Sound(), sound);
    }
    void DestroyRoot() {
        engine::GameObject::DestroyImmediate(root);
        root = nullptr;
    }

    // Rows of the text form: cell 0 empty, then Id, a comment and the columns.
    template <class Row> void AddRows(const std::string& rows) {
        auto* table = tables->GetDataTable<Row>();
        if (!table) table = tables->CreateDataTable<Row>();
        framework::DataReadProblem problem;
        ASSERT_TRUE(table->ParseData(rows, nullptr, problem)) << problem.Message;
    }
    static std::string SoundRow(int id, int group, const std::string& path) {
        return "\t" + std::to_string(id) + "\t\tname" + std::to_string(id) + "\t" + std::to_string(group) + "\t" +
               path + "\n";
    }
    // The four groups, and a sound row for every id but `except`; sound 16 in group bgmGroup.
    void AddTables(int except = 0, int bgmGroup = 1) {
        AddRows<data::SoundGroupTable>("\t1\t\tMusic\t1\tfalse\tfalse\t0.6\n\t2\t\tSound\t4\tfalse\tfalse\t1\n"
                                       "\t3\t\tVibrate\t1\tfalse\tfalse\t1\n\t4\t\tJoystick\t1\tfalse\tfalse\t1\n");
        std::string rows;
        for (int id = 1; id <= 32; ++id)
            if (id != except)
                rows += SoundRow(id, id == 16 ? bgmGroup : (id == 1 || id == 17 ? 1 : 2),
                                 "s" + std::to_string(id) + ".wav");
        AddRows<data::SoundTable>(rows);
    }
    void AddGroups() {
        for (auto* row : tables->GetDataTable<data::SoundGroupTable>()->GetAllDataRows())
            sound->AddSoundGroup(row->Name(), row->AvoidBeingReplacedBySamePriority(), row->Mute(), row->Volume(),
                                 row->SoundAgentCount());
    }
    void AddSoundFile(const std::string& name, double seconds = 1.0) {
        assets.Write("Audio/" + name, testing_support::WavText(seconds));
    }

    std::shared_ptr<engine::IAudioOutput> output;
    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    framework::DataTableComponent* tables = nullptr;
    framework::LocalizationComponent* localization = nullptr;
    framework::SettingComponent* setting = nullptr;
    framework::SoundComponent* sound = nullptr;
};

} // namespace shell_sound_test
