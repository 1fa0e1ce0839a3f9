#pragma once
// The framework's debugger window: an overlay in the top-left corner of the screen with the
// frame rate and the latest log lines, drawn above every other canvas while the window is
// active. Its size follows the window scale.
//
// From the scene: "activeWindow" (bool, false by default) and "windowScale" (float, 1).
//
// The frame rate is counted over half-second periods of real time. The component keeps the
// latest kKeptLogLines log lines from the moment it wakes (lines may come from any thread).
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/FrameworkComponent.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace framework {

class DebuggerComponent final : public FrameworkComponent {
public:
    static constexpr size_t kKeptLogLines = 12;

    DebuggerComponent();
    DebuggerComponent(const DebuggerComponent&) = delete;
    ~DebuggerComponent() override;

    bool ActiveWindow() const { return m_ActiveWindow; }
    void SetActiveWindow(bool active);
    float WindowScale() const { return m_WindowScale; }
    // Scales below 0.1 are raised to 0.1.
    void SetWindowScale(float scale);

    // Frames per second of real time over the last finished half second; 0 before the first.
    float FrameRate() const { return m_FrameRate; }
    // The kept log lines, oldest first, each as "[level] text"; warnings, errors and fatal lines
    // come wrapped in a colour tag.
    std::vector<std::string> RecentLogLines() const;
    // The window's text as it shows now (frame rate, then the log lines).
    std::string WindowText() const;

    void Update() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    void BuildWindow();
    void RefreshWindow();

    bool m_ActiveWindow = false;
    float m_WindowScale = 1.f;
    float m_FrameRate = 0.f;
    int m_Frames = 0;
    double m_PeriodStart = -1;
    int m_LogSink = 0;
    struct Lines {
        std::mutex mutex;
        std::deque<std::string> lines;
    };
    std::shared_ptr<Lines> m_Lines;
    engine::Ref<engine::GameObject> m_Window;
    engine::Ref<engine::Text> m_WindowText;
};

} // namespace framework
