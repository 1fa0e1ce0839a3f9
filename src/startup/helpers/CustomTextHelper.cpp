/*
 * Delegates text formatting to the engine's FormatList and keeps no state itself.
 */
#include "startup/helpers/CustomTextHelper.h"

namespace startup {

std::string CustomTextHelper::Format(std::string_view format, std::span<const engine::text::FormatArg> args) const {
    return engine::text::FormatList(format, args);
}

} // namespace startup
