/*
 * Keeps a snapshot of the mounted volumes and picks the glyphs that stand for them. ReadVolumes
 * fills two views of the same data: an ordered list for display and a hash from mount point to
 * kind, which FolderImages consults. The snapshot is taken when Instance() is first called and
 * changes when ReadVolumes is called again.
 */
#include "ui/browse/PidlManager.h"

#include "ui/tree/ShellGlyphArt.h"
#include "ui/tree/TreeGlyphs.h"

#include <QDir>
#include <QStorageInfo>

#include <algorithm>

namespace tess {

namespace {

// Mounts that hold no files of the user: the system's own trees.
bool WorthBrowsing(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QString root = volume.rootPath();
    for (const char* system : {"/proc", "/sys", "/dev", "/run/user", "/snap", "/boot/efi"}) {
        const QString prefix = QLatin1String(system);
        // The added slash limits the match to whole path parts: "/dev" covers "/dev/shm" but not
        // "/devel".
        if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
            return false;
    }
    // Files bound into place one by one (as containers do with their
    // configuration files) are no volumes.
    return QFileInfo(root).isDir();
}

} // namespace

TPidlManager& TPidlManager::Instance()
{
    static TPidlManager manager;
    return manager;
}

TPidlManager::TPidlManager() : m_home(QDir::homePath())
{
    ReadVolumes();
}

TPidlManager::DriveKind TPidlManager::KindOf(const QByteArray& fileSystemType, const QString& root)
{
    const QByteArray type = fileSystemType.toLower();
    // The order of the tests decides: a disc mounted below "/media/" is a CdRom because its type
    // is checked before the mount point, and a network share there is Network.
    if (type == "iso9660" || type == "udf")
        return DriveKind::CdRom;
    if (type == "tmpfs" || type == "ramfs")
        return DriveKind::RamDisk;
    if (type.startsWith("nfs") || type == "cifs" || type == "smbfs" || type == "smb3" || type.startsWith("fuse.sshfs")
        || type == "9p" || type == "afs")
        return DriveKind::Network;
    if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))
        || type == "vfat" || type == "exfat")
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

void TPidlManager::ReadVolumes()
{
    m_volumes.clear();
    m_kinds.clear();
    // The root is entered first without any test, so the list is never empty; its kind is
    // corrected when the loop meets it.
    m_volumes.push_back({QStringLiteral("/"), QStringLiteral("/"), DriveKind::Fixed});
    std::vector<Volume> others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const DriveKind kind = KindOf(volume.fileSystemType(), root);
        if (root == QLatin1String("/")) {
            m_volumes.front().kind = kind;
            m_kinds.insert(root, kind);
            continue;
        }
        // Of several mounts on one mount point the first one met is kept.
        if (!WorthBrowsing(volume) || m_kinds.contains(root))
            continue;
        m_kinds.insert(root, kind);
        const QString name = volume.name();
        // A volume named "Backup" on "/mnt/backup" shows as "Backup (/mnt/backup)"; a nameless one
        // shows its mount point.
        others.push_back({root, name.isEmpty() ? root : name + QStringLiteral(" (") + root + QLatin1Char(')'), kind});
    }
    std::sort(others.begin(), others.end(), [](const Volume& a, const Volume& b) { return a.root < b.root; });
    m_volumes.insert(m_volumes.end(), others.begin(), others.end());
}

int TPidlManager::DriveImage(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable:
        return sgRemovable;
    case DriveKind::Network:
        return sgNetworkDrive;
    case DriveKind::CdRom:
        return sgCdRom;
    // A RAM disk has no glyph of its own here and shares the hard disk's.
    case DriveKind::Fixed:
    case DriveKind::RamDisk:
        break;
    }
    return sgHardDisk;
}

std::pair<int, int> TPidlManager::FolderImages(const QString& path) const
{
    // The lookup is by exact text, so the path must be spelled like the mount point; a trailing
    // slash makes it an ordinary folder.
    const auto found = m_kinds.constFind(path);
    if (found != m_kinds.cend()) {
        const int image = DriveImage(*found);
        return {image, image};
    }
    return {sgClosedFolder, sgOpenFolder};
}

QIcon TPidlManager::FileIcon() const
{
    return TTreeGlyphs::Icon(sgFile);
}

QIcon TPidlManager::FolderIcon() const
{
    return TTreeGlyphs::Icon(sgClosedFolder);
}

} // namespace tess
