#pragma once
// Pointer, touch and key input for one frame. The platform (SDL) and tests push events; the
// engine applies them at the start of each frame, so "down this frame" flags last exactly one
// frame. Screen positions are in pixels with the origin at the bottom left, y up.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class KeyCode : int {
    None = 0,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F12,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Type { PointerMove, PointerDown, PointerUp, KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, Scroll };
    static InputEvent Pointer(Type t, Vector2 p, int button = 0) {
        InputEvent e;
        e.type = t;
        e.position = p;
        e.button = button;
        return e;
    }
    static InputEvent Key(KeyCode k, bool down) {
        InputEvent e;
        e.type = down ? Type::KeyDown : Type::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent TouchEvent(Type t, int64_t finger, Vector2 p) {
        InputEvent e;
        e.type = t;
        e.finger = finger;
        e.position = p;
        return e;
    }
    Type type = Type::PointerMove;
    Vector2 position; // screen pixels, bottom-left origin
    int button = 0;   // mouse button (0 = primary)
    KeyCode key = KeyCode::None;
    int64_t finger = 0;
    float scroll = 0;
};

class InputState {
public:
    // Queue an event for the next frame (any thread).
    void Push(const InputEvent& e);
    // Applies queued events; clears last frame's down/up flags first.
    void BeginFrame();

    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && m_Button[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && m_ButtonDown[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && m_ButtonUp[b]; }
    Vector2 MousePosition() const { return m_MousePosition; }
    float MouseScroll() const { return m_Scroll; }
    bool GetKey(KeyCode k) const { return m_Key[static_cast<int>(k)]; }
    bool GetKeyDown(KeyCode k) const { return m_KeyDown[static_cast<int>(k)]; }
    bool GetKeyUp(KeyCode k) const { return m_KeyUp[static_cast<int>(k)]; }
    bool AnyKeyDown() const;
    int TouchCount() const { return static_cast<int>(m_Touches.size()); }
    const Touch& GetTouch(int i) const { return m_Touches.at(static_cast<size_t>(i)); }
    // A touch also moves the primary pointer (touch as button 0), like a phone's mouse emulation.
    void Reset();

private:
    std::mutex m_Mutex;
    std::vector<InputEvent> m_Queue;
    bool m_Button[3] = {}, m_ButtonDown[3] = {}, m_ButtonUp[3] = {};
    bool m_Key[static_cast<int>(KeyCode::Count)] = {};
    bool m_KeyDown[static_cast<int>(KeyCode::Count)] = {};
    bool m_KeyUp[static_cast<int>(KeyCode::Count)] = {};
    Vector2 m_MousePosition;
    float m_Scroll = 0;
    std::vector<Touch> m_Touches;
    std::vector<int64_t> m_TouchFingers;
};

// Static access to the current engine's input.
class Input {
public:
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 MousePosition();
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static int TouchCount();
    static Touch GetTouch(int i);
    static void Push(const InputEvent& e);
};

} // namespace engine
