#pragma once
// The game's text-format helper: hands the format and its arguments, unchanged and in order, to
// the engine's composite formatter (engine/text/Format.h), which fixes every rule.
#include "framework/helpers/ITextHelper.h"

namespace startup {

class CustomTextHelper : public framework::ITextHelper {
public:
    std::string Format(std::string_view format, std::span<const engine::text::FormatArg> args) const override;
};

} // namespace startup
