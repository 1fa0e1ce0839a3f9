#pragma once
// Where framework components get the helpers that their scene settings name by type name.
// The boot layer installs its compile-time registry at start-up (the framework can't know the
// boot layer's classes). Without a factory, or for a name the factory refuses, a component
// keeps its built-in behaviour and logs an error; nothing is ever created from a name outside
// the registry.
#include <memory>
#include <string_view>

#include "framework/helpers/IJsonHelper.h"
#include "framework/helpers/ILocalizationHelper.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/helpers/IUIGroupHelper.h"

namespace engine {
class GameObject;
}

namespace framework {

class IHelperFactory {
public:
    virtual ~IHelperFactory() = default;
    // Each throws FrameworkError for a name it does not know.
    virtual std::unique_ptr<ITextHelper> CreateTextHelper(std::string_view typeName) = 0;
    virtual std::unique_ptr<IJsonHelper> CreateJsonHelper(std::string_view typeName) = 0;
    virtual std::unique_ptr<ILocalizationHelper> CreateLocalizationHelper(std::string_view typeName) = 0;
    // Adds the helper component to the group's object; the object owns it. A factory that makes
    // no UI group helpers throws for every name.
    virtual IUIGroupHelper* AddUIGroupHelper(engine::GameObject& group, std::string_view typeName);
};

class HelperFactory {
public:
    // Not owned; it must outlive the framework (the boot layer's is a static).
    static void Set(IHelperFactory* factory);
    static IHelperFactory* Get();

    // The helper for the name, or nullptr with an error line (no factory, unknown name).
    static std::unique_ptr<ITextHelper> TextHelper(std::string_view typeName);
    static std::unique_ptr<IJsonHelper> JsonHelper(std::string_view typeName);
    static std::unique_ptr<ILocalizationHelper> LocalizationHelper(std::string_view typeName);
    // The helper added to the group's object, or nullptr (with an error line, but none for an
    // empty name).
    static IUIGroupHelper* UIGroupHelper(engine::GameObject& group, std::string_view typeName);
};

} // namespace framework
