#include "ui/main/UiRelay.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace tess;

// The relay carries a worker's questions to the interface thread. While the
// interface asks the user something of its own, a question of the worker
// waits; released, it is put then, or returns its fallback unseen.
class TestUiRelay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heldQuestionWaitsForTheRelease_data()
    {
        QTest::addColumn<bool>("unseen");
        QTest::newRow("released: asked then") << false;
        QTest::newRow("released unseen: the fallback") << true;
    }

    void heldQuestionWaitsForTheRelease()
    {
        QFETCH(bool, unseen);
        TUiRelay relay;
        std::atomic<int> asked{0};
        std::atomic<int> answer{0};
        relay.HoldQuestions();
        QSignalSpy held(&relay, &TUiRelay::QuestionHeld);
        std::unique_ptr<QThread> worker(QThread::create([&] {
            answer = relay.Ask<int>(
                [&] {
                    ++asked;
                    return 1;
                },
                -1);
        }));
        worker->start();

        QVERIFY(held.wait());
        QCOMPARE(asked.load(), 0);
        QVERIFY(!worker->isFinished());
        relay.ReleaseQuestions(unseen);
        QVERIFY(worker->wait());
        QCOMPARE(asked.load(), unseen ? 0 : 1);
        QCOMPARE(answer.load(), unseen ? -1 : 1);
    }
};

QTEST_GUILESS_MAIN(TestUiRelay)
#include "tst_uirelay.moc"
