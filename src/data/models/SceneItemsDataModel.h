#pragma once
// The items lying on the table, in the order they were added, each with a unique id. The play
// field records an item when it spawns one and removes the record when the item is used up;
// when the level is first shown it restores every recorded plate, card and egg. Fires no events.
// Storage key "SceneItemsDataModel".
//
// Records are handed out by reference: a caller may change one in place and then call Save().
// A reference stays valid until its record is removed, the list is cleared, or the model is
// created again (which reads a fresh list).
//
// Ids: AddSceneItem numbers a record with id 0 from m_NextItemId upwards, skipping ids in use;
// a record with an id that is taken is refused with the warning
// "SceneItem with ID {0} already exists, skipping add. Type={1}". An id freed by a removal can
// come back after the integrity check lowers m_NextItemId; an id in use never does.
//
// Integrity check (at creation, after the load, and whenever the play field restores the table):
// when an id occurs more than once (saves of earlier builds), the list is rebuilt from the first
// record of each id, in the order the ids first occur, m_NextItemId becomes the highest id + 1
// (when the list is not empty) and the model saves; otherwise m_NextItemId is raised above the
// highest id when it is not already (no save).
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/models/SceneItemInfo.h"

namespace data {

class SceneItemsDataModel final : public DataModelStorageBase {
public:
    SceneItemsDataModel();

    // The live list.
    std::list<SceneItemInfo>& SceneItems() { return m_SceneItems; }
    const std::list<SceneItemInfo>& SceneItems() const { return m_SceneItems; }
    int32_t NextItemId() const { return m_NextItemId; }

    // Numbers info when its id is 0, appends it and saves. nullptr (with the warning) when its id
    // is taken.
    SceneItemInfo* AddSceneItem(SceneItemInfo info);
    SceneItemInfo& AddPlate(engine::Vector3 position, engine::Vector3 rotation, int32_t difficulty,
                            int32_t sortingOrder);
    // lotteryType: a card kind of SceneItemType.
    SceneItemInfo& AddLottery(SceneItemType lotteryType, engine::Vector3 position, engine::Vector3 rotation,
                              std::string lotteryTypeStr, int32_t sortingOrder);
    SceneItemInfo& AddPaintedEggs(int32_t eggDataId, int32_t eggPoolIndex, int64_t eggCycleId,
                                  int32_t eggRandomCoinAmount, int32_t eggMysteryGiftId, engine::Vector3 position,
                                  engine::Vector3 rotation, std::optional<std::string> eggPrefabPath,
                                  int32_t sortingOrder);
    // Nothing in the game adds auction items to the table.
    SceneItemInfo& AddAuctionItem(int32_t auctionItemId, engine::Vector3 position, int32_t sortingOrder);

    bool HasSceneItem(int32_t itemId) const;
    // The first record with that id; nullptr when there is none.
    SceneItemInfo* GetSceneItem(int32_t itemId);
    // Copies of the records of that type, in list order.
    std::vector<SceneItemInfo> GetSceneItemsByType(SceneItemType itemType) const;
    // Removes every record with that id and saves, also when there was none.
    void RemoveSceneItem(int32_t itemId);
    // Removes every egg record; saves when one was removed; returns how many.
    int RemoveAllPaintedEggs();
    // Empties the list, ids from 1 again; saves.
    void ClearAllSceneItems();
    void ValidateDataIntegrity();

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    // The id after id; 1 again past the 32-bit top (the taken ids are skipped anyway).
    static int32_t After(int32_t id);

    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_SceneItems", &SceneItemsDataModel::m_SceneItems),
                          save::Member("m_NextItemId", &SceneItemsDataModel::m_NextItemId)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    std::list<SceneItemInfo> m_SceneItems;
    int32_t m_NextItemId = 1;
};

} // namespace data
