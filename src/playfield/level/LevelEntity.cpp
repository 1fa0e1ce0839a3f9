/*
 * Runs the table while it is shown: it rebuilds the saved items, spawns new ones on command,
 * passes a press to the topmost item and keeps track of the one plate being washed. Spawning goes
 * record first, then entity, and the item id in the show bag ties the two together. Commands,
 * unlocks and form results arrive as events, which are subscribed only between OnShow and OnHide.
 * The focused plate and its form are held as ids, with 0 for none, and picking, the form handlers
 * and the cleaning all read or clear them. OnInit must find the table before the other methods can
 * use it.
 */
#include "playfield/level/LevelEntity.h"

#include <cmath>
#include <optional>

#include "data/models/GameProgressDataModel.h"
#include "data/models/GameRandom.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/tables/rows/PaintedEggsDataTable.h"
#include "data/tables/rows/PlateData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Input.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/core/FrameworkLog.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIForm.h"
#include "kit/tween/Tweens.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "playfield/level/DeveloperKeys.h"
#include "shell/Const.h"
#include "shell/entity/EntityExtension.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "shell/ui/UtilityEx.h"
#include "shell/view/WorldCamera.h"

namespace playfield {

using engine::Vector3;
using framework::Log;
using shell::EntityExtension;
using shell::EntityParams;

namespace {

constexpr const char* kPlateAsset = "Plate";
constexpr const char* kLotteryAsset = "Lottery";
constexpr const char* kWorkerCatAsset = "WorkerCat";
// Key under which the washing form's parameters carry the entity id of its plate;
// OnOpenUIFormSuccess compares it with the focus.
constexpr const char* kPlateIdKey = "PlateId";

// Position is where the entity first appears: the saved place on a restore, kItemStartPosition for
// a new item, which then gets its resting place as P_JumpTargetPos. The scale is the same on all
// three axes.
EntityParams* ItemBag(Vector3 position, Vector3 rotation, float scale, int32_t sortingOrder) {
    EntityParams* bag = EntityParams::Create(position, rotation, Vector3{scale, scale, scale});
    bag->Set<int32_t>(InteractiveEntity::P_SortingOrder, sortingOrder);
    return bag;
}

// What an egg drew from the pool, as its show bag carries it.
void SetEggDraw(EntityParams* bag, int32_t dataId, int32_t poolIndex, int64_t cycleId, int32_t coinAmount,
                int32_t giftId, int32_t itemId) {
    // Restoring and spawning both fill the bag here, so an egg carries the same six keys whichever
    // way it reaches the table.
    bag->Set<int32_t>(PaintedEggsEntity::P_EggDataId, dataId);
    bag->Set<int32_t>(PaintedEggsEntity::P_EggPoolIndex, poolIndex);
    bag->Set<int64_t>(PaintedEggsEntity::P_EggCycleId, cycleId);
    bag->Set<int32_t>(PaintedEggsEntity::P_EggRandomCoinAmount, coinAmount);
    bag->Set<int32_t>(PaintedEggsEntity::P_EggMysteryGiftId, giftId);
    bag->Set<int32_t>(PaintedEggsEntity::P_ItemId, itemId);
}

// Any text other than the two tested, an empty one included, counts as green. Callers store the
// original text beside the type, so it is not lost.
data::SceneItemType LotteryItemTypeOf(std::string_view lotteryType) {
    if (lotteryType == "YellowLottery") return data::SceneItemType::YellowLottery;
    if (lotteryType == "RedLottery") return data::SceneItemType::RedLottery;
    return data::SceneItemType::GreenLottery;
}

// The plate difficulty a PlateData row's weights give for a draw r in [0, total).
PlateDifficulty DifficultyOf(const data::PlateData& row, int32_t r) {
    // The weights are laid end to end. With 60, 30 and 10, r from 0 to 59 is Simple, 60 to 89
    // Medium and 90 to 99 Difficult; a weight of 0 leaves its difficulty no range to fall in.
    if (r < row.SimpleWeight()) return PlateDifficulty::Simple;
    if (r < row.SimpleWeight() + row.MediumWeight()) return PlateDifficulty::Medium;
    return PlateDifficulty::Difficult;
}

} // namespace

// Only the base and the check interval are taken over. Focus, counters, timers, the subscription
// flag and the child references start at their own defaults, so a copy does not believe it is
// subscribed and finds its own children in OnInit.
LevelEntity::LevelEntity(const LevelEntity& other)
    : EntityBase(other), m_AutoCheckInterval(other.m_AutoCheckInterval) {}

// Walks the Level group and returns the first entity whose logic is a LevelEntity and is
// available. The result is null when the entity component or the group is missing, or when no
// level qualifies, so callers must check it.
LevelEntity* LevelEntity::Find() {
    framework::EntityComponent* entities = shell::fw::Entity();
    framework::EntityGroup* group =
        entities ? entities->GetEntityGroup(shell::EnumMemberName(shell::Const::EntityGroup::Level)) : nullptr;
    if (!group) return nullptr;
    for (framework::Entity* entity : group->GetAllEntities())
        if (auto* level = entity ? dynamic_cast<LevelEntity*>(entity->Logic()) : nullptr; level && level->Available())
            return level;
    return nullptr;
}

// ---- hooks -----------------------------------------------------------------------------------
void LevelEntity::OnInit(const std::any& userData) {
    EntityBase::OnInit(userData);
    engine::Transform* self = GetTransform();
    // Each child is optional. Without the spawn point, positions fall back to what the reference
    // already held or to the origin; without the table there is no random placement and no fade.
    if (engine::Transform* spawn = self->Find("PlayerSpawnPoint")) playerSpawnPoint = spawn;
    if (engine::Transform* table = self->Find("Table")) {
        tableCollider = table->GetGameObject()->GetComponent<engine::PolygonCollider2D>();
        m_TableRenderer = table->GetGameObject()->GetComponent<engine::SpriteRenderer>();
    }
}

void LevelEntity::OnShow(const std::any& userData) {
    EntityBase::OnShow(userData);
    m_CurrentFocusedPlate = 0;
    m_FocusedPlateFormId = 0;
    const auto* progress = Model<data::GameProgressDataModel>();
    // Must come before RestoreSceneItems, which hands this count to every restored plate.
    m_TotalCleanedPlates = progress ? progress->TotalCleanedPlates() : 0;
    // Keeps the records from being laid out twice. OnHide and the developer reset clear the flag,
    // so the next show walks the records again.
    if (!m_SceneItemsLoaded) {
        RestoreSceneItems();
        m_SceneItemsLoaded = true;
    }
    SubscribeEvents();
    if (engine::SpriteRenderer* table = m_TableRenderer.Get()) {
        engine::Color c = table->GetColor();
        // Sets the end state at once, with no fade: opaque if the green lottery is already
        // unlocked, otherwise transparent until the unlock event starts the fade. A missing
        // progress model counts as locked.
        c.a = progress && progress->IsGreenLotteryUnlocked() ? 1.f : 0.f;
        table->SetColor(c);
    }
}

// Stops the fade and the event handlers before the state is cleared, so neither works on a hidden
// level, and calls the base last. Auto mode is switched off too, so a level shown again starts
// without it.
void LevelEntity::OnHide(bool isShutdown, const std::any& userData) {
    KillTableFade();
    UnsubscribeEvents();
    // A pooled level shown again builds its table anew from the records: the menu has hidden
    // every item (and the cat) before it shows the level.
    m_SceneItemsLoaded = false;
    // Has to return to 0, or the restore on the next show would take the cat as already present
    // and not spawn it.
    m_WorkerCatEntityId = 0;
    m_CurrentFocusedPlate = 0;
    m_FocusedPlateFormId = 0;
    m_IsAutoMode = false;
    m_AutoCheckTimer = 0.f;
    EntityBase::OnHide(isShutdown, userData);
}

void LevelEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    EntityBase::OnUpdate(elapseSeconds, realElapseSeconds);
    // The pointer first: the focused plate is looked up by id, only on a press.
    if (engine::Input::GetMouseButtonDown(0) && !CurrentFocusedPlate()) SelectTopEntity();
    // The constant removes the call from builds without developer keys, while the statement is
    // still compiled and checked in all of them.
    if constexpr (kDeveloperKeysBuiltIn) HandleDeveloperKeys();
    if (m_IsAutoMode) {
        m_AutoCheckTimer += realElapseSeconds;
        if (m_AutoCheckTimer >= m_AutoCheckInterval) {
            // The timer restarts from zero and drops the overshoot. With an interval of 0.5 s and
            // frames of 0.2 s the check runs at 0.6 s, then waits a full interval again, so a long
            // frame causes one check and not several.
            m_AutoCheckTimer = 0.f;
            TryAutoProcessNextEntity();
        }
    }
    if (auto* charms = Model<data::LuckyCharmsDataModel>()) charms->UpdateCharms(realElapseSeconds);
}

