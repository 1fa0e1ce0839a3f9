#pragma once
// Colours; nothing reads this table.
#include "data/tables/DataRow.h"

namespace data {

class ColorTable final : public DataRow<ColorTable> {
public:
    static constexpr std::string_view kTypeName = "ColorTable";

    // A colour as hexadecimal text.
    const std::string& ColorHex() const { return m_ColorHex; }

private:
    friend DataRow<ColorTable>;
    static constexpr auto Columns() { return std::tuple{Col("ColorHex", &ColorTable::m_ColorHex)}; }

    std::string m_ColorHex;
};

} // namespace data
