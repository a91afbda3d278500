#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// The longest gap between two turns of the event loop while it runs.
class HoldUpMeter {
public:
    HoldUpMeter()
    {
        m_ticker.setInterval(2);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { longest = std::max(longest, m_since.restart()); });
        m_since.start();
        m_ticker.start();
    }
    void Reset()
    {
        longest = 0;
        m_since.restart();
    }
    qint64 longest = 0;

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
};
