/*
 * Checks how a material picks its shader from the registry and how that choice reaches the draw
 * list. The first tests use Shader and Material alone: lookup by name, the fallback for unknown
 * names, and properties that exist on one shader but not on another. The later ones emit a single
 * motionless particle, let a ParticleSystemRenderer fill a list and read blend mode, texture,
 * colours and vertices from it, so no pixels are needed. The last builds the renderer from prefab
 * JSON and checks that the same rules hold there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
using MaterialTest = EngineTest;

// A view whose screen is the world (one pixel a unit), for reading draw lists directly.
RenderView PixelView() {
    RenderView v;
    v.viewport = {0, 0, 1920, 1080};
    return v;
}

// Play on awake is off and Emit is called once, so there is exactly one particle. With no speed
// and no emission shape it stays at the object's position, (100, 50), which makes its vertices
// predictable.
ParticleSystem* OneStillParticle(const char* name) {
    GameObject* g = GameObject::Create(name);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0.f;
    ps->main.startSize = 10.f;
    ps->main.startColor = Color(1, 0.5f, 1, 1);
    ps->shape.enabled = false;
    ps->GetTransform()->SetPosition({100, 50, 0});
    ps->Emit(1);
    return ps;
}
} // namespace

TEST_F(MaterialTest, ShadersResolveOnlyThroughTheRegistry) {
    const Shader* additive = Shader::Find("Legacy Shaders/Particles/Additive");
    ASSERT_NE(additive, nullptr);
    EXPECT_EQ(additive->Blend(), BlendMode::Additive);
    EXPECT_TRUE(additive->HasProperty("_TintColor"));
    EXPECT_FALSE(additive->HasProperty("_BaseColor"));
    for (const char* name :
         {"Sprites/Default", "UI/Default", "Particles/Standard Unlit", "Universal Render Pipeline/Particles/Unlit",
          "Legacy Shaders/Particles/Alpha Blended", "Unlit/Transparent"}) {
        ASSERT_NE(Shader::Find(name), nullptr) << name;
        EXPECT_EQ(Shader::Find(name)->Blend(), BlendMode::Alpha) << name;
    }
    EXPECT_EQ(Shader::Default()->Name(), "Sprites/Default");
    EXPECT_EQ(Shader::Find("Custom/Glow"), nullptr);
    EXPECT_EQ(log.Count("Custom/Glow"), 0) << "Find is quiet: callers try several names";
}

TEST_F(MaterialTest, AnUnknownShaderNameWarnsAndDrawsWithTheDefault) {
    // A name that is also an asset path still only selects a registry entry: no file is read.
    for (const char* name : {"Custom/Glow", "Assets/ZIVAvav/Sprites/panel.png", "../../etc/passwd", ""}) {
        // The log is emptied on each pass, so the count of one below belongs to this name alone.
        // It also shows that the getters called in between add no further warning.
        log.Clear();
        Material m{std::string_view(name)};
        EXPECT_EQ(&m.GetShader(), Shader::Default()) << name;
        EXPECT_EQ(m.Blend(), BlendMode::Alpha);
        EXPECT_EQ(m.MainTexture(), nullptr);
        EXPECT_EQ(log.Count(std::string("Shader '") + name + "' is not known; drawing with 'Sprites/Default'",
                            LogLevel::Warning),
                  1)
            << name;
    }
}

TEST_F(MaterialTest, PropertiesAreSetOnlyWhereTheShaderHasThem) {
    auto tex = std::make_shared<Texture2D>(4, 4, "star");
    Material urp(Shader::Find("Universal Render Pipeline/Particles/Unlit"));
    // This shader calls its picture _BaseMap and its colour _BaseColor. Setting a name it lacks
    // returns false and changes nothing, while MainTexture and GetColor read whichever property
    // the shader does have.
    EXPECT_FALSE(urp.SetTexture("_MainTex", tex));
    EXPECT_EQ(urp.MainTexture(), nullptr);
    EXPECT_TRUE(urp.SetTexture("_BaseMap", tex));
    EXPECT_EQ(urp.MainTexture(), tex);
    EXPECT_FALSE(urp.SetColor("_Color", {1, 0, 0, 1}));
    EXPECT_TRUE(urp.SetColor("_BaseColor", {0, 1, 0, 1}));
    EXPECT_EQ(urp.GetColor(), (Color{0, 1, 0, 1}));
}

TEST_F(MaterialTest, ParticleRendererDrawsWithItsMaterialsBlendTextureAndTint) {
    auto* ps = OneStillParticle("sparks");
    auto* r = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    // No material has been set yet, so this is the renderer's own default.
    EXPECT_EQ(r->GetMaterial()->GetShader().Name(), "Particles/Standard Unlit");
    auto tex = std::make_shared<Texture2D>(8, 8, "spark");
    auto m = std::make_shared<Material>("Legacy Shaders/Particles/Additive");
    m->SetMainTexture(tex);
    m->SetColor("_TintColor", {0.5f, 1, 1, 1});
    r->SetMaterial(m);
    DrawList list;
    r->Draw(list, PixelView());
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].blend, BlendMode::Additive);
    EXPECT_EQ(list.Commands()[0].texture, tex.get());
    // The particle's (1, 0.5, 1, 1) times the tint (0.5, 1, 1, 1) is (0.5, 0.5, 1, 1), and 0.5 *
    // 255 = 127.5 rounds up to 128.
    EXPECT_EQ(list.Vertices()[0].color, (Color32{128, 128, 255, 255})) << "the particle's colour times the tint";
    r->SetMaterial(nullptr);
    EXPECT_EQ(r->GetBlendMode(), BlendMode::Alpha);
}

TEST_F(MaterialTest, MeshParticlesDrawTheSpriteOutlineScaledByTheirSize) {
    auto* ps = OneStillParticle("stars");
    auto atlas = std::make_shared<Texture2D>(100, 50, "atlas");
    auto star = std::make_shared<Sprite>();
    star->texture = atlas;
    star->rect = {50, 0, 50, 25}; // the right half of the atlas, twice as wide as high
    auto mesh = Mesh::FromSprite(star.get());
    ASSERT_TRUE(mesh && mesh->IsValid());
    // The mesh is centred on the origin and scaled so that the sprite's longer side is 1: 50 by 25
    // texels become 1 by 0.5.
    EXPECT_EQ(mesh->Bounds(), (Rect{-0.5f, -0.25f, 1, 0.5f}));
    auto* r = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    m->SetMainTexture(atlas);
    r->SetMaterial(m);
    r->SetRenderMode(ParticleRenderMode::Mesh);
    // The mesh render mode takes its outline from here, so both the mode and the mesh are set
    // before drawing.
    r->SetMesh(mesh);
    DrawList list;
    r->Draw(list, PixelView());
    ASSERT_EQ(list.Vertices().size(), 4u);
    EXPECT_EQ(list.Indices().size(), 6u);
    // Size 10 at (100, 50): the mesh spans 10 x 5 pixels with the sprite's half of the atlas.
    EXPECT_NEAR(list.Vertices()[0].position.x, 95.f, 1e-3f);
    // Vertex 0 is the lower left and vertex 2 the upper right. The size multiplies the mesh
    // coordinates: 100 - 0.5 * 10 = 95 and 50 - 0.25 * 10 = 47.5.
    EXPECT_NEAR(list.Vertices()[0].position.y, 47.5f, 1e-3f);
    EXPECT_NEAR(list.Vertices()[2].position.x, 105.f, 1e-3f);
    EXPECT_NEAR(list.Vertices()[2].position.y, 52.5f, 1e-3f);
    // The sprite begins at texel 50 of 100, so u runs from 0.5 to 1. Its top is at texel 25 of 50,
    // so v ends at 0.5.
    EXPECT_NEAR(list.Vertices()[0].uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[2].uv.x, 1.f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[2].uv.y, 0.5f, 1e-5f);

    // With a texture sheet of 2 x 1 tiles, the mesh's picture is mapped into the tile.
    ps->textureSheetAnimation.enabled = true;
    ps->textureSheetAnimation.tilesX = 2;
    ps->textureSheetAnimation.cycleCount = 0; // stay on the first tile
    DrawList tiled;
    r->Draw(tiled, PixelView());
    ASSERT_EQ(tiled.Vertices().size(), 4u);
    // The first tile spans u 0 to 0.5, so the mesh's own u is halved: 0.5 becomes 0.25 and 1
    // becomes 0.5.
    EXPECT_NEAR(tiled.Vertices()[0].uv.x, 0.25f, 1e-5f);
    EXPECT_NEAR(tiled.Vertices()[2].uv.x, 0.5f, 1e-5f);
}

TEST_F(MaterialTest, RendererMaterialAndMeshComeFromPrefabJson) {
    // The JSON names its components by type string, so the engine's types are registered before
    // the prefab is built.
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "Burst", "components": [
          { "type": "ParticleSystem", "main": { "playOnAwake": false } },
          { "type": "ParticleSystemRenderer", "renderMode": "Mesh", "sortingLayer": "UI", "sortingOrder": 9999,
            "material": { "shader": "Legacy Shaders/Particles/Additive", "color": "#FFFFFF80" } } ] })");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* r = g->GetComponent<ParticleSystemRenderer>();
    EXPECT_EQ(r->GetRenderMode(), ParticleRenderMode::Mesh);
    EXPECT_EQ(r->GetBlendMode(), BlendMode::Additive);
    // The alpha byte 0x80 is 128 / 255, about 0.502. The JSON says just "color", although this
    // shader's property is called _TintColor.
    EXPECT_NEAR(r->GetMaterial()->GetColor().a, 0.5f, 0.01f);

    auto bad = nlohmann::json::parse(R"({
        "name": "Odd", "components": [
          { "type": "ParticleSystemRenderer", "material": { "shader": "Hidden/Whatever" } } ] })");
    GameObject* odd = PrefabLoader::Instantiate(bad, nullptr);
    ASSERT_NE(odd, nullptr);
    // An unknown shader name does not stop the prefab from loading: the renderer is still created,
    // with the default shader and a warning.
    EXPECT_EQ(&odd->GetComponent<ParticleSystemRenderer>()->GetMaterial()->GetShader(), Shader::Default());
    EXPECT_TRUE(log.Contains("Shader 'Hidden/Whatever' is not known"));
}
