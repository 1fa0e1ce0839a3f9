/*
 * Plays each listed sound of the game from its shipped table row to a real mixer channel, one
 * after another. The fixture opens the mixer instead of the virtual output; the test then builds
 * the root, loads both tables and makes the sound groups from their rows before it plays anything.
 * For each sound it finds the agent by the serial number that the play call returned and checks
 * loop and length. Load failures arrive as events and are counted across the whole run.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "ShellSoundSupport.h"
#include "engine/assets/AssetPaths.h"
#include "framework/sound/SoundEvents.h"
#include "startup/helpers/CustomSoundAgentHelper.h"

namespace {

using shell::MusicNames;

// The shipped tables and the synthesised files, through every layer down to SDL_mixer on the
// dummy driver: the road every sound of the game takes.
class ShippedSoundsTest : public shell_sound_test::ShellSoundTest {
protected:
    // The base gets a null output so that no virtual one stands in; the result of opening the
    // mixer is kept and checked in the test body, where a failure can be reported.
    ShippedSoundsTest() : ShellSoundTest(nullptr) { opened = engine::AudioDevice::OpenMixer(); }
    ~ShippedSoundsTest() override { engine::AudioDevice::CloseMixer(); }

    template <class Row> void LoadShipped(const char* file) {
        auto text = engine::AssetPaths::ReadText(std::string("Assets/ZIVAvav/DataTable/") + file);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(text) << file;
        AddRows<Row>(*text);
    }
    bool opened = false;
};

TEST_F(ShippedSoundsTest, EveryRowPlaysThroughTheMixer) {
    ASSERT_TRUE(opened) << Mix_GetError();
    BuildRoot();
    LoadShipped<data::SoundGroupTable>("SoundGroupTable.txt");
    LoadShipped<data::SoundTable>("SoundTable.txt");
    AddGroups();
    for (const char* name : {"Music", "Sound", "Vibrate", "Joystick"}) EXPECT_TRUE(sound->HasSoundGroup(name)) << name;
    int failures = 0;
    // Subscribed before the first sound plays, because a failure is reported by event and not by
    // the serial number, which was handed out earlier.
    events->Subscribe(framework::PlaySoundFailureEventArgs::EventId(),
                      framework::EventHandler([&failures](const void*, const framework::GameEventArgs& e) {
                          ++failures;
                          ADD_FAILURE() << static_cast<const framework::PlaySoundFailureEventArgs&>(e).ErrorMessage;
                      }));
    auto mixer = std::dynamic_pointer_cast<engine::MixerAudioOutput>(engine::AudioDevice::Output());
    ASSERT_TRUE(mixer);

    for (MusicNames id : shell::AllMusicNames()) {
        SCOPED_TRACE(std::string(shell::EnumMemberName(id)));
        const auto* row = tables->GetDataTable<data::SoundTable>()->GetDataRow(static_cast<int32_t>(id));
        ASSERT_NE(row, nullptr);
        const int serial = shell::SoundExtension::PlaySound(*sound, id);
        ASSERT_NE(serial, 0);
        Step(); // the file is read and decoded, and starts on a mixer channel
        framework::SoundAgent* agent = nullptr;
        // Agents are reused from sound to sound, so the serial number and not the position in the
        // group tells which one plays this sound.
        for (auto* g : sound->GetAllSoundGroups())
            for (auto& a : g->Agents())
                if (a->SerialId() == serial) agent = a.get();
        ASSERT_NE(agent, nullptr);
        auto* source = dynamic_cast<startup::CustomSoundAgentHelper*>(agent->Helper())->GetAudioSource();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_GT(mixer->ActiveChannels(), 0);
        // Group 1 is the music group: its sounds must loop and last at least 20 s, the others must
        // play once and last more than 0.1 s. Both stay under a minute.
        const bool music = row->SoundGroupId() == 1;
        EXPECT_EQ(source->Loop(), music);
        if (music)
            EXPECT_GE(agent->Length(), 20.f); // a tune, not a jingle
        else
            EXPECT_GT(agent->Length(), 0.1f);
        EXPECT_LT(agent->Length(), 60.f);
        // Stops this sound before the next one starts, so agents and channels are free again and
        // the count after the loop can reach zero.
        sound->StopAllLoadedSounds();
        Step();
    }
    Step();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mixer->ActiveChannels(), 0);
}

} // namespace
