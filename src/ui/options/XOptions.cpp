/*
 * Runs the options dialog over a live TOptions: showing it loads the options into the controls and
 * then copies them into m_copy, OK writes the controls back and calls the applied service, and
 * reject puts the copy back. The check boxes wait for OK, while the buttons for backup extension,
 * backup location and viewer change the options at once and rely on that copy for Cancel. The
 * button handlers run inside Guarded. Because setChecked emits no click, code that sets boxes
 * itself has to update what depends on them.
 */
#include "ui/options/XOptions.h"

#include "log/Log.h"
#include "settings/BackupExtension.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/PlatformFacts.h"
#include "ui/browse/DirSelect.h"
#include "ui/dialogs/ClientAreaDrag.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/intro/AboutPage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

namespace {

// The help topic of the options.
constexpr int kOptionsHelpContext = 8;

QString WithoutTrailingSlash(QString path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString ViewerText(const QString& directory, const QString& viewer)
{
    return directory + QLatin1Char('/') + viewer;
}

} // namespace

TXOptions::TXOptions(TOptions& options, TOptionsServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_options(options), m_services(std::move(services))
{
    setObjectName(QStringLiteral("XOptions"));
    setWindowTitle(QStringLiteral("Tessarin-32 Options"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("xpOptions"));
    layout->addWidget(m_pages, 1);
    // The pages are built before anything else touches a control, since the connections and first
    // texts below use boxes and fields made here. The options are not loaded yet; that happens at
    // each showing.
    BuildPages();

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("CommandPanel"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* resetAll = new QToolButton(bar);
    resetAll->setObjectName(QStringLiteral("DefCurrentPage"));
    resetAll->setText(QStringLiteral("Defaults: All Pages"));
    resetAll->setToolTip(QStringLiteral("reset defaults for all pages"));
    auto* resetPage = new QToolButton(bar);
    resetPage->setObjectName(QStringLiteral("SpeedButton2"));
    resetPage->setText(QStringLiteral("This Page"));
    resetPage->setToolTip(QStringLiteral("reset defaults for current page"));
    auto* help = new QPushButton(QStringLiteral("&Help"), bar);
    help->setObjectName(QStringLiteral("HelpCommand"));
    help->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), bar);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    m_okButton = ok;
    row->addWidget(resetAll);
    row->addWidget(resetPage);
    row->addStretch(1);
    row->addWidget(help);
    row->addWidget(cancel);
    row->addWidget(ok);
    layout->addWidget(bar);

    connect(resetAll, &QToolButton::clicked, this, [this] { DefCurrentPageClick(); });
    connect(resetPage, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(help, &QPushButton::clicked, this, [this] { HelpCommandClick(); });
    connect(cancel, &QPushButton::clicked, this, &TXOptions::reject);
    connect(ok, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    WireChecks();

    m_backLoc->setText(QLatin1String(kSameLocationAsOriginal));
    // The backup folder is not kept from one run to the next: the buttons
    // give the root for this run only.
    SetCurrentPage(TOptionsPage::Replacements);
    adjustSize();
    m_minimum = size();
    setMinimumSize(m_minimum);
    new TScreenGuard(this, TScreenGuard::Rule::MoveInsideClipSize);
    new TClientAreaDrag(this);
}

// Gives null for a name that no binding has, and the callers use the result without a test, so the
// names in this file must match those in CheckBindings.
QCheckBox* TXOptions::Check(const char* name) const
{
    return m_checks.value(QByteArray(name));
}

TOptionsPage TXOptions::CurrentPage() const
{
    return TOptionsPage(m_pages->currentIndex());
}

void TXOptions::SetCurrentPage(TOptionsPage page)
{
    m_pages->setCurrentIndex(int(page));
}

int TXOptions::ShowOptions()
{
    return exec();
}

int TXOptions::ShowAbout()
{
    SetCurrentPage(TOptionsPage::About);
    return exec();
}

// Keeps an exception from leaving a Qt event handler, where it would pass through the event loop.
// The reporting service is optional; without it the exception ends here.
void TXOptions::Guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        if (m_services.reportFailure)
            m_services.reportFailure(this);
    }
}

// ---------------------------------------------------------------------------
// Showing and closing

void TXOptions::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example after the window was minimised;
    // loading the options again then would discard what the user has changed so far.
    if (!event->spontaneous()) {
        move(CentredPosition(frameGeometry().size()));
        OptionsIntoControls();
        // Taken after the controls are loaded, because ShowViewer may trim the viewer folder in
        // the options; Cancel returns to that state.
        m_copy = m_options;
        if (m_okButton->focusPolicy() != Qt::NoFocus)
            m_okButton->setFocus();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        m_about->LayoutAboutPage();
}

void TXOptions::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        HelpCommandClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reached by the Cancel button, by Escape and by closing the window, so all three restore the
// options.
void TXOptions::reject()
{
    // Also undoes what the field buttons changed at once.
    m_options = m_copy;
    QDialog::reject();
}

// The order matters: the log name is completed in its field before the controls are read, the
// options are in place before the applied service is called, and accept comes last. If a step
// throws, Guarded catches it, the dialog stays open and Cancel can still restore m_copy.
void TXOptions::OkButtonClick()
{
    Guarded([this] {
        if (Check("xoCreateLog")->isChecked())
            NormaliseLogFileName();
        ControlsIntoOptions();
        if (m_services.applied)
            m_services.applied();
        accept();
    });
}

// Turns what was typed into a full path. With the folder tree at /home/user, "run.log" becomes
// /home/user/run.log, "logs/run.log" becomes /home/user/logs/run.log, "logs/" becomes
// /home/user/logs/tessarin.log, and an absolute path keeps its folder.
void TXOptions::NormaliseLogFileName()
{
    const QString text = m_logFileName->text().trimmed();
    const QFileInfo typed(text);
    QString name = typed.fileName();
    // A name that is only a folder would make the log a folder's name.
    if (name.isEmpty())
        name = QStringLiteral("tessarin.log");
    // QFileInfo::path gives "." for a bare name, so the slash is looked for instead to tell
    // whether a folder was typed.
    QString directory = text.contains(QLatin1Char('/')) ? typed.path() : QString();
    // If the service is missing or gives no absolute folder, the home folder takes its place, so
    // there is a full path to build on either way.
    QString shown = m_services.shellDirectory ? m_services.shellDirectory() : QString();
    if (shown.isEmpty() || !QDir::isAbsolutePath(shown))
        shown = QDir::homePath();
    if (directory.isEmpty())
        directory = shown;
    directory = WithoutTrailingSlash(directory);
    // A relative folder is taken from the folder tree's folder too.
    const QString joined = QDir(shown).absoluteFilePath(directory + QLatin1Char('/') + name);
    m_logFileName->setText(QDir::cleanPath(joined));
}

// ---------------------------------------------------------------------------
// Options and controls

void TXOptions::OptionsIntoControls()
{
    Guarded([this] {
        for (const TCheckBinding& binding : CheckBindings()) {
            if (binding.option)
                Check(binding.name)->setChecked(binding.option(m_options));
        }
        m_backExt->setText(QLatin1Char('.') + m_options.Repl.backupExtension);
        m_backLoc->setText(m_options.Repl.backupLocation);
        // The loop above set the boxes without a click, so no handler has run and what depends on
        // them is set by hand from here on.
        Check("xoCreateBackups")->setVisible(!m_options.Repl.alwaysCreateBackups);
        ShowViewer();
        m_logPanel->setVisible(Check("xoCreateLog")->isChecked());
        // Has to follow the loop, which loads the box this one is the opposite of.
        Check("xoLogPaths")->setChecked(!Check("xoLogDirectories")->isChecked());
        m_logFileName->setText(m_options.Log.logFile);
        UpdateDependencies();
    });
}

// Boxes without an option are skipped, while hidden ones are written like the others, so a box
// keeps its value when it disappears.
void TXOptions::ControlsIntoOptions()
{
    for (const TCheckBinding& binding : CheckBindings()) {
        if (binding.option)
            binding.option(m_options) = Check(binding.name)->isChecked();
    }
    m_options.Log.logFile = m_logFileName->text();
    UpdateDependencies();
}

// Trims the folder in the options themselves, so that ViewerText joins it with one slash:
// "/usr/bin/" and "less" give "/usr/bin/less".
void TXOptions::ShowViewer()
{
    m_options.Hidden.viewerDirectory = WithoutTrailingSlash(m_options.Hidden.viewerDirectory);
    m_viewer->setText(ViewerText(m_options.Hidden.viewerDirectory, m_options.Hidden.viewer));
}

void TXOptions::UpdateDependencies()
{
    for (const char* name : {"xoCaseSensitive", "xoWholeWordsOnly", "xoIncludeSource"})
        Check(name)->setVisible(true);
    const bool filesLogged = Check("xoLogModified")->isChecked() || Check("xoLogUntouched")->isChecked();
    Check("xoLogFileSize")->setVisible(filesLogged);
    Check("xoLogPaths")->setVisible(filesLogged);
    // With neither modified nor untouched files logged, the path box is hidden: the folder lines
    // are forced on, and the path box is cleared to stay their opposite.
    if (!filesLogged) {
        Check("xoLogDirectories")->setChecked(true);
        Check("xoLogPaths")->setChecked(false);
    }
    Check("xoSaveCurrentDir")->setVisible(!Check("xoRememberDirs")->isChecked());
}

void TXOptions::WireChecks()
{
    // clicked comes from the user and not from setChecked, so handlers can set each other's boxes
    // without starting a loop. Each handler is copied into its connection and runs in Guarded.
    auto onClick = [this](const char* name, auto handler) {
        connect(Check(name), &QCheckBox::clicked, this, [this, handler] { Guarded(handler); });
    };
    onClick("xoCreateLog", [this] { m_logPanel->setVisible(Check("xoCreateLog")->isChecked()); });
    onClick("xoAlwaysCreateBackups",
            [this] { Check("xoCreateBackups")->setVisible(!Check("xoAlwaysCreateBackups")->isChecked()); });
    for (const char* name : {"xoLogModified", "xoLogUntouched", "xoRememberDirs", "xoRegExp"})
        onClick(name, [this] { UpdateDependencies(); });
    // The click has already changed the box when this runs. With the path box showing, the two are
    // kept opposite; with it hidden, unchecking the folders is undone at once.
    onClick("xoLogDirectories", [this] {
        QCheckBox* paths = Check("xoLogPaths");
        QCheckBox* directories = Check("xoLogDirectories");
        // Without per-file lines the folders are the only lines left.
        if (paths->isVisibleTo(this))
            paths->setChecked(!directories->isChecked());
        else
            directories->setChecked(true);
    });
    onClick("xoLogPaths", [this] { Check("xoLogDirectories")->setChecked(!Check("xoLogPaths")->isChecked()); });
}

// ---------------------------------------------------------------------------
// Defaults

void TXOptions::ResetDefaults(TOptionsPage page)
{
    if (page == TOptionsPage::About)
        return;
    for (const TCheckBinding& binding : CheckBindings()) {
        // "Backup Modified Files" has always been reset with the Replacements page.
        const bool createBackups = qstrcmp(binding.name, "xoCreateBackups") == 0;
        const TOptionsPage resetWith = createBackups ? TOptionsPage::Replacements : binding.page;
        if (resetWith == page && Check(binding.name)->isEnabled())
            Check(binding.name)->setChecked(binding.resetTo);
    }
    switch (page) {
    case TOptionsPage::Replacements:
        // The loop passed this box over because it is disabled.
        Check("xoRegExp")->setChecked(false);
        break;
    case TOptionsPage::Backups:
        // The fields change their options at once, as their buttons do:
        // a field showing a default that OK would not keep misleads.
        m_options.Repl.backupExtension = QStringLiteral("TSP");
        m_options.Repl.backupLocation = QLatin1String(kSameLocationAsOriginal);
        m_backExt->setText(QStringLiteral(".TSP"));
        m_backLoc->setText(QLatin1String(kSameLocationAsOriginal));
        // The reset has just unchecked "Always Create Backups", which is what hides this box.
        Check("xoCreateBackups")->setVisible(true);
        break;
    case TOptionsPage::Interface: {
        const PlatformFacts& facts = PlatformFacts::Current();
        m_options.Hidden.viewerDirectory = facts.openerDirectory;
        m_options.Hidden.viewer = facts.openerName;
        ShowViewer();
        break;
    }
    case TOptionsPage::Log:
        // The reset unchecked "Create Log" without a click, so its panel is hidden by hand.
        m_logPanel->setVisible(false);
        m_logFileName->setText(QStringLiteral("tessarin.log"));
        break;
    case TOptionsPage::About:
        break;
    }
    UpdateDependencies();
}

// Wired to the button "Defaults: All Pages"; SpeedButton2Click resets the current page alone.
void TXOptions::DefCurrentPageClick()
{
    Guarded([this] {
        for (TOptionsPage page : {TOptionsPage::Replacements, TOptionsPage::Backups, TOptionsPage::Interface,
                                  TOptionsPage::Log})
            ResetDefaults(page);
    });
}

void TXOptions::SpeedButton2Click()
{
    Guarded([this] { ResetDefaults(CurrentPage()); });
}

void TXOptions::HelpCommandClick()
{
    Guarded([] { OpenHelpContext(kOptionsHelpContext); });
}

// ---------------------------------------------------------------------------
// Field buttons: they change the options at once

void TXOptions::ChangeExtClick()
{
    Guarded([this] {
        Host* host = m_services.host;
        QString proposal = QLatin1Char('.') + m_options.Repl.backupExtension;
        // Asks until the extension is usable or the user cancels one of the two boxes; a cancel
        // leaves option and field untouched. The refused text, trimmed, is proposed again so that
        // it can be corrected. The host must be set, as it is used without a test.
        for (;;) {
            const std::optional<QString> typed =
                host->InputQuery(VersionText(), QStringLiteral("Please enter a new backup extension:"), proposal);
            if (!typed)
                return;
            if (const std::optional<QString> clean = CleanBackupExtension(*typed)) {
                m_options.Repl.backupExtension = *clean;
                m_backExt->setText(QLatin1Char('.') + *clean);
                return;
            }
            if (host->ShowMsg(QStringLiteral("You must enter a valid extension!"),
                              QStringLiteral("You have entered an unusable extension, try .TSP for example."),
                              mkWarning, mbOK | mbCancel, QString())
                != mrOk)
                return;
            proposal = typed->trimmed();
        }
    });
}

void TXOptions::xoGetFileClick()
{
    Guarded([this] {
        const QString directory = m_options.Hidden.viewerDirectory;
        const QString name = m_options.Hidden.viewer;
        QString chosen;
        if (m_services.askFile) {
            chosen = m_services.askFile(TOptionsFile::FileViewer, directory, name);
        } else {
            chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Default File Viewer"),
                                                  QDir(directory).filePath(name));
        }
        // An empty name is a cancel. Otherwise the choice is split in two: "/usr/bin/less" gives
        // the viewer "less" and the folder "/usr/bin".
        if (!chosen.isEmpty()) {
            const QFileInfo file(chosen);
            m_options.Hidden.viewer = file.fileName();
            m_options.Hidden.viewerDirectory = file.absolutePath();
        }
        ShowViewer();
    });
}

// Unlike the other field buttons this one fills in the field only; the option follows with OK, in
// ControlsIntoOptions.
void TXOptions::SpeedButton1Click()
{
    Guarded([this] {
        const QString current = m_logFileName->text();
        QString chosen;
        if (m_services.askFile) {
            chosen = m_services.askFile(TOptionsFile::SaveLog, QFileInfo(current).path(), current);
        } else {
            // The log is appended to: choosing an existing file is no overwrite.
            chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Log File"), current,
                                                  QStringLiteral("Log files (*.log);;All files (*)"), nullptr,
                                                  QFileDialog::DontConfirmOverwrite);
        }
        if (!chosen.isEmpty())
            m_logFileName->setText(chosen);
    });
}

