#pragma once
// Loaded assets and the registry of asset types the resource component can load.
//
// An Asset is a shared, typed handle on whatever a load produced: a texture, a sprite, a prefab
// template, a text asset, or a type an upper layer registered (the game's configuration asset,
// audio clips). It reads as empty when nothing is held. As<T>() hands the object out when it
// is a T, else nullptr; the object lives as long as any handle or shared_ptr to it.
//
// Types the framework registers itself (RegisterBuiltinAssetTypes, run by the resource
// component): engine::Texture2D ("Texture2D"), engine::Sprite ("Sprite"), engine::AnimationClip
// ("AnimationClip"), PrefabAsset ("PrefabAsset") and TextAsset ("TextAsset"). A load that names
// no type takes the type of the file's extension: ".prefab" a PrefabAsset, ".png", ".jpg" and
// ".jpeg" a Texture2D, ".anim" an AnimationClip, anything else a TextAsset.
//
// An upper layer adds its own type once, before it loads one:
//   AssetTypes::Register<AppConfigs>("AppConfigs", [](const std::string& path, std::string& error)
//       -> std::shared_ptr<AppConfigs> { ... });
// The loader gets the asset path ("Assets/ZIVAvav/..."), reads it through the asset root
// (engine::AssetPaths, which prefers updated resources) and returns the object, or nullptr with
// the reason in error. Loaders run on the main thread. Registering a type again replaces its
// loader. Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace framework {

// A prefab file as a template: the parsed document, shared with the engine's prefab cache.
struct PrefabAsset {
    std::string AssetPath;
    std::shared_ptr<const nlohmann::json> Document;

    // A new copy of the template under parent (a root of the active scene when parent is
    // nullptr), at the template's own position; nullptr with an error line when the document
    // can't be built.
    engine::GameObject* Instantiate(engine::Transform* parent = nullptr) const;
};

// Any file as bytes.
struct TextAsset {
    std::string AssetPath;
    std::vector<uint8_t> Bytes;

    std::string_view Text() const { return {reinterpret_cast<const char*>(Bytes.data()), Bytes.size()}; }
};

class Asset {
public:
    Asset() = default;
    Asset(std::shared_ptr<void> object, std::type_index type, std::string typeName)
        : m_Object(std::move(object)), m_Type(type), m_TypeName(std::move(typeName)) {}
    template <class T> static Asset Of(std::shared_ptr<T> object, std::string typeName) {
        return Asset(std::static_pointer_cast<void>(std::move(object)), typeid(T), std::move(typeName));
    }

    explicit operator bool() const { return m_Object != nullptr; }
    // The object when it is a T; nullptr for another type or an empty handle.
    template <class T> std::shared_ptr<T> As() const {
        if (!m_Object || m_Type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(m_Object);
    }
    template <class T> bool Is() const { return m_Object && m_Type == std::type_index(typeid(T)); }
    std::type_index Type() const { return m_Type; }
    // The registered name of the type ("Sprite"); empty for an empty handle.
    const std::string& TypeName() const { return m_TypeName; }

private:
    std::shared_ptr<void> m_Object;
    std::type_index m_Type = typeid(void);
    std::string m_TypeName;
};

class AssetTypes {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& assetPath, std::string& error)>;

    template <class T> static void Register(std::string typeName, Loader<T> loader) {
        std::string name = typeName;
        Add(typeid(T), std::move(typeName),
            [loader = std::move(loader), name](const std::string& path, std::string& error) -> Asset {
                std::shared_ptr<T> object = loader(path, error);
                if (!object) return {};
                return Asset::Of<T>(std::move(object), name);
            });
    }
    static bool Has(std::type_index type);
    // The registered name; the C++ type name for a type nobody registered.
    static std::string NameOf(std::type_index type);
    // The type a load without a type gets for this path (see above).
    static std::type_index DefaultTypeFor(std::string_view assetPath);
    // Loads path as type; an empty handle with the reason in error when the type is not
    // registered or its loader failed.
    static Asset Load(std::type_index type, const std::string& assetPath, std::string& error);

private:
    using ErasedLoader = std::function<Asset(const std::string&, std::string&)>;
    static void Add(std::type_index type, std::string typeName, ErasedLoader loader);
};

// Registers the framework's own asset types (idempotent).
void RegisterBuiltinAssetTypes();

} // namespace framework
