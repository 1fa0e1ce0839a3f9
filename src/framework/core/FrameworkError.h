#pragma once
// The framework's exception: registries and loaders throw it with a fixed English text, so a
// fault in configuration or wiring stops loudly instead of limping on.
#include <stdexcept>
#include <string>

namespace framework {

class FrameworkError : public std::runtime_error {
public:
    explicit FrameworkError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace framework
