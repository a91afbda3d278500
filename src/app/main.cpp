#include "system/HeapTuning.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    tess::KeepLargeBuffersInHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessarin-32"));
    // The main window arrives with its own change; until then the program
    // opens an empty frame with the product's caption.
    QLabel frame(QStringLiteral("Tessarin-32"));
    frame.setWindowTitle(QStringLiteral("Tessarin-32 NT/98 2.2"));
    frame.setAlignment(Qt::AlignCenter);
    frame.resize(640, 480);
    frame.show();
    return app.exec();
}
