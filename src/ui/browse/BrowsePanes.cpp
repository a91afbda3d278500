/*
 * Ties a folder tree and a file list together, with the tree in the lead. A change of folder in
 * the tree reaches the list and a visible properties window through ShellSpaceChange. Opening a
 * folder in the list moves the tree, not the list, so the list follows by that same path.
 */
#include "ui/browse/BrowsePanes.h"

#include "system/PathStatus.h"
#include "system/PathUtils.h"
#include "ui/browse/FFProp.h"
#include "ui/browse/PicFileListBox.h"
#include "ui/browse/ShellView.h"

#include <QDir>
#include <QFileInfo>

namespace tess {

TBrowsePanes::TBrowsePanes(const QString& startDirectory, QWidget* window)
    : QObject(window), m_tree(new TShellView(window)), m_list(new TPicFileListBox(window)), m_window(window),
      m_startDirectory(startDirectory)
{
    setObjectName(QStringLiteral("BrowsePanes"));
    connect(m_tree, &TShellView::DirectoryChanged, this, &TBrowsePanes::ShellSpaceChange);
    connect(m_list, &TPicFileListBox::EntryActivated, this, &TBrowsePanes::FileListEntryActivated);
}

TBrowsePanes::~TBrowsePanes()
{
    // The window is also its parent and may have destroyed it already; the QPointer is then null
    // and the delete does nothing.
    delete m_properties.data();
}

TFFProp* TBrowsePanes::Properties()
{
    if (!m_properties)
        m_properties = new TFFProp(m_window);
    return m_properties;
}

QWidget* TBrowsePanes::FolderTreeWidget()
{
    return m_tree;
}

QWidget* TBrowsePanes::FileListWidget()
{
    return m_list;
}

TDropSource* TBrowsePanes::FolderTree()
{
    return m_tree;
}

QString TBrowsePanes::FileListDirectory() const
{
    return m_list->Directory();
}

void TBrowsePanes::SetFolderTreeDirectory(const QString& directory)
{
    m_tree->SetDirectory(directory);
}

// Until the tree has a folder to name, the start directory stands in for it.
QString TBrowsePanes::FolderTreeDirectory() const
{
    const QString shown = m_tree->Directory();
    if (!shown.isEmpty() || m_tree->Navigating())
        return shown.isEmpty() ? m_startDirectory : shown;
    return m_startDirectory;
}

bool TBrowsePanes::SetFileListMask(const QString& mask)
{
    m_list->SetMask(mask);
    return true;
}

void TBrowsePanes::RefreshFileList()
{
    m_tree->Refresh();
    m_list->Refresh();
}

void TBrowsePanes::SetShowGlyphs(bool show)
{
    m_list->SetShowGlyphs(show);
}

void TBrowsePanes::ShowFileInList(const QString& directory, const QString& name)
{
    // The list is read again when it shows the folder already.
    if (m_list->Directory() == directory)
        m_list->Refresh();
    // The list is pointed at the entry before the tree is moved to the folder.
    m_list->SelectEntry(directory, name);
    m_tree->SetDirectory(directory);
}

void TBrowsePanes::ShowFolderProperties()
{
    TFFProp* properties = Properties();
    properties->ShowProperties(m_tree->Directory());
    properties->show();
    properties->raise();
}

void TBrowsePanes::ShellSpaceChange(const QString& directory)
{
    // An empty path leaves the list on the folder it has.
    if (directory.isEmpty())
        return;
    m_list->SetDirectory(directory);
    // Tests the pointer itself, since Properties() would create the window on a mere change of
    // folder.
    if (m_properties && m_properties->isVisible())
        m_properties->ShowProperties(directory);
}

void TBrowsePanes::FileListEntryActivated(const QString& name)
{
    const QString path = AddPathDelimiter(m_list->Directory()) + name;
    TPathStatus status;
    // An entry that can no longer be looked up, or that is neither file nor folder, is left alone.
    if (!LookUpPath(path, &status))
        return;
    if (status.isFile) {
        if (m_open)
            m_open(path);
    } else if (status.isDirectory) {
        m_tree->SetDirectory(path);
    }
}

} // namespace tess
