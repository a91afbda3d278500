#pragma once

#include "ui/browse/FolderPanes.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tess {

class TFFProp;
class TPicFileListBox;
class TShellView;

// The folder tree and the file list of the main window, working together:
// the list shows the tree's folder, opening an entry of the list opens the
// file or moves the tree into the folder, and the properties window, while
// it shows, follows the tree.
class TBrowsePanes : public QObject, public TFolderPanes {
    Q_OBJECT

public:
    // startDirectory: where the tree goes once the window shows.
    TBrowsePanes(const QString& startDirectory, QWidget* window);
    ~TBrowsePanes() override;

    TShellView* ShellSpace() const { return m_tree; }
    TPicFileListBox* FileList() const { return m_list; }
    // The properties window, made on first use.
    TFFProp* Properties();

    // TFolderPanes
    QWidget* FolderTreeWidget() override;
    QWidget* FileListWidget() override;
    TDropSource* FolderTree() override;
    QString FileListDirectory() const override;
    void SetFolderTreeDirectory(const QString& directory) override;
    QString FolderTreeDirectory() const override;
    bool SetFileListMask(const QString& mask) override;
    void RefreshFileList() override;
    void SetShowGlyphs(bool show) override;
    void ShowFileInList(const QString& directory, const QString& name) override;
    void SetFileOpener(std::function<void(const QString&)> open) override { m_open = std::move(open); }
    void ShowFolderProperties() override;

private:
    void ShellSpaceChange(const QString& directory);
    void FileListEntryActivated(const QString& name);

    TShellView* m_tree;
    TPicFileListBox* m_list;
    QPointer<TFFProp> m_properties;
    QWidget* m_window;
    QString m_startDirectory;
    std::function<void(const QString&)> m_open;
};

} // namespace tess
