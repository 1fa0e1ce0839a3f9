#pragma once
// The framework components the shell's helpers reach: the access point's once the launch
// scene's host has started, else the one registered with the framework (tests, and the frames
// before the host's start). nullptr when the framework has none.
namespace framework {
class DataTableComponent;
class EntityComponent;
class EventComponent;
class LocalizationComponent;
class ObjectPoolComponent;
class ResourceComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
} // namespace framework
namespace engine {
class Canvas;
}

namespace shell::fw {

framework::UIComponent* UI();
framework::EntityComponent* Entity();
framework::EventComponent* Event();
framework::DataTableComponent* DataTable();
framework::ResourceComponent* Resource();
framework::ObjectPoolComponent* ObjectPool();
framework::LocalizationComponent* Localization();
framework::SoundComponent* Sound();
framework::SettingComponent* Setting();
// The root canvas: the host's, else the first canvas on or below the UI component's object.
engine::Canvas* RootCanvas();

} // namespace shell::fw
