#pragma once
// Sound groups: the preload creates or updates one framework sound group per row.
#include "data/tables/DataRow.h"

namespace data {

class SoundGroupTable final : public DataRow<SoundGroupTable> {
public:
    static constexpr std::string_view kTypeName = "SoundGroupTable";

    // Music, Sound, Vibrate or Joystick.
    const std::string& Name() const { return m_Name; }
    // Number of sound agents.
    int32_t SoundAgentCount() const { return m_SoundAgentCount; }
    // A playing sound keeps its agent against one of equal priority.
    bool AvoidBeingReplacedBySamePriority() const { return m_AvoidBeingReplacedBySamePriority; }
    // Mute at creation, and the default when none is saved.
    bool Mute() const { return m_Mute; }
    // Volume at creation; for Music and Sound also the default.
    float Volume() const { return m_Volume; }

private:
    friend DataRow<SoundGroupTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &SoundGroupTable::m_Name),
                          Col("SoundAgentCount", &SoundGroupTable::m_SoundAgentCount),
                          Col("AvoidBeingReplacedBySamePriority", &SoundGroupTable::m_AvoidBeingReplacedBySamePriority),
                          Col("Mute", &SoundGroupTable::m_Mute), Col("Volume", &SoundGroupTable::m_Volume)};
    }

    std::string m_Name;
    int32_t m_SoundAgentCount = 0;
    bool m_AvoidBeingReplacedBySamePriority = false;
    bool m_Mute = false;
    float m_Volume = 0;
};

} // namespace data
