/*
 * Brings the game's data in at start-up and hands over to the scene change. The work is a chain:
 * the app configuration sets the number of steps, the extension prefab follows, then the configs
 * and data tables load side by side, and the last table starts the language dictionary. Callbacks
 * and load events raise loadedProgress, while OnUpdate moves the bar towards it and hands over
 * once both have arrived. Before the hand-over the loaded tables are applied to the framework
 * components. A failed step shows the failure dialog and is not counted, so the phase stays where
 * it is.
 */
#include "game/procedures/PreloadProcedure.h"

#include <algorithm>
#include <map>

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/rows/EntityGroupTable.h"
#include "data/tables/rows/LanguagesTable.h"
#include "data/tables/rows/SoundGroupTable.h"
#include "data/tables/rows/UIGroupTable.h"
#include "engine/core/GameObject.h"
#include "engine/text/Format.h"
#include "framework/base/BaseComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/config/ConfigEvents.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/datatable/DataTableEvents.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationEvents.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/sound/SoundGroup.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"
#include "game/StartUpFailure.h"
#include "game/procedures/ChangeSceneProcedure.h"
#include "shell/ResourceExtension.h"
#include "shell/config/AppConfigs.h"
#include "shell/localization/LocalizationExtension.h"
#include "shell/params/UIParams.h"
#include "shell/services/Guide.h"
#include "shell/setting/SettingExtension.h"
#include "shell/sound/SoundGroup.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/UtilityBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace game {

using framework::EventHandler;
using startup::GFBuiltin;

namespace {
// Subscribing, checking and unsubscribing each build a handler here, so removal depends on two
// handlers bound to the same method and object comparing equal. Use this helper for all three.
template <auto Method> EventHandler Handler(PreloadProcedure* self) {
    return EventHandler::Bind<Method>(self);
}
} // namespace

PreloadProcedure::PreloadProcedure() = default;

// The flag is dereferenced without a check here, in OnEnter, in OnLeave and in OnDestroy, so
// m_Alive must point to a flag from construction onwards.
PreloadProcedure::~PreloadProcedure() {
    *m_Alive = false;
}

// Moves the shown value a fraction of the remaining way to loaded / total. With a step of 0.5, a
// value of 0.2 and 6 of 10 loaded, the result is 0.2 + (0.6 - 0.2) * 0.5 = 0.4. The clamp keeps a
// long frame from overshooting the target. The total must not be zero; OnUpdate checks that before
// calling.
float PreloadProcedure::Smooth(float smooth, int loaded, int total, float elapse) {
    const float step = std::clamp(kProgressSmoothSpeed * elapse, 0.f, 1.f);
    return smooth + (static_cast<float>(loaded) / static_cast<float>(total) - smooth) * step;
}

void PreloadProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    *m_Alive = false;
    // Each entry gets its own flag. Callbacks of an earlier entry watch the old one, which was set
    // to false just before, so they can't count towards the new load.
    m_Alive = std::make_shared<bool>(true);
    m_IsCurrent = true;
    StartUpFailure::NewStartUp();
    // Paired with Guide::Init at the end of InitFrameworkSettings, so a repeated start-up shuts
    // the guide down before it is initialised again.
    shell::Guide::Shutdown();
    // The handlers are in place before PreloadAndInitData starts the first request, so no load
    // result can arrive unheard.
    if (framework::EventComponent* events = GFBuiltin::Event()) {
        events->Subscribe(framework::LoadConfigSuccessEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadConfigSuccess>(this));
        events->Subscribe(framework::LoadConfigFailureEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadConfigFailure>(this));
        events->Subscribe(framework::LoadDataTableSuccessEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadDataTableSuccess>(this));
        events->Subscribe(framework::LoadDataTableFailureEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadDataTableFailure>(this));
        events->Subscribe(framework::LoadDictionarySuccessEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadDictionarySuccess>(this));
        events->Subscribe(framework::LoadDictionaryFailureEventArgs::EventId(),
                          Handler<&PreloadProcedure::OnLoadDictionaryFailure>(this));
        const EventHandler open = Handler<&PreloadProcedure::OnOpenUIFormSuccess>(this);
        // Still there from a form of an earlier entry that has not opened yet.
        if (!events->Check(framework::OpenUIFormSuccessEventArgs::EventId(), open))
            events->Subscribe(framework::OpenUIFormSuccessEventArgs::EventId(), open);
    }
    if (startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView()) view->ShowLoadingProgress(0);
    GFBuiltin::Log("进入热更新流程, 开始预加载游戏数据...");
    PreloadAndInitData();
}

void PreloadProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds,
                                float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    // The total stays 0 until the app configuration has arrived, which also keeps Smooth from
    // dividing by zero. The second test makes the hand-over happen once per entry.
    if (totalProgress <= 0 || preloadAllCompleted) return;
    smoothProgress = Smooth(smoothProgress, loadedProgress, totalProgress, elapseSeconds);
    if (startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView()) view->SetLoadingProgress(smoothProgress);
    // Both conditions are needed: the count says the data is there, the smoothed value says the
    // bar has visibly caught up. The smoothed value may only draw near 1, hence a threshold
    // instead of a test for equality.
    if (loadedProgress >= totalProgress && smoothProgress >= kHandOverProgress) {
        preloadAllCompleted = true;
        // Runs before the state change because the groups and media settings come from tables that
        // have just finished loading, and the next phase should find them applied.
        InitFrameworkSettings();
        GFBuiltin::Log("预加载完成, 进入游戏场景.");
        procedureOwner.SetData(ChangeSceneProcedure::P_SceneName, kNextScene);
        ChangeState<ChangeSceneProcedure>(procedureOwner);
    }
}

void PreloadProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    *m_Alive = false;
    m_IsCurrent = false;
    UnsubscribeLoads();
    // InitFrameworkSettings starts opening the preloaded form right before the hand-over, so the
    // form may still be pending at this point. Its handler then stays subscribed and
    // OnOpenUIFormSuccess removes it later. A negative id means nothing is pending, and at
    // shutdown the handler goes regardless.
    if (m_PreloadRedLotteryUIFormId < 0 || isShutdown) UnsubscribeOpen();
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

// Also drops the open handler that OnLeave may have kept: after this no event may call into the
// object.
void PreloadProcedure::OnDestroy(framework::ProcedureOwner& procedureOwner) {
    *m_Alive = false;
    UnsubscribeLoads();
    UnsubscribeOpen();
    ProcedureBase::OnDestroy(procedureOwner);
}

void PreloadProcedure::UnsubscribeLoads() {
    framework::EventComponent* events = GFBuiltin::Event();
    if (!events) return;
    events->Unsubscribe(framework::LoadConfigSuccessEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadConfigSuccess>(this));
    events->Unsubscribe(framework::LoadConfigFailureEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadConfigFailure>(this));
    events->Unsubscribe(framework::LoadDataTableSuccessEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadDataTableSuccess>(this));
    events->Unsubscribe(framework::LoadDataTableFailureEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadDataTableFailure>(this));
    events->Unsubscribe(framework::LoadDictionarySuccessEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadDictionarySuccess>(this));
    events->Unsubscribe(framework::LoadDictionaryFailureEventArgs::EventId(),
                        Handler<&PreloadProcedure::OnLoadDictionaryFailure>(this));
}

void PreloadProcedure::UnsubscribeOpen() {
    if (framework::EventComponent* events = GFBuiltin::Event())
        events->Unsubscribe(framework::OpenUIFormSuccessEventArgs::EventId(),
                            Handler<&PreloadProcedure::OnOpenUIFormSuccess>(this));
}

// ---- the load steps ----------------------------------------------------------------------

