/*
 * Moves length-prefixed packets over one non-blocking TCP socket, following a state that goes from
 * Closed through Connecting to Connected and back to Closed. Connect and Send only start or queue
 * work; Update completes the connect, then writes m_Out through Flush and cuts m_In into packets
 * through Receive. Close and Fail both end a connection through CloseSocket, so the handle, the
 * state and both buffers are reset together. A packet that a handler queues during Receive leaves
 * with the next Update, because Flush has already run.
 */
#include "framework/network/NetworkChannel.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/network/NetworkEvents.h"

namespace framework {

namespace {
std::string Reason(int error) {
    return std::strerror(error);
}
} // namespace

NetworkChannel::NetworkChannel(std::string name, ServiceType serviceType)
    : m_Name(std::move(name)), m_ServiceType(serviceType) {}

NetworkChannel::~NetworkChannel() {
    // Not Close, so destroying an open channel queues no event.
    CloseSocket();
}

void NetworkChannel::CloseSocket() {
    // Tests the handle and not the state: Connect can fail with a socket open while the state is
    // still Closed.
    if (m_Socket >= 0) ::close(m_Socket);
    m_Socket = -1;
    m_State = State::Closed;
    m_Out.clear();
    m_In.clear();
}

// Ends the connection with an error event alone; it bypasses Close, so no NetworkClosedEventArgs
// goes with it. Callers pass Reason(errno) as an argument, so the text is made before ::close can
// change errno.
void NetworkChannel::Fail(NetworkErrorCode code, std::string message) {
    CloseSocket();
    FirePooledEvent<NetworkErrorEventArgs>(this, [&](NetworkErrorEventArgs& e) {
        e.ChannelName = m_Name;
        e.ErrorCode = code;
        e.ErrorMessage = std::move(message);
    });
}

bool NetworkChannel::Connect(std::string_view ipAddress, int port) {
    if (m_State != State::Closed) {
        // The connection that stands is kept.
        Log::Warning("Network channel '{0}' is already connecting or connected.", m_Name);
        return false;
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    // inet_pton needs a null-terminated string, which a string_view does not promise.
    const std::string ip(ipAddress);
    if (port <= 0 || port > 65535) {
        Fail(NetworkErrorCode::AddressError, "Port " + std::to_string(port) + " is invalid.");
        return false;
    }
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in6);
    } else {
        Fail(NetworkErrorCode::AddressError, "'" + ip + "' is no IP address.");
        return false;
    }
    m_Socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_Socket < 0) {
        Fail(NetworkErrorCode::ConnectError, Reason(errno));
        return false;
    }
    const int one = 1;
    setsockopt(m_Socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // EINPROGRESS is the normal answer of a non-blocking connect. A connect that succeeds at once
    // enters Connecting as well, so success is reported from Update either way.
    if (::connect(m_Socket, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno != EINPROGRESS) {
        Fail(NetworkErrorCode::ConnectError, Reason(errno));
        return false;
    }
    m_State = State::Connecting;
    m_ConnectStarted = std::chrono::steady_clock::now();
    return true;
}

bool NetworkChannel::Send(const std::vector<uint8_t>& packet) {
    if (m_State != State::Connected || packet.size() > m_MaxPacketBytes) return false;
    const auto n = static_cast<uint32_t>(packet.size());
    // Most significant byte first: 300 bytes give the header 0, 0, 1, 44, since 1 * 256 + 44 =
    // 300. An empty packet is queued as its header alone.
    const uint8_t header[4] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    m_Out.insert(m_Out.end(), header, header + 4);
    m_Out.insert(m_Out.end(), packet.begin(), packet.end());
    ++m_SentPackets;
    return true;
}

void NetworkChannel::Close() {
    // Read before CloseSocket resets it. A connect still under way counts as open; closing a
    // closed channel raises nothing.
    const bool wasOpen = m_State != State::Closed;
    CloseSocket();
    if (wasOpen)
        FirePooledEvent<NetworkClosedEventArgs>(this, [&](NetworkClosedEventArgs& e) { e.ChannelName = m_Name; });
}

void NetworkChannel::Update() {
    if (m_State == State::Connecting) {
        pollfd p{m_Socket, POLLOUT, 0};
        // The zero timeout makes this a mere look. While the socket has nothing to report only the
        // time limit counts, and a limit of 0 or less switches that off.
        if (::poll(&p, 1, 0) <= 0) {
            const std::chrono::duration<float> waited = std::chrono::steady_clock::now() - m_ConnectStarted;
            if (m_ConnectTimeout > 0 && waited.count() > m_ConnectTimeout)
                Fail(NetworkErrorCode::ConnectError, "The connection timed out.");
            return;
        }
        int error = 0;
        socklen_t size = sizeof error;
        // A refused connect wakes poll too, so SO_ERROR has to tell success from failure.
        if (getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) {
            Fail(NetworkErrorCode::ConnectError, Reason(error));
            return;
        }
        m_State = State::Connected;
        FirePooledEvent<NetworkConnectedEventArgs>(this, [&](NetworkConnectedEventArgs& e) { e.ChannelName = m_Name; });
    }
    if (m_State != State::Connected) return;
    Flush();
    // Flush may have failed and closed the socket, hence the second look at the state.
    if (m_State == State::Connected) Receive();
}

void NetworkChannel::Flush() {
    size_t sent = 0;
    while (sent < m_Out.size()) {
        // Without MSG_NOSIGNAL, sending to a connection the peer has closed raises SIGPIPE, which
        // by default ends the process.
        const ssize_t n = ::send(m_Socket, m_Out.data() + sent, m_Out.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        // The socket takes no more for now. If it took 6 of 10 bytes, the erase below leaves the
        // last 4 for the next Update.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        Fail(NetworkErrorCode::SendError, Reason(errno));
        return;
    }
    m_Out.erase(m_Out.begin(), m_Out.begin() + static_cast<std::ptrdiff_t>(sent));
}

void NetworkChannel::Receive() {
    uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(m_Socket, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_In.insert(m_In.end(), buffer, buffer + n);
            // Whole packets go out as soon as they are in, so the buffer never holds more than
            // one packet and a read.
            size_t at = 0;
            // With 10 bytes in m_In and a first length of 3, the packet ends at 7; the 3 bytes
            // left are no full header, so the loop stops and the erase below keeps them for the
            // next read.
            while (m_In.size() - at >= 4) {
                const uint32_t length = (uint32_t(m_In[at]) << 24) | (uint32_t(m_In[at + 1]) << 16) |
                                        (uint32_t(m_In[at + 2]) << 8) | uint32_t(m_In[at + 3]);
                if (length > m_MaxPacketBytes) {
                    Fail(NetworkErrorCode::PacketTooLarge, "A packet of " + std::to_string(length) +
                                                               " bytes is larger than " +
                                                               std::to_string(m_MaxPacketBytes) + ".");
                    return;
                }
                // The subtraction can't wrap, as the loop condition has made sure of 4 bytes after
                // at.
                if (m_In.size() - at - 4 < length) break;
                std::vector<uint8_t> packet(m_In.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                            m_In.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
                at += 4 + length;
                ++m_ReceivedPackets;
                if (m_Handler) {
                    const int socket = m_Socket;
                    m_Handler(*this, packet);
                    // Closing clears m_In, so parsing on would read beyond its end. A handler that
                    // also reconnects may get the same socket number, but the state is then
                    // Connecting and still ends the loop.
                    if (m_Socket != socket || m_State != State::Connected) return; // closed by the handler
                }
            }
            m_In.erase(m_In.begin(), m_In.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        if (n == 0) {
            Close(); // the other side ended it
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(NetworkErrorCode::ReceiveError, Reason(errno));
        return;
    }
}

} // namespace framework
