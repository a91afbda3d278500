/*
 * Walks a list of path components on a worker thread and hands each step to the navigator through
 * a blocking call on the context's thread. Between opening a level and selecting its child, run
 * sleeps on a semaphore until ReadDone or Stop releases it. The ticket in m_waitingFor links the
 * two sides, with 0 for no wait.
 */
#include "ui/browse/SDirThread.h"

namespace tess {

TSDirThread::TSDirThread(QObject* context, TShellNavigator& navigator, quint64 start, const QStringList& components)
    : m_context(context), m_navigator(navigator), m_start(start), m_components(components)
{
    setObjectName(QStringLiteral("TSDirThread"));
}

TSDirThread::~TSDirThread()
{
    Stop();
    wait();
}

void TSDirThread::ReadDone(quint64 ticket)
{
    quint64 expected = ticket;
    // Only the call that swaps the ticket out releases, so ReadDone and Stop cannot both release
    // for one wait.
    if (ticket != 0 && m_waitingFor.compare_exchange_strong(expected, 0))
        m_readDone.release();
}

void TSDirThread::Stop()
{
    m_stop = true;
    if (m_waitingFor.exchange(0) != 0)
        m_readDone.release();
}

template <typename F>
auto TSDirThread::OnContext(F f)
{
    // After a stop the callers get this zero value, which run takes as no ticket or no item.
    decltype(f()) result{};
    if (!m_stop && m_context)
        QMetaObject::invokeMethod(
            m_context, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

void TSDirThread::run()
{
    // The lambda returns a value only because OnContext stores a result.
    OnContext([this] {
        m_navigator.NavBegin(m_start);
        return true;
    });
    quint64 item = m_start;
    for (const QString& component : std::as_const(m_components)) {
        if (m_stop)
            break;
        // The ticket is taken on the tree's thread, before the read can end.
        const quint64 ticket = OnContext([this, item] {
            const quint64 asked = m_navigator.NavOpen(item);
            m_waitingFor = asked;
            return asked;
        });
        if (ticket != 0)
            m_readDone.acquire();
        if (m_stop)
            break;
        item = OnContext([this, item, &component] { return m_navigator.NavSelectChild(item, component); });
        if (item == 0)
            break;
    }
    // Always told, also after a stop, so that the tree clears its flag.
    if (m_context)
        QMetaObject::invokeMethod(
            m_context, [navigator = &m_navigator] { navigator->NavEnd(); }, Qt::QueuedConnection);
}

} // namespace tess
