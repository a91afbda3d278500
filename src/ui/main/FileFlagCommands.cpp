/*
 * Passes the clicks of the file flags list on to the functions that work on the workspace's flags,
 * and lets the file list follow the selected flag's mask through a callback into the folder panes.
 */
#include "ui/main/FileFlagCommands.h"

#include "containers/Workspace.h"
#include "selection/FileFlags.h"
#include "ui/browse/FolderPanes.h"
#include "ui/main/PaneParts.h"

namespace tess {

TFileFlagCommands::TFileFlagCommands(TWorkspace& work, const TPaneParts& panes, QObject* parent)
    : QObject(parent), m_work(work), m_panes(panes)
{
    setObjectName(QStringLiteral("FileFlagCommands"));
}

void TFileFlagCommands::SBffAddClick()
{
    AskFileFlag(m_work.fileFlags, m_work.host);
}

void TFileFlagCommands::SBffClearAddClick()
{
    SetUniqueFileFlag(m_work.fileFlags, m_work.host);
}

void TFileFlagCommands::SBffRemoveClick()
{
    RemoveSelectedFileFlag(m_work.fileFlags);
}

void TFileFlagCommands::FilterComboBox1Change()
{
    TFolderPanes* panes = m_panes.folders;
    // Without folder panes the callback answers true, so the mask counts as taken.
    FollowSelectedFlag(
        m_work.fileFlags, m_rememberedMask,
        [panes](const QString& mask) { return panes ? panes->SetFileListMask(mask) : true; }, &m_work.log,
        m_work.options.Log.interfaceEvents);
}

} // namespace tess
