/*
 * Turns a helper's type name into a helper through the one installed factory. The three functions
 * returning unique_ptr share Create, which handles the empty name, the absent factory and the
 * factory's exceptions; UIGroupHelper follows the same steps for a helper owned by its game
 * object. Callers get null instead of a std::exception, so they must check the result. Set has to
 * run before the first request for a named helper.
 */
#include "framework/helpers/HelperFactory.h"

#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"

namespace framework {

namespace {
IHelperFactory* g_Factory = nullptr;

template <class T, class F> std::unique_ptr<T> Create(std::string_view kind, std::string_view name, F&& make) {
    // An empty name means no helper is wanted, so it gives null without an error line, even with
    // no factory installed.
    if (name.empty()) return nullptr;
    if (!g_Factory) {
        Log::Error("No helper factory is installed; the {0} helper '{1}' is not used.", kind, name);
        return nullptr;
    }
    try {
        return make(*g_Factory);
    } catch (const std::exception& ex) {
        Log::Error(ex.what());
        return nullptr;
    }
}
} // namespace

void HelperFactory::Set(IHelperFactory* factory) {
    g_Factory = factory;
}
IHelperFactory* HelperFactory::Get() {
    return g_Factory;
}

std::unique_ptr<ITextHelper> HelperFactory::TextHelper(std::string_view typeName) {
    return Create<ITextHelper>("text", typeName, [&](IHelperFactory& f) { return f.CreateTextHelper(typeName); });
}
std::unique_ptr<IJsonHelper> HelperFactory::JsonHelper(std::string_view typeName) {
    return Create<IJsonHelper>("JSON", typeName, [&](IHelperFactory& f) { return f.CreateJsonHelper(typeName); });
}
std::unique_ptr<ILocalizationHelper> HelperFactory::LocalizationHelper(std::string_view typeName) {
    return Create<ILocalizationHelper>("localization", typeName,
                                       [&](IHelperFactory& f) { return f.CreateLocalizationHelper(typeName); });
}

} // namespace framework

namespace framework {

// The default for factories that don't override it; HelperFactory::UIGroupHelper catches the
// throw, logs it and returns null.
IUIGroupHelper* IHelperFactory::AddUIGroupHelper(engine::GameObject&, std::string_view typeName) {
    throw FrameworkError(TextUtility::Format("Can not find UI group helper type '{0}'.", typeName));
}

// Can't go through Create, whose unique_ptr would delete a helper the group's object owns.
IUIGroupHelper* HelperFactory::UIGroupHelper(engine::GameObject& group, std::string_view typeName) {
    if (typeName.empty()) return nullptr;
    if (!g_Factory) {
        Log::Error("No helper factory is installed; the UI group helper '{0}' is not used.", typeName);
        return nullptr;
    }
    try {
        return g_Factory->AddUIGroupHelper(group, typeName);
    } catch (const std::exception& ex) {
        Log::Error(ex.what());
        return nullptr;
    }
}

} // namespace framework
