#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "engine/TextChanges.h"

#include <cstdint>
#include <cstring>

namespace tess {

// Copies count bytes; most pieces a run copies are short (a word, the text
// between two of them): copied by a few loads and stores that may overlap,
// not a library call each.
inline void CopyShortBytes(char* to, const char* from, qsizetype count)
{
    const auto copy = [to, from, count](auto word) {
        decltype(word) first, last;
        std::memcpy(&first, from, sizeof first);
        std::memcpy(&last, from + count - qsizetype(sizeof last), sizeof last);
        std::memcpy(to, &first, sizeof first);
        std::memcpy(to + count - qsizetype(sizeof last), &last, sizeof last);
    };
    if (count > 16)
        std::memcpy(to, from, size_t(count));
    else if (count >= 8)
        copy(uint64_t());
    else if (count >= 4)
        copy(uint32_t());
    else if (count >= 2)
        copy(uint16_t());
    else if (count == 1)
        *to = *from;
}

// Room a copy with slack may write past its bytes (see CopyWithSlack).
constexpr qsizetype kCopySlack = 32;

// Copies count bytes from from, which may be read up to fromEnd, to to,
// which has kCopySlack bytes of room past them; returns where they end.
// Most pieces of a text of many changes are a few bytes long: those are
// copied as one block of the slack's size, without a call or a branch on
// their length.
inline char* CopyWithSlack(char* to, const char* from, qsizetype count, const char* fromEnd)
{
    if (count <= kCopySlack && fromEnd - from >= kCopySlack)
        std::memcpy(to, from, size_t(kCopySlack));
    else
        std::memcpy(to, from, size_t(count));
    return to + count;
}

// Writes text to `to` (with kCopySlack bytes of room past the end) with the
// bytes of each replacement in place of [start, end): replacements are
// ascending and apart; target(row) gives a row's bytes and their size, with
// kCopySlack bytes readable past them. Returns where the result ends.
template <typename Target>
char* WriteReplaced(char* to, QByteArrayView text, const TReplacement* replacements, size_t count, Target target)
{
    const char* from = text.data();
    const char* textEnd = from + text.size();
    qsizetype copied = 0;
    for (const TReplacement* r = replacements; r != replacements + count; ++r) {
        to = CopyWithSlack(to, from + copied, qsizetype(r->start) - copied, textEnd);
        const auto [bytes, size] = target(r->row);
        to = CopyWithSlack(to, bytes, size, bytes + size + kCopySlack);
        copied = r->end;
    }
    std::memcpy(to, from + copied, size_t(text.size() - copied));
    return to + (text.size() - copied);
}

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
        CopyShortBytes(m_data + m_size, bytes, count);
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