// ---- restore -----------------------------------------------------------------------------
void LevelEntity::RestoreSceneItems() {
    data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>();
    framework::EntityComponent* entities = shell::fw::Entity();
    if (items && entities) {
        // Runs before the copy is taken, so the walk sees the list as the check leaves it.
        items->ValidateDataIntegrity();
        // A copy: a show that completes at once runs item code while the walk goes on.
        const std::list<data::SceneItemInfo> saved = items->SceneItems();
        for (const data::SceneItemInfo& item : saved) {
            switch (item.ItemType) {
            case data::SceneItemType::GreenLottery:
            case data::SceneItemType::YellowLottery:
            case data::SceneItemType::RedLottery: {
                EntityParams* bag = ItemBag(item.Position, item.Rotation, kLotteryScale, item.SortingOrder);
                // The saved turn goes in as the preset rotation as well. No jump target is set, as
                // the card already starts at its resting place.
                bag->Set(InteractiveEntity::P_PresetRotation, item.Rotation);
                bag->Set(LotteryEntity::P_LotteryType, item.LotteryType);
                bag->Set<int32_t>(LotteryEntity::P_ItemId, item.ItemId);
                EntityExtension::ShowEntity<LotteryEntity>(entities, kLotteryAsset, shell::Const::EntityGroup::Item,
                                                           bag);
                break;
            }
            case data::SceneItemType::Plate: {
                // A plate's turn travels only as P_PresetRotation; the rotation in the bag itself
                // stays zero, just as in SpawnPlate.
                EntityParams* bag = ItemBag(item.Position, Vector3{}, kPlateScale, item.SortingOrder);
                bag->Set<int32_t>(PlateEntity::P_TotalCleaned, m_TotalCleanedPlates);
                bag->Set<int32_t>(PlateEntity::P_PlateDifficulty, item.Difficulty);
                bag->Set<int32_t>(PlateEntity::P_ItemId, item.ItemId);
                bag->Set(InteractiveEntity::P_PresetRotation, item.Rotation);
                EntityExtension::ShowEntity<PlateEntity>(entities, kPlateAsset, shell::Const::EntityGroup::Item, bag);
                break;
            }
            // The draw is read back from the record and the pool is not asked again, so restoring
            // an egg uses up nothing and keeps its reward.
            case data::SceneItemType::PaintedEggs: {
                const std::string asset =
                    item.EggPrefabPath && !item.EggPrefabPath->empty() ? *item.EggPrefabPath : kDefaultEggAsset;
                EntityParams* bag = ItemBag(item.Position, item.Rotation, kEggScale, item.SortingOrder);
                SetEggDraw(bag, item.EggDataId, item.EggPoolIndex, item.EggCycleId, item.EggRandomCoinAmount,
                           item.EggMysteryGiftId, item.ItemId);
                bag->Set(InteractiveEntity::P_PresetRotation, item.Rotation);
                bag->Set(InteractiveEntity::P_JumpTargetPos, item.Position);
                EntityExtension::ShowEntity<PaintedEggsEntity>(entities, asset, shell::Const::EntityGroup::Item, bag);
                break;
            }
            default: // auction items are not laid on the table; their records stay
                break;
            }
        }
    }
    const auto* progress = Model<data::GameProgressDataModel>();
    // The id test prevents a second cat when one has already been spawned, for example by the
    // unlock event.
    if (progress && progress->IsWorkIngCatUnlocked() && m_WorkerCatEntityId == 0) SpawnWorkerCat();
}

