/*
 * Picks the reader for a format and turns a TContainerFault thrown by it into a returned error, so
 * that damage reaches the caller as a result.
 */
#include "formats/RowRecords.h"

#include "formats/ContainerFormat.h"
#include "formats/EncodedRows.h"
#include "formats/LegacyRows.h"

namespace tess {

TReadResult<QString> ReadRowRecords(QIODevice& file, TRowFormat format, TRowSink& sink, Host* questions)
{
    try {
        switch (format) {
        case TRowFormat::VersionLess: return ReadVersionLessRows(file, sink, questions);
        case TRowFormat::Rows100: return ReadRows100(file, sink);
        case TRowFormat::Rows150: return ReadRows150(file, sink);
        case TRowFormat::Rows151:
        case TRowFormat::Rows152:
        case TRowFormat::Rows153:
        case TRowFormat::Rows154:
        case TRowFormat::Rows155: return ReadEncodedRows(file, format, sink);
        }
    } catch (const TContainerFault& fault) {
        return TFormatError{TFormatError::Report::Fault, mkError, QString::fromLocal8Bit(fault.what()), {}, {}};
    }
    // Each format has a case that returns, and so does the handler; only a value outside the enum
    // could get this far.
    Q_UNREACHABLE();
}

} // namespace tess
