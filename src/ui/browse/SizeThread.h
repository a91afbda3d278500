#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace tess {

// Counts the files, subfolders and bytes below a folder on a worker thread.
// Hidden entries are not seen, and links are not followed. The totals go,
// after each subfolder and at the end, to a function that runs on the
// context object's thread; while one such update waits, no other is sent.
class TSizeThread : public QThread {
    Q_OBJECT

public:
    struct Totals {
        qint64 files = 0;
        qint64 folders = 0;
        qint64 bytes = 0;
    };
    // finished: true for the last update of a count that ran to its end.
    using Update = std::function<void(Totals totals, bool finished)>;

    TSizeThread(QObject* context, const QString& path, Update update);
    ~TSizeThread() override;

    void Stop() { m_stop = true; }

    // The totals below a folder, counted here; stops early once stop is set.
    static Totals Count(const QString& path, const std::atomic<bool>& stop,
                        const std::function<void(const Totals&)>& progress = {});

protected:
    void run() override;

private:
    void Send(const Totals& totals, bool finished);

    QPointer<QObject> m_context;
    QString m_path;
    Update m_update;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<std::atomic<bool>> m_updateWaiting{std::make_shared<std::atomic<bool>>(false)};
};

} // namespace tess
