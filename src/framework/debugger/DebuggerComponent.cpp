/*
 * Measures the frame rate, collects log lines through a log sink and shows both in a canvas built
 * on first use. The sink writes to a mutex-guarded buffer from whichever thread logs, while Update
 * does the window work by polling: it closes frame-rate periods, builds the window, applies the
 * active flag and then refreshes the text. Setting the active flag therefore shows or hides
 * nothing until the next Update.
 */
#include "framework/debugger/DebuggerComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace framework {

namespace {
constexpr double kFrameRatePeriod = 0.5;
constexpr size_t kMaxLineBytes = 160;
constexpr int kWindowSortingOrder = 30000;
constexpr float kWindowWidth = 720;
constexpr int kFontSize = 16;

// Long lines are cut at a character boundary so the window stays narrow.
std::string Shorten(std::string_view text) {
    if (text.size() <= kMaxLineBytes) return engine::text::SanitizeUtf8(text);
    // Steps back while the first dropped byte is a UTF-8 continuation byte. If a three-byte
    // character fills bytes 159 to 161, cut moves from 160 to 159 and the whole character is left
    // out.
    size_t cut = kMaxLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return engine::text::SanitizeUtf8(text.substr(0, cut)) + "…";
}
} // namespace

DebuggerComponent::DebuggerComponent() : m_Lines(std::make_shared<Lines>()) {}
DebuggerComponent::~DebuggerComponent() {
    if (m_LogSink) engine::Log::RemoveSink(m_LogSink);
}

void DebuggerComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("activeWindow"); it != data.end() && it->is_boolean()) m_ActiveWindow = it->get<bool>();
    if (auto it = data.find("windowScale"); it != data.end() && it->is_number()) SetWindowScale(it->get<float>());
}

void DebuggerComponent::OnAwake() {
    // The sink captures the shared buffer instead of this, so a line logged from another thread
    // never touches the component, and the buffer lives as long as the sink does.
    std::shared_ptr<Lines> lines = m_Lines;
    m_LogSink = engine::Log::AddSink([lines](engine::LogLevel level, std::string_view text) {
        std::string line = std::string("[") + engine::LogLevelName(level) + "] " + Shorten(text);
        if (level >= engine::LogLevel::Error)
            line = "<color=#FF7A6B>" + line + "</color>";
        else if (level == engine::LogLevel::Warning)
            line = "<color=#FFD166>" + line + "</color>";
        std::lock_guard lock(lines->mutex);
        lines->lines.push_back(std::move(line));
        while (lines->lines.size() > kKeptLogLines) lines->lines.pop_front();
    });
}

void DebuggerComponent::OnTeardown() {
    if (m_LogSink) engine::Log::RemoveSink(m_LogSink);
    // Zero marks the sink as removed, so the destructor does not remove it again.
    m_LogSink = 0;
}

void DebuggerComponent::SetActiveWindow(bool active) {
    m_ActiveWindow = active;
}

void DebuggerComponent::SetWindowScale(float scale) {
    // The scale is stored even when there is no window yet, as during Deserialize; BuildWindow
    // applies it later.
    m_WindowScale = std::max(0.1f, scale);
    if (auto* w = m_Window.Get())
        if (auto* scaler = w->GetComponent<engine::CanvasScaler>()) scaler->SetScaleFactor(m_WindowScale);
}

std::vector<std::string> DebuggerComponent::RecentLogLines() const {
    // The lock is held until the copy is made, so callers can format the lines without blocking
    // threads that log.
    std::lock_guard lock(m_Lines->mutex);
    return {m_Lines->lines.begin(), m_Lines->lines.end()};
}

std::string DebuggerComponent::WindowText() const {
    std::string text = engine::text::Format("FPS: {0:F1}", m_FrameRate);
    for (const std::string& line : RecentLogLines()) {
        text += '\n';
        text += line;
    }
    return text;
}

void DebuggerComponent::Update() {
    double now = engine::Time::RealtimeSinceStartup();
    bool refresh = false;
    // A negative start means no period is open. The opening frame is not counted, because only
    // intervals between frames matter: frames at 0, 0.1, 0.2, 0.3, 0.4 and 0.5 s count as 5 over
    // 0.5 s, or 10 per second. The frame that closes a period also starts the next.
    if (m_PeriodStart < 0)
        m_PeriodStart = now; // this frame opens the first period
    else
        ++m_Frames;
    if (now - m_PeriodStart >= kFrameRatePeriod) {
        m_FrameRate = static_cast<float>(m_Frames / (now - m_PeriodStart));
        m_Frames = 0;
        m_PeriodStart = now;
        refresh = true;
    }
    // The window is built only once it is first wanted. Building or reactivating it forces a
    // refresh, as it would otherwise show empty or old text until the current period ends.
    if (m_ActiveWindow && !m_Window) {
        BuildWindow();
        refresh = true;
    }
    if (engine::GameObject* w = m_Window.Get()) {
        if (w->ActiveSelf() != m_ActiveWindow) {
            w->SetActive(m_ActiveWindow);
            refresh = true;
        }
    }
    if (refresh && m_ActiveWindow) RefreshWindow();
}

void DebuggerComponent::BuildWindow() {
    using engine::GameObject;
    GameObject* window = GameObject::Create("DebuggerWindow", GetTransform(), GameObject::TransformKind::Rect);
    auto* canvas = window->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kWindowSortingOrder);
    auto* scaler = window->AddComponent<engine::CanvasScaler>();
    scaler->SetScaleFactor(m_WindowScale);

    GameObject* panel = GameObject::Create("Panel", window->GetTransform(), GameObject::TransformKind::Rect);
    engine::RectTransform* pr = panel->GetRectTransform();
    pr->SetAnchors({0, 1}, {0, 1});
    pr->SetPivot({0, 1});
    pr->SetAnchoredPosition({8, -8});
    // Room for the frame-rate line and the 12 kept log lines at 20 units each, plus the label's
    // insets of 8 at top and bottom: 13 * 20 + 16 = 276.
    pr->SetSizeDelta({kWindowWidth, (kKeptLogLines + 1) * (kFontSize + 4) + 16.f});
    auto* background = panel->AddComponent<engine::Image>();
    background->SetColor({0, 0, 0, 0.65f});
    // Neither the panel nor the text is a raycast target, so the overlay does not take pointer
    // input from the UI beneath it.
    background->SetRaycastTarget(false);

    GameObject* label = GameObject::Create("Text", panel->GetTransform(), GameObject::TransformKind::Rect);
    engine::RectTransform* lr = label->GetRectTransform();
    lr->StretchToParent();
    lr->SetOffsetMin({8, 8});
    lr->SetOffsetMax({-8, -8});
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(kFontSize);
    text->SetColor(engine::Color::White());
    text->SetRaycastTarget(false);
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);

    m_Window = window;
    m_WindowText = text;
}

void DebuggerComponent::RefreshWindow() {
    if (engine::Text* t = m_WindowText.Get()) t->SetText(WindowText());
}

} // namespace framework
