/*
 * Shows the name, times, icon and total size of a folder in a modeless window, with the size
 * counted by a separate thread. ShowProperties fills in what is known at once and starts a
 * TSizeThread, whose callback updates the size labels as totals come in. m_generation is raised
 * whenever a count is stopped, which makes callbacks of an older count recognisable. The labels
 * are found by object name, so the names given in the constructor must match those used later.
 */
#include "ui/browse/FFProp.h"

#include "settings/Options.h"
#include "system/FileNames.h"
#include "ui/browse/PidlManager.h"
#include "ui/browse/PropertyTexts.h"
#include "ui/browse/SizeThread.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace tess {

namespace {

// The name serves as object name and as first text. A null label gives a row without a caption, as
// for the second line of the size.
QLabel* AddValue(QFormLayout* form, QWidget* parent, const char* label, const char* name)
{
    auto* value = new QLabel(QLatin1String(name), parent);
    value->setObjectName(QLatin1String(name));
    // A folder name that contains markup is shown as it is, not rendered.
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(label ? QString::fromLatin1(label) : QString(), value);
    return value;
}

} // namespace

TFFProp::TFFProp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FFProp"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto* column = new QVBoxLayout(this);
    auto* upper = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("FFIcon"));
    m_icon->setFixedSize(32, 32);
    upper->addWidget(m_icon, 0, Qt::AlignTop);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    QLabel* name = AddValue(form, this, "Name:", "FNName");
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    AddValue(form, this, "Size:", "FNSize")->setText(QStringLiteral("0 Mb (0 bytes)"));
    AddValue(form, this, nullptr, "FNSizeExt")->setText(QStringLiteral("in 0 files in 0 subdirectories"));
    AddValue(form, this, "Creation Date:", "FNCreated");
    AddValue(form, this, "Last Access:", "FNAccess");
    AddValue(form, this, "Last Write:", "FNWrite");
    AddValue(form, this, "Physical location:", "FNPhysical");
    upper->addLayout(form, 1);
    column->addLayout(upper, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 2, 0);
    bottom->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("FFPropClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &TFFProp::close);
    bottom->addWidget(close);
    column->addLayout(bottom);

    resize(qMax(300, sizeHint().width()), sizeHint().height());
    // The height that fits the initial texts becomes the minimum, next to a least width of 300.
    m_initialHeight = height();
    setMinimumSize(300, m_initialHeight);

    // Where it stood last time; centred along an axis never stored.
    const int left = ReadHiddenInt(QStringLiteral("FFProp.Left"));
    const int top = ReadHiddenInt(QStringLiteral("FFProp.Top"));
    const QRect area = ScreenArea(this);
    // A negative stored value counts as none. On an area 1920 wide starting at 0, a window 300
    // wide then goes to (1920 - 300) / 2 = 810.
    move(left >= 0 ? left : area.left() + (area.width() - width()) / 2,
         top >= 0 ? top : area.top() + (area.height() - height()) / 2);
    new TScreenGuard(this, TScreenGuard::Rule::MoveInsideClipSize, [] { return true; });
}

TFFProp::~TFFProp()
{
    // The callback of the counter uses this object, so the thread has to end first.
    StopCounting();
}

QString TFFProp::Value(const char* name) const
{
    const auto* label = findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

void TFFProp::StopCounting()
{
    // Raised even when no counter runs, so each ShowProperties gets a number of its own.
    ++m_generation; // an update on its way is not shown
    if (m_counter) {
        m_counter->Stop();
        // A thread object must not be deleted while its thread runs, hence Stop, wait, delete in
        // that order.
        m_counter->wait();
        delete m_counter;
        m_counter = nullptr;
    }
}

void TFFProp::ShowProperties(const QString& path)
{
    StopCounting();
    setWindowTitle(QStringLiteral("Folder Properties"));
    const QFileInfo info(path);
    QString name = info.fileName();
    // The root folder, or a path with a slash at its end, has no last part, so the whole path is
    // shown instead.
    if (name.isEmpty())
        name = path;
    findChild<QLabel*>(QStringLiteral("FNName"))->setText(ShownFileName(name));
    findChild<QLabel*>(QStringLiteral("FNSize"))->setText(QStringLiteral("Calculating ..."));
    findChild<QLabel*>(QStringLiteral("FNCreated"))->setText(FormatFolderTime(info.birthTime()));
    findChild<QLabel*>(QStringLiteral("FNAccess"))->setText(FormatFolderTime(info.lastRead()));
    findChild<QLabel*>(QStringLiteral("FNWrite"))->setText(FormatFolderTime(info.lastModified()));
    findChild<QLabel*>(QStringLiteral("FNPhysical"))->setText(ShownFileName(path));
    QIcon icon = QFileIconProvider().icon(info);
    if (icon.isNull())
        icon = TPidlManager::Instance().FolderIcon();
    m_icon->setPixmap(icon.pixmap(32, 32));

    if (!path.isEmpty()) {
        // Captured by value: if folder A was started at 5 and folder B at 6, a late update for A
        // still carries 5 and is dropped.
        const quint64 generation = m_generation;
        m_counter = new TSizeThread(this, path, [this, generation](TSizeThread::Totals totals, bool finished) {
            if (generation != m_generation)
                return;
            findChild<QLabel*>(QStringLiteral("FNSize"))->setText(FormatFolderSize(totals.bytes) + QLatin1Char(' '));
            findChild<QLabel*>(QStringLiteral("FNSizeExt"))->setText(FormatFolderCounts(totals.files, totals.folders));
            if (isVisible())
                FitWidth();
            if (finished && m_counter) {
                // The thread is waited for, and its object deleted later from the event loop, so
                // it outlives this callback. The null pointer keeps StopCounting from touching it
                // again.
                m_counter->wait();
                m_counter->deleteLater();
                m_counter = nullptr;
            }
        });
        m_counter->start();
    }
    FitWidth();
}

void TFFProp::FitWidth()
{
    const int wanted = qMax(300, sizeHint().width());
    // The window grows but does not shrink back: a hint of 420 widens it from 300 to 420, and a
    // later hint of 350 lowers just the minimum.
    setMinimumWidth(wanted);
    if (width() < wanted)
        resize(wanted, height());
}

void TFFProp::StorePosition()
{
    WriteHiddenInt(QStringLiteral("FFProp.Left"), x());
    WriteHiddenInt(QStringLiteral("FFProp.Top"), y());
}

void TFFProp::closeEvent(QCloseEvent* event)
{
    // Nobody sees the totals after closing, so the count ends here; the next ShowProperties starts
    // afresh.
    StopCounting();
    StorePosition();
    QDialog::closeEvent(event);
}

void TFFProp::hideEvent(QHideEvent* event)
{
    // Also stores the place when the window is hidden without being closed. The count is not
    // stopped here.
    StorePosition();
    QDialog::hideEvent(event);
}

} // namespace tess
