/*
 * Turns facts about the machine into a few lines of text. GatherSystemFacts asks Qt and the
 * platform facts, and reads the processors from /proc/cpuinfo through ParseCpuInfo. SystemInfoText
 * only formats what it is given, so it and the parser work on any input without touching the
 * machine. BuildSystemInfo joins the two and keeps the result for later calls.
 */
#include "ui/intro/SystemInfo.h"

#include "system/PlatformFacts.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cmath>

namespace tess {

namespace {

QString ProcessorKind(const TSystemFacts& facts)
{
    // The results begin with a space because they are appended straight after the processor count.
    // The family is looked at only for x86; a value of -1, for unknown, takes the default branch.
    const QString& arch = facts.architecture;
    if (arch == QLatin1String("i386") || arch == QLatin1String("x86_64")) {
        switch (facts.family) {
        case 3:
            return QStringLiteral(" Intel 386 processor");
        case 4:
            return QStringLiteral(" Intel 486 processor");
        case 5:
            return QStringLiteral(" Intel Pentium processor");
        default:
            // Later families span makers and decades: the architecture says more.
            return arch == QLatin1String("x86_64") ? QStringLiteral(" x86-64 processor")
                                                   : QStringLiteral(" Intel processor");
        }
    }
    if (arch.startsWith(QLatin1String("mips")))
        return QStringLiteral(" Mips processor");
    if (arch.startsWith(QLatin1String("alpha")))
        return QStringLiteral(" Alpha processor");
    if (arch.startsWith(QLatin1String("power")))
        return QStringLiteral(" PowerPC processor");
    // Must come before the "arm" prefix test, which would match "arm64" too.
    if (arch == QLatin1String("arm64"))
        return QStringLiteral(" ARM64 processor");
    if (arch.startsWith(QLatin1String("arm")))
        return QStringLiteral(" ARM processor");
    if (arch.startsWith(QLatin1String("riscv")))
        return QStringLiteral(" RISC-V processor");
    return QString();
}

// Empty parts are left out with their separators. With only a clock the result starts with a
// space, as in " at 1500 MHz", which the caller trims when it shows the line.
QString ProcessorLine(const TSystemFacts::Processor& processor)
{
    QString line = processor.vendor;
    if (!processor.identifier.isEmpty()) {
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += processor.identifier;
    }
    if (!processor.mhz.isEmpty())
        line += QStringLiteral(" at ") + processor.mhz + QStringLiteral(" MHz");
    return line;
}

} // namespace

// Reads "key : value" lines, where each "processor" key starts a new entry and the keys after it
// fill that entry. Family may be null; otherwise it gets the first processor's number, or -1 when
// none can be read.
QList<TSystemFacts::Processor> ParseCpuInfo(const QByteArray& text, int* family)
{
    QList<TSystemFacts::Processor> processors;
    if (family)
        *family = -1;
    bool open = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        const int colon = rawLine.indexOf(':');
        if (colon < 0) {
            open = false; // a blank line ends a processor's block
            continue;
        }
        const QByteArray key = rawLine.left(colon).trimmed();
        const QString value = QString::fromUtf8(rawLine.mid(colon + 1).trimmed());
        if (key == "processor") {
            processors.append(TSystemFacts::Processor{});
            open = true;
            continue;
        }
        // Values outside a block are dropped. This also guards last() below, which must not be
        // called on an empty list.
        if (!open)
            continue;
        TSystemFacts::Processor& processor = processors.last();
        if (key == "vendor_id" || key == "CPU implementer")
            processor.vendor = value;
        else if (key == "model name" || key == "cpu model" || key == "cpu")
            processor.identifier = value;
        else if (key == "cpu MHz" || key == "clock") {
            bool ok = false;
            // The unit may be glued to the number: "1000.000000MHz" becomes "1000", and a plain
            // "2399.998" becomes "2400". Text that is no number, or not above zero, leaves the
            // clock empty.
            QString digits = value;
            digits.remove(QStringLiteral("MHz"));
            const double mhz = digits.trimmed().toDouble(&ok);
            if (ok && mhz > 0)
                processor.mhz = QString::number(std::lround(mhz));
        } else if (key == "cpu family" && family && processors.size() == 1) {
            bool ok = false;
            const int number = value.toInt(&ok);
            if (ok)
                *family = number;
        }
    }
    return processors;
}

TSystemFacts GatherSystemFacts()
{
    TSystemFacts facts;
    facts.computerName = PlatformFacts::Current().computerName;
    if (facts.computerName.isEmpty())
        facts.computerName = QStringLiteral("This computer");
    facts.architecture = QSysInfo::currentCpuArchitecture();
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (cpuinfo.open(QIODevice::ReadOnly))
        facts.processors = ParseCpuInfo(cpuinfo.readAll(), &facts.family);
    // Without a readable /proc/cpuinfo, or with no "processor" key in it, the list is empty and
    // Qt's ideal thread count stands in.
    facts.processorCount = facts.processors.isEmpty() ? QThread::idealThreadCount() : int(facts.processors.size());
    facts.systemName = QSysInfo::prettyProductName();
    facts.systemVersion = QSysInfo::kernelVersion();
    return facts;
}

QString SystemInfoText(const TSystemFacts& facts)
{
    // The kernel version decides alone: when it is empty, the other facts are not shown either.
    if (facts.systemVersion.isEmpty())
        return QStringLiteral("<unable to get system information>");
    QString text = facts.computerName + QStringLiteral(" is running on ") + QString::number(facts.processorCount)
                   + ProcessorKind(facts);
    if (facts.processorCount > 1)
        text += QLatin1Char('s');

    // Many processors of one kind make one line with their number, not a
    // page of equal lines.
    struct Line {
        QString kind, text;
        int count = 1;
    };
    QList<Line> lines;
    for (const TSystemFacts::Processor& processor : facts.processors) {
        // The clock is left out of the comparison, since cores of one kind often report different
        // momentary speeds and would never merge.
        TSystemFacts::Processor withoutClock = processor;
        withoutClock.mhz.clear();
        const QString kind = ProcessorLine(withoutClock);
        // Entries about which nothing is known get no line, though they still count in
        // processorCount.
        if (kind.isEmpty() && processor.mhz.isEmpty())
            continue;
        // Only neighbours merge: kinds in the order A, A, B, A give three lines, the first with "2
        // x ". A merged line shows the clock of its first processor.
        if (!lines.isEmpty() && lines.last().kind == kind) {
            ++lines.last().count;
            continue;
        }
        lines.append({kind, ProcessorLine(processor).trimmed()});
    }
    for (const Line& line : std::as_const(lines)) {
        text += QLatin1Char('\n');
        if (line.count > 1)
            text += QString::number(line.count) + QStringLiteral(" x ");
        text += line.text;
    }

    text += QStringLiteral("\nunder ");
    if (!facts.systemName.isEmpty())
        text += facts.systemName + QStringLiteral(", ");
    text += QStringLiteral("kernel ") + facts.systemVersion;
    return text;
}

const QString& BuildSystemInfo()
{
    // The static is filled on the first call, and C++ makes that safe across threads. Later calls
    // return the same text, so the clock speeds in it stay those of the first call.
    static const QString text = SystemInfoText(GatherSystemFacts());
    return text;
}

} // namespace tess
