#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace tess {

// The fields of the journals' lines: separated by tabs, each line ended by
// LF. A field keeps any bytes (file names need not be UTF-8); '%', tab, CR
// and LF in it are written as %XX.
QByteArray JournalField(const QByteArray& bytes);
QByteArray JournalField(const QString& fileName); // the name's exact bytes
QByteArray FieldBytes(const QByteArray& field);
QString FieldFileName(const QByteArray& field);

// The complete lines of a journal's text, each split into its fields: a last
// line without its LF (cut off by a kill) is left out.
QList<QByteArrayList> JournalLines(const QByteArray& text);

} // namespace tess
