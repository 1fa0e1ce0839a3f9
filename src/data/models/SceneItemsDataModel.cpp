/*
 * Keeps the table's item records in a std::list and gives each one an id. The typed add methods
 * build a record with id 0 and hand it to AddSceneItem, which numbers, appends and saves it.
 * Lookups and removals scan the whole list, by id or by type. At creation the state is emptied,
 * the base class does its part, and ValidateDataIntegrity then drops repeated ids before the first
 * lookup.
 */
#include "data/models/SceneItemsDataModel.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/FrameworkLog.h"

namespace data {

SceneItemsDataModel::SceneItemsDataModel() : DataModelStorageBase("SceneItemsDataModel") {}

// The clearing comes before the base call, because clearing afterwards would wipe whatever that
// call loaded. The check comes last because it needs the loaded list.
void SceneItemsDataModel::OnCreate(shell::RefParams* userdata) {
    m_SceneItems.clear();
    m_NextItemId = 1;
    DataModelStorageBase::OnCreate(userdata);
    ValidateDataIntegrity();
}

void SceneItemsDataModel::OnInitialDataModel() {
    m_SceneItems.clear();
    m_NextItemId = 1;
}

// Signed overflow is undefined in C++, so the top value is turned into 1 by hand; 0 is passed over
// because it means not numbered.
int32_t SceneItemsDataModel::After(int32_t id) {
    return id == std::numeric_limits<int32_t>::max() ? 1 : id + 1;
}

SceneItemInfo* SceneItemsDataModel::AddSceneItem(SceneItemInfo info) {
    if (info.ItemId == 0) {
        // A stored m_NextItemId of 0 or below would hand out ids that read as "not numbered".
        if (m_NextItemId <= 0) m_NextItemId = 1;
        // With m_NextItemId 4 and ids 4 and 5 in use, the loop tries 4 and 5, settles on 6 and
        // leaves m_NextItemId at 7.
        do {
            info.ItemId = m_NextItemId;
            m_NextItemId = After(m_NextItemId);
        } while (HasSceneItem(info.ItemId));
    } else if (HasSceneItem(info.ItemId)) {
        framework::Log::Warning("SceneItem with ID {0} already exists, skipping add. Type={1}", info.ItemId,
                                info.ItemType);
        return nullptr;
    }
    // A std::list never moves its elements, so pointers to earlier records survive this append. A
    // vector here would break the references callers hold.
    m_SceneItems.push_back(std::move(info));
    SceneItemInfo& added = m_SceneItems.back();
    Save();
    return &added;
}

SceneItemInfo& SceneItemsDataModel::AddPlate(engine::Vector3 position, engine::Vector3 rotation, int32_t difficulty,
                                             int32_t sortingOrder) {
    // The dereference relies on id 0: such a record is always numbered and never reaches the
    // branch that returns nullptr. The other typed adds depend on the same rule.
    return *AddSceneItem(SceneItemInfo(SceneItemType::Plate, 0, position, rotation, difficulty, "", sortingOrder));
}

SceneItemInfo& SceneItemsDataModel::AddLottery(SceneItemType lotteryType, engine::Vector3 position,
                                               engine::Vector3 rotation, std::string lotteryTypeStr,
                                               int32_t sortingOrder) {
    return *AddSceneItem(SceneItemInfo(lotteryType, 0, position, rotation, 0, std::move(lotteryTypeStr), sortingOrder));
}

SceneItemInfo& SceneItemsDataModel::AddPaintedEggs(int32_t eggDataId, int32_t eggPoolIndex, int64_t eggCycleId,
                                                   int32_t eggRandomCoinAmount, int32_t eggMysteryGiftId,
                                                   engine::Vector3 position, engine::Vector3 rotation,
                                                   std::optional<std::string> eggPrefabPath, int32_t sortingOrder) {
    SceneItemInfo info(SceneItemType::PaintedEggs, 0, position, rotation, 0, "", sortingOrder);
    info.EggDataId = eggDataId;
    info.EggPoolIndex = eggPoolIndex;
    info.EggCycleId = eggCycleId;
    info.EggRandomCoinAmount = eggRandomCoinAmount;
    info.EggMysteryGiftId = eggMysteryGiftId;
    info.EggPrefabPath = std::move(eggPrefabPath);
    return *AddSceneItem(std::move(info));
}

SceneItemInfo& SceneItemsDataModel::AddAuctionItem(int32_t auctionItemId, engine::Vector3 position,
                                                   int32_t sortingOrder) {
    SceneItemInfo info(SceneItemType::AuctionItem, 0, position, {}, 0, "", sortingOrder);
    info.AuctionItemId = auctionItemId;
    return *AddSceneItem(std::move(info));
}

bool SceneItemsDataModel::HasSceneItem(int32_t itemId) const {
    return std::any_of(m_SceneItems.begin(), m_SceneItems.end(),
                       [&](const SceneItemInfo& i) { return i.ItemId == itemId; });
}

SceneItemInfo* SceneItemsDataModel::GetSceneItem(int32_t itemId) {
    for (SceneItemInfo& i : m_SceneItems)
        if (i.ItemId == itemId) return &i;
    return nullptr;
}

std::vector<SceneItemInfo> SceneItemsDataModel::GetSceneItemsByType(SceneItemType itemType) const {
    std::vector<SceneItemInfo> out;
    for (const SceneItemInfo& i : m_SceneItems)
        if (i.ItemType == itemType) out.push_back(i);
    return out;
}

void SceneItemsDataModel::RemoveSceneItem(int32_t itemId) {
    m_SceneItems.remove_if([&](const SceneItemInfo& i) { return i.ItemId == itemId; });
    Save();
}

int SceneItemsDataModel::RemoveAllPaintedEggs() {
    const size_t removed =
        m_SceneItems.remove_if([](const SceneItemInfo& i) { return i.ItemType == SceneItemType::PaintedEggs; });
    if (removed > 0) Save();
    return static_cast<int>(removed);
}

void SceneItemsDataModel::ClearAllSceneItems() {
    m_SceneItems.clear();
    // Numbering starts over, so an id remembered from before the clearing may later name a
    // different record.
    m_NextItemId = 1;
    Save();
}

void SceneItemsDataModel::ValidateDataIntegrity() {
    std::unordered_map<int32_t, int> counts;
    bool repeated = false;
    int32_t highest = std::numeric_limits<int32_t>::min();
    for (const SceneItemInfo& i : m_SceneItems) {
        repeated |= ++counts[i.ItemId] > 1;
        highest = std::max(highest, i.ItemId);
    }
    if (repeated) {
        std::unordered_set<int32_t> seen;
        // insert reports false for an id already seen, so only its first record stays. Ids 3, 5, 3
        // become 3, 5; highest is still 5, since one record of each id remains, and m_NextItemId
        // becomes 6.
        m_SceneItems.remove_if([&](const SceneItemInfo& i) { return !seen.insert(i.ItemId).second; });
        if (!m_SceneItems.empty()) m_NextItemId = After(highest);
        Save();
        return;
    }
    if (!m_SceneItems.empty() && highest >= m_NextItemId) m_NextItemId = After(highest);
}

} // namespace data
