/*
 * Makes materials from a shader, a texture and a tint, in code or from JSON. The property setters
 * ask the shader about the name before they change anything, and FromJson fills in a freshly
 * constructed material, so absent entries keep their defaults.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"

namespace engine {

Material::Material(const Shader* shader) : m_Shader(shader ? shader : Shader::Default()) {}

Material::Material(std::string_view shaderName) : m_Shader(Shader::FindOrDefault(shaderName)) {}

bool Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
    if (!m_Shader->HasTextureProperty(property)) return false;
    // The name only decides acceptance: all texture properties share this one slot, so the last
    // one set wins.
    m_Texture = std::move(texture);
    return true;
}

bool Material::SetColor(std::string_view property, Color color) {
    if (!m_Shader->HasColorProperty(property)) return false;
    m_Color = color;
    return true;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& d, const std::string& source) {
    if (d.is_string()) return std::make_shared<Material>(d.get_ref<const std::string&>());
    if (!d.is_object()) {
        Log::Warningf("{}: a material is neither a shader name nor an object: {}", source, d.dump());
        return nullptr;
    }
    std::string shader = d.value("shader", std::string(Shader::Default()->Name()));
    auto m = std::make_shared<Material>(shader);
    // An entry that isn't a string is passed over silently; a failed load warns and leaves the
    // material untextured.
    if (auto it = d.find("texture"); it != d.end() && it->is_string()) {
        m->m_Texture = Texture2D::LoadAsset(it->get<std::string>());
        if (!m->m_Texture) Log::Warningf("{}: material texture '{}' not found", source, it->get<std::string>());
    }
    // Without this entry the tint stays white.
    if (auto it = d.find("color"); it != d.end()) m->m_Color = ReadColor(*it, m->m_Color);
    return m;
}

} // namespace engine
