/*
 * Gather collects the facts from defaults, the environment and Qt; Current keeps the first result,
 * so later changes to the environment go unnoticed.
 */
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
    const QString opener = qEnvironmentVariable("TESS32_OPENER");
    // A relative path or one ending in '/' leaves the default opener in place.
    if (opener.startsWith(QLatin1Char('/')) && !opener.endsWith(QLatin1Char('/'))) {
        const qsizetype slash = opener.lastIndexOf(QLatin1Char('/'));
        // "/opt/bin/view" has its last slash at 8, giving "/opt/bin/" and "view".
        facts.openerDirectory = opener.left(slash + 1);
        facts.openerName = opener.mid(slash + 1);
    }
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