// ---- spawning ------------------------------------------------------------------------------
Vector3 LevelEntity::GetRandomPositionOnTable() const {
    const engine::Transform* spawn = playerSpawnPoint.Get();
    const Vector3 fallback = spawn ? spawn->GetPosition() : Vector3{};
    const engine::PolygonCollider2D* table = tableCollider.Get();
    if (!table) return fallback;
    const engine::Rect bounds = table->GetBounds();
    for (int i = 0; i < kPlacementTries; ++i) {
        const float x = RandomRange(bounds.xMin(), bounds.xMax());
        const float y = RandomRange(bounds.yMin(), bounds.yMax());
        if (table->OverlapPoint({x, y})) return {x, y, fallback.z};
    }
    return fallback;
}

// Chooses a place, moves the unlock stage on if the coins allow it, draws a difficulty from that
// stage's weights, then records and shows the plate. Without the items model or the entity
// component it returns before any of this, so no stage is advanced for a plate that cannot appear.
void LevelEntity::SpawnPlate() {
    data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>();
    framework::EntityComponent* entities = shell::fw::Entity();
    if (!items || !entities) return;
    // The very first plate (or the first after the table was cleared) lands in the middle.
    const Vector3 target =
        items->GetSceneItemsByType(data::SceneItemType::Plate).empty() ? Vector3{} : GetRandomPositionOnTable();

    auto* progress = Model<data::GameProgressDataModel>();
    const auto* table = data::FindTable<data::PlateData>();
    int32_t level = progress ? progress->PlateUnlockLevel() : 1;
    if (progress && table) {
        const data::PlayerDataModel* player = Model<data::PlayerDataModel>();
        const int32_t coins = player ? player->Coins() : 0;
        const data::PlateData* next = nullptr;
        data::ForEachRow(*table, [&](const data::PlateData& row) {
            // Takes the first row in table order that is above the current stage and affordable,
            // so a spawn moves on by one such row at most. At stage 1 with 500 coins and rows 2
            // (100) and 3 (300) in that order, this plate uses stage 2 and the next one stage 3.
            // The coins are only compared here, not spent.
            if (!next && row.UnlockCoin() <= coins && row.Id() > level) next = &row;
        });
        if (next) {
            level = next->Id();
            progress->SetPlateUnlockLevel(level);
            // Saved at once, so the stage holds even if the coins later fall below its price.
            progress->Save();
            Log::Info("解锁新的盘子阶段：{0}（需要金币：{1}）", level, next->UnlockCoin());
        }
    }
    PlateDifficulty difficulty = PlateDifficulty::Simple;
    const data::PlateData* row = table ? table->GetDataRow(level) : nullptr;
    if (!row) {
        Log::Warning("找不到阶段 {0} 的盘子数据，使用简单难度", level);
    } else if (const int32_t total = row->SimpleWeight() + row->MediumWeight() + row->DifficultyWeight(); total <= 0) {
        Log::Warning("阶段 {0} 的权重总和为0，使用简单难度", level);
    } else {
        difficulty = DifficultyOf(*row, data::GameRandom::Range(0, total));
    }

    // Steps of ten per cleaned plate: after 3 cleanings a new plate gets 30 and sorts above those
    // spawned earlier.
    const int32_t order = m_TotalCleanedPlates * 10;
    // The record gets the target and not the start position, so a restore puts the plate where its
    // jump was meant to end. It is made before the show because the bag needs its id.
    const int32_t itemId = items->AddPlate(target, Vector3{}, static_cast<int32_t>(difficulty), order).ItemId;
    EntityParams* bag = ItemBag(kItemStartPosition, Vector3{}, kPlateScale, order);
    bag->Set<int32_t>(PlateEntity::P_TotalCleaned, m_TotalCleanedPlates);
    bag->Set<int32_t>(PlateEntity::P_PlateDifficulty, static_cast<int32_t>(difficulty));
    bag->Set<int32_t>(PlateEntity::P_ItemId, itemId);
    bag->Set(InteractiveEntity::P_JumpTargetPos, target);
    bag->Set(InteractiveEntity::P_PresetRotation, Vector3{});
    EntityExtension::ShowEntity<PlateEntity>(entities, kPlateAsset, shell::Const::EntityGroup::Item, bag);
}

