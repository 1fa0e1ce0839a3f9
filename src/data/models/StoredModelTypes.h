#pragma once
// Every concrete stored model class, by its name, in the order of the save-format table. The
// play field's debug reset walks this list (get or create each, then ResetData), and the player
// model finds the auction model in it. A new stored model is added to the list in the .cpp.
#include <span>
#include <string_view>

#include "shell/datamodel/DataModelBase.h"

namespace data {

struct StoredModelType {
    std::string_view Name; // the class name, which is its storage key
    shell::DataModelType Type;
};

std::span<const StoredModelType> StoredModelTypes();
// nullptr when no stored model has that name.
const StoredModelType* FindStoredModelType(std::string_view name);

} // namespace data
