#pragma once
// A sound group: a name, a fixed set of agents (its channels), a mute flag and a volume that
// every agent follows.
//
// Choosing the agent for a new sound (PlaySound), in agent order:
//   - the first agent that plays nothing takes it;
//   - otherwise the playing agent of the lowest priority below the new sound's;
//   - otherwise, unless AvoidBeingReplacedBySamePriority, the first playing agent of the same
//     priority;
//   - otherwise the sound is not played (IgnoredDueToLowPriority).
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/sound/SoundAgent.h"
#include "framework/sound/SoundEvents.h"

namespace framework {

class PlaySoundParams;

class SoundGroup {
public:
    SoundGroup(std::string name, bool avoidBeingReplacedBySamePriority, bool mute, float volume);
    SoundGroup(const SoundGroup&) = delete;
    SoundGroup& operator=(const SoundGroup&) = delete;

    const std::string& Name() const { return m_Name; }
    int SoundAgentCount() const { return static_cast<int>(m_Agents.size()); }
    bool AvoidBeingReplacedBySamePriority() const { return m_AvoidBeingReplacedBySamePriority; }
    void SetAvoidBeingReplacedBySamePriority(bool avoid) { m_AvoidBeingReplacedBySamePriority = avoid; }
    bool Mute() const { return m_Mute; }
    void SetMute(bool mute);
    float Volume() const { return m_Volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);

    void AddSoundAgentHelper(SoundAgentHelperBase* helper);
    const std::vector<std::unique_ptr<SoundAgent>>& Agents() const { return m_Agents; }

    // The agent now playing soundAsset for serialId; nullptr with the reason in error.
    SoundAgent* PlaySound(int serialId, const std::any& soundAsset, const PlaySoundParams& params,
                          PlaySoundErrorCode& error);
    // False when no agent of this group holds serialId.
    bool StopSound(int serialId, float fadeOutSeconds);
    bool PauseSound(int serialId, float fadeOutSeconds);
    bool ResumeSound(int serialId, float fadeInSeconds);
    void StopAllLoadedSounds(float fadeOutSeconds);
    void PauseAllLoadedSounds(float fadeOutSeconds);
    void ResumeAllLoadedSounds(float fadeInSeconds);

private:
    SoundAgent* Find(int serialId) const;

    std::string m_Name;
    bool m_AvoidBeingReplacedBySamePriority;
    bool m_Mute;
    float m_Volume;
    std::vector<std::unique_ptr<SoundAgent>> m_Agents;
};

} // namespace framework
