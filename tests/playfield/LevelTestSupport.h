#pragma once
// The play-field fixture with the level: the game camera, entity group Level and the shipped
// level "Level1" shown with the level controller, a scripted random source, and helpers to read
// what the table shows.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/models/GameRandom.h"
#include "data/models/SceneItemsDataModel.h"
#include "engine/assets/Serialization.h"
#include "engine/world/Camera.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityGroup.h"
#include "playfield/entity/InteractiveEntity.h"
#include "playfield/level/LevelEntity.h"
#include "support/PlayfieldTestSupport.h"

namespace playfield_test {

// Draws the game's random numbers from queues the test fills: Value() the fractions, Range()
// offsets from the range's bottom (clamped into it); an empty queue gives the bottom and 0.5.
class ScriptedRandom final : public data::GameRandom::ISource {
public:
    std::deque<double> values;
    std::deque<int64_t> offsets;

    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        if (offsets.empty()) return minInclusive;
        const int64_t v = minInclusive + offsets.front();
        offsets.pop_front();
        return std::clamp(v, minInclusive, maxExclusive - 1);
    }
    double Value() override {
        if (values.empty()) return 0.5;
        const double v = values.front();
        values.pop_front();
        return v;
    }
};

class LevelTest : public PlayfieldTest {
protected:
    LevelTest() {
        LoadShippedData();
        entities->AddEntityGroup("Level", 60, 4, 120, 0);
        engine::PrefabLoader::InstantiateAsset("Assets/ZIVAvav/Prefabs/Core/GameCamera.prefab", nullptr);
        auto source = std::make_unique<ScriptedRandom>();
        random = source.get();
        data::GameRandom::SetSource(std::move(source));
    }
    ~LevelTest() override { data::GameRandom::SetSource(nullptr); }

    data::SceneItemsDataModel* Items() { return registry->GetOrCreate<data::SceneItemsDataModel>(); }

    // Shows the shipped level with logic T (the level controller or a class derived from it)
    // and lets what it shows land.
    template <class T = playfield::LevelEntity> T* ShowLevel() {
        shell::EntityParams* bag =
            shell::EntityParams::Create(engine::Vector3{}, engine::Vector3{}, engine::Vector3::One());
        levelId = bag->Id();
        shell::EntityExtension::ShowEntity<T>(entities, "Level1", shell::Const::EntityGroup::Level, bag);
        Settle();
        return shell::EntityExtension::GetEntity<T>(entities, levelId);
    }
    playfield::LevelEntity* Level() const {
        return shell::EntityExtension::GetEntity<playfield::LevelEntity>(entities, levelId);
    }

    // The shown items of group Item, in show order.
    std::vector<framework::Entity*> ItemEntities() const {
        std::vector<framework::Entity*> out;
        for (framework::Entity* e : entities->GetEntityGroup("Item")->GetAllEntities())
            if (e && e->Logic() && e->Logic()->Available()) out.push_back(e);
        return out;
    }
    template <class T> std::vector<T*> Shown() const {
        std::vector<T*> out;
        for (framework::Entity* e : ItemEntities())
            if (auto* t = dynamic_cast<T*>(e->Logic())) out.push_back(t);
        return out;
    }
    static std::string AssetOf(const framework::Entity* e) {
        const std::string& path = e->EntityAssetName();
        const auto from = path.find("Prefabs/Entity/");
        const auto to = path.rfind(".prefab");
        return from == std::string::npos ? path : path.substr(from + 15, to - from - 15);
    }

    // A press of the primary pointer on the world point (x, y) of the table.
    void TouchWorld(float x, float y) {
        const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint({x, y, 0});
        PointerDown({s.x, s.y});
        Step();
        PointerUp({s.x, s.y});
        Step();
    }

    ScriptedRandom* random = nullptr;
    int levelId = 0;
};

} // namespace playfield_test
