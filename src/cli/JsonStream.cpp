/*
 * Builds JSON in a buffer and passes it to the stream in blocks. Strings, numbers, booleans and
 * opening brackets first go through Separate, which decides on a comma from two flags; no stack of
 * open brackets is kept, so pairing each Begin with its End is up to the caller.
 */
#include "cli/JsonStream.h"

namespace tess {

void JsonStream::Separate()
{
    if (m_afterKey)
        m_afterKey = false;
    else if (!m_first)
        m_buffer += ',';
    m_first = false;
}

void JsonStream::Open(char bracket)
{
    Separate();
    m_buffer += bracket;
    m_first = true;
}

void JsonStream::Close(char bracket)
{
    m_buffer += bracket;
    // What was just closed is itself a member of the object or array around it, so the next member
    // there needs a comma.
    m_first = false;
    FlushIfDue();
}

void JsonStream::Raw(QByteArrayView text)
{
    Separate();
    m_buffer += text;
}

void JsonStream::Key(QByteArrayView key)
{
    Bytes(key);
    m_buffer += ':';
    m_afterKey = true;
}

void JsonStream::Bytes(QByteArrayView bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    Separate();
    m_buffer += '"';
    for (const char c : bytes) {
        const auto byte = uchar(c);
        if (byte >= 0x80) { // U+0080..U+00FF in UTF-8
            // 0xE9 gives 0xC3 0xA9: the top two bits go into the first byte, the low six into the
            // second.
            m_buffer += char(0xC0 | (byte >> 6));
            m_buffer += char(0x80 | (byte & 0x3F));
            continue;
        }
        switch (byte) {
        case '"': m_buffer += "\\\""; break;
        case '\\': m_buffer += "\\\\"; break;
        case '\b': m_buffer += "\\b"; break;
        case '\f': m_buffer += "\\f"; break;
        case '\n': m_buffer += "\\n"; break;
        case '\r': m_buffer += "\\r"; break;
        case '\t': m_buffer += "\\t"; break;
        default:
            if (byte < 0x20) {
                m_buffer += "\\u00";
                m_buffer += kHex[byte >> 4];
                m_buffer += kHex[byte & 0xF];
            } else {
                m_buffer += char(byte);
            }
        }
    }
    m_buffer += '"';
    FlushIfDue();
}

bool JsonStream::Flush()
{
    if (!m_buffer.isEmpty() && !m_failed)
        m_failed = std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_out) != size_t(m_buffer.size());
    // Dropped after a failed write too, so the buffer stays bounded while the caller goes on.
    m_buffer.clear();
    return !m_failed && std::fflush(m_out) == 0;
}

} // namespace tess
