/*
 * Registers the program's file types with a freedesktop desktop for one data folder.
 * RegisterTSClass builds a MIME package, three icon files and a desktop entry in memory, writes
 * those that differ from what is on the disk, and then has the desktop's tools rebuild the caches
 * concerned. A second run with the same input therefore writes nothing and starts no tool. The
 * remaining public functions map a file name to its MIME type, find the user's data folder and
 * quote a program path for the entry.
 */
#include "containers/FileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tess {

namespace {

// Used both as the Icon value of the desktop entry and as the base name of the installed SVG; the
// two must agree for the icon to be found.
const QString kProgramIcon = QStringLiteral("tessarin32");
const QString kDesktopFile = QStringLiteral("applications/tessarin32.desktop");
const QString kMimePackage = QStringLiteral("mime/packages/tessarin32.xml");

// A MIME type's slash can't stand in a file name, so "text/plain" becomes "text-plain". The
// package and the installed icon files both take their names from here, which keeps them in step.
QString IconName(const char* mimeType)
{
    return QString::fromLatin1(mimeType).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QByteArray MimePackage()
{
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"")
           + kContainerMimeType
           + QByteArrayLiteral(
               "\">\n"
               "    <comment>Tessarin-32 Full State Container</comment>\n"
               "    <icon name=\"")
           + IconName(kContainerMimeType).toLatin1()
           + QByteArrayLiteral(
               "\"/>\n"
               "    <glob pattern=\"*.rpl\"/>\n"
               "    <glob pattern=\"*.xpl\"/>\n"
               "  </mime-type>\n"
               "  <mime-type type=\"")
           + kMacroMimeType
           + QByteArrayLiteral(
               "\">\n"
               "    <comment>Tessarin-32 Automation Macro</comment>\n"
               "    <icon name=\"")
           + IconName(kMacroMimeType).toLatin1()
           + QByteArrayLiteral(
               "\"/>\n"
               "    <glob pattern=\"*.tsm\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n");
}

// Expects a program already quoted by DesktopExecArgument. The two levels of escaping add up: one
// backslash in the path leaves that function as two and stands in the entry as four.
QByteArray DesktopEntry(const QString& execProgram)
{
    // Backslashes are escaped once more at the level of the entry's strings.
    QString exec = execProgram;
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QByteArrayLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Tessarin-32\n"
                             "GenericName=Text Replacement Tool\n"
                             "Comment=Replace strings in many text files at once\n"
                             "Exec=")
           + exec.toUtf8()
           + QByteArrayLiteral(" %f -noexec -noquit\n"
                               "Icon=")
           + kProgramIcon.toUtf8()
           + QByteArrayLiteral("\n"
                               "MimeType=")
           + kContainerMimeType
           + QByteArrayLiteral(";\n"
                               "Categories=Utility;TextTools;\n"
                               "Terminal=false\n");
}

// Writes the text unless the file holds it already.
bool WriteIfChanged(const QString& path, const QByteArray& text, QString* error, bool* written)
{
    *written = false;
    // A missing or unreadable file fails to open and falls through to the write. Comparing sizes
    // first spares reading a file that can't match.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text)
        return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of ") + path;
        return false;
    }
    // QSaveFile gathers the text in a temporary file and replaces the target at commit(), so a
    // failed write leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *written = true;
    return true;
}

// Rebuilds a cache of the desktop with its tool, when the tool is there.
void RunTool(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // The outcome is ignored, as the files are already in place. The waits are bounded to 5 and 10
    // seconds, and the QProcess destructor kills a tool that is still running after that.
    if (process.waitForStarted(5000))
        process.waitForFinished(10000);
}

} // namespace

QString RegisteredMimeType(const QString& fileName)
{
    // Only the part after the last dot counts, in either case: "a.b.RPL" gives "rpl".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("rpl") || suffix == QLatin1String("xpl"))
        return QLatin1String(kContainerMimeType);
    if (suffix == QLatin1String("tsm"))
        return QLatin1String(kMacroMimeType);
    return QString();
}

QString DesktopDataHome()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG base directory rules ask, and the default is used.
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

std::optional<QString> DesktopExecArgument(const QString& path)
{
    // An entry's value ends with its line, so a path with a line break can't be written and there
    // is no result.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return std::nullopt;
    QString quoted;
    quoted.reserve(path.size() + 2);
    quoted += QLatin1Char('"');
    // Inside the quotes these four characters need a backslash, and a percent sign is doubled:
    // /opt/a$b% becomes "/opt/a\$b%%".
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // A lone "%" would start a field code.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

bool RegisterTSClass(const TRegistration& registration, QString* error, QStringList* changed)
{
    // Checked before the first write, so a path that can't be quoted leaves the data folder
    // untouched.
    const std::optional<QString> exec = DesktopExecArgument(registration.programPath);
    if (!exec) {
        *error = QStringLiteral("a desktop entry cannot name the program ") + registration.programPath;
        return false;
    }
    const QString iconFolder = QStringLiteral("icons/hicolor/scalable/");
    const QList<QPair<QString, QByteArray>> files = {
        {kMimePackage, MimePackage()},
        {iconFolder + QStringLiteral("apps/") + kProgramIcon + QStringLiteral(".svg"), registration.icon},
        {iconFolder + QStringLiteral("mimetypes/") + IconName(kContainerMimeType) + QStringLiteral(".svg"),
         registration.icon},
        {iconFolder + QStringLiteral("mimetypes/") + IconName(kMacroMimeType) + QStringLiteral(".svg"),
         registration.icon},
        {kDesktopFile, DesktopEntry(*exec)},
    };
    const QDir home(registration.dataHome);
    bool mimeChanged = false;
    bool desktopChanged = false;
    for (const auto& [relative, text] : files) {
        bool written = false;
        if (!WriteIfChanged(home.filePath(relative), text, error, &written))
            return false;
        if (!written)
            continue;
        // The list is optional and takes paths relative to the data folder; error, in contrast,
        // must not be null.
        if (changed)
            changed->append(relative);
        // Only the package and the desktop entry call for a cache rebuild; a changed icon alone
        // starts neither tool.
        mimeChanged |= relative == kMimePackage;
        desktopChanged |= relative == kDesktopFile;
    }
    // Runs after the loop because the tools read the files just written. Each gets the folder it
    // indexes: mime, which holds packages, and applications.
    if (mimeChanged)
        RunTool(QStringLiteral("update-mime-database"), home.filePath(QStringLiteral("mime")));
    if (desktopChanged)
        RunTool(QStringLiteral("update-desktop-database"), home.filePath(QStringLiteral("applications")));
    return true;
}

} // namespace tess
