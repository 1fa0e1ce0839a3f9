#pragma once
// The framework's network component: the game's network channels by name. Making a channel opens
// nothing; a channel connects only when told to (NetworkChannel.h), and each frame the component
// moves its channels' connects, sends and receives along.
//
//   CreateNetworkChannel(name, type)   a new closed channel; FrameworkError "Network channel
//       '{0}' is already exist." for a name in use, "Network channel name is invalid." for "".
//   HasNetworkChannel / GetNetworkChannel(name)   (null when there is none)
//   DestroyNetworkChannel(name)   closes and drops it (its pointer is dead afterwards); false
//       when there was none. Every channel goes with the component.
//   GetAllNetworkChannels()   in the order they were made
// Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/network/NetworkChannel.h"

namespace framework {

class NetworkComponent final : public FrameworkComponent {
public:
    NetworkComponent() = default;
    NetworkComponent(const NetworkComponent&) : FrameworkComponent() {}

    int NetworkChannelCount() const { return static_cast<int>(m_Channels.size()); }
    NetworkChannel* CreateNetworkChannel(std::string_view name, ServiceType serviceType = ServiceType::Tcp);
    bool HasNetworkChannel(std::string_view name) const { return GetNetworkChannel(name) != nullptr; }
    NetworkChannel* GetNetworkChannel(std::string_view name) const;
    bool DestroyNetworkChannel(std::string_view name);
    std::vector<NetworkChannel*> GetAllNetworkChannels() const;

    void Update() override;

protected:
    void OnTeardown() override {
        m_Channels.clear();
        m_Dropped.clear();
    }

private:
    std::vector<std::unique_ptr<NetworkChannel>> m_Channels;
    std::vector<std::unique_ptr<NetworkChannel>> m_Dropped;
    bool m_Updating = false;
};

} // namespace framework
