#pragma once
// Registers the boot layer's types for the scene files and the procedure lists: the framework's
// components, GFBuiltin, BuiltinViewComponent, the boot procedures, and the login scene's
// controller, account manager and skeleton art. The app calls it (through
// the game module's registration) before it loads the first scene. Idempotent.
namespace startup {

void RegisterStartupTypes();

} // namespace startup
