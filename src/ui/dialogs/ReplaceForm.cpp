#include "ui/dialogs/ReplaceForm.h"

#include "settings/Options.h"
#include "system/MessageKinds.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextCursor>

namespace tess {

namespace {

const QString kHidden = QStringLiteral("hidden");

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setTabChangesFocus(true);
    // The selection marks the occurrence: keep it visible without the focus.
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    memo->setPalette(palette);
    return memo;
}

void ShowMemoText(QPlainTextEdit* memo, const TMemoText& content)
{
    memo->setPlainText(content.text);
    QTextCursor cursor(memo->document());
    // The cursor ends at the start of the selection, so that a long
    // occurrence is scrolled into view from its beginning.
    cursor.setPosition(content.selectionEnd);
    cursor.setPosition(content.selectionStart, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void ScrollSelectionIntoView(QPlainTextEdit* memo)
{
    const QTextCursor selection = memo->textCursor();
    QTextCursor end(selection);
    end.setPosition(selection.selectionEnd());
    // First the end, then the start: both are in view when the selection fits.
    memo->setTextCursor(end);
    memo->ensureCursorVisible();
    memo->setTextCursor(selection);
    memo->ensureCursorVisible();
}

// A geometry value: a missing or unreadable one counts as 0.
int ReadGeometryValue(const QString& name)
{
    const QVariant value = ReadOptionValue(kHidden, name);
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

QPointer<TReplaceForm>& InstanceRef()
{
    static QPointer<TReplaceForm> instance;
    return instance;
}

} // namespace

TMemoText ComposeMemoText(const QByteArray& before, const QByteArray& middle,
                          const QByteArray& after)
{
    // The selection is counted in decoded characters: decode the parts one
    // after the other with one decoder, so that a character whose bytes
    // straddle a boundary belongs to the part where it ends.
    QStringDecoder decoder(QStringDecoder::System);
    const qsizetype decodedBefore = QString(decoder.decode(before)).size();
    const qsizetype decodedMiddle = QString(decoder.decode(middle)).size();
    const QString raw = QString::fromLocal8Bit(before + middle + after);
    const qsizetype start = qMin(decodedBefore, raw.size());
    const qsizetype end = qMin(decodedBefore + decodedMiddle, raw.size());

    // CR LF and lone CR become one line break each; a position between CR
    // and LF falls on the break.
    TMemoText result;
    result.text.reserve(raw.size());
    result.selectionStart = -1;
    result.selectionEnd = -1;
    for (qsizetype i = 0; i <= raw.size(); ++i) {
        const bool insidePair = i > 0 && i < raw.size() && raw[i] == QLatin1Char('\n')
                                && raw[i - 1] == QLatin1Char('\r');
        const int here = int(result.text.size()) - (insidePair ? 1 : 0);
        if (i == start && result.selectionStart < 0)
            result.selectionStart = here;
        if (i == end && result.selectionEnd < 0)
            result.selectionEnd = here;
        if (i == raw.size())
            break;
        if (insidePair)
            continue;
        result.text.append(raw[i] == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : raw[i]);
    }
    // A selection of one half of a CR LF pair keeps the break selected.
    if (end > start && result.selectionEnd == result.selectionStart)
        result.selectionEnd = result.selectionStart + 1;
    Q_ASSERT(0 <= result.selectionStart && result.selectionStart <= result.selectionEnd
             && result.selectionEnd <= result.text.size());
    return result;
}

TReplaceForm::TReplaceForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("RForm"));
    setWindowTitle(QStringLiteral("Tessarin-32: Please confirm the replacement:"));
    setSizeGripEnabled(false);

    m_fromStrings = MakeMemo(this, "FromStrings");
    m_toStrings = MakeMemo(this, "ToStrings");

    m_groupBox1 = new QGroupBox(QStringLiteral(" this file: "), this);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    new QHBoxLayout(m_groupBox1);
    m_yes = AddButton(m_groupBox1, "Yes", QStringLiteral("&Yes"), crYes);
    m_no = AddButton(m_groupBox1, "No", QStringLiteral("&No"), crNo);
    AddButton(m_groupBox1, "YesAll", QStringLiteral("Y&es to all"), crYesToAllInFile);
    AddButton(m_groupBox1, "NoAll", QStringLiteral("N&o to all"), crNoToAllInFile);

    m_groupBox2 = new QGroupBox(QStringLiteral(" all files: "), this);
    m_groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    new QHBoxLayout(m_groupBox2);
    AddButton(m_groupBox2, "AllYesAll", QStringLiteral("Yes to &all"), crYesToAllFiles);
    AddButton(m_groupBox2, "AllNoAll", QStringLiteral("No to al&l"), crNoToAllFiles);

    m_yes->setDefault(true);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_statusText = new QLabel(m_status);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->addWidget(m_statusText, 1);

    // A busy cursor set by the running operation gives way to the arrow
    // wherever the mouse moves over this window.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The design size is the smallest; the screen is the largest.
    setMinimumSize(kDesignWidth, kDesignHeight);
    setMaximumSize(ScreenArea(this).size().expandedTo(minimumSize()));
    resize(kDesignWidth, kDesignHeight);
    ReadGeometry();
    new TScreenGuard(this, TScreenGuard::Rule::MoveInsideClipSize);
}

TReplaceForm::~TReplaceForm()
{
    WriteGeometry();
}

TReplaceForm* TReplaceForm::Instance()
{
    QPointer<TReplaceForm>& instance = InstanceRef();
    if (!instance) {
        instance = new TReplaceForm(MainWindow());
        // Without a main window to take it along, the instance goes when the
        // program quits, still in time to write its geometry.
        if (!instance->parentWidget() && qApp) {
            QPointer<TReplaceForm> created = instance;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance, [created] {
                if (created && !created->parentWidget())
                    delete created.data();
            });
        }
    }
    return instance;
}

