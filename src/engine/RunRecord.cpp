/*
 * Turns a run's header, file entries and undo results into tab-separated journal lines, and reads
 * such a text back into a record. The first field of a line tells its kind, and Parse replays the
 * lines from top to bottom, so a later line can withdraw a file or replace its undo status. The
 * writers and Parse share the field order and the status names, and have to change together.
 */
#include "engine/RunRecord.h"

#include "system/JournalFields.h"

#include <algorithm>

namespace tess {

namespace {

const QByteArray kMagic = "tessarin-run";

struct StatusName {
    UndoStatus status;
    const char* name;
};
// These names are stored in journals and serve both directions; after a renaming, Parse would
// ignore the status in journals that hold the former name.
constexpr StatusName kStatusNames[] = {
    {UndoStatus::Restored, "restored"},   {UndoStatus::Removed, "removed"},
    {UndoStatus::AlreadyUndone, "already-undone"}, {UndoStatus::Changed, "changed"},
    {UndoStatus::Missing, "missing"},     {UndoStatus::NoBackup, "no-backup"},
    {UndoStatus::BackupChanged, "backup-changed"}, {UndoStatus::Failed, "failed"},
};

QByteArray Time(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

} // namespace

QByteArray UndoStatusName(UndoStatus status)
{
    for (const StatusName& entry : kStatusNames)
        if (entry.status == status)
            return entry.name;
    // Reached for a value that is not in the table.
    return "failed";
}

bool UndoStatusFromName(const QByteArray& name, UndoStatus* status)
{
    for (const StatusName& entry : kStatusNames) {
        if (name == entry.name) {
            *status = entry.status;
            return true;
        }
    }
    return false;
}

namespace runlines {

QByteArray Header(const TRunHeader& header)
{
    QByteArray text = kMagic + "\t1\t" + Time(header.time) + '\t' + JournalField(header.table) + '\t'
                      + (header.backupsKept ? "backups" : "no-backups") + '\n';
    for (const auto& [name, value] : header.options)
        text += "option\t" + JournalField(name) + '\t' + JournalField(value) + '\n';
    return text;
}

QByteArray File(const TRunEntry& e)
{
    // Twelve fields, which Parse picks by position. The mode is octal: 420 is written as 644 and
    // read back in base 8. The hashes go in as they are, so the absent original hash of a created
    // file becomes an empty field, which Created() relies on after reading.
    return "file\t" + QByteArray::number(e.index) + '\t' + JournalField(e.path) + '\t' + JournalField(e.source) + '\t' + JournalField(e.backup) + '\t'
           + QByteArray::number(e.originalSize) + '\t' + e.originalHash + '\t' + QByteArray::number(e.resultSize)
           + '\t' + e.resultHash + '\t' + QByteArray::number(e.mode, 8) + '\t' + QByteArray::number(e.modifiedNs)
           + '\t' + QByteArray::number(e.accessedNs) + '\n';
}

QByteArray FileFailed(const TRunEntry& entry)
{
    return "failed\t" + QByteArray::number(entry.index) + '\n';
}

QByteArray Undo(const QDateTime& time)
{
    return "undo\t" + Time(time) + '\n';
}

QByteArray Undone(const TRunEntry& entry, UndoStatus status)
{
    return "undone\t" + QByteArray::number(entry.index) + '\t' + JournalField(entry.path) + '\t'
           + UndoStatusName(status) + '\n';
}

// Adds to the record's lists without clearing them, so callers pass a fresh record; id and running
// are theirs to set.
bool Parse(const QByteArray& text, TRunRecord* record)
{
    const QList<QByteArrayList> lines = JournalLines(text);
    if (lines.isEmpty() || lines[0].size() != 5 || lines[0][0] != kMagic)
        return false;
    const QByteArrayList& head = lines[0];
    record->header.time = QDateTime::fromString(QString::fromLatin1(head[2]), Qt::ISODateWithMs);
    record->header.table = FieldFileName(head[3]);
    record->header.backupsKept = head[4] == "backups";
    // A line with another tag or number of fields is skipped without failing the whole journal.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayList& f = lines[i];
        if (f[0] == "option" && f.size() == 3) {
            record->header.options.append({FieldBytes(f[1]), FieldBytes(f[2])});
        } else if (f[0] == "file" && f.size() == 12) {
            TRunEntry e;
            e.index = f[1].toInt();
            e.path = FieldFileName(f[2]);
            e.source = FieldFileName(f[3]);
            e.backup = FieldFileName(f[4]);
            e.originalSize = f[5].toLongLong();
            e.originalHash = f[6];
            e.resultSize = f[7].toLongLong();
            e.resultHash = f[8];
            e.mode = f[9].toInt(nullptr, 8);
            e.modifiedNs = f[10].toLongLong();
            e.accessedNs = f[11].toLongLong();
            record->entries.push_back(e);
        } else if (f[0] == "failed" && f.size() == 2) {
            // The write that followed the record did not happen.
            const int index = f[1].toInt();
            // The entry goes out of the list altogether, so the file is neither counted as written
            // nor visited by an undo.
            std::erase_if(record->entries, [index](const TRunEntry& e) { return e.index == index; });
        } else if (f[0] == "undo" && f.size() == 2) {
            ++record->undoCount;
        } else if (f[0] == "undone" && f.size() == 4) {
            // Read only after the lookup succeeded. insert replaces an earlier status: "failed"
            // followed by "restored" ends as restored, and HasUndone then holds for the file.
            UndoStatus status;
            // A later look at a file an undo took back does not cancel that.
            if (UndoStatusFromName(f[3], &status) && status != UndoStatus::AlreadyUndone)
                record->undone.insert(f[1].toInt(), status);
        }
    }
    return true;
}

} // namespace runlines

} // namespace tess