// Records a card at a random place and turn, then shows it jumping there from the start position.
// The record is first written with the planned turn and corrected afterwards if the card is found
// to have taken another.
void LevelEntity::SpawnLottery(std::string_view lotteryType) {
    data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>();
    framework::EntityComponent* entities = shell::fw::Entity();
    if (!items || !entities) return;
    const Vector3 target = GetRandomPositionOnTable();
    const Vector3 turn{0, 0, RandomRange(-kLotteryMaxTurn, kLotteryMaxTurn)};
    const int32_t order = m_TotalSpawnedLotteries * 10;
    const int32_t itemId =
        items->AddLottery(LotteryItemTypeOf(lotteryType), target, turn, std::string(lotteryType), order).ItemId;
    EntityParams* bag = ItemBag(kItemStartPosition, turn, kLotteryScale, order);
    bag->Set(LotteryEntity::P_LotteryType, lotteryType);
    bag->Set(InteractiveEntity::P_JumpTargetPos, target);
    bag->Set<int32_t>(LotteryEntity::P_ItemId, itemId);
    bag->Set(InteractiveEntity::P_PresetRotation, turn);
    const int entityId =
        EntityExtension::ShowEntity<LotteryEntity>(entities, kLotteryAsset, shell::Const::EntityGroup::Item, bag);
    // A pooled card shows at once: keep the turn it really took.
    if (const LotteryEntity* card = EntityExtension::GetEntity<LotteryEntity>(entities, entityId)) {
        const Vector3 actual = card->GetTransform()->GetEulerAngles();
        // Differences up to 0.1 are left alone, which avoids a save for mere rounding. The record
        // is fetched again by id, as it may be gone after the show.
        if ((actual - turn).Magnitude() > 0.1f) {
            if (data::SceneItemInfo* record = items->GetSceneItem(itemId)) {
                record->Rotation = actual;
                items->Save();
            }
        }
    }
    // Raised after the order is taken: with the count at 2 this card gets 20 and the next one 30.
    ++m_TotalSpawnedLotteries;
}

