#pragma once

#include "containers/ContainerContext.h"

#include <QObject>
#include <QString>

namespace tess {

class TFileDialogs;
class TWorkspace;
struct TPaneParts;

// Loading and saving the replacements grid and the full state, behind the
// grid's container buttons, their menu items and a container dropped on
// the grid. The container code reaches the windows it updates through this
// class (TContainerUi).
class TContainerCommands : public QObject, public TContainerUi {
    Q_OBJECT

public:
    TContainerCommands(TWorkspace& work, TFileDialogs& dialogs, const TPaneParts& panes, QObject* parent);

    void SBrpLoadClick();
    void SBrpSaveClick();
    void SbFullSaveClick();
    // Loads a container named by a drop on the grid; nothing for no name.
    void LoadContainerFile(const QString& fileName);

    // TContainerUi
    void SetDialogFileName(TContainerDialog dialog, const QString& name) override;
    QString FileListDirectory() const override;
    void RefreshFileList() override;
    QString ShellDirectory() const override;
    void UpdateTreeCommands() override;
    void AddRecentDocument(const QString& fileName) override;

Q_SIGNALS:
    // A container was loaded into the table.
    void Loaded();
    // The tagged files tree may have been filled or emptied.
    void TreeContentsChanged();

private:
    void SaveGrid(const QString& name);
    void SaveFullState(const QString& name);

    TWorkspace& m_work;
    TFileDialogs& m_dialogs;
    const TPaneParts& m_panes;
};

} // namespace tess
