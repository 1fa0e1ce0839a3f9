/*
 * Drives one sound channel through its helper, keeping beside it what the helper doesn't know: the
 * serial id, the held asset, the paused flag and the sound's own mute and volume. Group and own
 * values are combined here before they reach the helper. A new sound goes through SetSoundAsset,
 * which resets the agent, so its serial id and settings have to be applied afterwards and Play
 * called last. Helper() is looked up again in each operation because the helper's object can
 * vanish first; queries then give false or 0 and setters skip it.
 */
#include "framework/sound/SoundAgent.h"

#include "framework/sound/PlaySoundParams.h"
#include "framework/sound/SoundGroup.h"

namespace framework {

SoundAgent::SoundAgent(SoundGroup& group, SoundAgentHelperBase* helper)
    : m_Group(&group), m_Helper(helper), m_ResetHandler(EventHandler::Bind<&SoundAgent::OnResetSoundAgent>(this)) {
    // The handler is bound to this agent's address, which is why the class can't be copied and the
    // destructor has to unregister it.
    if (helper) helper->AddResetSoundAgentHandler(m_ResetHandler);
    Reset();
}

SoundAgent::~SoundAgent() {
    if (SoundAgentHelperBase* h = Helper()) h->RemoveResetSoundAgentHandler(m_ResetHandler);
}

bool SoundAgent::IsPlaying() const {
    SoundAgentHelperBase* h = Helper();
    return h && h->IsPlaying();
}
float SoundAgent::Length() const {
    SoundAgentHelperBase* h = Helper();
    return h ? h->Length() : 0.f;
}
float SoundAgent::Time() const {
    SoundAgentHelperBase* h = Helper();
    return h ? h->Time() : 0.f;
}
void SoundAgent::SetTime(float seconds) {
    if (SoundAgentHelperBase* h = Helper()) h->SetTime(seconds);
}
bool SoundAgent::Mute() const {
    SoundAgentHelperBase* h = Helper();
    return h && h->Mute();
}
// The own flag is kept apart from the helper's, so unmuting the group later doesn't unmute a sound
// that was muted itself.
void SoundAgent::SetMuteInSoundGroup(bool mute) {
    m_MuteInSoundGroup = mute;
    RefreshMute();
}
bool SoundAgent::Loop() const {
    SoundAgentHelperBase* h = Helper();
    return h && h->Loop();
}
void SoundAgent::SetLoop(bool loop) {
    if (SoundAgentHelperBase* h = Helper()) h->SetLoop(loop);
}
int SoundAgent::Priority() const {
    SoundAgentHelperBase* h = Helper();
    return h ? h->Priority() : 0;
}
void SoundAgent::SetPriority(int priority) {
    if (SoundAgentHelperBase* h = Helper()) h->SetPriority(priority);
}
float SoundAgent::Volume() const {
    SoundAgentHelperBase* h = Helper();
    return h ? h->Volume() : 0.f;
}
void SoundAgent::SetVolumeInSoundGroup(float volume) {
    m_VolumeInSoundGroup = volume;
    RefreshVolume();
}
void SoundAgent::SetPitch(float pitch) {
    if (SoundAgentHelperBase* h = Helper()) h->SetPitch(pitch);
}
void SoundAgent::SetPanStereo(float pan) {
    if (SoundAgentHelperBase* h = Helper()) h->SetPanStereo(pan);
}
void SoundAgent::SetSpatialBlend(float blend) {
    if (SoundAgentHelperBase* h = Helper()) h->SetSpatialBlend(blend);
}
void SoundAgent::SetMaxDistance(float distance) {
    if (SoundAgentHelperBase* h = Helper()) h->SetMaxDistance(distance);
}
void SoundAgent::SetDopplerLevel(float level) {
    if (SoundAgentHelperBase* h = Helper()) h->SetDopplerLevel(level);
}

void SoundAgent::Play(float fadeInSeconds) {
    // Cleared so that a Resume after a fresh start or a stop does nothing.
    m_Paused = false;
    if (SoundAgentHelperBase* h = Helper()) h->Play(fadeInSeconds);
}
void SoundAgent::Stop(float fadeOutSeconds) {
    m_Paused = false;
    if (SoundAgentHelperBase* h = Helper()) h->Stop(fadeOutSeconds);
}
void SoundAgent::Pause(float fadeOutSeconds) {
    SoundAgentHelperBase* h = Helper();
    if (!h || m_Paused || !h->IsPlaying()) return;
    m_Paused = true;
    h->Pause(fadeOutSeconds);
}
void SoundAgent::Resume(float fadeInSeconds) {
    SoundAgentHelperBase* h = Helper();
    if (!h || !m_Paused) return;
    m_Paused = false;
    h->Resume(fadeInSeconds);
}

// Mute and volume go through the group: in a muted group the helper stays muted after a reset, and
// in a group at 0.5 its volume becomes 0.5 * 1 = 0.5.
void SoundAgent::Reset() {
    m_SoundAsset.reset();
    m_SerialId = 0;
    m_Paused = false;
    SetTime(PlaySoundParams::DefaultTime);
    m_MuteInSoundGroup = PlaySoundParams::DefaultMute;
    RefreshMute();
    SetLoop(PlaySoundParams::DefaultLoop);
    SetPriority(PlaySoundParams::DefaultPriority);
    m_VolumeInSoundGroup = PlaySoundParams::DefaultVolume;
    RefreshVolume();
    SetPitch(PlaySoundParams::DefaultPitch);
    SetPanStereo(PlaySoundParams::DefaultPanStereo);
    SetSpatialBlend(PlaySoundParams::DefaultSpatialBlend);
    SetMaxDistance(PlaySoundParams::DefaultMaxDistance);
    SetDopplerLevel(PlaySoundParams::DefaultDopplerLevel);
    if (SoundAgentHelperBase* h = Helper()) h->Reset();
}

bool SoundAgent::SetSoundAsset(std::any soundAsset) {
    Reset();
    SoundAgentHelperBase* h = Helper();
    // On refusal the agent stays reset, with serial id 0 and no asset held; the previous sound is
    // already gone.
    if (!h || !h->SetSoundAsset(soundAsset)) return false;
    // Holding the asset here keeps it until the next Reset or the agent's end.
    m_SoundAsset = std::move(soundAsset);
    return true;
}

void SoundAgent::RefreshMute() {
    if (SoundAgentHelperBase* h = Helper()) h->SetMute(m_Group->Mute() || m_MuteInSoundGroup);
}

void SoundAgent::RefreshVolume() {
    // A group at 0.5 and a sound at 0.8 give the helper 0.4. The product is recomputed from both
    // stored values, so repeated calls don't compound.
    if (SoundAgentHelperBase* h = Helper()) h->SetVolume(m_Group->Volume() * m_VolumeInSoundGroup);
}

void SoundAgent::OnResetSoundAgent(const void*, const GameEventArgs&) {
    Reset();
}

} // namespace framework
