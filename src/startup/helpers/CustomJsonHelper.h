#pragma once
// The game's JSON helper: nlohmann's reader and writer with their default settings, members in
// the order they were written (ordered_json), compact output.
#include "framework/helpers/IJsonHelper.h"

#include <optional>

namespace startup {

class CustomJsonHelper : public framework::IJsonHelper {
public:
    std::string ToJson(const nlohmann::ordered_json& value) const override;
    // Null for empty or white-space text and for the literal null; reader errors are thrown.
    nlohmann::ordered_json ToObject(std::string_view text) const override;

    // Typed reading: nothing for "no object"; conversion errors are thrown.
    template <class T> std::optional<T> ToObject(std::string_view text) const {
        nlohmann::ordered_json value = ToObject(text);
        if (value.is_null()) return std::nullopt;
        return value.get<T>();
    }
};

} // namespace startup
