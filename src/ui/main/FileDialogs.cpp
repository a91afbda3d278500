/*
 * Runs one file dialog for each TFileDialog value and returns the chosen name. Ask takes the
 * dialog's texts from a table, starts it at an offered name or in the folder of its kind, and
 * after an accepted choice remembers that file's folder. Containers and selection trees keep
 * separate folders, which SetOpenDirectories can set beforehand.
 */
#include "ui/main/FileDialogs.h"

#include "settings/Options.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tess {

TFileDialogs::TFileDialogs(TOptions& options, QWidget* parent) : m_options(options), m_parent(parent) {}

void TFileDialogs::Offer(TFileDialog dialog, const QString& name)
{
    // The name stays until the next Offer for the same dialog; an empty one lets the dialog start
    // in its folder again.
    m_offered[int(dialog)] = name;
}

void TFileDialogs::SetOpenDirectories(const QString& containers, const QString& trees)
{
    m_containerDirectory = containers;
    m_treeDirectory = trees;
}

QString TFileDialogs::Ask(TFileDialog dialog)
{
    // An asker's answer is returned as it is, and no folder is remembered from it.
    if (m_asker)
        return m_asker(dialog);

    struct Spec {
        bool save;
        const char* title;
        const char* suffix;
        QStringList filters;
    };
    // The entries must stand in the order of TFileDialog, whose value is the index: OpenDialog2 is
    // 3, the fourth entry. A new dialog also needs a place in m_offered.
    const Spec specs[] = {
        {true, "Tessarin-32: save a container.", "rpl", {"Tessarin containers (*.rpl)", "All Files (*)"}},
        {false, "Tessarin-32: load a container.", "rpl", {"Tessarin-32 containers (*.rpl *.xpl)", "All Files (*)"}},
        {true, "Tessarin-32: save a selection tree.", "dir", {"Tessarin Trees (*.dir)", "All files (*)"}},
        {false, "Tessarin-32: load a selection tree.", "dir", {"Tessarin-32 Trees (*.dir)", "All files (*)"}},
        {true, "Tessarin-32: save a full container.", "xpl", {"Tessarin full containers (*.xpl)", "All Files (*)"}},
    };
    const int index = int(dialog);
    const Spec& spec = specs[index];
    const bool tree = dialog == TFileDialog::OpenDialog2 || dialog == TFileDialog::SaveDialog2;

    QFileDialog chooser(m_parent, QString::fromLatin1(spec.title));
    chooser.setObjectName(QStringLiteral("FileDialog%1").arg(index));
    chooser.setAcceptMode(spec.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    chooser.setFileMode(spec.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    chooser.setDefaultSuffix(QString::fromLatin1(spec.suffix));
    chooser.setNameFilters(spec.filters);
    const QString offered = m_offered[index];
    // The folder in the options counts only until this run has a tree folder of its own.
    const QString directory = tree ? (m_treeDirectory.isEmpty() ? m_options.Hidden.treeDirectory : m_treeDirectory)
                                   : m_containerDirectory;
    // A name on offer goes before the folder, and a folder that does not exist is not set.
    if (!offered.isEmpty()) {
        chooser.selectFile(offered);
    } else if (QFileInfo(directory).isDir()) {
        chooser.setDirectory(directory);
    }
    // A cancel returns here, before a remembered folder can change.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return {};
    const QString name = chooser.selectedFiles().constFirst();
    // A selection tree's folder is remembered for the next run.
    if (tree) {
        // Loading /data/a.dir keeps "/data" here and puts "/data/" into the options; saving a tree
        // changes only this run's folder.
        m_treeDirectory = QFileInfo(name).absolutePath();
        if (dialog == TFileDialog::OpenDialog2)
            m_options.Hidden.treeDirectory = m_treeDirectory + QLatin1Char('/');
    } else {
        m_containerDirectory = QFileInfo(name).absolutePath();
    }
    return name;
}

} // namespace tess
