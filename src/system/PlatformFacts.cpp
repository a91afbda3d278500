#include "system/PlatformFacts.h"

#include "system/PathUtils.h"

#include <QDir>
#include <QSysInfo>

namespace tess {

PlatformFacts PlatformFacts::Gather()
{
    PlatformFacts facts;
    facts.openerDirectory = QStringLiteral("/usr/bin/");
    facts.openerName = QStringLiteral("xdg-open");
    facts.computerName = QSysInfo::machineHostName();
    if (facts.computerName.isEmpty())
        facts.computerName = QStringLiteral("This computer");
    facts.temporaryDirectory = AddPathDelimiter(QDir::tempPath());
    return facts;
}

const PlatformFacts& PlatformFacts::Current()
{
    static const PlatformFacts facts = Gather();
    return facts;
}

} // namespace tess
