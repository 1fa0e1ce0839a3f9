/*
 * Hands each formatting call to the helper set at that moment, else to the engine's formatter; a
 * FormatError from either passes through to the caller.
 */
#include "framework/helpers/ITextHelper.h"

namespace framework {
namespace {
const ITextHelper* g_TextHelper = nullptr;
} // namespace

void TextUtility::SetTextHelper(const ITextHelper* helper) {
    g_TextHelper = helper;
}
const ITextHelper* TextUtility::GetTextHelper() {
    return g_TextHelper;
}

std::string TextUtility::FormatList(std::string_view format, std::span<const engine::text::FormatArg> args) {
    if (g_TextHelper) return g_TextHelper->Format(format, args);
    return engine::text::FormatList(format, args);
}

} // namespace framework
