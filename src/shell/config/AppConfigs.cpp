#include "shell/config/AppConfigs.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPaths.h"
#include "framework/core/FrameworkLog.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

namespace {

void ReadFromAssetRoot(const std::string& path, const AppConfigs::Reply& reply) {
    std::optional<std::string> text = engine::AssetPaths::ReadText(path);
    if (!text) {
        reply(std::nullopt, "Can not load asset '" + path + "'.");
        return;
    }
    reply(std::move(text), {});
}

struct State {
    std::unique_ptr<AppConfigs> instance;
    AppConfigs::Loader loader;
    bool loading = false;
    std::vector<AppConfigs::Completion> waiting;
};
State& S() {
    static State s;
    return s;
}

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

void AppConfigs::SetInstance(std::unique_ptr<AppConfigs> configs) {
    S().instance = std::move(configs);
}

void AppConfigs::SetLoader(Loader loader) {
    S().loader = std::move(loader);
}

void AppConfigs::GetInstanceSync(Completion done) {
    State& s = S();
    if (s.instance) {
        if (done) done(s.instance.get(), {});
        return;
    }
    s.waiting.push_back(std::move(done));
    if (s.loading) return;
    s.loading = true;
    const std::string path = AssetPath();
    Reply reply = [path](std::optional<std::string> text, std::string error) {
        if (text) {
            std::string why;
            if (std::optional<AppConfigs> parsed = FromText(*text, &why))
                S().instance = std::make_unique<AppConfigs>(std::move(*parsed));
            else
                error = "'" + path + "' is invalid: " + why;
        }
        if (S().instance) {
            Finish(S().instance.get(), {});
            return;
        }
        framework::Log::Error("Load AppConfigs failed: {0}", error);
        Finish(nullptr, error);
    };
    if (s.loader)
        s.loader(path, std::move(reply));
    else
        ReadFromAssetRoot(path, reply);
}

} // namespace shell
