#include "formats/TextTreeLines.h"

#include "system/PathStatus.h"
#include "system/RegularFile.h"

#include <QFile>

#include <limits>

namespace tess {

QList<TTextTreeLine> SplitTextTree(const QByteArray& text)
{
    QList<TTextTreeLine> lines;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        TTextTreeLine line;
        qsizetype start = pos;
        while (start < end && (text[start] == '\t' || text[start] == ' '))
            ++start;
        line.level = int(qMin<qsizetype>(start - pos, std::numeric_limits<int>::max()));
        line.text = text.mid(start, end - start);
        lines.append(std::move(line));
        pos = end;
        if (pos < size && text[pos] == '\r')
            ++pos;
        if (pos < size && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r'))
            ++pos;
    }
    return lines;
}

std::optional<QList<TTextTreeLine>> ReadTextTree(const QString& fileName)
{
    TPathStatus status;
    if (!LookUpPath(fileName, &status))
        return std::nullopt;
    QFile file;
    // An unreadable file loads as an empty one: the tree then shows its placeholder.
    if (!OpenRegularFileForReading(file, fileName))
        return QList<TTextTreeLine>{};
    // No further than the size at opening: a device or a growing file
    // would otherwise be read without end.
    return SplitTextTree(file.read(file.size()));
}

} // namespace tess
