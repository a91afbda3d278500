#include "cli/DiffPrinter.h"

#include "cli/DiffText.h"
#include "system/FileNames.h"

#include <QDir>

#include <cstdio>

namespace tess {

namespace {

// A name holding a line break, a tab or another control byte cannot stand
// in a diff as it is: it is quoted in C's way, as version control tools do.
// Other bytes, those that are not UTF-8 too, stay as they are.
QByteArray Quoted(const QByteArray& name)
{
    bool plain = !name.startsWith('"');
    for (const char c : name)
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    if (plain)
        return name;
    QByteArray out = "\"";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\v': out += "\\v"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7f)
                out += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

} // namespace

DiffPrinter::DiffPrinter(bool colour) : m_colour(colour)
{
    m_folder = QDir::currentPath();
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QByteArray DiffPrinter::NameOf(const QString& path, const char* side, bool* below) const
{
    *below = path.startsWith(m_folder) && path.size() > m_folder.size();
    if (*below)
        return Quoted(side + ("/" + EncodeFileName(path.mid(m_folder.size()))));
    return Quoted(EncodeFileName(path));
}

void DiffPrinter::FileChanged(const QString& path, const QByteArray& original, const QByteArray& result,
                              const TTextChanges& changes)
{
    bool below = false;
    const QByteArray oldName = NameOf(path, "a", &below);
    const QByteArray newName = NameOf(path, "b", &below);
    DiffText(oldName, newName, below, original, result, changes, m_colour, m_text);
    std::fwrite(m_text.constData(), 1, size_t(m_text.size()), stdout);
}

} // namespace tess
