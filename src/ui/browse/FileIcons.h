#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>

namespace tess {

// The icons of the file list: a file shows the icon the platform gives its
// type (the icon theme), or the program's file glyph when there is none; a
// folder shows the program's closed folder. Looked up once per file name
// extension. UI thread only.
class TFileIcons {
public:
    QIcon FileIcon(const QString& directory, const QString& name);
    QIcon FolderIcon() const;

private:
    QFileIconProvider m_provider;
    QHash<QString, QIcon> m_byExtension;
};

} // namespace tess
