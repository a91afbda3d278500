/*
 * Finds the icons of list rows through a cache keyed by lower-case extension: the first file of an
 * extension asks the platform, and later ones reuse that answer whatever their folder.
 */
#include "ui/browse/FileIcons.h"

#include "ui/browse/PidlManager.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

QIcon TFileIcons::FileIcon(const QString& directory, const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts no extension: "a.TAR.GZ" gives "gz", while ".profile" and
    // "README" share the empty key.
    const QString extension = dot > 0 ? name.mid(dot + 1).toLower() : QString();
    const auto found = m_byExtension.constFind(extension);
    if (found != m_byExtension.cend())
        return *found;
    QIcon icon = m_provider.icon(QFileInfo(QDir(directory), name));
    if (icon.isNull() || icon.pixmap(16, 16).isNull())
        icon = TPidlManager::Instance().FileIcon();
    m_byExtension.insert(extension, icon);
    return icon;
}

QIcon TFileIcons::FolderIcon() const
{
    return TPidlManager::Instance().FolderIcon();
}

} // namespace tess
