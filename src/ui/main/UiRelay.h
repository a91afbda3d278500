#pragma once

#include <QMap>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tess {

// Calls from another thread (the run's worker) into the user interface.
// Questions wait for their answer; displays are shown in the order they
// were made; the texts and gauges that change with every file are shown as
// they stand, a few times a second. Lives on the user-interface thread.
class TUiRelay : public QObject {
    Q_OBJECT

public:
    static constexpr int kInterval = 50; // ms between two showings of the displays

    explicit TUiRelay(QObject* parent = nullptr);

    // Whether the calling thread is another than the interface's.
    bool OffThread() const;

    // Runs call on the interface thread and waits for its result. Once the
    // relay is abandoned, the fallback at once.
    template <class R>
    R Ask(const std::function<R()>& call, R fallback)
    {
        auto result = std::make_shared<std::optional<R>>();
        if (!Wait([result, call] { *result = call(); }))
            return fallback;
        return std::move(**result);
    }
    // Runs call on the interface thread after what was posted before it;
    // not waited for.
    void Post(std::function<void()> call);
    // The display named by key shows what call shows: only the latest call
    // for a key is made, at most every interval.
    void Coalesce(int key, std::function<void()> call);

    // On the interface thread: what waits for a display is shown now, or
    // forgotten for one key (the interface has just set that display itself).
    void Flush();
    void Forget(int key);

    // The program ends and stops waiting for the worker: questions waiting
    // return their fallbacks, later ones at once, and displays are dropped.
    void Abandon();
    bool Abandoned() const;

    // On the interface thread, while the user answers a question of its own
    // (whether to stop the run): a question the worker puts meanwhile waits.
    // Released, it is put to the user then, or, unseen, returns its fallback.
    void HoldQuestions();
    void ReleaseQuestions(bool unseen);

Q_SIGNALS:
    // A question of the worker waits for the held ones to be released.
    void QuestionHeld();

private:
    struct Answered {
        bool done = false;
        bool unseen = false;
    };
    struct HeldQuestion {
        std::function<void()> call;
        std::shared_ptr<Answered> answered;
    };
    // False when abandoned or released unseen before call had run.
    bool Wait(std::function<void()> call);
    void Answer(const std::function<void()>& call, const std::shared_ptr<Answered>& answered);

    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_abandoned = false;
    QMap<int, std::function<void()>> m_displays;
    bool m_flushScheduled = false;
    QTimer m_flushTimer;
    // Of the interface thread only.
    bool m_questionsHeld = false;
    std::vector<HeldQuestion> m_heldQuestions;
};

} // namespace tess