void PreloadProcedure::PreloadAndInitData() {
    totalProgress = 0;
    loadedProgress = 0;
    smoothProgress = 0;
    preloadAllCompleted = false;
    // Minus one means the tables have not been requested yet. It must differ from 0, the value at
    // which OnLoadDataTableSuccess starts the language.
    m_DataTablesCount = -1;
    // The callback may run after this phase has ended. The lock fails once the flag was replaced
    // or the object destroyed, and the value is false after a leave, which keeps the same flag;
    // both tests are therefore needed.
    std::weak_ptr<bool> alive = m_Alive;
    shell::AppConfigs::GetInstanceSync([this, alive](const shell::AppConfigs* configs, const std::string& error) {
        auto still = alive.lock();
        if (!still || !*still) return;
        if (!configs) {
            StartUpFailure::ShowLoadFailure(engine::text::Format("{0} ({1})", shell::AppConfigs::kAssetName, error));
            return;
        }
        // The two extra steps are the extension prefab and the language dictionary. With 12 tables
        // and 3 configs the total is 17: one for the extension, 15 for the files and one for the
        // dictionary. A new kind of load step must be added here and must raise loadedProgress
        // exactly once.
        totalProgress = static_cast<int>(configs->DataTables().size() + configs->Configs().size()) + 2;
        MakeExtension();
    });
}

