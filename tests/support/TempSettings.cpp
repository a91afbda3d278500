/*
 * Redirects the places where settings are looked up, by environment variables and by QSettings
 * paths, into one temporary folder. The constructor saves the variables before changing them, and
 * the destructor puts them back before m_dir removes the folder. The file helpers work on plain
 * files below config, so a test can prepare or inspect a settings file without going through
 * QSettings.
 */
#include "TempSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace tess::test {

TempSettings::TempSettings()
{
    Q_ASSERT(m_dir.isValid());
    const QString config = m_dir.path() + QStringLiteral("/config");
    const std::pair<const char*, QString> homes[] = {
        {"XDG_CONFIG_HOME", config},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_STATE_HOME", m_dir.path() + QStringLiteral("/state")},
    };
    for (const auto& [name, folder] : homes) {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing. The
        // extra flag lets the destructor unset the first and restore the second.
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    // QSettings may already have worked out its folders earlier in the process, so changing
    // XDG_CONFIG_HOME alone could come too late.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // Nothing of the machine's own settings may show through either.
    const QString system = m_dir.path() + QStringLiteral("/system");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, system);
}

TempSettings::~TempSettings()
{
    for (const SavedVariable& saved : std::as_const(m_saved)) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
    // The QSettings paths keep pointing into the removed folder until the
    // next TempSettings; they never fall back to the user's own.
}

QString TempSettings::fileOf(const QString& organisation, const QString& application) const
{
    // This is the layout QSettings uses for native files on Unix: organisation "Org" and
    // application "App" give config/Org/App.conf.
    return m_dir.path() + QStringLiteral("/config/") + organisation + QLatin1Char('/') + application
           + QStringLiteral(".conf");
}

bool TempSettings::exists(const QString& organisation, const QString& application) const
{
    return QFileInfo::exists(fileOf(organisation, application));
}

bool TempSettings::writeFile(const QString& organisation, const QString& application,
                             const QByteArray& text) const
{
    const QString name = fileOf(organisation, application);
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QByteArray TempSettings::readFile(const QString& organisation, const QString& application) const
{
    QFile file(fileOf(organisation, application));
    // A missing file and an empty one both give an empty array; exists() tells them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QVariant> TempSettings::valuesOnDisk(const QString& organisation,
                                                   const QString& application) const
{
    // QSettings shares what it read per file name within the process; a copy
    // under a name never used before is read from disk.
    static int copies = 0;
    QMap<QString, QVariant> values;
    const QString source = fileOf(organisation, application);
    if (!QFileInfo::exists(source))
        return values;
    // The counter is static, so a second TempSettings in the same process goes on counting and no
    // name comes back. The copy lies beside config, not in it, so files() does not list it.
    const QString copy = m_dir.path() + QStringLiteral("/copy-%1.ini").arg(++copies);
    if (!QFile::copy(source, copy))
        return values;
    {
        // The inner block ends the QSettings object before its file is removed.
        QSettings settings(copy, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString& key : keys)
            values.insert(key, settings.value(key));
    }
    QFile::remove(copy);
    return values;
}

QStringList TempSettings::files() const
{
    QStringList names;
    const QDir root(m_dir.path() + QStringLiteral("/config"));
    // Hidden files have to be asked for, or a stray dot file would go unnoticed. Folders are not
    // listed, so an empty one leaves no trace in the result.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    // The file system decides the order of iteration; sorting lets a test compare the list with a
    // fixed one.
    names.sort();
    return names;
}

} // namespace tess::test
