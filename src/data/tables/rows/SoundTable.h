#pragma once
// Sounds, Id = the MusicNames value.
#include "data/tables/DataRow.h"

namespace data {

class SoundTable final : public DataRow<SoundTable> {
public:
    static constexpr std::string_view kTypeName = "SoundTable";

    // The sound's name; nothing reads it.
    const std::string& SoundName() const { return m_SoundName; }
    // Id of the sound's SoundGroupTable row; group 1 loops unless the caller says otherwise.
    int32_t SoundGroupId() const { return m_SoundGroupId; }
    // Asset name under the audio folder, extension included.
    const std::string& Path() const { return m_Path; }

private:
    friend DataRow<SoundTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("SoundName", &SoundTable::m_SoundName), Col("SoundGroupId", &SoundTable::m_SoundGroupId),
                          Col("Path", &SoundTable::m_Path)};
    }

    std::string m_SoundName;
    int32_t m_SoundGroupId = 0;
    std::string m_Path;
};

} // namespace data
