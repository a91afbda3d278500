#include "system/FileIo.h"
#include "system/HeapTuning.h"
#include "ui/main/GivenFile.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char* argv[])
{
    tess::KeepLargeBuffersInHeap();
    tess::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarin-32"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessarin/glyphs/Tessarin32.svg")));
    // A file opened from the desktop comes as the first argument; the
    // switches its association adds are accepted and ignored.
    const QString given = tess::GivenFileOf(QApplication::arguments().mid(1));

    // The window runs the whole start-up as it is made; from then on
    // failures are shown to the user.
    tess::TTess32 window;
    window.SetStarted();
    window.show();
    if (!given.isEmpty())
        QTimer::singleShot(0, &window, [&window, given] { tess::OpenGivenFile(window, given); });
    return app.exec();
}
