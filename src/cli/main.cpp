#include "system/HeapTuning.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    tess::KeepLargeBuffersInHeap();
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    err << "usage: tess32 <command> [options]\n"
           "No commands are available in this build yet.\n";
    return 2;
}
