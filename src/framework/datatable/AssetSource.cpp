/*
 * Wraps the engine's asset lookup in two callbacks that capture nothing, so the source carries no
 * state.
 */
#include "framework/datatable/AssetSource.h"

#include "engine/assets/AssetPaths.h"

namespace framework {

AssetSource AssetSource::EngineAssets() {
    return {[](std::string_view path) { return engine::AssetPaths::Exists(path); },
            [](std::string_view path) { return engine::AssetPaths::ReadBytes(path); }};
}

} // namespace framework
