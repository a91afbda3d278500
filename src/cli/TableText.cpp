/*
 * Turns lines of tab-separated text into table rows, and escapes fields and names for printing on
 * one line. AddRowsFromText works line by line: it checks the shape of a line, then unescapes its
 * fields straight into the table. A refusal stops at that line, so the rows before it stay in the
 * table and the caller's row number is left at the row that was not completed.
 */
#include "cli/TableText.h"

#include "containers/TabRows.h"
#include "engine/ReplTable.h"
#include "system/FileNames.h"

#include <QByteArrayList>

namespace tess {

namespace {

QByteArray Unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A lone backslash at the end of the field has nothing to pair with and is kept. An
        // unknown pair such as \q is kept whole as well, by the default case below.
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

QByteArray EscapeName(const QByteArray& name)
{
    static const char digits[] = "0123456789abcdef";
    QByteArray out;
    // EscapeField goes first and doubles every backslash, so a control byte shown as \x01 differs
    // from a name that really holds those four characters, which comes out as \\x01.
    for (const char c : EscapeField(name)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass as control bytes
        // without this cast. Byte 0x1b gives digits 1 and b.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            out.append("\\x").append(digits[byte >> 4]).append(digits[byte & 15]);
        else
            out.append(c);
    }
    return out;
}

QByteArray ShownName(const QString& name)
{
    return ShownText(DecodeFileName(EscapeName(EncodeFileName(name)))).toUtf8();
}

QString AddRowsFromText(TReplTable& table, const QByteArray& text, int& row)
{
    QByteArrayList lines = text.split('\n');
    // Only one empty piece is dropped. A blank line elsewhere, or a second line end at the bottom,
    // is refused for having no tab.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line
    if (lines.isEmpty())
        return QStringLiteral("no rows: the input is empty");
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const auto refuse = [number](const char* why) {
            return QStringLiteral("line %1: %2").arg(number + 1).arg(QLatin1String(why));
        };
        QByteArray line = lines[number];
        if (line.endsWith('\r'))
            line.chop(1);
        // Each of these would make a row that does something else than the
        // line seems to say: a row without target deletes its source text
        // everywhere, a field cut at a NUL matches less than was written.
        if (line.contains('\0'))
            return refuse("a NUL byte, which no field may hold");
        if (!line.contains('\t'))
            return refuse("no tab between source and target");
        if (line.count('\t') == line.size())
            return refuse("only tabs");
        const QByteArrayList fields = line.split('\t');
        if (fields.size() > 5)
            return refuse("more than five fields");
        if (fields[0].isEmpty())
            return refuse("the source is empty");
        // Splitting came before unescaping, so a \t written inside a field becomes a tab without
        // cutting the field. A field the line lacks is read as empty.
        table.SetSource(row, Unescape(fields.value(0)));
        TCellProps& props = table.Row(row);
        props.Target = Unescape(fields.value(1));
        props.SourceEnd = Unescape(fields.value(2));
        props.TargetEnd = Unescape(fields.value(3));
        if (fields.size() == 5) {
            for (const char letter : fields[4]) {
                if (!SetFlagLetter(props, letter))
                    return QStringLiteral("line %1: unknown flag '%2'").arg(number + 1).arg(QLatin1Char(letter));
            }
            // Bound holds only together with split: the letter b without s leaves the row unbound.
            props.Bound = props.Bound && props.Split;
        } else {
            props.Split = fields.size() >= 3;
            props.Bound = fields.size() >= 4;
        }
        ++row;
    }
    return {};
}

QString FillTableFromText(TReplTable& table, const QByteArray& text)
{
    int row = 1;
    return AddRowsFromText(table, text, row);
}

} // namespace tess
