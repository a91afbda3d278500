#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

namespace tess {

// Builds a byte string by appending pieces; cheaper per piece than
// QByteArray::append, which matters when a row matches every few bytes.
class ByteBuilder {
public:
    explicit ByteBuilder(qsizetype capacity) : m_buffer(qMax<qsizetype>(capacity, 16), Qt::Uninitialized)
    {
        m_data = m_buffer.data();
    }

    void Append(const char* bytes, qsizetype count)
    {
        if (count <= 0)
            return;
        if (m_size + count > m_buffer.size()) {
            // By a quarter: a large result grown by half again would hold
            // more room than text.
            m_buffer.resize(qMax(m_buffer.size() + m_buffer.size() / 4, m_size + count));
            m_data = m_buffer.data();
        }
        std::memcpy(m_data + m_size, bytes, size_t(count));
        m_size += count;
    }
    void Append(QByteArrayView bytes) { Append(bytes.data(), bytes.size()); }

    qsizetype Size() const { return m_size; }

    QByteArray Take()
    {
        m_buffer.truncate(m_size);
        m_data = nullptr;
        m_size = 0;
        return std::move(m_buffer);
    }

private:
    QByteArray m_buffer;
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

} // namespace tess
