/*
 * Picks the first file name from the start arguments and loads it as a tree or a container, under
 * the main window's exception reporter.
 */
#include "ui/main/GivenFile.h"

#include "selection/SelectionTreeFile.h"
#include "ui/main/ContainerCommands.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TreeCommands.h"

#include <QFileInfo>

namespace tess {

QString GivenFileOf(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // Empty arguments are passed over too: "", "-noquit", "a.rpl" gives "a.rpl".
        if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return argument;
    }
    return QString();
}

void OpenGivenFile(TTess32& window, const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QString path = QFileInfo(fileName).absoluteFilePath();
    window.Reporter().Guard(&window, [&window, &path] {
        // Only the last suffix counts, in either case: "x.old.DIR" is a tree, "x.dir.rpl" a
        // container.
        if (QFileInfo(path).suffix().compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0) {
            TTreeFileContext context = window.Work().TreeFileContext();
            LoadTreeCommand(path, context);
            window.Commands().tree->UpdateTreeCommands();
            return;
        }
        window.Commands().containers->LoadContainerFile(path);
    });
}

} // namespace tess
