#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace tess {

// A small registry-like layer over the per-user settings store (QSettings in
// its native format; an INI file under $XDG_CONFIG_HOME here).
//
// Key paths are absolute, with backslashes: "\Software\<organisation>\<application>"
// names one settings file ("<organisation>/<application>.conf"), deeper parts are
// nested groups inside it, and value names are kept as they are. Paths that do
// not reach an application (fewer than three parts, or not under "Software")
// never open. One trailing backslash of a key path is ignored.
//
// Every operation opens its own handle and releases it (written to disk)
// before returning; none of them reports an error to the user.

// The stored value: a text (QString) or an integer (int). The int -1 when the
// key does not open or the value is missing or of another type; binary data
// gives the text "(binary data)".
QVariant RegReadValue(const QString& keyPath, const QString& name);

// Writes an integer (any integral type within 32 bits) as an integer, a
// boolean as 0 or 1, a text as a text; creates the key when missing. Any other
// kind writes nothing. Returns false when nothing was stored on disk.
bool RegWriteValue(const QString& keyPath, const QString& name, const QVariant& value);

// RegReadValue then RegWriteValue: a missing source arrives as the int -1.
bool RegCopyValue(const QString& sourceKey, const QString& sourceName,
                  const QString& destName, const QString& destKey);

// When the old key opens: copies its values and subkeys (types kept) into the
// new key, then deletes the old key. False when nothing was moved (the old
// key does not open, the new key lies inside it, or the copy could not be
// written; the old key then stays).
bool RegMoveKey(const QString& oldKey, const QString& newKey);

// Deletes the key with all its subkeys and values. When the key does not
// open, the last part of the path is taken as a value name in its parent
// and that value is deleted.
void RegDeleteTree(const QString& keyPath);

// Appends the names of the key's values, or of its subkeys, when it opens.
void RegListValueNames(const QString& keyPath, QStringList& list);
void RegListKeyNames(const QString& keyPath, QStringList& list);

// True when the key opens (the settings file exists and, below the
// application, the group holds something).
bool RegKeyExists(const QString& keyPath);

} // namespace tess
