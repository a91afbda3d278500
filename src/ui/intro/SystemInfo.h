#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tess {

// What the platform tells about the machine, as the About page describes it.
struct TSystemFacts {
    struct Processor {
        QString vendor;     // "GenuineIntel"; empty when not published
        QString identifier; // the model name; empty when not published
        QString mhz;        // the clock in whole MHz; empty when not published
    };
    QString computerName;   // "This computer" when it cannot be read
    int processorCount = 0;
    QString architecture;   // QSysInfo's name: "x86_64", "i386", "arm64", ...
    int family = -1;        // the x86 processor family; -1 when not known
    QList<Processor> processors;
    QString systemName;     // "Debian GNU/Linux 12 (bookworm)"
    QString systemVersion;  // the kernel's version; empty when it cannot be read
};

// The processors of a /proc/cpuinfo text, in its order, and the x86 family
// of the first one (-1 when none is given).
QList<TSystemFacts::Processor> ParseCpuInfo(const QByteArray& text, int* family = nullptr);

// The facts of this machine.
TSystemFacts GatherSystemFacts();

// The description: the computer, its processors and the system it runs.
// "<unable to get system information>" when the system's version is unknown.
QString SystemInfoText(const TSystemFacts& facts);

// The description of this machine, built at the first call and kept.
const QString& BuildSystemInfo();

} // namespace tess
