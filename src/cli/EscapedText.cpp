/*
 * Escapes text in one pass over its bytes, each byte going to the first branch that fits it. UTF-8
 * is not decoded: the one sequence looked for is 0xc2 with the byte after it.
 */
#include "cli/EscapedText.h"

namespace tess {

namespace {

void AppendHex(QByteArray& out, unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
}

} // namespace

QByteArray EscapeControlBytes(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A newline shows as \n, while a backslash followed by an n in the text shows as \\n, so
        // the two stay apart.
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendHex(out, byte);
        } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080..U+009F: terminals take some of them for CSI and OSC.
            AppendHex(out, byte);
            // The ++i takes the second byte as well: c2 9b gives \xc2\x9b.
            AppendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += char(byte);
        }
    }
    return out;
}

} // namespace tess