void PreloadProcedure::MakeExtension() {
    const std::string path = startup::UtilityBuiltin::AssetsPath::GetPrefab(kExtensionAsset);
    framework::ResourceComponent* resources = GFBuiltin::Resource();
    if (!resources) {
        GFBuiltin::LogError(
            engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", path, "there is no resource component"));
        StartUpFailure::ShowLoadFailure(kExtensionAsset);
        return;
    }
    std::weak_ptr<bool> alive = m_Alive;
    shell::ResourceExtension::LoadAsset(
        *resources, path,
        [this, alive](const std::string& assetName, const framework::Asset& asset, float, const void*) {
            auto still = alive.lock();
            if (!still || !*still) return;
            // The extension is placed under the topmost ancestor of the base component's object.
            // Without a base component the root stays null and the load ends in the failure branch
            // below.
            engine::GameObject* root = nullptr;
            if (framework::BaseComponent* base = GFBuiltin::Base()) {
                root = base->GetGameObject();
                while (root->GetParent()) root = root->GetParent();
            }
            std::shared_ptr<framework::PrefabAsset> prefab = asset.As<framework::PrefabAsset>();
            // The copy's objects wake at once; GF publishes the components at the next start pass.
            engine::GameObject* extension = prefab && root ? prefab->Instantiate(root->GetTransform()) : nullptr;
            // Covers a missing root, an asset that is not a prefab and a failed instantiation; the
            // logged text tells only the missing root apart from the other two.
            if (!extension) {
                GFBuiltin::LogError(engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", assetName,
                                                         root ? "the template can't be made" : "no framework root"));
                StartUpFailure::ShowLoadFailure(kExtensionAsset);
                return;
            }
            GFBuiltin::Log("GF框架扩展成功!");
            ++loadedProgress;
            // The configs and tables wait for the extension to exist, so this call belongs in the
            // success path and not beside the prefab request.
            LoadConfigsAndTables();
        },
        [](const std::string& assetName, framework::LoadResourceStatus, const std::string& errorMessage, const void*) {
            GFBuiltin::LogError(engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", assetName, errorMessage));
            StartUpFailure::ShowLoadFailure(kExtensionAsset);
        });
}

void PreloadProcedure::LoadConfigsAndTables() {
    const shell::AppConfigs* configs = shell::AppConfigs::Cached();
    framework::ConfigComponent* config = GFBuiltin::Config();
    framework::DataTableComponent* tables = GFBuiltin::DataTable();
    if (!configs || !config || !tables) {
        framework::Log::Error("The preload has no configuration, configuration component or data-table component.");
        StartUpFailure::ShowLoadFailure(shell::AppConfigs::kAssetName);
        return;
    }
    // Set before the first table is requested, since each success event counts it down.
    m_DataTablesCount = static_cast<int>(configs->DataTables().size());
    const bool useBytes = configs->LoadFromBytes();
    // Passing this as user data marks the request as ours; the load handlers compare it and ignore
    // results of loads started elsewhere.
    for (const std::string& name : configs->Configs()) data::ConfigExtension::LoadConfig(*config, name, useBytes, this);
    for (const std::string& name : configs->DataTables())
        data::DataTableExtension::LoadDataTable(*tables, name, useBytes, this);
}

// Picks the language and its dictionary asset from the table. A saved language wins over the
// system's, and one without a row gives way to the row with the lowest id. For example, with
// nothing saved and an English system, the row keyed "English" is taken; if there is none and the
// lowest id is keyed "Japanese", the game runs in Japanese. The row in the result is null when the
// table is missing or empty.
PreloadProcedure::LanguageChoice
PreloadProcedure::ChooseLanguage(const framework::DataTable<data::LanguagesTable>* table, framework::Language saved,
                                 framework::Language system) {
    using framework::Language;
    LanguageChoice choice;
    const Language language = saved == Language::Unspecified ? system : saved;
    // Rows are matched by the enum member's name, so a LanguageKey must be spelled exactly like
    // it, including case. The first matching row wins.
    const std::string name(framework::EnumMemberName(language));
    const data::LanguagesTable* row = nullptr;
    if (table)
        for (const data::LanguagesTable& r : table->Rows())
            if (r.LanguageKey() == name) {
                row = &r;
                break;
            }
    if (row) {
        choice.language = language;
        choice.row = row;
        choice.assetName = row->AssetName();
        return choice;
    }
    row = table ? table->GetMinIdDataRow() : nullptr;
    // Keeps its value when there is no row at all. Otherwise the parse below writes the row's
    // language into it.
    Language fallback = Language::ChineseSimplified;
    if (!row) {
        framework::Log::Error("LanguagesTable is empty or missing; the game falls back to {0}.", fallback);
    } else if (!framework::TryParseLanguage(row->LanguageKey(), fallback) || fallback == Language::Unspecified) {
        framework::Log::Error("LanguagesTable row {0} names no language ('{1}'); the game falls back to {2}.",
                              row->Id(), row->LanguageKey(), Language::ChineseSimplified);
        // Set again because the parse may have changed it, for instance to Unspecified when the
        // row names that.
        fallback = Language::ChineseSimplified;
    }
    choice.language = fallback;
    choice.row = row;
    // An absent row or an empty asset name falls back to the language's member name, so the
    // dictionary request always gets a name derived from the chosen language.
    choice.assetName =
        row && !row->AssetName().empty() ? row->AssetName() : std::string(framework::EnumMemberName(fallback));
    return choice;
}

// Called when the last data table has loaded, because the choice needs LanguagesTable. The
// dictionary it requests is the second of the two extra steps in totalProgress.
void PreloadProcedure::LoadLanguage() {
    framework::SettingComponent* setting = GFBuiltin::Setting();
    framework::LocalizationComponent* localization = GFBuiltin::Localization();
    if (!setting || !localization) {
        framework::Log::Error("The preload has no settings or localization component for the language.");
        StartUpFailure::ShowLoadFailure("Language");
        return;
    }
    const framework::Language system = localization->GetSystemLanguage();
    framework::DataTableComponent* tables = GFBuiltin::DataTable();
    const LanguageChoice choice = ChooseLanguage(tables ? tables->GetDataTable<data::LanguagesTable>() : nullptr,
                                                 shell::SettingExtension::GetLanguage(*setting), system);
    // The choice goes back into the settings, so a saved language the table doesn't offer is
    // replaced by the one really loaded.
    shell::SettingExtension::SetLanguage(*setting, choice.language, false);
    GFBuiltin::Log(engine::text::Format("初始化游戏设置. 游戏语言:{0},系统语言:{1}", choice.language, system));
    shell::LocalizationExtension::LoadLanguage(*localization, choice.assetName, this);
}

// ---- load events -------------------------------------------------------------------------

void PreloadProcedure::OnLoadConfigSuccess(const void*, const framework::GameEventArgs& e) {
    // The cast relies on the subscription: this handler is bound to the id of this event type
    // alone. The other load handlers follow the same pattern.
    const auto& args = static_cast<const framework::LoadConfigSuccessEventArgs&>(e);
    if (args.UserData != this) return;
    ++loadedProgress;
    framework::Log::Info("Load Config Success:{0}", args.ConfigAssetName);
}

void PreloadProcedure::OnLoadConfigFailure(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadConfigFailureEventArgs&>(e);
    if (args.UserData != this) return;
    GFBuiltin::LogError("Load Config Failed:" + args.ErrorMessage);
    // No counter moves on failure. loadedProgress then stays below totalProgress, which keeps
    // OnUpdate from handing over with data missing.
    StartUpFailure::ShowLoadFailure(args.ConfigAssetName);
}

void PreloadProcedure::OnLoadDataTableSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadDataTableSuccessEventArgs&>(e);
    if (args.UserData != this) return;
    ++loadedProgress;
    --m_DataTablesCount;
    framework::Log::Info("Load DataTable Success:{0}", args.DataTableAssetName);
    // Tables may finish in any order; only the number left matters. With three tables it runs 3,
    // 2, 1, 0 and the language starts at the third success, even if configs are still loading.
    if (m_DataTablesCount == 0) LoadLanguage();
}

