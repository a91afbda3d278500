#include "settings/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace tess {

namespace {

// Where a key path lives: one settings file and a group inside it.
struct KeyRef {
    bool valid = false;
    QString organisation;
    QString application;
    QString group; // "" for the application's own key; parts joined by '/'
};

// The INI format keeps values at the top of a file in a section called
// "General", so QSettings writes a section or a key that is "general" in any
// case as "%General" and reads it back as "General". To make "general" mean
// the same thing before and after a restart, such a part (a first-level
// group, or a value name directly in the file or in a first-level group) is
// spelled "General" here.
QString CanonicalPart(const QString& part)
{
    if (part.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("General");
    return part;
}

bool UsablePart(const QString& part)
{
    // '/' separates groups in QSettings; "." and ".." would leave the
    // settings folder once the parts become a file path.
    return !part.isEmpty() && !part.contains(QLatin1Char('/'))
           && part != QLatin1String(".") && part != QLatin1String("..");
}

KeyRef ParseKey(QString path)
{
    KeyRef key;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.startsWith(QLatin1Char('\\')))
        return key;
    const QStringList parts = path.mid(1).split(QLatin1Char('\\'));
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return key;
    QStringList groups;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (!UsablePart(parts[i]))
            return key;
        if (i == 3)
            groups << CanonicalPart(parts[i]);
        else if (i > 3)
            groups << parts[i];
    }
    key.valid = true;
    key.organisation = parts[1];
    key.application = parts[2];
    key.group = groups.join(QLatin1Char('/'));
    return key;
}

// The name under which QSettings keeps a value of the key.
QString ValueKey(const KeyRef& key, const QString& name)
{
    return key.group.contains(QLatin1Char('/')) ? name : CanonicalPart(name);
}

bool UsableValueName(const QString& name)
{
    // QSettings takes both slashes as group separators.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// One open handle on a key; the settings are written out when it goes.
class KeyHandle {
public:
    explicit KeyHandle(const KeyRef& key)
        : m_settings(QSettings::NativeFormat, QSettings::UserScope, key.organisation, key.application), m_group(key.group)
    {
        Q_ASSERT(key.valid);
        // Values of other applications or of the system scope must not
        // show through.
        m_settings.setFallbacksEnabled(false);
        if (!m_group.isEmpty())
            m_settings.beginGroup(m_group);
    }

    QSettings& settings() { return m_settings; }

    // A key exists while its file exists and, below the application, while
    // its group holds anything: an INI file has no empty groups.
    bool opens()
    {
        if (!QFileInfo(m_settings.fileName()).isFile())
            return false;
        return m_group.isEmpty() || !m_settings.allKeys().isEmpty();
    }

    // Called before the first change: keeps the file as it is now, to be
    // put back when the new one does not reach the disk whole.
    void beginChanges()
    {
        if (m_snapshotTaken)
            return;
        m_snapshotTaken = true;
        QFile file(m_settings.fileName());
        m_hadFile = file.exists();
        if (m_hadFile && file.open(QIODevice::ReadOnly))
            m_snapshot = file.readAll();
        else
            m_hadFile = false;
    }

    // Writes the changes out; false when they did not reach the disk.
    bool flush()
    {
        m_settings.sync();
        if (m_settings.status() != QSettings::NoError)
            return false;
        if (!m_snapshotTaken || WrittenWhole())
            return true;
        RestoreSnapshot();
        return false;
    }

private:
    // The atomic save behind QSettings takes a short write (a full disk, a
    // file-size limit) for success and puts a cut-off file in place of the
    // old one. A whole file written by QSettings has one "name=value" line
    // per value and ends with a line end; a cut-off one fails either test.
    bool WrittenWhole()
    {
        QFile file(m_settings.fileName());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = file.readAll();
        if (!m_group.isEmpty())
            m_settings.endGroup();
        const qsizetype expected = m_settings.allKeys().size();
        if (!m_group.isEmpty())
            m_settings.beginGroup(m_group);
        if (expected == 0)
            return text.trimmed().isEmpty();
        if (!text.endsWith('\n'))
            return false;
        qsizetype values = 0;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.isEmpty() && !line.startsWith('[') && line.contains('='))
                ++values;
        }
        return values == expected;
    }

    // Written in place: emptying the cut-off file first frees the room the
    // old contents need.
    void RestoreSnapshot()
    {
        const QString name = m_settings.fileName();
        if (!m_hadFile) {
            QFile::remove(name);
            return;
        }
        QFile file(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            file.write(m_snapshot);
    }

    QSettings m_settings;
    QString m_group;
    bool m_snapshotTaken = false;
    bool m_hadFile = false;
    QByteArray m_snapshot;
};

// The name QSettings keeps for a key given as a full "group/.../name" path:
// see CanonicalPart.
QString CanonicalFullKey(const QString& fullKey)
{
    const qsizetype slash = fullKey.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return CanonicalPart(fullKey);
    return CanonicalPart(fullKey.left(slash)) + QLatin1Char('/') + CanonicalPart(fullKey.mid(slash + 1));
}

// Integers are stored as plain decimal text and texts as they are, so the
// file stays readable and editable. The INI format keeps no types: a stored
// text is taken as an integer exactly when it is the canonical decimal form
// of a 32-bit integer ("2", "-1"; not "02", "+2", " 2" or "-0"). A text
// option never needs such a value to stay a text: "-1" means missing either
// way, and a number read as a text option is turned back into its digits.
bool CanonicalInt(const QString& text, int* number)
{
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - digitsFrom;
    if (digits < 1 || digits > 10)
        return false;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    }
    if (text[digitsFrom] == QLatin1Char('0') && (digits > 1 || digitsFrom == 1))
        return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    *number = int(value);
    return true;
}