QPushButton* TReplaceForm::AddButton(QGroupBox* group, const char* name, const QString& caption,
                                     int result)
{
    auto* button = new QPushButton(caption, group);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setMinimumWidth(40);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    group->layout()->addWidget(button);
    return button;
}

int TReplaceForm::ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                                   const QByteArray& fromAfter, const QByteArray& toBefore,
                                   const QByteArray& replacement, const QByteArray& toAfter)
{
    ShowMemoText(m_fromStrings, ComposeMemoText(fromBefore, occurrence, fromAfter));
    ShowMemoText(m_toStrings, ComposeMemoText(toBefore, replacement, toAfter));
    ScrollSelectionsIntoView();
    m_yes->setFocus(Qt::OtherFocusReason);
    return exec();
}

void TReplaceForm::SetStatusText(const QString& text)
{
    m_statusText->setText(text);
}

QString TReplaceForm::StatusText() const
{
    return m_statusText->text();
}

void TReplaceForm::LayOut()
{
    const int w = width();
    const int h = height();
    const int statusHeight = m_status->sizeHint().height();
    const int groupHeight = qMax(m_groupBox1->sizeHint().height(), m_groupBox2->sizeHint().height());
    const int group2Width = m_groupBox2->sizeHint().width();
    const int memoHeight = qMax(0, (h - groupHeight - statusHeight) / 2);

    m_fromStrings->setGeometry(0, 0, w, memoHeight);
    m_toStrings->setGeometry(0, memoHeight, w, memoHeight);
    m_groupBox1->setGeometry(0, 2 * memoHeight, qMax(0, w - group2Width), groupHeight);
    m_groupBox2->setGeometry(w - group2Width, 2 * memoHeight, group2Width, groupHeight);
    m_status->setGeometry(0, h - statusHeight, w, statusHeight);
}

void TReplaceForm::ScrollSelectionsIntoView()
{
    ScrollSelectionIntoView(m_fromStrings);
    ScrollSelectionIntoView(m_toStrings);
}

void TReplaceForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
    ScrollSelectionsIntoView();
}

void TReplaceForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    LayOut();
    ScrollSelectionsIntoView();
}

bool TReplaceForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
        if (const QCursor* cursor = QGuiApplication::overrideCursor();
            cursor && cursor->shape() != Qt::ArrowCursor)
            QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TReplaceForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused button answers for itself; otherwise Enter means Yes.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->window() == this)
            focused->click();
        else
            m_yes->click();
        return;
    }
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TReplaceForm::reject()
{
    // Esc and a close request answer No, the first cancel button.
    m_no->click();
}

void TReplaceForm::ReadGeometry()
{
    const int height = ReadGeometryValue(QStringLiteral("rform-height"));
    const int width = ReadGeometryValue(QStringLiteral("rform-width"));
    // Below the minimum or above the screen, resize() brings it back inside.
    resize(width > 0 ? width : this->width(), height > 0 ? height : this->height());

    // Without a remembered place the prompt opens centred.
    move(CentredPosition(frameGeometry().size()));
    const int top = ReadGeometryValue(QStringLiteral("rform-top"));
    const int left = ReadGeometryValue(QStringLiteral("rform-left"));
    move(left > 0 ? left : x(), top > 0 ? top : y());
}

void TReplaceForm::WriteGeometry()
{
    WriteOption(kHidden, QStringLiteral("rform-height"), height());
    WriteOption(kHidden, QStringLiteral("rform-width"), width());
    WriteOption(kHidden, QStringLiteral("rform-top"), y());
    WriteOption(kHidden, QStringLiteral("rform-left"), x());
}

} // namespace tess
