#pragma once
// The events of a network channel (NetworkChannel.h), queued through the event component, each
// with the channel's name (valid while the event is delivered).
//   NetworkConnectedEventArgs   the connection stands
//   NetworkClosedEventArgs      the connection ended: closed here, or by the other side
//   NetworkErrorEventArgs       the connection failed or broke (the channel is closed by then):
//                               what went wrong and the reason
#include <string>

#include "framework/event/GameEventArgs.h"

namespace framework {

enum class NetworkErrorCode : int {
    Unknown = 0,
    AddressError = 1,
    ConnectError = 2,
    SendError = 3,
    ReceiveError = 4,
    PacketTooLarge = 5,
};

class NetworkConnectedEventArgs final : public GameEventArgsOf<NetworkConnectedEventArgs> {
public:
    std::string ChannelName;
    void Clear() override { ChannelName.clear(); }
};

class NetworkClosedEventArgs final : public GameEventArgsOf<NetworkClosedEventArgs> {
public:
    std::string ChannelName;
    void Clear() override { ChannelName.clear(); }
};

class NetworkErrorEventArgs final : public GameEventArgsOf<NetworkErrorEventArgs> {
public:
    std::string ChannelName;
    NetworkErrorCode ErrorCode = NetworkErrorCode::Unknown;
    std::string ErrorMessage;
    void Clear() override {
        ChannelName.clear();
        ErrorCode = NetworkErrorCode::Unknown;
        ErrorMessage.clear();
    }
};

} // namespace framework
