#pragma once
// A framework root with events and sounds for the sound tests, on the timing-only audio output
// (so the test's clock decides when a sound ends), with the boot layer's helper registry and a
// temporary asset folder for sound files.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "framework/event/EventComponent.h"
#include "framework/sound/SoundAgentHelpers.h"
#include "framework/sound/SoundComponent.h"
#include "startup/helpers/CustomSoundAgentHelper.h"
#include "startup/helpers/HelperRegistry.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"
#include "support/WavBytes.h"

namespace sound_test {

class SoundTest : public testing_support::EngineTest {
protected:
    SoundTest() : output(std::make_shared<engine::VirtualAudioOutput>()) {
        engine::AudioDevice::SetOutput(output);
        m_PreviousAdd = framework::SoundAgentHelpers::GetAddFunction();
        framework::SoundAgentHelpers::SetAddFunction(&startup::HelperRegistry::AddSoundAgentHelper);
    }
    ~SoundTest() override {
        if (root) engine::GameObject::DestroyImmediate(root);
        framework::SoundAgentHelpers::SetAddFunction(m_PreviousAdd);
        engine::AudioDevice::SetOutput(nullptr);
    }

    void BuildRoot() {
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        sound = framework_test::AddOnChild<framework::SoundComponent>(root, "Sound");
        sound->SetSoundAgentHelperTypeName("CustomSoundAgentHelper"); // as the launch scene names it
    }
    // A WAV of that length at "Assets/ZIVAvav/Audio/<name>".
    std::string AddSoundFile(const std::string& name, double seconds) {
        assets.Write("Audio/" + name, testing_support::WavText(seconds));
        return "Assets/ZIVAvav/Audio/" + name;
    }
    startup::CustomSoundAgentHelper* HelperOf(framework::SoundAgent* agent) {
        return dynamic_cast<startup::CustomSoundAgentHelper*>(agent->Helper());
    }

    std::shared_ptr<engine::VirtualAudioOutput> output;
    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    framework::SoundComponent* sound = nullptr;

private:
    framework::SoundAgentHelpers::AddFunction m_PreviousAdd = nullptr;
};

} // namespace sound_test
