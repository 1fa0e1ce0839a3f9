#pragma once
// The first procedure of the game. Behind the boot loading bar it makes the game's extension
// object, loads every configuration and data table of the application configuration, then the
// language, sets up the entity, sound and UI groups, starts the guide, preloads the red card form
// and hands over to the scene change with "SceneName" = "Game".
//
// [Enter] shuts the guide down (a restart starts from a clean guide), subscribes its handlers,
// shows the bar at 0 and starts the steps:
//   1. totalProgress = tables + configurations + 2 (the extension object and the language);
//   2. the template "Core/GFExtension" is loaded and copied under the framework root at the
//      origin ("GF框架扩展成功!", one step); its GF publishes the game's components at the next
//      start pass;
//   3. every configuration, then every data table, in list order, requested in that one step
//      with this procedure as user data;
//   4. after the last table (the languages table is needed): the language step below.
// Load events are heard only when their user data is this procedure: a success is one step
// ("Load Config Success:{0}", "Load DataTable Success:{0}", "Load Language Success:{0}"); a
// failure logs "Load Config Failed:" / "Load DataTable Failed:" / "Load Dictionary Failed:" +
// the message and shows the boot view's tips dialog with a retry (StartUpFailure.h), so the
// player is never left on a bar that can't move.
//
// [Language] the saved language; Unspecified gives the system's. The languages-table row whose
// LanguageKey is its member name, else the row with the smallest id and its language. The
// language is set without flushing the store (log "初始化游戏设置. 游戏语言:{0},系统语言:{1}") and
// the row's AssetName is loaded. An empty or missing languages table, or a smallest row naming
// no language, logs an error and falls back to ChineseSimplified, the game's own language.
//
// [Update] (game seconds): nothing while totalProgress <= 0 or once completed. The bar moves by
// Smooth() below; the frame in which everything is loaded and the bar shows at least 0.99
// applies the settings, logs "预加载完成, 进入游戏场景.", sets "SceneName" and changes to the
// scene change, in that order. Never before every step has loaded, whatever the bar shows.
//
// [Settings], in order: entity groups (a group of the row's name is retuned, else added); sound
// groups (the first row of a name is remembered; a group is retuned, else added); UI groups
// (depth set, else added); the saved mute of Music, Sound, Vibrate and Joystick with the row's
// Mute as default, written back to the store; the saved volume of Music and Sound likewise. A
// sound group without a row logs an error and uses mute off and volume 1. Then the guide's Init,
// then view 16 opens with "IsPreload" = true ("开始预加载RedLotteryUIForm..."); its opening is
// not allowed to spend or change anything saved (no charm, no guarantee, no shovel).
//
// [Preloaded form] its open success (by serial id) logs
// "RedLotteryUIForm预加载成功，立即关闭以完成预加载" and closes it once through the framework, also
// when that arrives after the preload has been left: the open handler stays subscribed until
// then and unsubscribes itself. [Leave] unsubscribes the load handlers (and the open handler
// unless a form is pending).
#include <memory>
#include <optional>
#include <string>

#include "framework/localization/Language.h"
#include "framework/procedure/ProcedureBase.h"

namespace framework {
class GameEventArgs;
template <class T> class DataTable;
} // namespace framework

namespace data {
class LanguagesTable;
}

namespace game {

class PreloadProcedure final : public framework::ProcedureBase {
public:
    static constexpr const char* kExtensionAsset = "Core/GFExtension";
    static constexpr const char* kNextScene = "Game";
    static constexpr float kProgressSmoothSpeed = 10.f;
    static constexpr float kHandOverProgress = 0.99f;

    PreloadProcedure();
    ~PreloadProcedure() override;

    int TotalProgress() const { return totalProgress; }
    int LoadedProgress() const { return loadedProgress; }
    float SmoothProgress() const { return smoothProgress; }
    bool PreloadAllCompleted() const { return preloadAllCompleted; }
    int DataTablesCount() const { return m_DataTablesCount; }
    int PreloadRedLotteryUIFormId() const { return m_PreloadRedLotteryUIFormId; }

    // The bar after one frame: smooth + (loaded / total - smooth) * clamp(speed * elapse, 0, 1),
    // in single precision.
    static float Smooth(float smooth, int loaded, int total, float elapse);

    // The language to use and the file to load: the saved language (the system's when none is
    // saved) when the table has a row for it, else the smallest row's, else ChineseSimplified.
    struct LanguageChoice {
        framework::Language language = framework::Language::ChineseSimplified;
        const data::LanguagesTable* row = nullptr;
        std::string assetName;
    };
    static LanguageChoice ChooseLanguage(const framework::DataTable<data::LanguagesTable>* table,
                                         framework::Language saved, framework::Language system);

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;
    void OnDestroy(framework::ProcedureOwner& procedureOwner) override;

private:
    void PreloadAndInitData();
    void MakeExtension();
    void LoadConfigsAndTables();
    void LoadLanguage();
    void InitFrameworkSettings();
    void PreloadRedLotteryUIForm();
    void UnsubscribeLoads();
    void UnsubscribeOpen();

    void OnLoadConfigSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnLoadConfigFailure(const void* sender, const framework::GameEventArgs& e);
    void OnLoadDataTableSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnLoadDataTableFailure(const void* sender, const framework::GameEventArgs& e);
    void OnLoadDictionarySuccess(const void* sender, const framework::GameEventArgs& e);
    void OnLoadDictionaryFailure(const void* sender, const framework::GameEventArgs& e);
    void OnOpenUIFormSuccess(const void* sender, const framework::GameEventArgs& e);

    int totalProgress = 0;
    int loadedProgress = 0;
    float smoothProgress = 0;
    bool preloadAllCompleted = false;
    float progressSmoothSpeed = kProgressSmoothSpeed;
    int m_DataTablesCount = -1;
    int m_PreloadRedLotteryUIFormId = -1;
    // Set between enter and leave; the open handler then decides whether to unsubscribe itself.
    bool m_IsCurrent = false;
    // Cleared when the procedure is left or destroyed, so a late completion finds it gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(false);
};

} // namespace game
