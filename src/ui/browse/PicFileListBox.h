#pragma once

#include "ui/browse/PFBThread.h"
#include "ui/tree/DropSource.h"

#include <QListView>
#include <QPointer>

namespace tess {

class TFileListDelegate;
class TFileListModel;

// The file list: the files of the current folder that match the mask (masks
// separated by ";"), each with its icon, then the subfolders. Filled by a
// loader on a worker thread (TPFBThread); a new folder or mask stops the
// running loader, so only the last folder's entries appear. "Working..."
// shows while a large folder is read, "[none]" when there is nothing. Its
// selected entries can be dragged onto the tagged files tree.
class TPicFileListBox : public QListView, public TDropSource {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 16;

    explicit TPicFileListBox(QWidget* parent = nullptr);
    ~TPicFileListBox() override;

    QString Directory() const { return m_directory; }
    // A folder other than the current one that exists: shown, read anew.
    void SetDirectory(const QString& directory);
    QString Mask() const { return m_mask; }
    void SetMask(const QString& mask);
    bool ShowGlyphs() const;
    void SetShowGlyphs(bool show);
    // Reads the folder again; a running loader is stopped first.
    void Refresh();

    // True while a loader runs.
    bool Loading() const { return m_loader != nullptr; }
    // The entries as shown, in order.
    QStringList Entries() const;
    // Selects the first entry named name (without regard to case) and puts
    // it at the top, once the list shows the directory and is filled.
    void SelectEntry(const QString& directory, const QString& name);
    // The note drawn over the empty list: "Working..." while a large folder
    // is read, "[none]" once it is read and empty; else nothing.
    QString StatusNote() const;

    // TDropSource
    Kind DropKind() const override { return Kind::FileList; }
    QString DropClassName() const override { return QStringLiteral("TPicFileListBox"); }
    QString DropDirectory() const override { return m_directory; }
    QStringList DropNames() const override;

Q_SIGNALS:
    // An entry was opened (double click, Enter).
    void EntryActivated(const QString& name);
    // The loader has filled the list.
    void Loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void Filled(std::vector<TFileListEntry> entries);
    void ApplyPendingSelection();

    TFileListModel* m_model{};
    TFileListDelegate* m_delegate{};
    TPFBThread* m_loader{};
    QString m_directory;
    QString m_mask{QStringLiteral("*.*")};
    QString m_pendingSelection;
    QString m_pendingDirectory;
    quint64 m_generation{0};
    bool m_working{false};
};

} // namespace tess
