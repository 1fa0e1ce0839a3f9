// The save reader: any stored text either reads into the records or fails with a reason, never
// anything else; what reads writes back as a text that reads again to the same text.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/ModelEnums.h"
#include "data/models/save/SaveFormat.h"

namespace save = data::save;

namespace {

// A list record that mixes an enum, integers, a vector and an optional text. SaveFields pairs each
// saved name with its field, and reading and writing both go through that one table.
struct Item {
    data::SceneItemType Kind{};
    int32_t Id = 0;
    engine::Vector3 Where{};
    int64_t Cycle = 0;
    std::optional<std::string> Path;
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("ItemType", &Item::Kind), save::Member("ItemId", &Item::Id),
                          save::Member("Position", &Item::Where), save::Member("EggCycleId", &Item::Cycle),
                          save::Member("EggPrefabPath", &Item::Path)};
    }
};

// Brings several shapes of saved value into one object: a list of records, maps keyed by an enum
// and by a number, a plain vector and single values.
struct Model {
    std::list<Item> items;
    std::map<data::PlayerDataType, int32_t> counters;
    std::map<int32_t, int32_t> levels;
    std::vector<int32_t> ids;
    data::WorkerCatState state{};
    float time = 0;
    bool flag = false;
    std::string text;
    static constexpr auto SaveFields() {
        return std::tuple{
            save::Member("m_SceneItems", &Model::items),        save::Member("m_PlayerDataDic", &Model::counters),
            save::Member("m_UpgradeLevels", &Model::levels),    save::Member("m_CompletedGuideIds", &Model::ids),
            save::Member("m_CurrentState", &Model::state),      save::Member("m_StateRemainingTime", &Model::time),
            save::Member("m_IsDefaultUseShovel", &Model::flag), save::Member("m_Text", &Model::text)};
    }
};

std::string Write(const Model& m) {
    save::Writer w;
    save::WriteObject(w, m, Model::SaveFields());
    return w.Take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Model m;
    try {
        // Only a FormatError counts as a refusal; another exception type escapes and ends the run.
        // A half-filled m does no harm, since the refusal path returns without using it.
        save::ReadObject(save::ParseSaveText(text), m, Model::SaveFields());
    } catch (const save::FormatError& e) {
        if (std::string_view(e.what()).empty()) std::abort(); // a failure always says why
        return 0;
    }
    // The input may spell the same values in another way, so the comparison starts from the
    // model's own first writing, not from the input.
    const std::string once = Write(m);
    Model again;
    save::ReadObject(save::ParseSaveText(once), again, Model::SaveFields()); // must not throw
    // Comparing the texts checks the fields listed in SaveFields without needing operator== on the
    // structs.
    if (Write(again) != once) std::abort();
    return 0;
}
