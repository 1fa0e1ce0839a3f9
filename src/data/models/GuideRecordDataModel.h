#pragma once
// The tutorial guide steps the player has completed, each at most once, in completion order. The
// guide keeps a reference from its start, asks IsGuideCompleted before it starts or triggers a
// step and calls MarkGuideCompleted when a step finishes. Fires no events. Storage key
// "GuideRecordDataModel".
#include <cstdint>
#include <vector>

#include "data/models/DataModelStorageBase.h"

namespace data {

class GuideRecordDataModel final : public DataModelStorageBase {
public:
    GuideRecordDataModel();

    bool IsGuideCompleted(int32_t guideId) const;
    // Appends and saves when the id is not there yet.
    void MarkGuideCompleted(int32_t guideId);
    std::vector<int32_t> GetCompletedGuideIds() const { return m_CompletedGuideIds; }
    // Removes the id; saves when it was there.
    void ClearGuideRecord(int32_t guideId);
    // Empties the list, saves and logs "所有引导记录已清除".
    void ClearAllRecords();

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_CompletedGuideIds", &GuideRecordDataModel::m_CompletedGuideIds)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    std::vector<int32_t> m_CompletedGuideIds;
};

} // namespace data
