#pragma once
// Pins what the rules of the data models read from outside: the wall clock (ModelClock) with a
// time zone of the test's choosing, the random draws (GameRandom) from a script, and every
// Custom gameplay event that reaches the event queue.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModelTestSupport.h"
#include "data/models/GameRandom.h"
#include "data/models/ModelClock.h"
#include "framework/event/EventHandler.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/params/RefParams.h"

namespace models_test {

using Clock = std::chrono::system_clock;

// A UTC instant from its calendar parts.
inline Clock::time_point Utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{hour} +
           minutes{minute} + seconds{second};
}

// ModelClock reads a time the test sets and moves, in the given time zone, for the fixture's
// life; both are put back afterwards.
class PinnedClock {
public:
    explicit PinnedClock(Clock::time_point start, const char* timeZone = "UTC") : m_Now(start) {
        if (const char* old = std::getenv("TZ")) m_OldZone = old;
        SetZone(timeZone);
        data::ModelClock::SetSource([this] { return m_Now; });
    }
    ~PinnedClock() {
        data::ModelClock::SetSource(nullptr);
        if (m_OldZone)
            setenv("TZ", m_OldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

    static void SetZone(const char* timeZone) {
        setenv("TZ", timeZone, 1);
        tzset();
    }
    void Set(Clock::time_point now) { m_Now = now; }
    template <class D> void Advance(D by) { m_Now += std::chrono::duration_cast<Clock::duration>(by); }
    void AdvanceSeconds(double s) {
        m_Now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    }
    Clock::time_point Now() const { return m_Now; }
    // ModelClock's local "now" as the saves write it.
    std::string LocalText() const { return data::LocalDateTime::FromUtc(m_Now).ToText(); }
    std::string LocalTextIn(double seconds) const {
        return data::LocalDateTime::FromUtc(m_Now).AddSeconds(seconds).ToText();
    }

private:
    Clock::time_point m_Now;
    std::optional<std::string> m_OldZone;
};

// GameRandom answers from a script while it lives: each Range draw takes the next scripted
// offset from the bottom of its range (a value outside the range fails the test); an empty
// script gives the bottom. Every draw's range is recorded.
class ScriptedRandom {
public:
    struct Draw {
        int64_t min, maxExclusive;
        bool operator==(const Draw&) const = default;
    };

    ScriptedRandom() {
        auto source = std::make_unique<Source>(*this);
        data::GameRandom::SetSource(std::move(source));
    }
    ~ScriptedRandom() { data::GameRandom::SetSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // The next draws give these values (absolute, not offsets).
    void Then(std::initializer_list<int64_t> values) { m_Values.insert(m_Values.end(), values); }
    void Then(int64_t value, int times) { m_Values.insert(m_Values.end(), static_cast<size_t>(times), value); }
    const std::vector<Draw>& Draws() const { return m_Draws; }
    void ForgetDraws() { m_Draws.clear(); }
    size_t Left() const { return m_Values.size(); }

private:
    class Source final : public data::GameRandom::ISource {
    public:
        explicit Source(ScriptedRandom& owner) : m_Owner(owner) {}
        int64_t Range(int64_t min, int64_t maxExclusive) override {
            m_Owner.m_Draws.push_back({min, maxExclusive});
            if (m_Owner.m_Values.empty()) return min;
            const int64_t v = m_Owner.m_Values.front();
            m_Owner.m_Values.pop_front();
            EXPECT_TRUE(v >= min && v < maxExclusive)
                << "scripted draw " << v << " is outside [" << min << ", " << maxExclusive << ")";
            return v;
        }
        double Value() override { return 0.0; }

    private:
        ScriptedRandom& m_Owner;
    };

    std::deque<int64_t> m_Values;
    std::vector<Draw> m_Draws;
};

// Every Custom gameplay event delivered: its "Cmd" text (when it has one) and one int key.
struct CustomHeard {
    std::string cmd;
    std::string key;
    int32_t value = 0;
    bool operator==(const CustomHeard&) const = default;
};

class CustomEventLog {
public:
    CustomEventLog(framework::EventComponent& events, std::vector<std::string> intKeys)
        : m_Events(events), m_Keys(std::move(intKeys)) {
        m_Events.Subscribe(shell::GameplayEventArgs::EventId(),
                           framework::EventHandler::Bind<&CustomEventLog::OnEvent>(this));
    }
    ~CustomEventLog() {
        m_Events.Unsubscribe(shell::GameplayEventArgs::EventId(),
                             framework::EventHandler::Bind<&CustomEventLog::OnEvent>(this));
    }
    std::vector<CustomHeard> Take() { return std::exchange(m_Heard, {}); }

private:
    void OnEvent(const void*, const framework::GameEventArgs& e) {
        const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
        if (!bag) return;
        CustomHeard h;
        shell::GameplayEventArgs::TryGetCommand(e, h.cmd);
        for (const std::string& key : m_Keys) {
            if (bag->TryGet<int32_t>(key, h.value)) {
                h.key = key;
                break;
            }
        }
        m_Heard.push_back(std::move(h));
    }

    framework::EventComponent& m_Events;
    std::vector<std::string> m_Keys;
    std::vector<CustomHeard> m_Heard;
};

} // namespace models_test
