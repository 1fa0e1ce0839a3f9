/*
 * Keeps the completed guide ids in a plain list that is searched from the front and saved after
 * changes. MarkGuideCompleted looks an id up before appending it, which keeps the ids unique.
 */
#include "data/models/GuideRecordDataModel.h"

#include <algorithm>

#include "framework/core/FrameworkLog.h"

namespace data {

GuideRecordDataModel::GuideRecordDataModel() : DataModelStorageBase("GuideRecordDataModel") {}

void GuideRecordDataModel::OnCreate(shell::RefParams* userdata) {
    // Cleared first, so that ids the base call may load are kept.
    m_CompletedGuideIds.clear();
    DataModelStorageBase::OnCreate(userdata);
}

void GuideRecordDataModel::OnInitialDataModel() {
    m_CompletedGuideIds.clear();
}

bool GuideRecordDataModel::IsGuideCompleted(int32_t guideId) const {
    return std::find(m_CompletedGuideIds.begin(), m_CompletedGuideIds.end(), guideId) != m_CompletedGuideIds.end();
}

void GuideRecordDataModel::MarkGuideCompleted(int32_t guideId) {
    if (IsGuideCompleted(guideId)) return;
    m_CompletedGuideIds.push_back(guideId);
    Save();
}

void GuideRecordDataModel::ClearGuideRecord(int32_t guideId) {
    if (std::erase(m_CompletedGuideIds, guideId) > 0) Save();
}

void GuideRecordDataModel::ClearAllRecords() {
    m_CompletedGuideIds.clear();
    // Saves even when the list was already empty, unlike ClearGuideRecord.
    Save();
    framework::Log::Info("所有引导记录已清除");
}

} // namespace data