// Draws an egg from the pool, then records and shows it. False means no egg was obtained and
// nothing was recorded or shown; true means the draw succeeded, even when there is no entity
// component to show it with.
bool LevelEntity::SpawnPaintedEggs() {
    framework::EntityComponent* entities = shell::fw::Entity();
    data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>();
    data::PaintedEggsDataModel* pool = Model<data::PaintedEggsDataModel>();
    const Vector3 target = GetRandomPositionOnTable();
    const char* asset = kEggAssets[data::GameRandom::Range(0, static_cast<int32_t>(std::size(kEggAssets)))];
    const data::PaintedEggsDataTable* row = nullptr;
    int32_t poolIndex = -1, coinAmount = 0, giftId = 0;
    int64_t cycleId = 0;
    // One call fills the row, pool index, cycle id, coin amount and gift id together. They
    // describe a single draw, so they go on to the record and the bag as a set.
    if (!pool || !pool->TrySummonEgg(row, poolIndex, cycleId, coinAmount, giftId) || !row) {
        Log::Error("无法消耗金蛋！金蛋池可能已空");
        return false;
    }
    // Sent only after a successful draw, because listeners are being told that the egg count has
    // changed.
    GameplayCommands::FireCommand(GameplayCommands::EventIdSender(), shell::GameplayCommands::PaintedEggsCountChanged);
    const int32_t order = m_TotalSpawnedLotteries * 10;
    int32_t itemId = 0;
    if (items)
        itemId = items
                     ->AddPaintedEggs(row->Id(), poolIndex, cycleId, coinAmount, giftId, target, Vector3{},
                                      std::string(asset), order)
                     .ItemId;
    if (!entities) return true;
    EntityParams* bag = ItemBag(kItemStartPosition, Vector3{}, kEggScale, order);
    SetEggDraw(bag, row->Id(), poolIndex, cycleId, coinAmount, giftId, itemId);
    bag->Set(InteractiveEntity::P_JumpTargetPos, target);
    bag->Set(InteractiveEntity::P_PresetRotation, Vector3{});
    EntityExtension::ShowEntity<PaintedEggsEntity>(entities, asset, shell::Const::EntityGroup::Item, bag);
    return true;
}

// Hides the available eggs in the Item group and leaves cards, plates and the cat alone. The saved
// records are not touched here.
void LevelEntity::ClearPaintedEggsEntities() {
    framework::EntityComponent* entities = shell::fw::Entity();
    if (!entities) return;
    framework::EntityGroup* group = entities->GetEntityGroup(shell::EnumMemberName(shell::Const::EntityGroup::Item));
    if (!group) return;
    for (framework::Entity* entity : group->GetAllEntities())
        if (auto* egg = entity ? dynamic_cast<PaintedEggsEntity*>(entity->Logic()) : nullptr; egg && egg->Available())
            EntityExtension::HideEntitySafe(entities, egg);
}

// Does nothing when no cat has been spawned or its entity cannot be found under the stored id; the
// request is dropped, not queued.
void LevelEntity::FeedWorkerCat(bool useAd) {
    if (m_WorkerCatEntityId == 0) return;
    if (auto* cat = EntityExtension::GetEntity<WorkerCatEntity>(shell::fw::Entity(), m_WorkerCatEntityId))
        cat->FeedWorkerCat(useAd);
}

// Does not test for an existing cat, so callers check that m_WorkerCatEntityId is 0 first. The id
// is stored before the event goes out, so a listener that asks for the cat finds it set. Returns 0
// without an entity component.
int LevelEntity::SpawnWorkerCat() {
    framework::EntityComponent* entities = shell::fw::Entity();
    if (!entities) return 0;
    const engine::Transform* spawn = playerSpawnPoint.Get();
    EntityParams* bag = ItemBag(spawn ? spawn->GetPosition() : Vector3{}, Vector3{}, 1.f, kWorkerCatSortingOrder);
    bag->Set(InteractiveEntity::P_PresetRotation, Vector3{});
    m_WorkerCatEntityId =
        EntityExtension::ShowEntity<WorkerCatEntity>(entities, kWorkerCatAsset, shell::Const::EntityGroup::Item, bag);
    GameplayCommands::FireTyped(this, shell::GameplayEventType::WorkerCatSpawned);
    return m_WorkerCatEntityId;
}

