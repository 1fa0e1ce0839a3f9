/*
 * Collects input events and turns them into per-frame state that game code polls. Push only
 * queues; BeginFrame takes the whole queue, clears the one-frame flags, ages the touches and
 * applies the events in order. The mutex covers just the queue, so BeginFrame, Reset and the
 * getters belong on one thread. The static Input calls forward to the current engine's state.
 */
#include "engine/platform/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

void InputState::Push(const InputEvent& e) {
    std::lock_guard lock(m_Mutex);
    m_Queue.push_back(e);
}

void InputState::Reset() {
    {
        // The lock ends before BeginFrame, which takes the same non-recursive mutex; holding it
        // would deadlock.
        std::lock_guard lock(m_Mutex);
        m_Queue.clear();
    }
    std::fill(std::begin(m_Button), std::end(m_Button), false);
    std::fill(std::begin(m_Key), std::end(m_Key), false);
    m_Touches.clear();
    m_TouchFingers.clear();
    // Held keys and buttons are already false, so this clears the flags without reporting releases
    // for them.
    BeginFrame();
}

bool InputState::AnyKeyDown() const {
    return std::any_of(std::begin(m_KeyDown), std::end(m_KeyDown), [](bool b) { return b; }) || m_ButtonDown[0] ||
           m_ButtonDown[1] || m_ButtonDown[2];
}

void InputState::BeginFrame() {
    std::vector<InputEvent> events;
    {
        std::lock_guard lock(m_Mutex);
        // Swapping keeps the lock short; events pushed from here on wait for the next frame.
        events.swap(m_Queue);
    }
    std::fill(std::begin(m_ButtonDown), std::end(m_ButtonDown), false);
    std::fill(std::begin(m_ButtonUp), std::end(m_ButtonUp), false);
    std::fill(std::begin(m_KeyDown), std::end(m_KeyDown), false);
    std::fill(std::begin(m_KeyUp), std::end(m_KeyUp), false);
    m_Scroll = 0;
    // Ended touches from last frame go away; the rest become stationary until they move.
    m_Touches.erase(
        std::remove_if(m_Touches.begin(), m_Touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        m_Touches.end());
    for (auto& t : m_Touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    auto findTouch = [this](int64_t finger) -> Touch* {
        for (size_t i = 0; i < m_Touches.size(); ++i)
            if (m_TouchFingers[i] == finger) return &m_Touches[i];
        return nullptr;
    };
    // Keep the finger list in step with the touches.
    m_TouchFingers.resize(m_Touches.size());
    for (const InputEvent& e : events) {
        switch (e.type) {
        case InputEvent::Type::PointerMove:
            m_MousePosition = e.position;
            break;
        case InputEvent::Type::PointerDown:
            m_MousePosition = e.position;
            if (e.button >= 0 && e.button < 3) {
                // Only a change from up to down sets the flag, so repeated downs report one press.
                // A press and release in one frame set both flags and leave the button up.
                if (!m_Button[e.button]) m_ButtonDown[e.button] = true;
                m_Button[e.button] = true;
            }
            break;
        case InputEvent::Type::PointerUp:
            m_MousePosition = e.position;
            if (e.button >= 0 && e.button < 3) {
                if (m_Button[e.button]) m_ButtonUp[e.button] = true;
                m_Button[e.button] = false;
            }
            break;
        case InputEvent::Type::KeyDown: {
            int k = static_cast<int>(e.key);
            // None and values past the table are dropped, which keeps the index in range.
            if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) break;
            if (!m_Key[k]) m_KeyDown[k] = true;
            m_Key[k] = true;
            break;
        }
        case InputEvent::Type::KeyUp: {
            int k = static_cast<int>(e.key);
            if (k <= 0 || k >= static_cast<int>(KeyCode::Count)) break;
            if (m_Key[k]) m_KeyUp[k] = true;
            m_Key[k] = false;
            break;
        }
        case InputEvent::Type::TouchDown: {
            Touch t;
            t.fingerId = static_cast<int>(m_Touches.size());
            t.position = e.position;
            t.phase = TouchPhase::Began;
            m_Touches.push_back(t);
            m_TouchFingers.push_back(e.finger);
            break;
        }
        case InputEvent::Type::TouchMove:
            if (Touch* t = findTouch(e.finger)) {
                // Uses the old position, so it must come before the assignment. Moves add up
                // within a frame: x going from 10 to 13 to 15 gives 3 + 2 = 5.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // A new touch that moves in its first frame still reads Began.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::Type::TouchUp:
            if (Touch* t = findTouch(e.finger)) {
                t->position = e.position;
                // Stays in the list for this frame, so it can be seen, and goes at the next
                // BeginFrame. A touch that starts and ends in one frame shows only Ended.
                t->phase = TouchPhase::Ended;
            }
            break;
        case InputEvent::Type::Scroll:
            m_Scroll += e.scroll;
            break;
        }
    }
}

// Without an engine the calls reach an idle fallback state, so reads give no buttons, keys or
// touches.
static InputState& I() {
    static InputState none;
    Engine* e = Engine::Current();
    return e ? e->Input() : none;
}

bool Input::GetMouseButton(int b) {
    return I().GetMouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    return I().GetMouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    return I().GetMouseButtonUp(b);
}
Vector2 Input::MousePosition() {
    return I().MousePosition();
}
bool Input::GetKey(KeyCode k) {
    return I().GetKey(k);
}
bool Input::GetKeyDown(KeyCode k) {
    return I().GetKeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
    return I().GetKeyUp(k);
}
int Input::TouchCount() {
    return I().TouchCount();
}
// Returns a copy, which outlives the frame; an index out of range throws std::out_of_range.
Touch Input::GetTouch(int i) {
    return I().GetTouch(i);
}
void Input::Push(const InputEvent& e) {
    I().Push(e);
}

} // namespace engine
