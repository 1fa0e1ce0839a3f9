#pragma once
// Lucky charms for the top bar's draw.
#include "data/tables/DataRow.h"

namespace data {

class LuckyCharmsTable final : public DataRow<LuckyCharmsTable> {
public:
    static constexpr std::string_view kTypeName = "LuckyCharmsTable";

    // The quality: Green, Yellow or Red.
    const std::string& Name() const { return m_Name; }
    // Draw weight.
    int32_t Probability() const { return m_Probability; }
    // Luck added while in effect.
    int32_t AddLucky() const { return m_AddLucky; }
    // Seconds the charm lasts.
    float Duration() const { return m_Duration; }
    // Drawable only until it has been used once.
    bool OnllyOnce() const { return m_OnllyOnce; }

private:
    friend DataRow<LuckyCharmsTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &LuckyCharmsTable::m_Name), Col("Probability", &LuckyCharmsTable::m_Probability),
                          Col("AddLucky", &LuckyCharmsTable::m_AddLucky),
                          Col("Duration", &LuckyCharmsTable::m_Duration),
                          Col("OnllyOnce", &LuckyCharmsTable::m_OnllyOnce)};
    }

    std::string m_Name;
    int32_t m_Probability = 0;
    int32_t m_AddLucky = 0;
    float m_Duration = 0;
    bool m_OnllyOnce = false;
};

} // namespace data