// ---- picking -------------------------------------------------------------------------------
InteractiveEntity* LevelEntity::TopmostOf(const std::vector<engine::Collider2D*>& colliders) {
    InteractiveEntity* top = nullptr;
    for (engine::Collider2D* collider : colliders) {
        auto* item = collider ? collider->GetGameObject()->GetComponent<InteractiveEntity>() : nullptr;
        if (item && (!top || item->SortingOrder > top->SortingOrder)) top = item;
    }
    return top;
}

// Returns true once an item has been hit and told, even if a plate then gives its pick back. False
// means the pointer was over the UI, there was no camera, or nothing could be picked.
bool LevelEntity::SelectTopEntity() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    if (shell::UtilityEx::IsPointerOverUIObject(pointer)) return false;
    engine::Camera* camera = shell::WorldCamera::Get();
    if (!camera) return false;
    // The camera's distance from z = 0 serves as the depth: a camera at z = -10 passes 10, which
    // puts the point on the table's plane when it looks straight at it.
    const Vector3 world =
        camera->ScreenToWorldPoint({pointer.x, pointer.y, std::fabs(camera->GetTransform()->GetPosition().z)});
    InteractiveEntity* item = TopmostOf(engine::Physics2D::OverlapPointAll({world.x, world.y}));
    if (!item) return false;
    auto* plate = dynamic_cast<PlateEntity*>(item);
    if (plate) {
        // Set before OnInteract, because the form handlers compare against this id and may run
        // during that call. The form id is cleared with it, which marks the form as still awaited.
        m_CurrentFocusedPlate = plate->Id();
        m_FocusedPlateFormId = 0;
    }
    item->OnInteract();
    // A plate whose form could not open takes its pick back: nothing is focused then.
    if (plate && !plate->IsInteracted()) m_CurrentFocusedPlate = 0;
    return true;
}

// Looks the plate up by id each time instead of holding a pointer, so a plate that was hidden or
// removed gives null, and OnUpdate then lets the player pick again.
PlateEntity* LevelEntity::CurrentFocusedPlate() const {
    if (m_CurrentFocusedPlate == 0) return nullptr;
    auto* plate = EntityExtension::GetEntity<PlateEntity>(shell::fw::Entity(), m_CurrentFocusedPlate);
    return plate && plate->Available() ? plate : nullptr;
}

// ---- auto mode -----------------------------------------------------------------------------
void LevelEntity::SetAutoMode(bool enabled) {
    m_IsAutoMode = enabled;
    // Turning the mode on starts a full interval, also when it was on already. The timer is not
    // read while the mode is off.
    if (enabled) m_AutoCheckTimer = 0.f;
}

// ---- events --------------------------------------------------------------------------------
void LevelEntity::SubscribeEvents() {
    framework::EventComponent* events = shell::fw::Event();
    // The flag stops a second subscription of the same handlers. Without an event component it
    // stays false, so a later call can still subscribe.
    if (!events || m_Subscribed) return;
    events->Subscribe(shell::GameplayEventArgs::EventId(),
                      framework::EventHandler::Bind<&LevelEntity::OnGameplayEvent>(this));
    events->Subscribe(shell::PlayerDataChangedEventArgs::EventId(),
                      framework::EventHandler::Bind<&LevelEntity::OnPlayerDataChanged>(this));
    events->Subscribe(framework::OpenUIFormSuccessEventArgs::EventId(),
                      framework::EventHandler::Bind<&LevelEntity::OnOpenUIFormSuccess>(this));
    events->Subscribe(framework::CloseUIFormCompleteEventArgs::EventId(),
                      framework::EventHandler::Bind<&LevelEntity::OnCloseUIFormComplete>(this));
    events->Subscribe(framework::OpenUIFormFailureEventArgs::EventId(),
                      framework::EventHandler::Bind<&LevelEntity::OnOpenUIFormFailure>(this));
    m_Subscribed = true;
}