void PreloadProcedure::OnLoadDataTableFailure(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadDataTableFailureEventArgs&>(e);
    if (args.UserData != this) return;
    GFBuiltin::LogError("Load DataTable Failed:" + args.ErrorMessage);
    // The failed table also stays in m_DataTablesCount, so the countdown doesn't reach 0 and the
    // language is not requested.
    StartUpFailure::ShowLoadFailure(args.DataTableAssetName);
}

void PreloadProcedure::OnLoadDictionarySuccess(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadDictionarySuccessEventArgs&>(e);
    if (args.UserData != this) return;
    // This need not be the last step to finish, since a config can still be on its way. Completion
    // is therefore judged in OnUpdate by the count, not here.
    ++loadedProgress;
    framework::Log::Info("Load Language Success:{0}", args.DictionaryAssetName);
}

void PreloadProcedure::OnLoadDictionaryFailure(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::LoadDictionaryFailureEventArgs&>(e);
    if (args.UserData != this) return;
    GFBuiltin::LogError("Load Dictionary Failed:" + args.ErrorMessage);
    StartUpFailure::ShowLoadFailure(args.DictionaryAssetName);
}

// ---- settings ----------------------------------------------------------------------------

void PreloadProcedure::InitFrameworkSettings() {
    framework::DataTableComponent* tables = GFBuiltin::DataTable();
    if (!tables) return;

    if (framework::EntityComponent* entity = GFBuiltin::Entity()) {
        if (const auto* table = tables->GetDataTable<data::EntityGroupTable>())
            for (const data::EntityGroupTable& row : table->Rows()) {
                if (entity->HasEntityGroup(row.Name()))
                    entity->SetEntityGroupInstanceSettings(row.Name(), row.ReleaseInterval(), row.Capacity(),
                                                           row.ExpireTime(), row.Priority());
                else
                    entity->AddEntityGroup(row.Name(), row.ReleaseInterval(), row.Capacity(), row.ExpireTime(),
                                           row.Priority());
            }
    }

    // Holds pointers to the table's rows, used only within this call. It stays empty without a
    // sound component or table, and the settings below then use their defaults.
    std::map<std::string, const data::SoundGroupTable*, std::less<>> soundRows;
    if (framework::SoundComponent* sound = GFBuiltin::Sound()) {
        if (const auto* table = tables->GetDataTable<data::SoundGroupTable>())
            for (const data::SoundGroupTable& row : table->Rows()) {
                // With a repeated name, the first row is the one kept for the defaults below.
                soundRows.try_emplace(row.Name(), &row);
                if (framework::SoundGroup* group = sound->GetSoundGroup(row.Name())) {
                    group->SetAvoidBeingReplacedBySamePriority(row.AvoidBeingReplacedBySamePriority());
                    group->SetMute(row.Mute());
                    group->SetVolume(row.Volume());
                } else {
                    // The agent count is given only when a group is created; an existing group
                    // keeps the number it has.
                    sound->AddSoundGroup(row.Name(), row.AvoidBeingReplacedBySamePriority(), row.Mute(), row.Volume(),
                                         row.SoundAgentCount());
                }
            }
    }

    if (framework::UIComponent* ui = GFBuiltin::UI()) {
        if (const auto* table = tables->GetDataTable<data::UIGroupTable>())
            for (const data::UIGroupTable& row : table->Rows()) {
                if (framework::UIGroup* group = ui->GetUIGroup(row.Name()))
                    group->SetDepth(row.Depth());
                else
                    ui->AddUIGroup(row.Name(), row.Depth());
            }
    }

    if (framework::SettingComponent* setting = GFBuiltin::Setting()) {
        using shell::SettingExtension;
        using shell::SoundGroup;
        auto rowOf = [&soundRows](SoundGroup group) -> const data::SoundGroupTable* {
            auto it = soundRows.find(shell::EnumMemberName(group));
            if (it != soundRows.end()) return it->second;
            framework::Log::Error("SoundGroupTable has no row '{0}'; it plays unmuted at volume 1.",
                                  shell::EnumMemberName(group));
            return nullptr;
        };
        // The order matters: all four groups have a mute setting, but the volume loop below takes
        // only the first two, Music and Sound.
        const SoundGroup muted[] = {SoundGroup::Music, SoundGroup::Sound, SoundGroup::Vibrate, SoundGroup::Joystick};
        const data::SoundGroupTable* rows[4] = {};
        for (int i = 0; i < 4; ++i) {
            rows[i] = rowOf(muted[i]);
            const bool mute = rows[i] ? rows[i]->Mute() : false;
            // Reads the setting with the table's value as the default and writes the result back.
            // If the row says unmuted and the player has saved muted, it stays muted; with nothing
            // saved, the table's value becomes the setting.
            SettingExtension::SetMediaMute(*setting, muted[i],
                                           SettingExtension::GetMediaMute(*setting, muted[i], mute));
        }
        for (int i = 0; i < 2; ++i) {
            // Reuses the rows found by the loop above, so a missing row is logged once per group.
            // Its default volume is 1.
            const float volume = rows[i] ? rows[i]->Volume() : 1.f;
            SettingExtension::SetMediaVolume(*setting, muted[i],
                                             SettingExtension::GetMediaVolume(*setting, muted[i], volume));
        }
    }

    shell::Guide::Init();
    PreloadRedLotteryUIForm();
}

