/*
 * Turns type names into helpers through fixed tables, one per interface. The JSON, localization
 * and text helpers are plain objects that the caller owns; UI group and sound agent helpers are
 * components that get added to a given game object and come back as raw pointers. Each lookup is a
 * linear, case-sensitive search, and the creating functions throw on an unknown name.
 */
#include "startup/helpers/HelperRegistry.h"

#include "engine/core/GameObject.h"
#include "framework/core/FrameworkError.h"
#include "framework/helpers/ITextHelper.h"
#include "startup/helpers/CustomJsonHelper.h"
#include "startup/helpers/CustomSoundAgentHelper.h"
#include "startup/helpers/CustomTextHelper.h"
#include "startup/helpers/CustomUIGroupHelper.h"
#include "startup/helpers/JsonLocalizationHelper.h"

namespace startup {
namespace {

// A plain function pointer, unlike std::function, lets the tables below be constexpr; the name
// view points to a string literal and so stays valid.
template <class Interface> struct Entry {
    std::string_view typeName;
    std::unique_ptr<Interface> (*create)();
};

// Gives each concrete type a function of the one signature that Entry stores, converting the new
// object to its interface.
template <class Interface, class Concrete> std::unique_ptr<Interface> Make() {
    return std::make_unique<Concrete>();
}

constexpr Entry<framework::IJsonHelper> kJsonHelpers[] = {
    {"CustomJsonHelper", &Make<framework::IJsonHelper, CustomJsonHelper>},
};
constexpr Entry<framework::ILocalizationHelper> kLocalizationHelpers[] = {
    {"JsonLocalizationHelper", &Make<framework::ILocalizationHelper, JsonLocalizationHelper>},
};
constexpr Entry<framework::ITextHelper> kTextHelpers[] = {
    {"CustomTextHelper", &Make<framework::ITextHelper, CustomTextHelper>},
};

// Components can't use Entry: the game object creates them, so the function takes that object and
// returns a pointer without ownership.
struct UIGroupEntry {
    std::string_view typeName;
    framework::IUIGroupHelper* (*add)(engine::GameObject&);
};
constexpr UIGroupEntry kUIGroupHelpers[] = {
    {"CustomUIGroupHelper",
     [](engine::GameObject& g) -> framework::IUIGroupHelper* { return g.AddComponent<CustomUIGroupHelper>(); }},
};

struct SoundAgentEntry {
    std::string_view typeName;
    framework::SoundAgentHelperBase* (*add)(engine::GameObject&);
};
constexpr SoundAgentEntry kSoundAgentHelpers[] = {
    {"CustomSoundAgentHelper",
     [](engine::GameObject& g) -> framework::SoundAgentHelperBase* {
         return g.AddComponent<CustomSoundAgentHelper>();
     }},
};

// The array is taken by reference so that N is deduced and the loop covers the whole table. kind
// only fills the message: "JSON" with the name "Foo" throws "Can not find JSON helper type 'Foo'."
template <class Interface, size_t N>
std::unique_ptr<Interface> Create(const Entry<Interface> (&entries)[N], std::string_view typeName, const char* kind) {
    for (const auto& e : entries)
        if (e.typeName == typeName) return e.create();
    throw framework::FrameworkError(
        framework::TextUtility::Format("Can not find {0} helper type '{1}'.", kind, typeName));
}

template <class Interface, size_t N> bool Has(const Entry<Interface> (&entries)[N], std::string_view typeName) {
    for (const auto& e : entries)
        if (e.typeName == typeName) return true;
    return false;
}

} // namespace

std::unique_ptr<framework::IJsonHelper> HelperRegistry::CreateJsonHelper(std::string_view typeName) {
    return Create(kJsonHelpers, typeName, "JSON");
}

std::unique_ptr<framework::ILocalizationHelper> HelperRegistry::CreateLocalizationHelper(std::string_view typeName) {
    return Create(kLocalizationHelpers, typeName, "localization");
}

std::unique_ptr<framework::ITextHelper> HelperRegistry::CreateTextHelper(std::string_view typeName) {
    return Create(kTextHelpers, typeName, "text");
}

framework::IUIGroupHelper* HelperRegistry::AddUIGroupHelper(engine::GameObject& group, std::string_view typeName) {
    for (const auto& e : kUIGroupHelpers)
        if (e.typeName == typeName) return e.add(group);
    // Reached before anything was added, so an unknown name leaves the group's object unchanged.
    throw framework::FrameworkError(
        framework::TextUtility::Format("Can not find UI group helper type '{0}'.", typeName));
}

framework::SoundAgentHelperBase* HelperRegistry::AddSoundAgentHelper(engine::GameObject& agent,
                                                                     std::string_view typeName) {
    for (const auto& e : kSoundAgentHelpers)
        if (e.typeName == typeName) return e.add(agent);
    throw framework::FrameworkError(
        framework::TextUtility::Format("Can not find sound agent helper type '{0}'.", typeName));
}

// Tells that the name is in some table, not in which one: "CustomTextHelper" gives true here, yet
// CreateJsonHelper throws for it.
bool HelperRegistry::IsRegistered(std::string_view typeName) {
    for (const auto& e : kUIGroupHelpers)
        if (e.typeName == typeName) return true;
    for (const auto& e : kSoundAgentHelpers)
        if (e.typeName == typeName) return true;
    return Has(kJsonHelpers, typeName) || Has(kLocalizationHelpers, typeName) || Has(kTextHelpers, typeName);
}

} // namespace startup
