/*
 * Turns table rows into tab-separated text and back, with the same flag letters both ways. Writing
 * quotes the fields that need it and ends each row with LF. Reading goes record by record:
 * ReadRecord splits off one record and moves a shared position and line number on, then the fields
 * are checked and become a row. Rows are gathered aside and handed over only once the whole text
 * has been read without an error.
 */
#include "containers/TabRows.h"

#include <QByteArrayList>

namespace tess {

namespace {

// A CR is quoted too, since ReadRecord would take a bare one at the end of a line for part of the
// line end and drop it. For example a"b is written as "a""b".
void AppendField(QByteArray& out, const QByteArray& field)
{
    const bool quoted = field.contains('\t') || field.contains('\n') || field.contains('\r') || field.contains('"');
    if (!quoted) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// One line's fields, from pos on; pos ends past the line's end. Counts the
// line breaks inside quoted fields in line.
QString ReadRecord(QByteArrayView text, qsizetype& pos, int& line, QByteArrayList& fields)
{
    // Kept apart because line moves on at breaks inside quoted fields, while a message names the
    // line the record starts on.
    const int first = line;
    const auto refuse = [first](const char* why) { return QStringLiteral("line %1: %2").arg(first).arg(QLatin1String(why)); };
    const qsizetype n = text.size();
    fields.clear();
    for (;;) {
        QByteArray field;
        if (pos < n && text[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= n)
                    return refuse("a quoted field is not closed");
                const char c = text[pos];
                if (c == '"') {
                    // A doubled quote stands for one and the field goes on; a single one closes
                    // it. So "a""b" reads as a"b.
                    if (pos + 1 < n && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                if (c == '\n')
                    ++line;
                field += c;
                ++pos;
            }
            // After a closing quote a CR counts as a line end only before LF or at the end of the
            // text; a CR followed by anything else is refused.
            const bool lineEnd = pos >= n || text[pos] == '\n' || (text[pos] == '\r' && (pos + 1 >= n || text[pos + 1] == '\n'));
            if (!lineEnd && text[pos] != '\t')
                return refuse("text after a closing quote");
        } else {
            // Quotes matter only at the start of a field: 5" pipe, unquoted, is read as it stands.
            const qsizetype start = pos;
            while (pos < n && text[pos] != '\t' && text[pos] != '\n')
                ++pos;
            qsizetype end = pos;
            // The CR of a CR LF (or of the text's end) ends the line, not the field.
            if (end > start && text[end - 1] == '\r' && (pos >= n || text[pos] == '\n'))
                --end;
            field = text.sliced(start, end - start).toByteArray();
        }
        fields << field;
        // Goes round again even when the tab was the last byte, so a text ending in a tab yields a
        // last empty field.
        if (pos < n && text[pos] == '\t') {
            ++pos;
            continue;
        }
        // Only a quoted field can leave pos on a CR; the unquoted branch has already run past it.
        if (pos < n && text[pos] == '\r')
            ++pos;
        if (pos < n && text[pos] == '\n') {
            ++pos;
            ++line;
        }
        return {};
    }
}

} // namespace

QByteArray FlagLetters(const TCellProps& row)
{
    QByteArray letters;
    for (const auto& [on, letter] : {std::pair{row.Split, 's'}, std::pair{row.Bound, 'b'},
                                     std::pair{row.IncludeSource, 'i'}, std::pair{row.CaseSensitive, 'c'},
                                     std::pair{row.WholeWords, 'w'}, std::pair{row.Prompt, 'p'},
                                     std::pair{row.Disabled, 'd'}}) {
        if (on)
            letters.append(letter);
    }
    return letters;
}

// Only switches flags on, so repeated letters do no harm. Capitals are not known letters and leave
// the row unchanged.
bool SetFlagLetter(TCellProps& row, char letter)
{
    switch (letter) {
    case 's': row.Split = true; return true;
    case 'b': row.Bound = true; return true;
    case 'i': row.IncludeSource = true; return true;
    case 'c': row.CaseSensitive = true; return true;
    case 'w': row.WholeWords = true; return true;
    case 'p': row.Prompt = true; return true;
    case 'd': row.Disabled = true; return true;
    default: return false;
    }
}

QByteArray RowsAsTabText(const std::vector<TCellProps>& rows)
{
    QByteArray out;
    for (const TCellProps& row : rows) {
        AppendField(out, row.Source);
        out += '\t';
        AppendField(out, row.Target);
        const QByteArray letters = FlagLetters(row);
        // The end parts are written even when empty, because the reader looks for letters in the
        // fifth field only. A row with just c set gives source, tab, target, three tabs, c.
        if (!letters.isEmpty()) {
            out += '\t';
            AppendField(out, row.SourceEnd);
            out += '\t';
            AppendField(out, row.TargetEnd);
            out += '\t';
            out += letters;
        }
        out += '\n';
    }
    return out;
}

QString RowsFromTabText(QByteArrayView text, std::vector<TCellProps>& rows)
{
    rows.clear();
    std::vector<TCellProps> read;
    qsizetype pos = 0;
    int line = 1;
    QByteArrayList fields;
    if (text.isEmpty())
        return QStringLiteral("no rows: the text is empty");
    // The line end of the last row starts no further record, as pos is then at the end. An empty
    // line between rows gives a single field and is refused below.
    while (pos < text.size()) {
        const int first = line;
        const auto refuse = [first](const QString& why) { return QStringLiteral("line %1: %2").arg(first).arg(why); };
        if (const QString error = ReadRecord(text, pos, line, fields); !error.isEmpty())
            return error;
        if (fields.size() < 2)
            return refuse(QStringLiteral("no tab between source and target"));
        if (fields.size() > 5)
            return refuse(QStringLiteral("more than five fields"));
        if (fields[0].isEmpty())
            return refuse(QStringLiteral("the source is empty"));
        for (const QByteArray& field : std::as_const(fields)) {
            if (field.contains('\0'))
                return refuse(QStringLiteral("a NUL byte, which no field may hold"));
        }
        TCellProps row;
        row.Source = fields[0];
        row.Target = fields[1];
        // value() gives an empty text for a field that the line does not have.
        row.SourceEnd = fields.value(2);
        row.TargetEnd = fields.value(3);
        if (fields.size() == 5) {
            for (const char letter : fields[4]) {
                if (!SetFlagLetter(row, letter))
                    return refuse(QStringLiteral("unknown flag '%1'").arg(QLatin1Char(letter)));
            }
            // Bound holds only together with Split. It is settled after all letters are read, so
            // that sb and bs mean the same and b alone sets neither.
            row.Bound = row.Bound && row.Split;
        } else {
            // Empty fields count as well: a, tab, b, tab has three fields and makes a split row
            // with an empty source end.
            row.Split = fields.size() >= 3;
            row.Bound = fields.size() >= 4;
        }
        read.push_back(std::move(row));
    }
    rows = std::move(read);
    return {};
}

} // namespace tess
