#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdio>

namespace tess {

// Writes JSON to a stream as it is made, so that a report of a large table
// needs no more memory than one block, whatever its length. Texts are bytes
// shown as their Latin-1 view, exact for any byte; escaping and layout are
// those of QJsonDocument's compact form.
class JsonStream {
public:
    explicit JsonStream(std::FILE* out) : m_out(out) { m_buffer.reserve(kBlock + 4096); }
    ~JsonStream() { Flush(); }
    JsonStream(const JsonStream&) = delete;
    JsonStream& operator=(const JsonStream&) = delete;

    // Objects and arrays; a key goes before each member of an object.
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(QByteArrayView key);

    void Bytes(QByteArrayView bytes);
    void Bool(bool value) { Raw(value ? "true" : "false"); }
    void Number(qint64 value) { Raw(QByteArray::number(value)); }
    // Ends the document's line.
    void Newline() { m_buffer += '\n'; }

    // Writes what is gathered; false when the stream failed.
    bool Flush();

private:
    static constexpr qsizetype kBlock = 64 * 1024;

    void Separate();
    void Open(char bracket);
    void Close(char bracket);
    void Raw(QByteArrayView text);
    void FlushIfDue()
    {
        if (m_buffer.size() >= kBlock)
            Flush();
    }

    std::FILE* m_out;
    QByteArray m_buffer;
    bool m_first = true;   // no member written yet in the open object or array
    bool m_afterKey = false;
    bool m_failed = false;
};

} // namespace tess
