#pragma once
// Registers the shell's component types for prefab and scene files: the view components
// (ViewComponents.h), the game's extension-object components GF, DataModelComponent,
// VariablePoolComponent and StaticUIComponent, and the form and row bases UIFormBase and
// UIItemBase; and the application configuration as an asset type of the resource component.
// Idempotent.
namespace shell {
void RegisterShellTypes();
}
