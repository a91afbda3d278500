#include "ui/dialogs/WebPage.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace tess;

namespace {

// Closes every error box that shows and keeps its text.
class BoxCatcher : public QObject {
public:
    QStringList texts;

    BoxCatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    texts << box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

class TestWebPage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // An opener that notes its process number and the address it was given,
    // and ends with the code.
    QString Opener(int code)
    {
        const QString path = m_dir.filePath(QStringLiteral("opener-%1.sh").arg(code));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            qFatal("cannot write the opener");
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.pid'\necho \"$1\" > '%1'\nexit %2\n")
                         .arg(m_dir.filePath(QStringLiteral("handed-%1").arg(code)))
                         .arg(code)
                         .toLocal8Bit());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // When no browser can take the page the user is told to install one,
    // also when the opener only finds that out after it started.
    void noBrowserIsTold_data()
    {
        QTest::addColumn<int>("code"); // -1: no opener at all
        QTest::addColumn<bool>("told");
        QTest::newRow("no opener") << -1 << true;
        QTest::newRow("the opener finds no browser") << 3 << true;
        QTest::newRow("a browser takes the page") << 0 << false;
    }
    void noBrowserIsTold()
    {
        QFETCH(int, code);
        QFETCH(bool, told);
        BoxCatcher boxes;
        const QString opener = code < 0 ? QString() : Opener(code);
        QCOMPARE(OpenWebPage(opener, nullptr), code >= 0);
        if (code >= 0) {
            QFile handed(m_dir.filePath(QStringLiteral("handed-%1").arg(code)));
            QTRY_VERIFY(handed.exists() && handed.size() > 0);
            QVERIFY(handed.open(QIODevice::ReadOnly));
            QCOMPARE(QUrl(QString::fromLocal8Bit(handed.readAll().trimmed())), QUrl(ProductWebAddress()));
        }
        if (told) {
            QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("Please install a web browser on your PC.")});
        }
        if (code >= 0) {
            // The opener has ended and its watcher is gone: nothing of it
            // outlives the test (a loaded machine would find it still there).
            QFile pid(m_dir.filePath(QStringLiteral("handed-%1.pid").arg(code)));
            QVERIFY(pid.open(QIODevice::ReadOnly));
            const QString process = QStringLiteral("/proc/") + QString::fromLatin1(pid.readAll().trimmed());
            QTRY_VERIFY(!QFileInfo::exists(process));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

QTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
