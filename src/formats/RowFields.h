#pragma once

#include "formats/ContainerFields.h"
#include "formats/FormatError.h"

#include <QByteArray>

class QIODevice;

namespace tess {

// The fields of a container's row records, for the row readers: where a
// record starts, its numbers and its texts. A damaged length and a failed
// read throw TContainerFault, which ReadRowRecords turns into a fault.
class TRowFields {
public:
    explicit TRowFields(QIODevice& file);

    QIODevice& file;
    TFieldReader fields;

    // The byte that starts a record must be the separator. At the end of the
    // file nothing is read and the test passes: the fields after it give -2.
    bool RecordStarts();
    qint32 Number() { return fields.ReadNumberField(); }
    // The bytes of a stored text of the given length (see ReadStoredText).
    QByteArray StoredText(qint32 length);
    // Plain texts of the oldest formats end at their first zero byte.
    QByteArray PlainText(qint32 length);
    // A failed read of a number field ends the reading like the end of the
    // file would; the reader then reports it as damage.
    void ThrowIfReadFailed() const;
};

// The container is damaged where a record must start; version names the
// program that wrote the format.
TFormatError InvalidContainerError(const char* version);

} // namespace tess
