#pragma once
// The game's sounds: each value is the id of a sound-table row, and the member names are the
// sounds' names in the game's vocabulary.
#include <array>
#include <cstdint>
#include <string_view>

namespace shell {

enum class MusicNames : int32_t {
    Game_Music = 1,
    base_attack = 2,
    Plate_opens = 3,
    Plate_placement1 = 4,
    Plate_placement2 = 5,
    Plate_placement3 = 6,
    Plate_placement4 = 7,
    Plate_wiping = 8,
    completed = 9,
    Lottery_opens1 = 10,
    Lottery_opens2 = 11,
    Lottery_opens3 = 12,
    Lottery_opens4 = 13,
    Lottery_placement = 14,
    Scratch_lottery_tickets = 15,
    BGM1 = 16,
    BGM2 = 17,
    black_cat = 18,
    cats1 = 19,
    cats2 = 20,
    eat = 21,
    Coin = 22,
    Coins = 23,
    glimmer = 24,
    UI_Water = 25,
    UI_Bubble = 26,
    UI_Air_lock = 27,
    Upgrade = 28,
    Shovel = 29,
    Chinese_knot1 = 30,
    Chinese_knot2 = 31,
    Chinese_knot3 = 32,
};

constexpr int kMusicNamesCount = 32;

// Every member, in ascending order of value.
const std::array<MusicNames, kMusicNamesCount>& AllMusicNames();
// The member name; empty for a value that is no member.
std::string_view EnumMemberName(MusicNames id);
// True for the 32 members.
constexpr bool IsMusicName(int32_t id) {
    return id >= 1 && id <= kMusicNamesCount;
}

} // namespace shell
