/*
 * Owns the channels in creation order and finds them by a linear search on their names, which
 * creation keeps unique. Update drives each channel and may be re-entered through packet handlers
 * that create or destroy channels, so destroyed ones are parked in m_Dropped until the pass is
 * over.
 */
#include "framework/network/NetworkComponent.h"

#include <algorithm>
#include <string>

#include "framework/core/FrameworkError.h"

namespace framework {

NetworkChannel* NetworkComponent::CreateNetworkChannel(std::string_view name, ServiceType serviceType) {
    if (name.empty()) throw FrameworkError("Network channel name is invalid.");
    if (HasNetworkChannel(name)) throw FrameworkError("Network channel '" + std::string(name) + "' is already exist.");
    // Held by unique_ptr, so pointers handed out earlier survive when the vector grows.
    m_Channels.push_back(std::make_unique<NetworkChannel>(std::string(name), serviceType));
    return m_Channels.back().get();
}

NetworkChannel* NetworkComponent::GetNetworkChannel(std::string_view name) const {
    for (const auto& c : m_Channels)
        if (c->Name() == name) return c.get();
    return nullptr;
}

bool NetworkComponent::DestroyNetworkChannel(std::string_view name) {
    auto it = std::find_if(m_Channels.begin(), m_Channels.end(), [&](const auto& c) { return c->Name() == name; });
    if (it == m_Channels.end()) return false;
    // Taken out of the list before Close, so the name is already free by then. Outside Update the
    // channel is deleted on return.
    std::unique_ptr<NetworkChannel> channel = std::move(*it);
    m_Channels.erase(it);
    channel->Close();
    // A packet handler may drop its own channel while that channel is being updated.
    if (m_Updating) m_Dropped.push_back(std::move(channel));
    return true;
}

std::vector<NetworkChannel*> NetworkComponent::GetAllNetworkChannels() const {
    std::vector<NetworkChannel*> all;
    for (const auto& c : m_Channels) all.push_back(c.get());
    return all;
}

void NetworkComponent::Update() {
    if (m_Channels.empty()) return;
    // A packet handler may make or drop channels: walk a copy of the names.
    std::vector<std::string> names;
    for (const auto& c : m_Channels) names.push_back(c->Name());
    m_Updating = true;
    // Each name is looked up again, which skips channels dropped during the pass. One created
    // under a new name waits for the next Update.
    for (const std::string& name : names)
        if (NetworkChannel* c = GetNetworkChannel(name)) c->Update();
    m_Updating = false;
    // Only now has every channel's Update returned, so no dropped channel is still running its own
    // code.
    m_Dropped.clear();
}

} // namespace framework
