#include "formats/NodeRecords.h"

#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/SysError.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

namespace tess {

namespace {

// Records are gathered and written in blocks of about this size.
constexpr qsizetype kWriteBlock = 64 * 1024;

} // namespace

TReadResult<TTreeFileForm> ReadTreeFileForm(QIODevice& file, const QString& fileName)
{
    const std::optional<int> version = SignatureVersion(file.read(kSignatureSize));
    if (!version)
        return TTreeFileForm::Text;
    switch (*version) {
    case 172:
        file.seek(kSignatureSize + 1); // past the first record's leading separator
        return TTreeFileForm::Records172;
    case 152:
        file.seek(kSignatureSize);
        return TTreeFileForm::Records152;
    case kCountedTreeVersion:
        file.seek(kSignatureSize + 1);
        return TTreeFileForm::Records182;
    default:
        return UnknownFormatError(fileName);
    }
}

bool IsSafeNodeName(const QString& name, bool topLevel)
{
    if (topLevel && name == QLatin1String("/"))
        return true;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/'));
}

TNodeRecordWriter::TNodeRecordWriter(QIODevice& file, TRecordLayout layout) : m_file(file), m_layout(layout)
{
    m_buffer.reserve(kWriteBlock + 1024);
}

bool TNodeRecordWriter::Add(int depth, const QByteArray& name, const QByteArray& redirect)
{
    m_buffer += kFieldSeparator;
    m_buffer += QByteArray::number(depth);
    m_buffer += kFieldSeparator;
    if (m_layout == TRecordLayout::Counted182) {
        m_buffer += QByteArray::number(name.size());
        m_buffer += kFieldSeparator;
        m_buffer += name;
        m_buffer += QByteArray::number(redirect.size());
        m_buffer += kFieldSeparator;
        m_buffer += redirect;
    } else {
        Q_ASSERT(!NeedsCountedLayout(name, redirect));
        m_buffer += name;
        m_buffer += kFieldSeparator;
        m_buffer += redirect;
    }
    return m_buffer.size() < kWriteBlock || Flush();
}

bool TNodeRecordWriter::Finish()
{
    if (!Flush())
        return false;
    // A buffered file holds the last block until it is flushed.
    if (auto* device = qobject_cast<QFileDevice*>(&m_file)) {
        errno = 0;
        if (!device->flush()) {
            m_error = errno;
            return false;
        }
    }
    return true;
}

bool TNodeRecordWriter::Flush()
{
    if (m_buffer.isEmpty())
        return true;
    errno = 0;
    const qint64 written = m_file.write(m_buffer);
    if (written != m_buffer.size()) {
        m_error = errno;
        return false;
    }
    m_buffer.clear();
    return true;
}

std::optional<TNodeRecord> TNodeRecordReader::Next()
{
    if (m_layout == TRecordLayout::Counted182)
        return NextCounted();
    TNodeRecord record;
    record.depth = m_fields.ReadNumberField();
    if (m_fields.AtEnd())
        return std::nullopt;
    record.name = m_fields.ReadField();
    m_fields.ReadField(); // the redirect target
    return record;
}

std::optional<TNodeRecord> TNodeRecordReader::NextCounted()
{
    // Every record but the first begins with the separator the reader of the
    // first was started past. A length that does not fit means damage: the
    // bytes after it cannot be told apart, so the list ends there.
    m_ended = true;
    if (!m_first && !m_fields.ReadSeparator())
        return std::nullopt;
    m_first = false;
    TNodeRecord record;
    record.depth = m_fields.ReadNumberField();
    if (record.depth < 0 || m_fields.AtEnd())
        return std::nullopt;
    std::optional<QByteArray> name = m_fields.ReadBytes(m_fields.ReadNumberField());
    if (!name)
        return std::nullopt;
    record.name = std::move(*name);
    // The target's length field is the last of the file when the target is
    // empty: the end reached there reads as -2.
    const qint32 redirectLength = m_fields.ReadNumberField();
    if (redirectLength > 0 && !m_fields.ReadBytes(redirectLength))
        return std::nullopt;
    if (redirectLength < 0 && redirectLength != -2)
        return std::nullopt;
    m_ended = false;
    return record;
}

TReadResult<QList<TTextTreeLine>> ReadNodeList152(QIODevice& file, const QString& fileName,
                                                  const std::atomic<bool>& abort, WaitIndicator* wait)
{
    // The callers leave the file two bytes past where the list starts (in a
    // selection tree file, inside the signature: its last two digits lead the
    // first depth, which cannot matter, the first line being a top-level node).
    file.seek(qMax<qint64>(0, file.pos() - 2));

    TFieldReader reader(file);
    QList<TTextTreeLine> lines;
    while (!reader.AtEnd() && !abort) {
        if (wait)
            wait->SetProgress(reader.Percent());
        const qint32 depth = reader.ReadNumberField();
        QByteArray name = reader.ReadField();
        if (depth >= 0) // an unreadable depth adds no node
            lines.append({depth, std::move(name)});
    }
    if (abort)
        return TFormatError{TFormatError::Report::None, mkError, {}, {}, {}};
    if (reader.Failed()) {
        return TFormatError{TFormatError::Report::Message, mkError, QStringLiteral("Error reading from ") + fileName,
                            QStringLiteral("Tessarin-32 has reported a system error while reading a file."),
                            SysErrorText(reader.ErrorCode())};
    }
    return lines;
}

} // namespace tess
