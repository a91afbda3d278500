#include "cli/TableText.h"

#include "engine/ReplTable.h"

#include <QByteArrayList>

namespace tess {

namespace {

QByteArray Unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out.append(c);
            continue;
        }
        const char next = field[++i];
        switch (next) {
        case 't': out.append('\t'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case '\\': out.append('\\'); break;
        default: out.append('\\').append(next); break;
        }
    }
    return out;
}

} // namespace

QByteArray EscapeField(const QByteArray& field)
{
    QByteArray out;
    for (const char c : field) {
        switch (c) {
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\\': out.append("\\\\"); break;
        default: out.append(c); break;
        }
    }
    return out;
}

QString FillTableFromText(TReplTable& table, const QByteArray& text)
{
    QByteArrayList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    int row = 1;
    for (qsizetype number = 0; number < lines.size(); ++number) {
        QByteArray line = lines[number];
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArrayList fields = line.split('\t');
        if (fields.size() > 5)
            return QStringLiteral("line %1: more than five fields").arg(number + 1);
        table.SetSource(row, Unescape(fields.value(0)));
        TCellProps& props = table.Row(row);
        props.Target = Unescape(fields.value(1));
        props.SourceEnd = Unescape(fields.value(2));
        props.TargetEnd = Unescape(fields.value(3));
        if (fields.size() == 5) {
            for (const char letter : fields[4]) {
                switch (letter) {
                case 's': props.Split = true; break;
                case 'b': props.Bound = true; break;
                case 'i': props.IncludeSource = true; break;
                case 'c': props.CaseSensitive = true; break;
                case 'w': props.WholeWords = true; break;
                case 'p': props.Prompt = true; break;
                case 'd': props.Disabled = true; break;
                default:
                    return QStringLiteral("line %1: unknown flag '%2'").arg(number + 1).arg(QLatin1Char(letter));
                }
            }
            props.Bound = props.Bound && props.Split;
        } else {
            props.Split = fields.size() >= 3;
            props.Bound = fields.size() >= 4;
        }
        ++row;
    }
    return {};
}

} // namespace tess
