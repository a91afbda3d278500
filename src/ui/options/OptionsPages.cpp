// The pages of the options dialog as the user sees them.

#include "ui/options/XOptions.h"

#include "ui/intro/AboutPage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

namespace {

// The captions are UTF-8 literals from the binding table; a single "&" in them becomes the
// accelerator once a QCheckBox has the text.
QString Caption(const char* text)
{
    return QString::fromUtf8(text);
}

// The button gets no handler here: the page builder connects it after its row is built. The parent
// is provisional, as FieldGroup moves the button into its group.
QToolButton* FieldButton(const char* name, const QString& text, const QString& hint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

// Read-only fields show a value that the buttons beside them change; the log file name is the one
// field that can be typed into.
QLineEdit* Field(const char* name, bool readOnly, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(readOnly);
    field->setMinimumWidth(220);
    return field;
}

// A group with a field and its buttons in one row.
QGroupBox* FieldGroup(const QString& title, QLineEdit* field, QList<QToolButton*> buttons, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(group);
    // Whatever parent the field had, the group owns it from here on, and the stretch of 1 below
    // gives it the width the buttons leave.
    field->setParent(group);
    row->addWidget(field, 1);
    for (QToolButton* button : buttons) {
        button->setParent(group);
        row->addWidget(button);
    }
    return group;
}

// Check boxes in two columns, filled down the first column first.
void AddInColumns(QGridLayout* grid, const QList<QCheckBox*>& checks)
{
    // Rounding up puts the odd box in the first column: 13 boxes give 7 rows, so index 6 ends
    // column 0 and index 7 starts column 1 at row 0. An empty list gives 0 rows, but then the loop
    // with its division does not run.
    const int rows = int((checks.size() + 1) / 2);
    for (int i = 0; i < checks.size(); ++i)
        grid->addWidget(checks[i], i % rows, i / rows);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace

// Enters the box in m_checks under its binding name, which is how Check finds it later. Every
// binding needs its box made here before the options are loaded, because the loading loop looks
// all of them up.
QCheckBox* TXOptions::MakeCheck(const TCheckBinding& binding, QWidget* parent)
{
    auto* check = new QCheckBox(Caption(binding.caption), parent);
    check->setObjectName(QLatin1String(binding.name));
    // A control that comes and goes keeps its place, so nothing jumps.
    QSizePolicy policy = check->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    check->setSizePolicy(policy);
    // "xoLogPaths" has no option but stays usable, because it works as the inverse of
    // "xoLogDirectories". qstrcmp compares the text, not the pointers.
    check->setEnabled(binding.option != nullptr || qstrcmp(binding.name, "xoLogPaths") == 0);
    m_checks.insert(QByteArray(binding.name), check);
    return check;
}

// The tabs must be added in the order of TOptionsPage, since CurrentPage and SetCurrentPage
// convert between tab index and enum by a plain cast: index 3 is Log.
void TXOptions::BuildPages()
{
    m_pages->addTab(BuildReplacementsPage(), QStringLiteral("Replacements"));
    m_pages->addTab(BuildBackupsPage(), QStringLiteral("Backups"));
    m_pages->addTab(BuildInterfacePage(), QStringLiteral("Interface"));
    m_pages->addTab(BuildLogPage(), QStringLiteral("Log"));
    m_about = new TAboutPage(m_pages);
    m_about->setObjectName(QStringLiteral("About"));
    m_pages->addTab(m_about, QStringLiteral("About"));
}

QWidget* TXOptions::BuildReplacementsPage()
{
    // The page starts without a parent; addTab in BuildPages hands it to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Replacements"));
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Replacements Options"), page);
    auto* grid = new QGridLayout(group);
    QList<QCheckBox*> checks;
    for (const TCheckBinding& binding : CheckBindings()) {
        if (binding.page == TOptionsPage::Replacements)
            checks.append(MakeCheck(binding, group));
    }
    AddInColumns(grid, checks);
    // Regular expressions are a per-row matter: the box shows the option
    // that the main window's toggle sets.
    QCheckBox* regExp = Check("xoRegExp");
    QPalette palette = regExp->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
    // The call before this one sets the colour for all states, so the paler one for the disabled
    // state has to come after it.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xb0, 0x50, 0x50));
    regExp->setPalette(palette);
    regExp->setChecked(false);
    // MakeCheck enabled this box because it has an option. Disabled here, it cannot be clicked and
    // the reset loop passes it over, which is why ResetDefaults clears it by name.
    regExp->setEnabled(false);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// Both fields are read-only, so the user changes them through buttons, whose handlers write the
// option at once without waiting for OK.
QWidget* TXOptions::BuildBackupsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Backups"));
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Backups Options"), page);
    auto* checks = new QVBoxLayout(group);
    for (const TCheckBinding& binding : CheckBindings()) {
        if (binding.page == TOptionsPage::Backups)
            checks->addWidget(MakeCheck(binding, group));
    }
    layout->addWidget(group);

    m_backLoc = Field("xoBackLoc", true, page);
    auto* change = FieldButton("changeBackupLocation", QStringLiteral("..."),
                               QStringLiteral("choose the root of the backup tree (for this run)"), page);
    auto* clear = FieldButton("clearBackupLocation", QStringLiteral("\u2715"),
                              QStringLiteral("keep backups beside the files"), page);
    layout->addWidget(FieldGroup(QStringLiteral("Backup Location (root of the backup tree)"), m_backLoc,
                                 {change, clear}, page));
    m_backExt = Field("xoBackExt", true, page);
    auto* changeExt = FieldButton("ChangeExt", QStringLiteral("..."),
                                  QStringLiteral("change the backup extension"), page);
    layout->addWidget(FieldGroup(QStringLiteral("Backup Extension"), m_backExt, {changeExt}, page));
    layout->addStretch(1);

    connect(change, &QToolButton::clicked, this, [this] { changeBackupLocationClick(); });
    connect(clear, &QToolButton::clicked, this, [this] { clearBackupLocationClick(); });
    connect(changeExt, &QToolButton::clicked, this, [this] { ChangeExtClick(); });
    return page;
}

QWidget* TXOptions::BuildInterfacePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Interface"));
    auto* layout = new QVBoxLayout(page);
    // Shows folder and program name as one text; the two are separate options, and ShowViewer
    // joins them.
    m_viewer = Field("xoViewer", true, page);
    auto* getFile = FieldButton("xoGetFile", QStringLiteral("..."),
                                QStringLiteral("choose the program that shows a file"), page);
    layout->addWidget(FieldGroup(QStringLiteral("Default File Viewer"), m_viewer, {getFile}, page));
    auto* group = new QGroupBox(QStringLiteral("Interface Options"), page);
    auto* grid = new QGridLayout(group);
    QList<QCheckBox*> checks;
    for (const TCheckBinding& binding : CheckBindings()) {
        if (binding.page == TOptionsPage::Interface)
            checks.append(MakeCheck(binding, group));
    }
    AddInColumns(grid, checks);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(getFile, &QToolButton::clicked, this, [this] { xoGetFileClick(); });
    return page;
}

QWidget* TXOptions::BuildLogPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Log"));
    auto* layout = new QVBoxLayout(page);
    // Collected first with the page as parent, then dealt out by position: the first box to the
    // page, the next two beside the file name, the rest to the group "Include to Log".
    QList<QCheckBox*> checks;
    for (const TCheckBinding& binding : CheckBindings()) {
        if (binding.page == TOptionsPage::Log)
            checks.append(MakeCheck(binding, page));
    }
    // This box stays outside m_logPanel, because it is what shows and hides that panel.
    layout->addWidget(checks.takeFirst()); // "Create Log"

    m_logPanel = new QWidget(page);
    m_logPanel->setObjectName(QStringLiteral("LogPanel"));
    QSizePolicy policy = m_logPanel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_logPanel->setSizePolicy(policy);
    auto* panel = new QVBoxLayout(m_logPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    // Editable, so the text can be anything when OK is pressed; with "Create Log" checked,
    // NormaliseLogFileName then makes a full path of it.
    m_logFileName = Field("xoLogFileName", false, m_logPanel);
    auto* browse = FieldButton("SpeedButton1", QStringLiteral("..."), QStringLiteral("choose the log file"),
                               m_logPanel);
    auto* fileRow = new QHBoxLayout;
    auto* fileGroup = FieldGroup(QStringLiteral("Log File"), m_logFileName, {browse}, m_logPanel);
    fileRow->addWidget(fileGroup, 1);
    auto* writing = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) { // "Append to Log", "Edit After Operation"
        QCheckBox* check = checks.takeFirst();
        check->setParent(m_logPanel);
        writing->addWidget(check);
    }
    fileRow->addLayout(writing);
    panel->addLayout(fileRow);

    auto* include = new QGroupBox(QStringLiteral("Include to Log"), m_logPanel);
    auto* grid = new QGridLayout(include);
    for (QCheckBox* check : checks)
        check->setParent(include);
    AddInColumns(grid, checks);
    panel->addWidget(include);
    layout->addWidget(m_logPanel);
    layout->addStretch(1);
    connect(browse, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    return page;
}

} // namespace tess
