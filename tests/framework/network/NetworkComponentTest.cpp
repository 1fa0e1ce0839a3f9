/*
 * Runs NetworkComponent against real sockets on the loopback address. A test plays the server by
 * hand through Listener, while the channel under test moves on as frames are stepped. Packets
 * travel as a 4-byte length followed by the body, which Frame builds for the server's side.
 * Connection events are turned into short lines in heard, so tests compare plain text, and
 * StepUntil bridges the time until the other side's bytes arrive.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/network/NetworkComponent.h"
#include "framework/network/NetworkEvents.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::NetworkChannel;
using framework::NetworkErrorCode;

namespace {

// A listening socket on 127.0.0.1 that the test drives by hand.
class Listener {
public:
    Listener() {
        m_Fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        // The port stays 0, so the system picks a free one and tests do not fight over a fixed
        // number. getsockname then tells which it was.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_Fd, 4);
        socklen_t n = sizeof a;
        getsockname(m_Fd, reinterpret_cast<sockaddr*>(&a), &n);
        m_Port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (m_Peer >= 0) close(m_Peer);
        if (m_Fd >= 0) close(m_Fd);
    }
    int Port() const { return m_Port; }
    // Blocks until a connection is there, so the channel must have started connecting first. The
    // system queues that connection even before this call.
    void Accept() { m_Peer = accept(m_Fd, nullptr, nullptr); }
    void Write(const std::string& bytes) {
        // ASSERT_EQ returns from Write alone; the test that called it goes on.
        ASSERT_EQ(send(m_Peer, bytes.data(), bytes.size(), 0), (ssize_t)bytes.size());
    }
    void ClosePeer() {
        close(m_Peer);
        // Marks the socket as closed, so the destructor does not close the same number twice.
        m_Peer = -1;
    }
    // What has arrived within a short wait.
    std::string Read(size_t want) {
        // Polls without blocking, up to 200 times with 5 ms between empty tries, about a second.
        // It returns what it has when time runs out, so the caller's comparison shows a shortfall.
        std::string got;
        for (int i = 0; i < 200 && got.size() < want; ++i) {
            char buf[256];
            ssize_t n = recv(m_Peer, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                got.append(buf, static_cast<size_t>(n));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }

private:
    int m_Fd = -1, m_Peer = -1, m_Port = 0;
};

// The length goes out high byte first and does not count itself: "meow" becomes 00 00 00 04 and
// four letters, 8 bytes in all.
std::string Frame(const std::string& body) {
    const auto n = static_cast<uint32_t>(body.size());
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                    static_cast<char>(n)};
    return out + body;
}

class NetworkComponentTest : public testing_support::EngineTest {
protected:
    NetworkComponentTest() {
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        network = framework_test::AddOnChild<framework::NetworkComponent>(root, "Network");
        // Makes a handler that writes one line per event: the kind, then the channel, and for
        // errors also the code and message. The captured kind is a bare pointer, which holds
        // because string literals live as long as the program.
        auto note = [this](const char* kind) {
            return framework::EventHandler([this, kind](const void*, const framework::GameEventArgs& e) {
                std::string line = kind;
                if (auto* c = dynamic_cast<const framework::NetworkConnectedEventArgs*>(&e))
                    line += " " + c->ChannelName;
                if (auto* c = dynamic_cast<const framework::NetworkClosedEventArgs*>(&e)) line += " " + c->ChannelName;
                if (auto* c = dynamic_cast<const framework::NetworkErrorEventArgs*>(&e))
                    line += " " + c->ChannelName + " " + std::to_string(static_cast<int>(c->ErrorCode)) + " " +
                            c->ErrorMessage;
                heard.push_back(line);
            });
        };
        events->Subscribe(framework::NetworkConnectedEventArgs::EventId(), note("connected"));
        events->Subscribe(framework::NetworkClosedEventArgs::EventId(), note("closed"));
        events->Subscribe(framework::NetworkErrorEventArgs::EventId(), note("error"));
    }
    ~NetworkComponentTest() override { engine::GameObject::DestroyImmediate(root); }
    // Frames until the predicate holds (the other side is a real socket).
    template <class F> void StepUntil(F done) {
        // Gives up quietly after 400 frames, so a test has to check its condition again
        // afterwards. Each round sleeps because the socket needs real time, not just frames.
        for (int i = 0; i < 400 && !done(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    engine::GameObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    framework::NetworkComponent* network = nullptr;
    std::vector<std::string> heard;
};

TEST_F(NetworkComponentTest, ChannelsAreRegisteredByNameAndOpenNothingUntilAsked) {
    EXPECT_EQ(framework::GameEntry::GetComponent<framework::NetworkComponent>(), network);
    NetworkChannel* main = network->CreateNetworkChannel("Main");
    ASSERT_NE(main, nullptr);
    network->CreateNetworkChannel("Chat");
    EXPECT_EQ(network->GetNetworkChannel("Main"), main);
    EXPECT_EQ(network->NetworkChannelCount(), 2);
    EXPECT_EQ(network->GetAllNetworkChannels()[1]->Name(), "Chat");
    EXPECT_FALSE(main->Connected());
    EXPECT_FALSE(main->Connecting());
    EXPECT_FALSE(main->Send({1, 2, 3})); // not connected
    // EXPECT_THROW can not look at the message, so the exception is caught by hand; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
        network->CreateNetworkChannel("Main");
        ADD_FAILURE() << "no error";
    } catch (const framework::FrameworkError& e) {
        EXPECT_STREQ(e.what(), "Network channel 'Main' is already exist.");
    }
    EXPECT_THROW(network->CreateNetworkChannel(""), framework::FrameworkError);
    EXPECT_TRUE(network->DestroyNetworkChannel("Chat"));
    EXPECT_FALSE(network->DestroyNetworkChannel("Chat"));
    Step(3);
    EXPECT_TRUE(heard.empty()); // closing a channel that never connected says nothing
}

TEST_F(NetworkComponentTest, PacketsGoBothWaysWholeAndInOrder) {
    Listener server;
    NetworkChannel* channel = network->CreateNetworkChannel("Main");
    std::vector<std::string> packets;
    channel->SetPacketHandler(
        [&](NetworkChannel&, const std::vector<uint8_t>& p) { packets.emplace_back(p.begin(), p.end()); });
    ASSERT_TRUE(channel->Connect("127.0.0.1", server.Port()));
    // The refusal holds while the first attempt is still pending, and it must not disturb it: one
    // "connected" line is all that follows.
    EXPECT_FALSE(channel->Connect("127.0.0.1", server.Port())); // one connection at a time
    server.Accept();
    // Waits for the event as well as the state, since the event may be delivered in a later frame.
    StepUntil([&] { return channel->Connected() && !heard.empty(); });
    ASSERT_EQ(heard, (std::vector<std::string>{"connected Main"}));

    ASSERT_TRUE(channel->Send({'m', 'e', 'o', 'w'}));
    // Reading on the server steps no frames, so whatever the channel does in its update must
    // happen before it.
    Step();
    EXPECT_EQ(server.Read(8), Frame("meow"));

    // Two packets and the first half of a third in one go, then the rest.
    const std::string third = Frame("三花");
    // The third frame is 4 + 6 = 10 bytes, because its two characters take 3 bytes each. The first
    // 5 hold the length and one byte of the first character, so the channel must keep a partial
    // packet until the rest comes. The empty frame still counts as a packet.
    server.Write(Frame("a") + Frame("") + third.substr(0, 5));
    StepUntil([&] { return packets.size() >= 2; });
    server.Write(third.substr(5));
    StepUntil([&] { return packets.size() >= 3; });
    EXPECT_EQ(packets, (std::vector<std::string>{"a", "", "三花"}));
    EXPECT_EQ(channel->ReceivedPacketCount(), 3);

    server.ClosePeer(); // the other side ends it
    StepUntil([&] { return heard.size() >= 2; });
    EXPECT_EQ(heard.back(), "closed Main");
    EXPECT_FALSE(channel->Connected());
}

TEST_F(NetworkComponentTest, APacketAnnouncedTooLargeBreaksTheConnection) {
    Listener server;
    NetworkChannel* channel = network->CreateNetworkChannel("Main");
    channel->SetMaxPacketBytes(16);
    int received = 0;
    channel->SetPacketHandler([&](NetworkChannel&, const std::vector<uint8_t>&) { ++received; });
    ASSERT_TRUE(channel->Connect("127.0.0.1", server.Port()));
    server.Accept();
    StepUntil([&] { return channel->Connected(); });
    EXPECT_FALSE(channel->Send(std::vector<uint8_t>(17, 0))); // ours are bounded too
    // The length alone must be enough to refuse: no body follows, and waiting for one would hang.
    // 7F FF FF FF is 2147483647, far over the 16 allowed.
    server.Write(std::string("\x7F\xFF\xFF\xFF", 4));         // 2 GiB announced
    // Two lines are awaited, "connected" and then the error.
    StepUntil([&] { return heard.size() >= 2; });
    EXPECT_EQ(heard.back(), "error Main 5 A packet of 2147483647 bytes is larger than 16.");
    EXPECT_FALSE(channel->Connected());
    EXPECT_EQ(received, 0);
}

TEST_F(NetworkComponentTest, BadAddressesAndRefusedConnectsAreErrors) {
    NetworkChannel* channel = network->CreateNetworkChannel("Main");
    EXPECT_FALSE(channel->Connect("example.org", 80)); // no name look-up
    EXPECT_FALSE(channel->Connect("127.0.0.1", 0));
    int closedPort = 0;
    {
        // The inner scope closes the listener, which leaves a port number that was valid a moment
        // ago.
        Listener gone;
        closedPort = gone.Port();
    }
    // This one returns true because the attempt can start; the refusal comes later as an event.
    // The two calls above fail at once, yet they report an error event too.
    ASSERT_TRUE(channel->Connect("127.0.0.1", closedPort)); // nobody listens there now
    StepUntil([&] { return heard.size() >= 3; });
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "error Main 1 'example.org' is no IP address.");
    EXPECT_EQ(heard[1], "error Main 1 Port 0 is invalid.");
    // Checks the start of the line only, leaving the rest of the message open.
    EXPECT_EQ(heard[2].rfind("error Main 2 ", 0), 0u) << heard[2];
    EXPECT_FALSE(channel->Connected());
}

TEST_F(NetworkComponentTest, AHandlerMayDropItsOwnChannel) {
    Listener server;
    NetworkChannel* channel = network->CreateNetworkChannel("Main");
    int received = 0;
    channel->SetPacketHandler([&](NetworkChannel& c, const std::vector<uint8_t>&) {
        ++received;
        // Destroys the channel while it is still delivering packets, so delivery must not touch it
        // or its handler afterwards.
        network->DestroyNetworkChannel(c.Name());
    });
    ASSERT_TRUE(channel->Connect("127.0.0.1", server.Port()));
    server.Accept();
    StepUntil([&] { return channel->Connected(); });
    // Both packets are sent in one write, so the second may already have been received when the
    // first handler call drops the channel.
    server.Write(Frame("1") + Frame("2"));
    StepUntil([&] { return received > 0; });
    // A few more frames give a wrongly kept second packet the chance to show up, and let the close
    // event arrive.
    Step(3);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(network->NetworkChannelCount(), 0);
    EXPECT_EQ(heard.back(), "closed Main");
}

} // namespace
