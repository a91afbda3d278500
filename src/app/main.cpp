#include "system/FileIo.h"
#include "system/HeapTuning.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    tess::KeepLargeBuffersInHeap();
    tess::IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarin-32"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessarin-32"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tessarin/glyphs/Tessarin32.svg")));
    // Command-line parameters are not interpreted.

    // The window runs the whole start-up as it is made; from then on
    // failures are shown to the user.
    tess::TTess32 window;
    window.SetStarted();
    window.show();
    return app.exec();
}
