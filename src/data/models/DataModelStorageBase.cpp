/*
 * Moves a model's state between its members and one string in the settings store, using the
 * WriteSave and ReadSave that the derived model supplies. Loading falls back to OnInitialDataModel
 * when the text is empty or reading it throws; saving builds the whole text anew. The store is
 * looked up through Store() on each use, so no pointer to it is kept between calls.
 */
#include "data/models/DataModelStorageBase.h"

#include <exception>

#include "data/models/ModelRuntime.h"
#include "framework/core/FrameworkLog.h"
#include "framework/setting/SettingComponent.h"

namespace data {

namespace {
framework::SettingComponent* Store() {
    framework::SettingComponent* settings = ModelSettings();
    if (!settings) {
        // Once: the worker cat saves every frame.
        static bool s_Told = false;
        if (!s_Told) framework::Log::Error("No settings component: the data models can neither load nor save.");
        s_Told = true;
    }
    return settings;
}
} // namespace

DataModelStorageBase::DataModelStorageBase(std::string storageKey) : m_StorageKey(std::move(storageKey)) {}

void DataModelStorageBase::OnCreate(shell::RefParams* userdata) {
    DataModelBase::OnCreate(userdata);
    Load();
}

void DataModelStorageBase::OnPersist() {
    Save();
}

void DataModelStorageBase::OnRelease() {
    Save();
}

std::string DataModelStorageBase::StoredText() const {
    // The key doesn't contain the id, so a model with another id would otherwise load the text of
    // the id 0 model. Save has the same check, which keeps it from overwriting that text.
    if (Id() != 0) return {};
    framework::SettingComponent* settings = Store();
    return settings ? settings->GetString(m_StorageKey) : std::string();
}

bool DataModelStorageBase::TryReadSaveText(std::string_view text, std::string& error) {
    try {
        ReadSave(save::ParseSaveText(text));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

void DataModelStorageBase::KeepUnreadableText(std::string_view text) {
    if (framework::SettingComponent* settings = Store())
        settings->SetString(m_StorageKey + std::string(kCorruptSuffix), text);
}

void DataModelStorageBase::Load() {
    const std::string text = StoredText();
    if (text.empty()) {
        OnInitialDataModel();
        return;
    }
    std::string error;
    if (TryReadSaveText(text, error)) return;
    // Copied before the defaults go in: an OnInitialDataModel override that saves would replace
    // the text under the key.
    KeepUnreadableText(text);
    framework::Log::Warning("{0}: the saved data can't be read ({1}); it is kept under \"{0}{2}\" and the model "
                            "starts from its defaults.",
                            m_StorageKey, error, kCorruptSuffix);
    OnInitialDataModel();
}

std::string DataModelStorageBase::ToSaveText() const {
    save::Writer writer;
    writer.Reserve(256);
    WriteSave(writer);
    return writer.Take();
}

void DataModelStorageBase::Save() {
    if (Id() != 0) return;
    framework::SettingComponent* settings = Store();
    if (!settings) return;
    std::string text = ToSaveText();
    // An empty text would read back as "nothing stored", so the earlier text is left in place
    // instead.
    if (!text.empty()) settings->SetString(m_StorageKey, text);
}

void DataModelStorageBase::ResetData() {
    if (framework::SettingComponent* settings = Store()) settings->RemoveSetting(m_StorageKey);
    // Members that the override doesn't set keep their current values, and the save below stores
    // those.
    OnInitialDataModel();
    Save();
}

} // namespace data
