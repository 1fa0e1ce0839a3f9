#pragma once
// SDL key codes and mouse buttons in the engine's terms. Letters, the digit row, the keypad
// digits, arrows and the few function keys the game uses are mapped; Escape and the phone's
// Back key (SDLK_AC_BACK) both read as KeyCode::Escape, which is what forms close on.
#include <SDL_keycode.h>

#include <cstdint>

#include "engine/platform/Input.h"

namespace engine {

// KeyCode::None for keys the game has no use for.
KeyCode KeyFromSdl(SDL_Keycode key);
// 0 left (the primary pointer), 1 right, 2 middle; -1 for buttons the engine ignores.
int MouseButtonFromSdl(uint8_t button);

} // namespace engine
