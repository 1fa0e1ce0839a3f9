#pragma once
// Registers the framework's component types with the engine's component registry under their
// class names, so that scene files can name them. Idempotent; the layers above call it from
// their own registration.
namespace framework {

void RegisterFrameworkTypes();

} // namespace framework
