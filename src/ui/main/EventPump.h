#pragma once

#include "system/Host.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>

namespace tess {

// A slow save or load runs on the user-interface thread. Each time it tells
// its progress, and at most every interval, the window gets to handle what
// waits: paint itself, show the wait window when its time has come, and take
// the click on the cancel button. The wait window itself is passed on to.
class TEventPump final : public WaitIndicator {
public:
    static constexpr std::chrono::milliseconds kInterval{40};

    explicit TEventPump(std::unique_ptr<WaitIndicator> window);

    void SetText(const QString& text) override;
    void SetProgress(int percent) override;
    void Stop() override;

private:
    std::unique_ptr<WaitIndicator> m_window;
    QElapsedTimer m_sinceEvents;
    bool m_pumping = false;
};

} // namespace tess
