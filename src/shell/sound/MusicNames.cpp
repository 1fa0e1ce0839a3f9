/*
 * Turns sound ids into names with one table, where the name of id n sits at index n - 1. The ids
 * run from 1 without gaps, so the member list is made by counting.
 */
#include "shell/sound/MusicNames.h"

namespace shell {

namespace {
// The order must follow the enum's values, since the position is the only link between a name and
// its id.
constexpr std::string_view kNames[kMusicNamesCount] = {
    "Game_Music",
    "base_attack",
    "Plate_opens",
    "Plate_placement1",
    "Plate_placement2",
    "Plate_placement3",
    "Plate_placement4",
    "Plate_wiping",
    "completed",
    "Lottery_opens1",
    "Lottery_opens2",
    "Lottery_opens3",
    "Lottery_opens4",
    "Lottery_placement",
    "Scratch_lottery_tickets",
    "BGM1",
    "BGM2",
    "black_cat",
    "cats1",
    "cats2",
    "eat",
    "Coin",
    "Coins",
    "glimmer",
    "UI_Water",
    "UI_Bubble",
    "UI_Air_lock",
    "Upgrade",
    "Shovel",
    "Chinese_knot1",
    "Chinese_knot2",
    "Chinese_knot3",
};
} // namespace

const std::array<MusicNames, kMusicNamesCount>& AllMusicNames() {
    static const std::array<MusicNames, kMusicNamesCount> all = [] {
        std::array<MusicNames, kMusicNamesCount> a{};
        for (int i = 0; i < kMusicNamesCount; ++i) a[static_cast<size_t>(i)] = static_cast<MusicNames>(i + 1);
        return a;
    }();
    return all;
}

std::string_view EnumMemberName(MusicNames id) {
    const auto v = static_cast<int32_t>(id);
    // The range test comes before the index: id 32 reads kNames[31], while 0 and 33 give an empty
    // view.
    return IsMusicName(v) ? kNames[v - 1] : std::string_view();
}

} // namespace shell