void TXOptions::changeBackupLocationClick()
{
    Guarded([this] {
        const QString shown = m_backLoc->text();
        // The field may hold the marker for keeping backups beside the files, or a folder that is
        // gone; in both cases the choice starts without a folder.
        const bool fromShown = shown.compare(QLatin1String(kSameLocationAsOriginal), Qt::CaseInsensitive) != 0
                               && QFileInfo(shown).isDir();
        const QString start = fromShown ? shown : QString();
        std::optional<QString> chosen;
        if (m_services.askDirectory) {
            chosen = m_services.askDirectory(start);
        } else {
            TDirSelect& select = TDirSelect::Instance(this, start);
            if (fromShown)
                select.SetDirectory(start);
            else
                select.SelEdit()->clear();
            select.setWindowTitle(QStringLiteral("Backups root"));
            if (select.exec() == QDialog::Accepted)
                chosen = select.Directory();
        }
        // A cancel, an empty answer or anything that is not an existing folder leaves field and
        // option as they were; otherwise the two change together.
        if (chosen && !chosen->isEmpty() && QFileInfo(*chosen).isDir()) {
            m_backLoc->setText(*chosen);
            m_options.Repl.backupLocation = *chosen;
        }
    });
}

// The marker text is itself the stored value, so changeBackupLocationClick can recognise it later
// and not take it for a folder.
void TXOptions::clearBackupLocationClick()
{
    Guarded([this] {
        m_backLoc->setText(QLatin1String(kSameLocationAsOriginal));
        m_options.Repl.backupLocation = QLatin1String(kSameLocationAsOriginal);
    });
}

} // namespace tess