// Opens the form once ahead of its real use, flagged "IsPreload"; OnOpenUIFormSuccess closes it as
// soon as it is open. The serial id links the two and has to stay in the member until then.
void PreloadProcedure::PreloadRedLotteryUIForm() {
    shell::UIParams* params = shell::UIParams::Create();
    params->Set("IsPreload", true);
    m_PreloadRedLotteryUIFormId =
        shell::UIExtension::OpenUIForm(GFBuiltin::UI(), shell::UIViews::RedLotteryUIForm, params);
    GFBuiltin::Log("开始预加载RedLotteryUIForm...");
}

void PreloadProcedure::OnOpenUIFormSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& args = static_cast<const framework::OpenUIFormSuccessEventArgs&>(e);
    // The event arrives for other forms too. A negative id means no preload is pending, so nothing
    // may be closed.
    if (m_PreloadRedLotteryUIFormId < 0 || args.SerialId != m_PreloadRedLotteryUIFormId) return;
    GFBuiltin::Log("RedLotteryUIForm预加载成功，立即关闭以完成预加载");
    if (framework::UIComponent* ui = GFBuiltin::UI(); ui && ui->HasUIForm(args.SerialId))
        ui->CloseUIForm(args.SerialId);
    // Cleared so that a later OnLeave sees nothing pending and unsubscribes by itself. If the
    // phase has already been left, OnLeave kept the handler for this event, and it is removed
    // here.
    m_PreloadRedLotteryUIFormId = -1;
    if (!m_IsCurrent) UnsubscribeOpen();
}

} // namespace game