void LevelEntity::UnsubscribeEvents() {
    framework::EventComponent* events = shell::fw::Event();
    if (!m_Subscribed) return;
    // Cleared even when the event component is already gone, so the next show subscribes afresh.
    // Every pair below must mirror one in SubscribeEvents, or a handler would go on running on a
    // hidden level.
    m_Subscribed = false;
    if (!events) return;
    events->Unsubscribe(shell::GameplayEventArgs::EventId(),
                        framework::EventHandler::Bind<&LevelEntity::OnGameplayEvent>(this));
    events->Unsubscribe(shell::PlayerDataChangedEventArgs::EventId(),
                        framework::EventHandler::Bind<&LevelEntity::OnPlayerDataChanged>(this));
    events->Unsubscribe(framework::OpenUIFormSuccessEventArgs::EventId(),
                        framework::EventHandler::Bind<&LevelEntity::OnOpenUIFormSuccess>(this));
    events->Unsubscribe(framework::CloseUIFormCompleteEventArgs::EventId(),
                        framework::EventHandler::Bind<&LevelEntity::OnCloseUIFormComplete>(this));
    events->Unsubscribe(framework::OpenUIFormFailureEventArgs::EventId(),
                        framework::EventHandler::Bind<&LevelEntity::OnOpenUIFormFailure>(this));
}

void LevelEntity::OnGameplayEvent(const void*, const framework::GameEventArgs& e) {
    // The cast holds because this handler is subscribed only under GameplayEventArgs's id; the
    // other handlers rely on their own ids in the same way.
    const auto& gameplay = static_cast<const shell::GameplayEventArgs&>(e);
    switch (gameplay.EventType()) {
    case shell::GameplayEventType::Custom: {
        std::string cmd;
        // A custom event without a command is ignored, and so is a command that matches none of
        // the names below, so other listeners can share the event.
        if (!shell::GameplayEventArgs::TryGetCommand(e, cmd)) return;
        const shell::RefParams& bag = *gameplay.Params();
        if (cmd == shell::GameplayCommands::SpawnPlate)
            SpawnPlate();
        else if (cmd == shell::GameplayCommands::SpawnLottery)
            SpawnLottery(GameplayCommands::LotteryTypeOf(bag));
        else if (cmd == shell::GameplayCommands::FeedWorkerCat)
            FeedWorkerCat(GameplayCommands::UseAdOf(bag));
        else if (cmd == shell::GameplayCommands::SpawnPaintedEggs)
            SpawnPaintedEggs();
        else if (cmd == shell::GameplayCommands::ClearPaintedEggsEntities)
            ClearPaintedEggsEntities();
        return;
    }
    case shell::GameplayEventType::PlateCleaned:
        OnPlateCleaned();
        return;
    default:
        return;
    }
}

void LevelEntity::OnPlateCleaned() {
    // Clearing the focus first matters: when the washing form closes afterwards, its id no longer
    // matches and the cleaned plate is not re-armed.
    m_CurrentFocusedPlate = 0;
    m_FocusedPlateFormId = 0;
    ++m_TotalCleanedPlates;
    if (auto* progress = Model<data::GameProgressDataModel>()) {
        // The raised count is stored and saved at once; it also sets the sorting order of the next
        // plate.
        progress->SetTotalCleanedPlates(m_TotalCleanedPlates);
        progress->Save();
    }
}

// For ItemUnlocked the value holds the kind of progress that was unlocked. The green lottery makes
// the table appear, the cat is spawned unless one exists, and other unlocks are ignored.
void LevelEntity::OnPlayerDataChanged(const void*, const framework::GameEventArgs& e) {
    const auto& change = static_cast<const shell::PlayerDataChangedEventArgs&>(e);
    if (change.DataType() != data::PlayerDataType::ItemUnlocked) return;
    if (change.Value() == static_cast<int32_t>(data::GameProgressType::GreenLottery))
        StartTableFadeIn();
    else if (change.Value() == static_cast<int32_t>(data::GameProgressType::WorkIngCat) && m_WorkerCatEntityId == 0)
        SpawnWorkerCat();
}

void LevelEntity::OnOpenUIFormSuccess(const void*, const framework::GameEventArgs& e) {
    const auto& opened = static_cast<const framework::OpenUIFormSuccessEventArgs&>(e);
    const framework::UIForm* form = opened.Form.Get();
    if (!form || m_CurrentFocusedPlate == 0) return;
    if (form->UIFormAssetName() !=
        shell::UIExtension::GetUIFormAssetName(shell::fw::UI(), shell::UIViews::ScrapePlateUIForm))
        return;
    // The pointer form of any_cast gives null for another type instead of throwing. A missing
    // plate id reads as 0, which cannot match, since a focus of 0 has already returned.
    const auto* bag = std::any_cast<shell::UIParams*>(&opened.UserData);
    if (bag && *bag && (*bag)->Get<int32_t>(kPlateIdKey, 0) == m_CurrentFocusedPlate)
        m_FocusedPlateFormId = opened.SerialId;
}