QVariant Missing()
{
    return QVariant(-1);
}

// The layer's view of a stored QSettings value.
QVariant TypedValue(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::QString: {
        const QString text = stored.toString();
        int number = 0;
        if (CanonicalInt(text, &number))
            return QVariant(number);
        return QVariant(text);
    }
    case QMetaType::QStringList:
        // An unquoted text with commas, typed into the file by hand.
        return QVariant(stored.toStringList().join(QLatin1String(", ")));
    case QMetaType::QByteArray:
        return QVariant(QStringLiteral("(binary data)"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: {
        // Only seen for values this process wrote and has not re-read.
        bool ok = false;
        const qlonglong value = stored.toLongLong(&ok);
        if (ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
            return QVariant(int(value));
        return Missing();
    }
    default:
        return Missing();
    }
}

// What RegWriteValue stores for a value, or an invalid QVariant.
QVariant StorableValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint32>::max()))
            return {};
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return {};
        return QVariant(int(number));
    }
    case QMetaType::QString:
        return QVariant(value.toString());
    default:
        return {};
    }
}

bool IsSameOrInside(const KeyRef& inner, const KeyRef& outer)
{
    if (inner.organisation != outer.organisation || inner.application != outer.application)
        return false;
    return outer.group.isEmpty() || inner.group == outer.group
           || inner.group.startsWith(outer.group + QLatin1Char('/'));
}

} // namespace

QVariant RegReadValue(const QString& keyPath, const QString& name)
{
    const KeyRef key = ParseKey(keyPath);
    if (!key.valid || !UsableValueName(name))
        return Missing();
    KeyHandle handle(key);
    if (!handle.opens())
        return Missing();
    const QString valueKey = ValueKey(key, name);
    if (!handle.settings().childKeys().contains(valueKey))
        return Missing();
    return TypedValue(handle.settings().value(valueKey));
}

bool RegWriteValue(const QString& keyPath, const QString& name, const QVariant& value)
{
    const KeyRef key = ParseKey(keyPath);
    const QVariant storable = StorableValue(value);
    if (!key.valid || !UsableValueName(name) || !storable.isValid())
        return false;
    KeyHandle handle(key);
    handle.beginChanges();
    handle.settings().setValue(ValueKey(key, name), storable);
    return handle.flush();
}

bool RegCopyValue(const QString& sourceKey, const QString& sourceName,
                  const QString& destName, const QString& destKey)
{
    return RegWriteValue(destKey, destName, RegReadValue(sourceKey, sourceName));
}

bool RegMoveKey(const QString& oldKey, const QString& newKey)
{
    const KeyRef from = ParseKey(oldKey);
    const KeyRef to = ParseKey(newKey);
    if (!from.valid || !to.valid)
        return false;
    // Copying a key into itself or below itself and then deleting it would
    // lose the copy as well.
    if (IsSameOrInside(to, from))
        return false;
    {
        KeyHandle source(from);
        if (!source.opens())
            return false;
        // Raw values: the stored forms (texts, numbers, binary data) are
        // carried over unchanged.
        KeyRef file = to;
        file.group.clear();
        KeyHandle target(file);
        target.beginChanges();
        const QStringList names = source.settings().allKeys();
        for (const QString& name : names) {
            const QString fullKey = to.group.isEmpty() ? name : to.group + QLatin1Char('/') + name;
            target.settings().setValue(CanonicalFullKey(fullKey), source.settings().value(name));
        }
        // The old key goes only once its contents are safely written.
        if (!target.flush())
            return false;
    }
    RegDeleteTree(oldKey);
    return true;
}

void RegDeleteTree(const QString& keyPath)
{
    const KeyRef key = ParseKey(keyPath);
    if (key.valid && KeyHandle(key).opens()) {
        // Removing a group works from the top of its file.
        KeyRef top = key;
        top.group.clear();
        QString fileName;
        {
            KeyHandle file(top);
            file.beginChanges();
            if (key.group.isEmpty())
                file.settings().clear();
            else
                file.settings().remove(key.group);
            if (!file.flush() || !key.group.isEmpty())
                return;
            fileName = file.settings().fileName();
        }
        // The application's key is its whole file; its organisation's
        // folder goes with it when nothing else is left there.
        QFile::remove(fileName);
        QDir().rmdir(QFileInfo(fileName).absolutePath());
        return;
    }
    // The key does not open: the last part names a value of the parent.
    const qsizetype cut = keyPath.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        return;
    const QString valueName = keyPath.mid(cut + 1);
    const KeyRef parent = ParseKey(keyPath.left(cut));
    if (!parent.valid || !UsableValueName(valueName))
        return;
    KeyHandle handle(parent);
    if (!handle.opens())
        return;
    const QString valueKey = ValueKey(parent, valueName);
    if (handle.settings().childKeys().contains(valueKey)) {
        handle.beginChanges();
        handle.settings().remove(valueKey);
        handle.flush();
    }
}

void RegListValueNames(const QString& keyPath, QStringList& list)
{
    const KeyRef key = ParseKey(keyPath);
    if (!key.valid)
        return;
    KeyHandle handle(key);
    if (handle.opens())
        list << handle.settings().childKeys();
}

void RegListKeyNames(const QString& keyPath, QStringList& list)
{
    const KeyRef key = ParseKey(keyPath);
    if (!key.valid)
        return;
    KeyHandle handle(key);
    if (handle.opens())
        list << handle.settings().childGroups();
}

bool RegKeyExists(const QString& keyPath)
{
    const KeyRef key = ParseKey(keyPath);
    if (!key.valid)
        return false;
    KeyHandle handle(key);
    return handle.opens();
}

} // namespace tess
