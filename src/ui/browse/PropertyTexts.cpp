/*
 * Builds display texts from plain numbers and a date, with no state kept between calls. The size
 * and count texts are fixed English with ungrouped digits, while the date and time follow the
 * system locale.
 */
#include "ui/browse/PropertyTexts.h"

#include <QLocale>

namespace tess {

QString FormatFolderSize(qint64 bytes)
{
    const QString exact = QStringLiteral(" (") + QString::number(bytes) + QStringLiteral(" bytes)");
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    // The upper limit is 1000 times 1024, so 1023999 bytes still gives "1000.00 Kbytes" and
    // 1024000 gives "1.00 Mbytes".
    if (bytes < 1024000)
        return QString::number(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" Kbytes") + exact;
    if (bytes < 1024000000)
        return QString::number(double(bytes) / 1024000.0, 'f', 2) + QStringLiteral(" Mbytes") + exact;
    return QString::number(double(bytes) / 1024000000.0, 'f', 2) + QStringLiteral(" Gbytes") + exact;
}

QString FormatFolderTime(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    QDateTime local = time.toLocalTime();
    // Tested after the conversion, so a stamp close to New Year is judged by its local year.
    if (local.date().year() < 1980 || local.date().year() > 2107)
        return {};
    const QTime clock = local.time();
    // Clearing the lowest bit rounds down to an even second: 13:05:07 becomes 13:05:06.
    local.setTime(QTime(clock.hour(), clock.minute(), clock.second() & ~1));
    const QLocale locale = QLocale::system();
    // The long time of the user's locale, without the time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    const QString text = locale.toString(local.date(), QStringLiteral("dddd, d MMMM, yyyy")) + QStringLiteral(" (")
                         + locale.toString(local.time(), timeFormat) + QLatin1Char(')');
    return text.isEmpty() ? QStringLiteral("(unavailable)") : text;
}

QString FormatFolderCounts(qint64 files, qint64 folders)
{
    return QStringLiteral("in ") + QString::number(files) + QStringLiteral(" file(s) and ") + QString::number(folders)
           + QStringLiteral(" subdir(s).");
}

} // namespace tess
