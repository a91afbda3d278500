#pragma once

#include "containers/Workspace.h"
#include "log/Log.h"
#include "system/Host.h"
#include "system/MessageKinds.h"

#include <QString>

namespace tess {

// A Yes/No confirmation; true for Yes.
inline bool AskYesNo(Host& host, const QString& message, const QString& comment)
{
    return host.ShowMsg(message, comment, mkConfirmation, mbYes | mbNo, QString()) == mrYes;
}

// A line of the log written only when the log takes everything.
inline void LogEverything(TWorkspace& work, const QString& text)
{
    work.log.WriteEvent(text.toLocal8Bit(), work.options.Log.everything);
}

} // namespace tess