void LevelEntity::OnCloseUIFormComplete(const void*, const framework::GameEventArgs& e) {
    const auto& closed = static_cast<const framework::CloseUIFormCompleteEventArgs&>(e);
    // A form id of 0 means no washing form is tied to the focus, so the closing of other forms
    // passes by here.
    if (m_FocusedPlateFormId == 0 || closed.SerialId != m_FocusedPlateFormId) return;
    // Closed without the cleaning (a cleaning clears the focus first): the plate is still on the
    // table and can be washed later.
    ReleaseFocusedPlate();
}

void LevelEntity::OnOpenUIFormFailure(const void*, const framework::GameEventArgs& e) {
    const auto& failed = static_cast<const framework::OpenUIFormFailureEventArgs&>(e);
    // Once a form id is stored the plate has its form, and a later failure cannot concern it.
    if (m_CurrentFocusedPlate == 0 || m_FocusedPlateFormId != 0) return;
    // Picking waits while a plate is focused, so a washing form that fails to come is its form.
    if (failed.UIFormAssetName ==
        shell::UIExtension::GetUIFormAssetName(shell::fw::UI(), shell::UIViews::ScrapePlateUIForm))
        ReleaseFocusedPlate();
}

void LevelEntity::ReleaseFocusedPlate() {
    // Must run before the ids are cleared, as CurrentFocusedPlate finds the plate through them. A
    // plate that is gone is skipped and the focus is dropped all the same.
    if (PlateEntity* plate = CurrentFocusedPlate()) plate->ReArm();
    m_CurrentFocusedPlate = 0;
    m_FocusedPlateFormId = 0;
}

// ---- table ---------------------------------------------------------------------------------
void LevelEntity::StartTableFadeIn() {
    engine::SpriteRenderer* table = m_TableRenderer.Get();
    if (!table) return;
    KillTableFade();
    // The lambdas outlive this call, so they hold a checked reference and not the raw pointer. If
    // the renderer goes away, the getter reports the end value 1 and the setter does nothing.
    engine::Ref<engine::SpriteRenderer> ref(table);
    m_TableFadeTweener = kit::Tweens::To<float>([ref] { return ref ? ref->GetColor().a : 1.f; },
                                                [ref](float a) {
                                                    if (engine::SpriteRenderer* r = ref.Get()) {
                                                        // The colour is read again on each step, so only the
                                                        // alpha is changed and a tint set during the fade
                                                        // survives.
                                                        engine::Color c = r->GetColor();
                                                        c.a = a;
                                                        r->SetColor(c);
                                                    }
                                                },
                                                1.f, kTableFadeSeconds);
    m_TableFadeTweener->SetEase(kit::Ease::OutQuad).SetTarget(table);
}

// May be called with no fade running, as OnHide and StartTableFadeIn both do.
void LevelEntity::KillTableFade() {
    if (m_TableFadeTweener) m_TableFadeTweener->Kill();
    m_TableFadeTweener.reset();
}

// False before the first fade, after KillTableFade and once the tween is no longer active, even
// though the handle is still held then.
bool LevelEntity::IsTableFading() const {
    return m_TableFadeTweener && m_TableFadeTweener->IsActive();
}

// This and the two getters below give null when OnInit found no such child or component, so
// callers must check.
engine::Transform* LevelEntity::PlayerSpawnPoint() const {
    return playerSpawnPoint.Get();
}
engine::PolygonCollider2D* LevelEntity::TableCollider() const {
    return tableCollider.Get();
}
engine::SpriteRenderer* LevelEntity::TableRenderer() const {
    return m_TableRenderer.Get();
}

// ---- developer keys ------------------------------------------------------------------------
void LevelEntity::HandleDeveloperKeys() {
    for (DeveloperKeys::Key key : DeveloperKeys::PressedThisFrame()) {
        DeveloperKeys::Apply(key);
        if (key == DeveloperKeys::Key::C) {
            // The level's own counters must follow the wiped models. Otherwise a count of 12 would
            // be saved as 13 by the next cleaning, undoing the reset.
            m_TotalCleanedPlates = 0;
            m_TotalSpawnedLotteries = 0;
            m_SceneItemsLoaded = false;
            Log::Info("已清空所有数据模型");
        }
    }
}

} // namespace playfield
