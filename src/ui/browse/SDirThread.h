#pragma once

#include <QPointer>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <atomic>

namespace tess {

// What a navigation asks of the folder tree, on the tree's thread.
class TShellNavigator {
public:
    virtual ~TShellNavigator() = default;
    // Selects the item the navigation starts from (its parents opened).
    virtual void NavBegin(quint64 item) = 0;
    // Opens the item; when its children are to be read first, the ticket of
    // that read (the navigation waits for it), else 0.
    virtual quint64 NavOpen(quint64 item) = 0;
    // Selects the child with this in-folder name and gives its id; 0 when
    // there is none.
    virtual quint64 NavSelectChild(quint64 item, const QString& name) = 0;
    // The navigation has ended (stopped or not).
    virtual void NavEnd() = 0;
};

// Moves the folder tree to a path, level by level, on its own thread: each
// level is opened, read when needed (the thread waits for the read), and
// the next component's folder selected. Every step on the tree runs on the
// tree's thread while this thread waits for it.
class TSDirThread : public QThread {
    Q_OBJECT

public:
    // context: the tree's object, on whose thread the steps run.
    TSDirThread(QObject* context, TShellNavigator& navigator, quint64 start, const QStringList& components);
    ~TSDirThread() override;

    // A read the navigation may wait for has been applied.
    void ReadDone(quint64 ticket);
    // Asks the navigation to end at its next step; it no longer waits.
    void Stop();

protected:
    void run() override;

private:
    template <typename F>
    auto OnContext(F f);

    QPointer<QObject> m_context;
    TShellNavigator& m_navigator;
    quint64 m_start;
    QStringList m_components;
    QSemaphore m_readDone;
    std::atomic<quint64> m_waitingFor{0};
    std::atomic<bool> m_stop{false};
};

} // namespace tess
