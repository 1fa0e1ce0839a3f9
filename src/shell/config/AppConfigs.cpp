/*
 * Turns a JSON document into a checked AppConfigs and keeps one shared instance in process-wide
 * state. GetInstanceSync answers at once from that instance; otherwise it queues the completion
 * and starts a load, through the loader that was set or else through the resource component. Both
 * routes parse with FromText and FromJson, and each outcome ends in Finish, which answers everyone
 * queued. A failure leaves no load marked as running, so a later request tries again.
 */
#include "shell/config/AppConfigs.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPaths.h"
#include "framework/core/FrameworkLog.h"
#include "framework/resource/Asset.h"
#include "framework/resource/ResourceComponent.h"
#include "shell/ui/FrameworkComponents.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

namespace {

struct State {
    std::shared_ptr<AppConfigs> instance;
    AppConfigs::Loader loader;
    bool loading = false;
    // Completions that arrived before the load ended, answered by Finish in order of arrival.
    std::vector<AppConfigs::Completion> waiting;
};
State& S() {
    static State s;
    return s;
}

// A missing name counts as an empty list and succeeds. On an error, out keeps the items before the
// bad one: ["a", 3] leaves "a" in it and returns false, so the caller has to drop the result.
bool ReadList(const nlohmann::json& doc, const char* name, std::vector<std::string>& out, std::string& error) {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    if (!it->is_array()) {
        error = std::string(name) + " is not a list";
        return false;
    }
    for (const auto& item : *it) {
        if (!item.is_string()) {
            error = std::string(name) + " holds something that is not a text";
            return false;
        }
        out.push_back(item.get<std::string>());
    }
    return true;
}

void Finish(const AppConfigs* configs, const std::string& error) {
    // The list is taken out and loading reset before any completion runs, because a completion may
    // call GetInstanceSync again. That call can then queue itself or start a new load without
    // touching the list being walked.
    std::vector<AppConfigs::Completion> waiting = std::move(S().waiting);
    S().waiting.clear();
    S().loading = false;
    for (auto& done : waiting)
        if (done) done(configs, error);
}

} // namespace

std::string AppConfigs::AssetPath() {
    return startup::UtilityBuiltin::AssetsPath::GetScriptableAsset(kAssetName);
}

std::optional<AppConfigs> AppConfigs::FromJson(const nlohmann::json& doc, std::string* error) {
    std::string why;
    // Captures why by reference, so it reports the text set just before the call.
    const auto fail = [&]() -> std::optional<AppConfigs> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!doc.is_object()) {
        why = "not a JSON object";
        return fail();
    }
    AppConfigs c;
    if (auto it = doc.find("LoadFromBytes"); it != doc.end()) {
        if (!it->is_boolean()) {
            why = "LoadFromBytes is not true or false";
            return fail();
        }
        c.m_LoadFromBytes = it->get<bool>();
    }
    // Stops at the first bad list, so the error names that one and the half-filled c is discarded.
    if (!ReadList(doc, "DataTables", c.mDataTables, why) || !ReadList(doc, "Configs", c.mConfigs, why) ||
        !ReadList(doc, "Languages", c.mLanguages, why) || !ReadList(doc, "Procedures", c.mProcedures, why))
        return fail();
    if (c.mDataTables.empty()) {
        why = "DataTables is empty, so the preload would never reach the language";
        return fail();
    }
    return c;
}

std::optional<AppConfigs> AppConfigs::FromText(std::string_view text, std::string* error) {
    if (text.size() > kMaxBytes) {
        if (error) *error = "larger than " + std::to_string(kMaxBytes) + " bytes";
        return std::nullopt;
    }
    // With exceptions turned off, bad text comes back as a discarded value, not as a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    return FromJson(doc, error);
}

const AppConfigs* AppConfigs::Cached() {
    return S().instance.get();
}

// Replacing the instance releases this owner's hold, so raw pointers from Cached or a completion
// may dangle. Null makes the next GetInstanceSync load afresh. Queued completions are not answered
// here.
void AppConfigs::SetInstance(std::unique_ptr<AppConfigs> configs) {
    S().instance = std::move(configs);
}

void AppConfigs::RegisterAssetType() {
    framework::AssetTypes::Register<AppConfigs>(
        "AppConfigs", [](const std::string& path, std::string& error) -> std::shared_ptr<AppConfigs> {
            std::optional<std::vector<uint8_t>> bytes = engine::AssetPaths::ReadBytes(path);
            if (!bytes) {
                error = "'" + path + "' can't be read";
                return nullptr;
            }
            std::string why;
            // Views the bytes without copying; the parsed strings are copies, so bytes may go
            // afterwards.
            std::optional<AppConfigs> parsed =
                FromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &why);
            if (!parsed) {
                error = "'" + path + "' is invalid: " + why;
                return nullptr;
            }
            return std::make_shared<AppConfigs>(std::move(*parsed));
        });
}

void AppConfigs::SetLoader(Loader loader) {
    S().loader = std::move(loader);
}

// Despite the name, done may run before the return or later, when the load ends.
void AppConfigs::GetInstanceSync(Completion done) {
    State& s = S();
    if (s.instance) {
        if (done) done(s.instance.get(), {});
        return;
    }
    s.waiting.push_back(std::move(done));
    if (s.loading) return;
    // Set before the loader is called, since the loader may answer within the call and Finish must
    // be what resets it.
    s.loading = true;
    const std::string path = AssetPath();
    if (s.loader) {
        s.loader(path, [path](std::optional<std::string> text, std::string error) {
            if (text) {
                std::string why;
                if (std::optional<AppConfigs> parsed = FromText(*text, &why))
                    S().instance = std::make_shared<AppConfigs>(std::move(*parsed));
                else
                    error = "'" + path + "' is invalid: " + why;
            }
            // Tests the stored instance, not this parse: one given to SetInstance during the load
            // still counts as success.
            if (S().instance) {
                Finish(S().instance.get(), {});
                return;
            }
            framework::Log::Error("Load AppConfigs failed: {0}", error);
            Finish(nullptr, error);
        });
        return;
    }
    framework::ResourceComponent* resources = fw::Resource();
    if (!resources) {
        const std::string error = "there is no resource component to load '" + path + "'";
        framework::Log::Error("Load AppConfigs failed: {0}", error);
        Finish(nullptr, error);
        return;
    }
    // The typed load below needs this loader for AppConfigs, so it is registered first.
    RegisterAssetType();
    resources->LoadAsset<AppConfigs>(
        path, framework::LoadAssetCallbacks(
                  [](const std::string& name, const framework::Asset& asset, float, const void*) {
                      // Shares ownership with the asset; an asset of another type gives null and
                      // is reported as an error.
                      S().instance = asset.As<AppConfigs>();
                      if (S().instance) {
                          Finish(S().instance.get(), {});
                          return;
                      }
                      const std::string error = "'" + name + "' is a " + asset.TypeName() + ", not an AppConfigs";
                      framework::Log::Error("Load AppConfigs failed: {0}", error);
                      Finish(nullptr, error);
                  },
                  [](const std::string&, framework::LoadResourceStatus, const std::string& message, const void*) {
                      framework::Log::Error("Load AppConfigs failed: {0}", message);
                      Finish(nullptr, message);
                  }));
}

} // namespace shell
