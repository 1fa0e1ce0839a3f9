/*
 * Keeps a set of agents under one name and decides which of them a new sound gets. PlaySound picks
 * an agent, gives it the asset, the serial id and the settings, and starts it; stop, pause and
 * resume find the agent again by that id. Changes of mute and volume are stored in the group first
 * and then pushed to all agents, so they also reach sounds already playing.
 */
#include "framework/sound/SoundGroup.h"

#include <algorithm>

#include "framework/sound/PlaySoundParams.h"

namespace framework {

SoundGroup::SoundGroup(std::string name, bool avoidBeingReplacedBySamePriority, bool mute, float volume)
    : m_Name(std::move(name)), m_AvoidBeingReplacedBySamePriority(avoidBeingReplacedBySamePriority), m_Mute(mute),
      m_Volume(std::clamp(volume, 0.f, 1.f)) {}

void SoundGroup::SetMute(bool mute) {
    m_Mute = mute;
    for (auto& a : m_Agents) a->RefreshMute();
}

void SoundGroup::SetVolume(float volume) {
    // 1.5 is stored as 1 and -0.2 as 0. The value must be set before the loop, because
    // RefreshVolume is given none.
    m_Volume = std::clamp(volume, 0.f, 1.f);
    for (auto& a : m_Agents) a->RefreshVolume();
}

void SoundGroup::AddSoundAgentHelper(SoundAgentHelperBase* helper) {
    m_Agents.push_back(std::make_unique<SoundAgent>(*this, helper));
}

SoundAgent* SoundGroup::PlaySound(int serialId, const std::any& soundAsset, const PlaySoundParams& params,
                                  PlaySoundErrorCode& error) {
    SoundAgent* candidate = nullptr;
    for (auto& owned : m_Agents) {
        SoundAgent* agent = owned.get();
        if (!agent->Helper()) continue;
        if (!agent->IsPlaying()) {
            candidate = agent;
            break;
        }
        // With a new sound of priority 5 and agents playing at 5, 3 and 1, the candidate moves
        // from the first to the second to the third. The strict comparison keeps the earlier agent
        // on a tie.
        if (agent->Priority() < params.Priority) {
            if (!candidate || agent->Priority() < candidate->Priority()) candidate = agent;
        } else if (!m_AvoidBeingReplacedBySamePriority && agent->Priority() == params.Priority) {
            // Only a fallback: any agent of lower priority found later still replaces it.
            if (!candidate) candidate = agent;
        }
    }
    if (!candidate) {
        error =
            m_Agents.empty() ? PlaySoundErrorCode::SoundGroupHasNoAgent : PlaySoundErrorCode::IgnoredDueToLowPriority;
        return nullptr;
    }
    // The asset goes first, so when it is refused the new serial id and settings are never
    // applied.
    if (!candidate->SetSoundAsset(soundAsset)) {
        error = PlaySoundErrorCode::SetSoundAssetFailure;
        return nullptr;
    }
    candidate->SetSerialId(serialId);
    candidate->SetTime(params.Time);
    candidate->SetMuteInSoundGroup(params.MuteInSoundGroup);
    candidate->SetLoop(params.Loop);
    candidate->SetPriority(params.Priority);
    candidate->SetVolumeInSoundGroup(params.VolumeInSoundGroup);
    candidate->SetPitch(params.Pitch);
    candidate->SetPanStereo(params.PanStereo);
    candidate->SetSpatialBlend(params.SpatialBlend);
    candidate->SetMaxDistance(params.MaxDistance);
    candidate->SetDopplerLevel(params.DopplerLevel);
    candidate->Play(params.FadeInSeconds);
    return candidate;
}

SoundAgent* SoundGroup::Find(int serialId) const {
    // Serial ids start at 1, so 0 must not match an agent that happens to hold 0.
    if (serialId == 0) return nullptr;
    for (auto& a : m_Agents)
        if (a->SerialId() == serialId) return a.get();
    return nullptr;
}

bool SoundGroup::StopSound(int serialId, float fadeOutSeconds) {
    SoundAgent* a = Find(serialId);
    if (!a) return false;
    a->Stop(fadeOutSeconds);
    return true;
}

bool SoundGroup::PauseSound(int serialId, float fadeOutSeconds) {
    SoundAgent* a = Find(serialId);
    if (!a) return false;
    a->Pause(fadeOutSeconds);
    return true;
}

bool SoundGroup::ResumeSound(int serialId, float fadeInSeconds) {
    SoundAgent* a = Find(serialId);
    if (!a) return false;
    a->Resume(fadeInSeconds);
    return true;
}

void SoundGroup::StopAllLoadedSounds(float fadeOutSeconds) {
    for (auto& a : m_Agents)
        if (a->IsPlaying()) a->Stop(fadeOutSeconds);
}

void SoundGroup::PauseAllLoadedSounds(float fadeOutSeconds) {
    for (auto& a : m_Agents) a->Pause(fadeOutSeconds);
}

void SoundGroup::ResumeAllLoadedSounds(float fadeInSeconds) {
    for (auto& a : m_Agents) a->Resume(fadeInSeconds);
}

} // namespace framework
