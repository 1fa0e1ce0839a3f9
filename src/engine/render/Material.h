#pragma once
// A material: a shader (see Shader.h) with a main texture and a tint colour. Renderers that
// take a material (particle renderers) draw with its shader's blend mode, its texture and its
// colour multiplied into every vertex.
//
// Properties go by the names the content uses: setting a texture or colour property that the
// shader has ("_MainTex" or "_BaseMap", "_Color", "_BaseColor" or "_TintColor") sets the main
// texture or the tint; a property the shader lacks is refused (false) and changes nothing,
// as code that fills several names "where the shader has them" expects.
//
// Prefab JSON of a material: a shader name ("Legacy Shaders/Particles/Additive"), or an object
// { "shader": name, "texture": image asset path, "color": colour }. An unknown shader name is
// logged and draws with the default shader.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material {
public:
    // nullptr gives the default shader.
    explicit Material(const Shader* shader = nullptr);
    // Shader::FindOrDefault: an unknown name logs a warning and uses the default shader.
    explicit Material(std::string_view shaderName);

    const Shader& GetShader() const { return *m_Shader; }
    BlendMode Blend() const { return m_Shader->Blend(); }

    // nullptr draws untextured (white).
    const std::shared_ptr<Texture2D>& MainTexture() const { return m_Texture; }
    void SetMainTexture(std::shared_ptr<Texture2D> texture) { m_Texture = std::move(texture); }
    // White unless set.
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }

    bool HasProperty(std::string_view property) const { return m_Shader->HasProperty(property); }
    // False (and nothing set) when the shader has no such texture or colour property.
    bool SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
    bool SetColor(std::string_view property, Color color);

    // nullptr with a warning naming source when the entry is neither a name nor an object.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& data, const std::string& source);

private:
    const Shader* m_Shader;
    std::shared_ptr<Texture2D> m_Texture;
    Color m_Color = Color::White();
};

} // namespace engine
