#pragma once
// Registers the heads-up forms for prefab files (UITopbar, LuckyCharmItem, CoinUIForm,
// CommonDialog, ToastTips), installs the finder through which the lower layers reach the
// loaded top bar, and gives labels their inline sprites: <sprite name="X"> draws
// "Sprites/TextSprites/X.png" (read once, then kept). Idempotent.
namespace screens {
void RegisterHudTypes();
}
