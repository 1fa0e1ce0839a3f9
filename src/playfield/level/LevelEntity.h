#pragma once
// The level: the table scene of the game and everything that lies on it. The menu shows it in
// entity group Level (logic "LevelEntity") from the LevelTable row's prefab, which has the
// children "PlayerSpawnPoint" (the worker cat's place, and where new items land when no free
// point is found) and "Table" (a polygon collider: the surface items land on; a sprite
// renderer: the colourful table, faded in when the green lottery unlocks). The level reads no
// key of its show bag. To find the shown level from elsewhere: LevelEntity::Find().
//
// [SECTION] Show, in order: the entity base's; no focused plate; the cleaned-plate count from
//   the game-progress model; the saved table items restored once a show (see Restore);
//   the four handlers subscribed; the table's alpha 1 when the green lottery is unlocked, else 0.
//   Hide: the fade killed; the handlers unsubscribed; the focus, the restore flag and the worker
//   cat's id forgotten, so that a pooled level shown again restores the table from the records
//   (the menu hides every item before it shows the level); auto mode off and its timer reset;
//   the entity base's.
//
// [SECTION] Restore: the table-items model checks its list, then every record is shown where it
//   was saved, without a jump: cards (types 2-4) "Lottery" turned as saved; plates (1) "Plate",
//   scale 0.2, the saved turn as "PresetRotation"; eggs (6) the saved asset ("Eggs/RedEggs" when
//   none), scale 0.3, jumping in place; auction items (5) are left alone, record kept. Then the
//   worker cat, when unlocked and not yet shown.
//
// [SECTION] Spawning. Each spawn records the item first and then shows it, so an item still
//   loading is already saved. New items start at kItemStartPosition and jump to their target:
//   plate   the origin while no plate is recorded, else a random free point; the plate unlock
//           level rises by at most one PlateData step a spawn; the difficulty is drawn from the
//           level's weights; order = cleaned plates x 10
//   card    a random free point, turned by z in [-45, 45]; type text "GreenLottery" (2),
//           "YellowLottery" (3), "RedLottery" (4), any other text type 2 with the text kept;
//           order = spawned cards x 10, then the card count + 1
//   egg     summoned from the egg pool (refused, with an error, when it is empty); then
//           "PaintedEggsCountChanged" fired, recorded and shown; order = spawned cards x 10
//   cat     at the spawn point, order 1000, WorkerCatSpawned fired
//   Random free point: up to ten uniform points in the table collider's bounds, the first
//   inside the polygon (at the spawn point's z); else the spawn point.
//
// [SECTION] Events (from show to hide): gameplay Custom commands "SpawnPlate", "SpawnLottery"
//   ("LotteryType", green when absent), "SpawnPaintedEggs", "ClearPaintedEggsEntities" (hides the
//   eggs, records kept), "FeedWorkerCat" ("UseAd"); PlateCleaned (focus cleared, cleaned count
//   + 1 and saved); ItemUnlocked GreenLottery (the table fades in over 5 s) and WorkIngCat (the
//   cat, once); form opened and closed: a washing form (ScrapePlateUIForm's asset) opened with
//   the focused plate's "PlateId" is remembered, and when it closes with that plate still on the
//   table (not cleaned), the focus is cleared and the plate can be picked again; the same when
//   the washing form fails to open at all while a plate is focused and none is open.
//
// [SECTION] Per frame, in order: the framework's step; a pick when no plate is focused and the
//   primary pointer went down; the developer keys (when built in); the auto step every
//   m_AutoCheckInterval s of real time while auto mode is on; the lucky charms counted down on
//   real time.
//   Pick: nothing over the UI; else the pointer's world point (the world camera's screen-to-
//   world at the camera's distance), every collider there in query order, and of their
//   InteractiveEntity items the highest SortingOrder, the first found on a tie. A plate becomes
//   the focused plate; the item's OnInteract runs.
//
// [SECTION] Developer keys, with CATGAME_DEVELOPER_KEYS (the CMake option of that name, on by
//   default): see DeveloperKeys.h; key C also puts both counters to 0 and lets the next show
//   restore again.
//
// Main thread only. Entities are reached by id each time, never kept across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "playfield/entity/EntityBase.h"

#ifndef CATGAME_DEVELOPER_KEYS
#define CATGAME_DEVELOPER_KEYS 1
#endif

namespace engine {
class Collider2D;
class PolygonCollider2D;
class SpriteRenderer;
class Transform;
} // namespace engine
namespace framework {
class GameEventArgs;
}
namespace kit {
class Tween;
}

namespace playfield {

class InteractiveEntity;
class PlateEntity;

class LevelEntity : public EntityBase {
public:
    static constexpr const char* kLogicName = "LevelEntity";
    static constexpr const char* P_LevelData = "LevelData";
    static constexpr bool kDeveloperKeysBuiltIn = CATGAME_DEVELOPER_KEYS != 0;

