#pragma once

#include <QElapsedTimer>
#include <QString>

namespace tess {

// One line on a terminal's stderr, redrawn in place while a run goes on:
// files done of the total, megabytes per second, the current file. It shows
// only once the run has taken delayMs, so a short run prints nothing.
class ProgressLine {
public:
    ProgressLine(qint64 totalFiles, int delayMs);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // A file is begun; the one before it is done.
    void FileStarted(const QString& path);

    // Erases the line, if one is shown, so that other output starts on a
    // clean line (the next update draws it again).
    static void Clear();

    // The delay before the line shows: about a second, unless the
    // environment's TESS32_PROGRESS_DELAY_MS says otherwise.
    static int DelayFromEnvironment();

private:
    void Draw();

    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
    qint64 m_total = 0;
    qint64 m_started = 0;
    qint64 m_bytesDone = 0;
    qint64 m_currentSize = 0;
    QString m_current;
    int m_delay = 1000;
};

} // namespace tess
