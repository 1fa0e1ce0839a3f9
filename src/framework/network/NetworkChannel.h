#pragma once
// A network channel: one TCP connection, opened only when Connect is called, carrying packets.
// A packet on the wire is a 4-byte big-endian length and that many bytes.
//
//   Connect(ip, port)   starts a non-blocking connect to a numeric IPv4 or IPv6 address (no
//       name look-up, so the main loop never waits on one); false with NetworkErrorEventArgs
//       (AddressError) for anything else; false with a warning (the connection kept) while the
//       channel is connecting or connected.
//       The outcome comes from Update: NetworkConnectedEventArgs, or NetworkErrorEventArgs
//       (ConnectError) when it is refused or takes longer than ConnectTimeout() seconds.
//   Send(bytes)         queues a packet; false when not connected or it is larger than
//       MaxPacketBytes(). Queued bytes go out in Update.
//   Close()             ends the connection (NetworkClosedEventArgs when there was one);
//       what is still queued is dropped.
//   SetPacketHandler(f) runs f with each whole packet received, from Update, in order.
// Incoming data is outside input: a packet announced larger than MaxPacketBytes() (64 KiB unless
// set) breaks the connection with PacketTooLarge instead of being buffered. A lost connection
// (the other side closed, a send or receive failed) closes the channel with an error event,
// or only a closed event when the other side ended it cleanly. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

enum class ServiceType { Tcp = 0 };
enum class NetworkErrorCode : int;

class NetworkChannel {
public:
    using PacketHandler = std::function<void(NetworkChannel& channel, const std::vector<uint8_t>& packet)>;

    NetworkChannel(std::string name, ServiceType serviceType);
    ~NetworkChannel();
    NetworkChannel(const NetworkChannel&) = delete;
    NetworkChannel& operator=(const NetworkChannel&) = delete;

    const std::string& Name() const { return m_Name; }
    ServiceType GetServiceType() const { return m_ServiceType; }
    bool Connecting() const { return m_State == State::Connecting; }
    bool Connected() const { return m_State == State::Connected; }
    // Packets sent and received since the channel was made.
    int SentPacketCount() const { return m_SentPackets; }
    int ReceivedPacketCount() const { return m_ReceivedPackets; }

    uint32_t MaxPacketBytes() const { return m_MaxPacketBytes; }
    void SetMaxPacketBytes(uint32_t bytes) { m_MaxPacketBytes = bytes; }
    float ConnectTimeout() const { return m_ConnectTimeout; }
    void SetConnectTimeout(float seconds) { m_ConnectTimeout = seconds; }
    void SetPacketHandler(PacketHandler handler) { m_Handler = std::move(handler); }

    bool Connect(std::string_view ipAddress, int port);
    bool Send(const std::vector<uint8_t>& packet);
    void Close();

    // Called by the network component each frame.
    void Update();

private:
    enum class State { Closed, Connecting, Connected };
    void Fail(NetworkErrorCode code, std::string message);
    void CloseSocket();
    void Flush();
    void Receive();

    std::string m_Name;
    ServiceType m_ServiceType;
    State m_State = State::Closed;
    int m_Socket = -1;
    std::chrono::steady_clock::time_point m_ConnectStarted;
    std::vector<uint8_t> m_Out;
    std::vector<uint8_t> m_In;
    PacketHandler m_Handler;
    uint32_t m_MaxPacketBytes = 64u << 10;
    float m_ConnectTimeout = 10.f;
    int m_SentPackets = 0;
    int m_ReceivedPackets = 0;
};

} // namespace framework
