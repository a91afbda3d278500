#include "cli/ProgressLine.h"

#include "cli/TableText.h"
#include "system/Terminal.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace tess {

namespace {

bool g_shown = false; // stderr is one, and so is the line on it

constexpr qint64 kRedrawMilliseconds = 100;

} // namespace

ProgressLine::ProgressLine(qint64 totalFiles, int delayMs) : m_total(totalFiles), m_delay(delayMs)
{
    m_clock.start();
}

ProgressLine::~ProgressLine()
{
    Clear();
}

int ProgressLine::DelayFromEnvironment()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("TESS32_PROGRESS_DELAY_MS", &ok);
    return ok && delay >= 0 ? delay : 1000;
}

void ProgressLine::FileStarted(const QString& path)
{
    if (m_started > 0)
        m_bytesDone += m_currentSize;
    ++m_started;
    m_current = path;
    m_currentSize = QFileInfo(path).size();
    const qint64 now = m_clock.elapsed();
    if (now < m_delay || (m_lastDraw >= 0 && now - m_lastDraw < kRedrawMilliseconds))
        return;
    m_lastDraw = now;
    Draw();
}

void ProgressLine::Draw()
{
    const double seconds = qMax<qint64>(1, m_clock.elapsed()) / 1000.0;
    const QByteArray counts = QByteArray::number(m_started - 1) + "/" + QByteArray::number(m_total) + " files, "
                              + QByteArray::number(m_bytesDone / 1e6 / seconds, 'f', 1) + " MB/s, ";
    QByteArray name = ShownName(m_current);
    // The line must never wrap, or the next redraw leaves it behind: the
    // name gives way from its start, where a path says least.
    const qsizetype room = qMax<qsizetype>(0, StandardErrorColumns() - 1 - counts.size());
    if (name.size() > room)
        name = room > 3 ? "..." + name.right(room - 3) : QByteArray();
    const QByteArray line = "\r" + counts + name + "\x1b[K";
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    g_shown = true;
}

void ProgressLine::Clear()
{
    if (!g_shown)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    g_shown = false;
}

} // namespace tess
