#pragma once
// How the data models reach the framework: the game's access points (GF) once the launch host
// and the extension object have started, else the framework's registered components, so the
// models also work in a bare framework (tests, tools). Every function gives nullptr when the
// framework lacks the component; the callers log and skip. Main thread only.
#include <string_view>

#include "framework/datatable/DataTable.h"

namespace framework {
class ConfigComponent;
class DataTableComponent;
class EventComponent;
class GameEventArgs;
class SettingComponent;
} // namespace framework

namespace shell {
class DataModelComponent;
}

namespace data {

shell::DataModelComponent* ModelRegistry();
framework::SettingComponent* ModelSettings();
framework::EventComponent* ModelEvents();
framework::DataTableComponent* ModelDataTables();
framework::ConfigComponent* ModelConfig();

// The unnamed table of row kind T; nullptr when it is missing.
template <class T> const framework::DataTable<T>* FindTable();

// Calls f(const T&) for every row of table in file order.
template <class T, class F> void ForEachRow(const framework::DataTable<T>& table, F&& f);

// The model of class T (id 0) from the registry, made when it is not registered; nullptr, with an
// error line, when there is no registry.
template <class T> T* GetModel();

// Queues e from sender through the event component; without one the record goes straight back
// to its pool (nobody could hear it).
void FireModelEvent(const void* sender, framework::GameEventArgs* e);

// The configuration's integer view of key; fallback, with an error line naming the key and the
// caller, when the configuration lacks it. A missing key must not make a model fail to load,
// since the game asks for its models every frame.
int ConfigIntOr(std::string_view key, int fallback, std::string_view caller);

} // namespace data

#include "data/models/ModelRuntime.inl"
