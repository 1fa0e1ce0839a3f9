#pragma once
// The text-format helper: where every typed text formatting of the framework ends. The boot
// layer plugs in its own (selected by type name); without one, TextUtility formats with the
// engine's composite formatter directly, which follows the same rules.
#include "engine/text/Format.h"

#include <span>
#include <string>
#include <string_view>

namespace framework {

class ITextHelper {
public:
    virtual ~ITextHelper() = default;
    // The format with its placeholders replaced; throws engine::text::FormatError when malformed.
    virtual std::string Format(std::string_view format, std::span<const engine::text::FormatArg> args) const = 0;
};

// The framework's text utility. Main thread only.
class TextUtility {
public:
    // The helper is not owned; nullptr goes back to the built-in formatter.
    static void SetTextHelper(const ITextHelper* helper);
    static const ITextHelper* GetTextHelper();

    static std::string FormatList(std::string_view format, std::span<const engine::text::FormatArg> args);
    template <class... A> static std::string Format(std::string_view format, const A&... args) {
        if constexpr (sizeof...(A) == 0) {
            return FormatList(format, {});
        } else {
            const engine::text::FormatArg list[] = {engine::text::FormatArg(args)...};
            return FormatList(format, list);
        }
    }
};

} // namespace framework
