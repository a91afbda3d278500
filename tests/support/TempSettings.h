#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace tess::test {

// A private settings store for one test: XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME and the QSettings user and system paths point into a fresh
// temporary folder while the object lives, so no test ever reads or writes
// the user's settings, desktop registration or run journal. Create one per
// test function (in init()), before the code under test touches settings.
class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // The folder XDG_DATA_HOME names.
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }

    // The settings file of an application.
    QString fileOf(const QString& organisation, const QString& application) const;
    bool exists(const QString& organisation, const QString& application) const;

    // Puts raw INI text in place as an application's settings file.
    bool writeFile(const QString& organisation, const QString& application, const QByteArray& text) const;
    QByteArray readFile(const QString& organisation, const QString& application) const;

    // Every value of the file as it is on disk ("group/name" -> stored form),
    // read through a copy so that nothing this process still holds in memory
    // shows through.
    QMap<QString, QVariant> valuesOnDisk(const QString& organisation, const QString& application) const;

    // Every file under the folder, relative to it, sorted.
    QStringList files() const;

private:
    QTemporaryDir m_dir;
    struct SavedVariable {
        const char* name;
        QByteArray value;
        bool wasSet = false;
    };
    QList<SavedVariable> m_saved;
};

} // namespace tess::test
