#pragma once
// The game layer's framework event: the quit. The exit sequence delivers it with FireNow, and
// the data-model registry releases (and so saves) every model before FireNow returns.
#include <any>
#include <cstdint>

#include "framework/event/GameEventArgs.h"

namespace shell {

enum class GFEventType : int32_t {
    ApplicationQuit = 0,
};

class GFEventArgs final : public framework::GameEventArgsOf<GFEventArgs> {
public:
    static GFEventArgs* Create(GFEventType eventType, std::any userDt = {}) {
        auto* e = framework::ReferencePool::Acquire<GFEventArgs>();
        e->m_EventType = eventType;
        e->m_UserData = std::move(userDt);
        return e;
    }

    GFEventType EventType() const { return m_EventType; }
    const std::any& UserData() const { return m_UserData; }

    void Clear() override { m_UserData.reset(); }

private:
    GFEventType m_EventType = GFEventType::ApplicationQuit;
    std::any m_UserData;
};

} // namespace shell
