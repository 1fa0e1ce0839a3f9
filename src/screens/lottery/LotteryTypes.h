#pragma once
// Registers the lottery cards' component types for prefab files. Idempotent.
namespace screens {
void RegisterLotteryTypes();
}