    static constexpr engine::Vector3 kItemStartPosition{-5.5f, 1.8f, 0.f};
    static constexpr float kPlateScale = 0.2f;
    static constexpr float kLotteryScale = 1.f;
    static constexpr float kEggScale = 0.3f;
    static constexpr int32_t kWorkerCatSortingOrder = 1000;
    static constexpr int kPlacementTries = 10;
    static constexpr float kLotteryMaxTurn = 45.f;
    static constexpr float kTableFadeSeconds = 5.f;
    static constexpr const char* kDefaultEggAsset = "Eggs/RedEggs";
    static constexpr const char* kEggAssets[] = {"Eggs/RedEggs", "Eggs/BlueEggs", "Eggs/GoldEggs", "Eggs/PurpleEggs",
                                                 "Eggs/GreenEggs"};

    LevelEntity() = default;
    // A clone carries the settings only, never the state of a shown level.
    LevelEntity(const LevelEntity& other);

    // The shown level: the first valid entity of group Level whose logic is a LevelEntity;
    // nullptr when there is none. Valid for this frame only.
    static LevelEntity* Find();

    // [SECTION] Spawning (what the commands do)
    void SpawnPlate();
    void SpawnLottery(std::string_view lotteryType);
    // False, with the error "无法消耗金蛋！金蛋池可能已空", when the egg pool gives none.
    bool SpawnPaintedEggs();
    void ClearPaintedEggsEntities();
    void FeedWorkerCat(bool useAd);
    // Shows the cat when this level has none; its entity id (0 without an entity component).
    int SpawnWorkerCat();
    // A random free point on the table, or the spawn point.
    engine::Vector3 GetRandomPositionOnTable() const;

    // [SECTION] Picking
    // The touch pick at the pointer's screen position; true when an item was picked.
    bool SelectTopEntity();
    // Of the items on these colliders, the one with the highest SortingOrder, the first found on
    // a tie; nullptr when none carries an item.
    static InteractiveEntity* TopmostOf(const std::vector<engine::Collider2D*>& colliders);

    // [SECTION] Auto mode: the switch and its real-time timer (on restarts the timer). The
    // table's auto play fills TryAutoProcessNextEntity and, with it, hands a scratch form that is
    // open when the mode switches to and from it; until then the step does nothing.
    void SetAutoMode(bool enabled);
    bool IsAutoMode() const { return m_IsAutoMode; }

    // [SECTION] State
    // The plate picked last and not yet cleaned; nullptr when none (or it has gone).
    PlateEntity* CurrentFocusedPlate() const;
    int32_t TotalCleanedPlates() const { return m_TotalCleanedPlates; }
    int32_t TotalSpawnedLotteries() const { return m_TotalSpawnedLotteries; }
    bool SceneItemsLoaded() const { return m_SceneItemsLoaded; }
    // 0 when this level has shown no worker cat.
    int WorkerCatEntityId() const { return m_WorkerCatEntityId; }
    engine::Transform* PlayerSpawnPoint() const;
    engine::PolygonCollider2D* TableCollider() const;
    engine::SpriteRenderer* TableRenderer() const;
    bool IsTableFading() const;

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

protected:
    // One auto-mode step, every m_AutoCheckInterval s of real time while auto mode is on. Empty
    // here: the table's auto play fills it.
    virtual void TryAutoProcessNextEntity() {}

private:
    void RestoreSceneItems();
    void SubscribeEvents();
    void UnsubscribeEvents();
    void OnGameplayEvent(const void* sender, const framework::GameEventArgs& e);
    void OnPlayerDataChanged(const void* sender, const framework::GameEventArgs& e);
    void OnOpenUIFormSuccess(const void* sender, const framework::GameEventArgs& e);
    void OnCloseUIFormComplete(const void* sender, const framework::GameEventArgs& e);
    void OnOpenUIFormFailure(const void* sender, const framework::GameEventArgs& e);
    // The focused plate's washing form won't be washed in: the table takes touches again and the
    // plate can be picked again.
    void ReleaseFocusedPlate();
    void OnPlateCleaned();
    void StartTableFadeIn();
    void KillTableFade();
    void HandleDeveloperKeys();

    // The fields of the table scene.
    engine::Ref<engine::Transform> playerSpawnPoint;
    engine::Ref<engine::PolygonCollider2D> tableCollider;
    engine::Ref<engine::SpriteRenderer> m_TableRenderer;
    std::shared_ptr<kit::Tween> m_TableFadeTweener;
    int32_t m_TotalCleanedPlates = 0;
    int32_t m_TotalSpawnedLotteries = 0;
    // By entity id: the plate may hide (cleaned) at any time.
    int m_CurrentFocusedPlate = 0;
    bool m_SceneItemsLoaded = false;
    int m_WorkerCatEntityId = 0;

    // Auto mode.
    bool m_IsAutoMode = false;
    float m_AutoCheckInterval = 0.5f;
    float m_AutoCheckTimer = 0.f;

    // The washing form opened for the focused plate (serial id, 0 = none).
    int m_FocusedPlateFormId = 0;

    bool m_Subscribed = false;
};

} // namespace playfield
