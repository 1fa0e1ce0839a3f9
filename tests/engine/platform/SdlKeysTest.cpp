/*
 * Checks how SDL's key codes and mouse button numbers are translated into the engine's. A table
 * covers chosen keys, among them SDL keys that share one engine key and keys that have none, and
 * loops cover the full runs of letters and digits.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/sdl/SdlKeys.h"

using namespace engine;

TEST(SdlKeysTest, KeyTable) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // F4 gives None although F3 and F12 are mapped, so the function keys can't be treated as one
    // continuous range.
    const Case cases[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape}, // the phone's Back key
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_a, KeyCode::A},
        {SDLK_m, KeyCode::M},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_5, KeyCode::Alpha5},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_KP_0, KeyCode::Keypad0},
        {SDLK_KP_1, KeyCode::Keypad1},
        {SDLK_KP_9, KeyCode::Keypad9},
        {SDLK_LEFT, KeyCode::Left},
        {SDLK_RIGHT, KeyCode::Right},
        {SDLK_UP, KeyCode::Up},
        {SDLK_DOWN, KeyCode::Down},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F2, KeyCode::F2},
        {SDLK_F3, KeyCode::F3},
        {SDLK_F12, KeyCode::F12},
        {SDLK_F4, KeyCode::None},
        {SDLK_LSHIFT, KeyCode::None},
        {SDLK_KP_PERIOD, KeyCode::None},
        {SDLK_UNKNOWN, KeyCode::None},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(SdlKeysTest, EveryLetterAndDigitMapsToItsOwnKey) {
    // Both sides must number the letters without gaps for this to work: i = 12 compares SDLK_m
    // with KeyCode::M.
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(KeyFromSdl(SDLK_a + i), static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(KeyFromSdl(SDLK_0 + i), static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i));
}

TEST(SdlKeysTest, MouseButtons) {
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    // SDL counts left, middle, right from 1, while the engine puts right before middle, so
    // subtracting one would swap these two.
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_X1), -1);
}
