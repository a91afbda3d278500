#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <utility>
#include <vector>

namespace tess {

// The folder tree's view of the machine: what stands under the desktop and
// the computer, the kind of each mounted volume, and the glyphs of an item
// taken from the shared image list. Made once and kept; UI thread only.
class TPidlManager {
public:
    enum class DriveKind { Fixed,
                           Removable,
                           Network,
                           CdRom,
                           RamDisk };

    struct Volume {
        QString root;        // the mount point
        QString displayName; // what the tree shows
        DriveKind kind = DriveKind::Fixed;
    };

    static TPidlManager& Instance();

    // The user's home folder, shown under the desktop.
    QString HomePath() const { return m_home; }
    // "/" first, then the other mounted volumes worth browsing, by mount point.
    const std::vector<Volume>& Volumes() const { return m_volumes; }
    // Reads the mounted volumes again.
    void ReadVolumes();

    // Image and selected image of a folder of the file system: a volume's
    // mount point shows its drive kind, every other folder the folder glyphs.
    std::pair<int, int> FolderImages(const QString& path) const;
    static int DriveImage(DriveKind kind);
    // The kind of a volume by its file system type and mount point.
    static DriveKind KindOf(const QByteArray& fileSystemType, const QString& root);

    // The two icons the file list falls back to.
    QIcon FileIcon() const;
    QIcon FolderIcon() const;

private:
    TPidlManager();

    QString m_home;
    std::vector<Volume> m_volumes;
    QHash<QString, DriveKind> m_kinds; // mount point -> kind
};

} // namespace tess
