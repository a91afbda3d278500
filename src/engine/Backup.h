#pragma once

#include "engine/OperationOptions.h"
#include "system/FileIo.h"
#include "system/SideFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

namespace tess {

class Host;

// Makes the backup copy of a tagged file: beside the file or mirrored under
// the backup root, numbered when older backups are kept, with a short-name
// fallback when the long name cannot be created. The copy is written beside
// its name first and put there only when complete, so that a failure never
// costs an older backup, and a link standing at the name is replaced rather
// than written through. It has the file's permissions, and its owner and
// group where they may be given.
class TBackupMaker {
public:
    // madeThisRun, when given, holds the backups made earlier in the same
    // run: they count as taken even when overwriting, since each holds an
    // original that exists nowhere else.
    TBackupMaker(Host& host, const TBackupOptions& options, QSet<QString>* madeThisRun = nullptr)
        : m_host(host), m_options(options), m_madeThisRun(madeThisRun)
    {
    }

    // Chooses the backup's name and writes content (the file's bytes, as
    // read with stamp like) beside it: false, with errno in lastError(), when
    // no backup can be made. Nothing is at the backup's name yet.
    bool Prepare(const QString& filePath, QByteArrayView content, const FileStamp& like);
    // As Prepare, with the copy already written (by MakeCopy) beside the
    // file: only the name is chosen. The copy is dropped on failure.
    bool Adopt(const QString& filePath, TSideFile copy);
    // Writes the copy a backup of the file is made from, beside the file,
    // with the original's times: what Prepare writes, without choosing a
    // name (so without questions), for any thread to make ahead. False,
    // with errno in *error and nothing left behind, on failure.
    static bool MakeCopy(const QString& filePath, QByteArrayView content, const FileStamp& like, bool sync,
                         TSideFile* copy, int* error = nullptr);
    // Whether copies made beside the files stand where the backups go.
    static bool BesideFiles(const TBackupOptions& options);
    // Puts the prepared copy at its name: its path, or empty on failure.
    QString Place();
    // Drops the prepared copy.
    void Discard() { m_side.Discard(); }

    // Prepare and Place in one: the path of the copy, or empty. Without
    // content, the file is read.
    QString MakeBackup(const QString& filePath, const QByteArray* content = nullptr);
    int lastError() const { return m_lastError; }

    static constexpr const char* SameLocation = "[same location as original]";

private:
    QString BaseName(const QString& plainName);
    bool Taken(const QString& name) const;
    QString ChooseName(const QString& filePath);
    QString ShortName(const QString& name);
    bool PlaceAs(const QString& name);

    Host& m_host;
    TBackupOptions m_options;
    QSet<QString>* m_madeThisRun;
    TSideFile m_side;
    QString m_name; // chosen by Prepare
    int m_lastError = 0;
};

} // namespace tess
