#pragma once
// The base of every stored data model: the model's state is one JSON text in the settings store,
// under a key equal to the model's class name ("PlayerDataModel"). The format, and how a model
// declares its stored members, is in save/SaveFormat.h.
//
// Life of a stored model (the registry's hooks, shell/datamodel/DataModelBase.h):
//   constructor   first time only: the storage key and the model's initial members
//   OnCreate      every (re-)creation: the model's own preparation, then Load(), then its own
//                 checks; a model that overrides it calls this base's
//   OnPersist     the exit sequence's in-place save: Save()
//   OnRelease     the release: Save()
// After a release the pool gives the same object back, so a member that neither OnCreate nor
// the load sets keeps its value from the earlier life.
//
// Load(), with id 0 and a non-empty text stored under the key: reads it into the model by the
// reading rules. With another id, or nothing stored: OnInitialDataModel() (the defaults). Loading
// writes nothing into the store.
//
// A stored text that can't be read (not JSON, not an object, a value of the wrong kind, too
// large or too deep) never stops the model from being created: the text is copied aside under
// "<key>.corrupt" (replacing an older copy there), a warning names the model and the reason, and
// the model starts from its defaults. The bad text stays under the key until the model's next
// save replaces it, and its copy stays beside it, so a read that failed never costs the only
// copy of a save.
//
// Save(): with id 0, writes the stored members as compact JSON under the key; with any other
// id, nothing. It writes into the store's memory only; the exit sequence writes the store to
// storage. Models save where their rules say so; callers may call Save() after changing a model.
//
// ResetData(): removes the key from the store, puts the defaults in place and saves them.
//
// Without a settings component nothing loads (defaults) and saves are dropped, with one error
// line. Main thread only.
#include <string>
#include <string_view>

#include "data/models/save/SaveFormat.h"
#include "shell/datamodel/DataModelBase.h"

namespace data {

class DataModelStorageBase : public shell::DataModelBase {
public:
    void Save();
    void ResetData();
    // The model's stored members as the JSON text Save writes (whatever the model's id).
    std::string ToSaveText() const;

    static constexpr std::string_view kCorruptSuffix = ".corrupt";

protected:
    // storageKey: the model's class name, which is also its name in the saves.
    explicit DataModelStorageBase(std::string storageKey);

    const std::string& StorageKey() const { return m_StorageKey; }

    void OnCreate(shell::RefParams* userdata) override;
    void OnPersist() override;
    void OnRelease() override;
    // Puts the model's default values in place; empty here.
    virtual void OnInitialDataModel() {}

    void Load();

    // The stored members (SaveFormat.h).
    virtual void WriteSave(save::Writer& writer) const = 0;
    // Throws save::FormatError; must change nothing when it throws (save::ReadObject doesn't).
    virtual void ReadSave(const save::Json& json) = 0;

    // For a model with a load of its own. The text stored under the key; empty when the id is not
    // 0 or nothing is stored.
    std::string StoredText() const;
    // Reads text into the model; false, with the reason, when it can't be read (the model is then
    // unchanged).
    bool TryReadSaveText(std::string_view text, std::string& error);
    // Copies an unreadable text aside under "<key>.corrupt".
    void KeepUnreadableText(std::string_view text);

private:
    std::string m_StorageKey;
};

} // namespace data
