#include "cli/Loading.h"

#include "cli/Session.h"
#include "containers/FullStateContainer.h"
#include "containers/ReplacementContainer.h"
#include "formats/ContainerFields.h"
#include "formats/ContainerFormat.h"
#include "selection/SelectionTreeFile.h"
#include "system/RegularFile.h"

#include <QFile>

namespace tess {

FileKind KindOfName(const QString& name)
{
    if (name.endsWith(QLatin1String(".rpl"), Qt::CaseInsensitive))
        return FileKind::Container;
    if (name.endsWith(QLatin1String(".xpl"), Qt::CaseInsensitive))
        return FileKind::FullState;
    if (name.endsWith(QLatin1String(".dir"), Qt::CaseInsensitive))
        return FileKind::Tree;
    return FileKind::Unknown;
}

int SignatureOf(const QString& name)
{
    QFile file(name);
    if (!OpenRegularFileForReading(file, name))
        return -1;
    return SignatureVersion(file.read(11)).value_or(-1);
}

bool HoldsFullState(const QString& name)
{
    QFile file(name);
    if (!OpenRegularFileForReading(file, name))
        return false;
    const TReadResult<TContainerLayout> layout = ReadContainerLayout(file, name);
    return !layout.HasError() && layout.Value().fullState;
}

bool LoadIntoSession(Session& session, const QString& name, bool asTree)
{
    // A load's questions (a damaged line of a version-less container) get
    // the answer a script would want: go on.
    const bool asking = !session.host.answerDefaults;
    session.host.answerDefaults = true;
    bool loaded;
    if (asTree) {
        TTreeFileContext context = session.TreeContext();
        loaded = LoadSelectionTree(name, context);
    } else {
        // The desktop program's Load: the table tidied after the rows.
        TContainerContext context = session.ContainerContext();
        loaded = Load(context, name);
    }
    session.host.answerDefaults = !asking;
    return loaded;
}

bool SaveFromSession(Session& session, const QString& name)
{
    // A save that fails says why, as it does once the desktop program has
    // started: a script has no other way to learn it.
    session.work.flags.started = true;
    switch (KindOfName(name)) {
    case FileKind::Container: {
        TContainerContext context = session.ContainerContext();
        return Save(context, name);
    }
    case FileKind::FullState: {
        TContainerContext context = session.ContainerContext();
        return SaveFullState(context, name);
    }
    case FileKind::Tree: {
        TTreeFileContext context = session.TreeContext();
        return SaveTreeCommand(name, context);
    }
    case FileKind::Unknown:
        break;
    }
    return false;
}

} // namespace tess
