/*
 * Carries calls from a worker to the thread this object lives on, through queued invocations. Wait
 * blocks the worker until Answer has run its call, Post returns at once, and Coalesce keeps the
 * latest call for each key until the timer runs Flush. m_lock guards the abandoned flag, the
 * pending displays and the answer states, and Abandon wakes whoever still waits.
 */
#include "ui/main/UiRelay.h"

#include <QThread>

#include <utility>

namespace tess {

TUiRelay::TUiRelay(QObject* parent) : QObject(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, &TUiRelay::Flush);
}

bool TUiRelay::OffThread() const
{
    return QThread::currentThread() != thread();
}

bool TUiRelay::Wait(std::function<void()> call)
{
    // The state is shared because an abandoned Wait can return while the queued call still refers
    // to it.
    auto answered = std::make_shared<Answered>();
    {
        const std::lock_guard lock(m_lock);
        if (m_abandoned)
            return false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, answered, call = std::move(call)] {
            if (m_questionsHeld) {
                m_heldQuestions.push_back({call, answered});
                Q_EMIT QuestionHeld();
                return;
            }
            Answer(call, answered);
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_lock);
    m_answered.wait(lock, [this, &answered] { return answered->done || answered->unseen || m_abandoned; });
    return answered->done;
}

void TUiRelay::Answer(const std::function<void()>& call, const std::shared_ptr<Answered>& answered)
{
    if (Abandoned())
        return;
    call();
    {
        const std::lock_guard lock(m_lock);
        answered->done = true;
    }
    m_answered.notify_all();
}

void TUiRelay::HoldQuestions()
{
    m_questionsHeld = true;
}

void TUiRelay::ReleaseQuestions(bool unseen)
{
    m_questionsHeld = false;
    std::vector<HeldQuestion> held;
    // The list is emptied before the calls run, so a question held anew meanwhile goes into a
    // fresh list and does not disturb this loop.
    held.swap(m_heldQuestions);
    for (const HeldQuestion& question : held) {
        if (!unseen) {
            Answer(question.call, question.answered);
            continue;
        }
        {
            const std::lock_guard lock(m_lock);
            question.answered->unseen = true;
        }
        m_answered.notify_all();
    }
}

void TUiRelay::Post(std::function<void()> call)
{
    if (Abandoned())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (!Abandoned())
                call();
        },
        Qt::QueuedConnection);
}

void TUiRelay::Coalesce(int key, std::function<void()> call)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_abandoned)
            return;
        // Inserting replaces an earlier call: of three calls for key 1 before a flush, only the
        // third runs.
        m_displays.insert(key, std::move(call));
        if (m_flushScheduled)
            return;
        m_flushScheduled = true;
    }
    // A QTimer has to be started on its own thread, hence the queued step.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_flushTimer.isActive())
                m_flushTimer.start();
        },
        Qt::QueuedConnection);
}

void TUiRelay::Flush()
{
    QMap<int, std::function<void()>> displays;
    {
        const std::lock_guard lock(m_lock);
        displays.swap(m_displays);
        m_flushScheduled = false;
    }
    // The calls run without the lock, which is not recursive, so they may use Coalesce or Forget
    // themselves.
    for (const std::function<void()>& call : std::as_const(displays))
        call();
}

void TUiRelay::Forget(int key)
{
    const std::lock_guard lock(m_lock);
    m_displays.remove(key);
}

void TUiRelay::Abandon()
{
    {
        const std::lock_guard lock(m_lock);
        m_abandoned = true;
        m_displays.clear();
    }
    m_answered.notify_all();
}

bool TUiRelay::Abandoned() const
{
    const std::lock_guard lock(m_lock);
    return m_abandoned;
}

} // namespace tess
