#pragma once

#include "containers/ContainerContext.h"
#include "formats/ContainerFields.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace tess {

// One run of a container's row reader: the file, its fields, the current row
// and the messages every reader of the family gives in its own words.
class TRowLoad {
public:
    // version names the program that wrote the format, in error A.
    TRowLoad(QIODevice& file, TContainerContext& context, const char* version);

    TContainerContext& context;
    QIODevice& file;
    TFieldReader fields;
    int row = 1; // the current row; the reader sets it with LoadStartRow

    // The byte that starts a record must be the separator. At the end of the
    // file nothing is read and the test passes: the fields after it give -2.
    bool RecordStarts();
    qint32 Number() { return fields.ReadNumberField(); }
    // The bytes of a stored text of the given length (see ReadStoredText).
    QByteArray StoredText(qint32 length);
    // Plain texts of the oldest formats end at their first zero byte.
    QByteArray PlainText(qint32 length);

    bool Aborted() const;
    // A failed read of a number field ends the reading like the end of the
    // file would; the reader then reports it as damage.
    void ThrowIfReadFailed() const;
    // The wait window's progress: the position as a part of the size.
    void Progress();
    // A new empty last row; the current row, reset, receives the texts.
    void StartRow();
    void NextRow() { ++row; }

    // Error A: the container is damaged where a record must start. The rows
    // read before stay. Returns false.
    bool ErrorA();
    // The grid shows the rows; the status line tells the format. Returns true.
    bool Succeed(const char* status);

private:
    const char* m_version;
};

// Runs a reader; a damaged container that throws goes to the exception
// reporter, the status line says "Ready." and the result is false.
bool RunRowReader(TContainerContext& context, const std::function<bool()>& reader);

} // namespace tess
