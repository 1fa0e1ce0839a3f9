/*
 * Translates SDL key codes and mouse buttons into the engine's values by range arithmetic and
 * switches, holding no state.
 */
#include "engine/platform/sdl/SdlKeys.h"

#include <SDL_mouse.h>

namespace engine {

// The ranges rely on KeyCode listing its letters, Alpha digits and Keypad1 to Keypad9
// consecutively, as SDL does: SDLK_c is 2 past SDLK_a and gives KeyCode::A + 2. Reordering that
// enum would silently swap keys.
KeyCode KeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    // SDL numbers the keypad 1..9 then 0.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    case SDLK_F1:
        return KeyCode::F1;
    case SDLK_F2:
        return KeyCode::F2;
    case SDLK_F3:
        return KeyCode::F3;
    case SDLK_F12:
        return KeyCode::F12;
    default:
        return KeyCode::None;
    }
}

// Subtracting one would not do: SDL numbers the middle button 2 and the right one 3, while the
// engine has them the other way round, as 2 and 1.
int MouseButtonFromSdl(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace engine
