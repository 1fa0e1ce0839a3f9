/*
 * Looks shaders up by name in a fixed table that Registry builds on its first call. Find,
 * FindOrDefault, Default and Names all read that table, so the pointers and views they hand out
 * refer to its entries: callers borrow them and must not delete them. The property queries of a
 * single shader compare names exactly, case included.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Find and Default return addresses of elements, so the vector must not grow or be reordered once
// built. A function-local static is initialised once, even when several threads call at the same
// time.
const std::vector<Shader>& Registry() {
    // The first entry is the default.
    static const std::vector<Shader> shaders = {
        {"Sprites/Default", BlendMode::Alpha, {"_MainTex"}, {"_Color"}},
        {"UI/Default", BlendMode::Alpha, {"_MainTex"}, {"_Color"}},
        {"Unlit/Transparent", BlendMode::Alpha, {"_MainTex"}, {}},
        {"Particles/Standard Unlit", BlendMode::Alpha, {"_MainTex"}, {"_Color"}},
        {"Universal Render Pipeline/Particles/Unlit", BlendMode::Alpha, {"_BaseMap"}, {"_BaseColor"}},
        {"Legacy Shaders/Particles/Alpha Blended", BlendMode::Alpha, {"_MainTex"}, {"_TintColor"}},
        {"Legacy Shaders/Particles/Additive", BlendMode::Additive, {"_MainTex"}, {"_TintColor"}},
        {"Mobile/Particles/Alpha Blended", BlendMode::Alpha, {"_MainTex"}, {}},
        {"Mobile/Particles/Additive", BlendMode::Additive, {"_MainTex"}, {}},
    };
    return shaders;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

Shader::Shader(std::string name, BlendMode blend, std::vector<std::string> textures, std::vector<std::string> colors)
    : m_Name(std::move(name)), m_Blend(blend), m_TextureProperties(std::move(textures)),
      m_ColorProperties(std::move(colors)) {}

bool Shader::HasTextureProperty(std::string_view p) const {
    return Contains(m_TextureProperties, p);
}
bool Shader::HasColorProperty(std::string_view p) const {
    return Contains(m_ColorProperties, p);
}
bool Shader::HasProperty(std::string_view p) const {
    return HasTextureProperty(p) || HasColorProperty(p);
}

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : Registry())
        if (s.m_Name == name) return &s;
    return nullptr;
}

const Shader* Shader::FindOrDefault(std::string_view name) {
    if (const Shader* s = Find(name)) return s;
    // Written on each failed lookup, so a caller that asks every frame fills the log.
    Log::Warningf("Shader '{}' is not known; drawing with '{}' instead.", name, Default()->Name());
    return Default();
}

const Shader* Shader::Default() {
    return &Registry().front();
}

std::vector<std::string_view> Shader::Names() {
    std::vector<std::string_view> names;
    // The views point into the registry's own strings, not into copies.
    for (const Shader& s : Registry()) names.push_back(s.m_Name);
    return names;
}

} // namespace engine
