#include "ui/dialogs/MsgForm.h"

#include "system/MessageKinds.h"
#include "ui/dialogs/HelpOpener.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace tess {

namespace {

const QString kTitle = QStringLiteral("Tessarin-32");
const QString kTitleWithVersion = QStringLiteral("Tessarin-32 NT/98 2.2");

// Design measures of the client area and its panels.
constexpr int kClientWidth = 327;
constexpr int kClientHeight = 147;
constexpr int kImgPanelWidth = 91;
constexpr int kCommentPanelHeight = 53;
constexpr int kBtnPanelHeight = 33;
constexpr int kErrorPanelHeight = 17;
// The window widens in these steps until its texts fit, up to this width.
constexpr int kWidthStep = 40;
constexpr int kMaxClientWidth = 640;
// What reads as fitting: a message of a few lines, a comment of a paragraph.
constexpr int kFitMessageLines = 4;
constexpr int kFitCommentLines = 7;

struct ButtonKind {
    quint16 flag;
    const char* name;
    const char* caption;
    int result;
    QStyle::StandardPixmap glyph;
    bool isDefault;
    bool isCancel;
};

// The order in which the buttons are made: the first made stands rightmost.
const ButtonKind kButtonKinds[] = {
    {mbOK, "OK", "OK", mrOk, QStyle::SP_DialogOkButton, true, false},
    {mbYes, "Yes", "&Yes", mrYes, QStyle::SP_DialogYesButton, true, false},
    {mbNo, "No", "&No", mrNo, QStyle::SP_DialogNoButton, false, true},
    {mbCancel, "Cancel", "Cancel", mrCancel, QStyle::SP_DialogCancelButton, false, true},
    {mbAbort, "Abort", "Abort", mrAbort, QStyle::SP_DialogAbortButton, false, false},
    {mbRetry, "Retry", "&Retry", mrRetry, QStyle::SP_DialogRetryButton, false, false},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore, QStyle::SP_DialogIgnoreButton, false, false},
    {mbAll, "All", "&All", mrAll, QStyle::SP_DialogYesToAllButton, false, false},
    {mbHelp, "Help", "&Help", mrOk, QStyle::SP_DialogHelpButton, false, false},
};

// Memos show CR LF and lone CR as line breaks, not as two lines or a glyph.
QString DisplayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The lines a memo of this text width shows the text in, wrapped as the memo
// wraps it, and their height in pixels.
struct TextExtent {
    int lines = 0;
    int height = 0;
};

TextExtent MeasureText(const QString& text, const QFont& font, int width)
{
    TextExtent extent;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal height = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
            ++extent.lines;
        }
        layout.endLayout();
    }
    extent.height = qCeil(height);
    return extent;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    // Selectable and copyable with the mouse, but no caret: nothing here can be typed.
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    memo->setCursorWidth(0);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setTabChangesFocus(true);
    return memo;
}

QWidget* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QPointer<TMsgForm>& InstanceRef()
{
    static QPointer<TMsgForm> instance;
    return instance;
}

} // namespace

TMsgForm::TMsgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("MsgForm"));
    setWindowTitle(kTitle);

    m_imgPanel = MakePanel(this, "ImgPanel");
    m_image = new QLabel(m_imgPanel);
    m_image->setObjectName(QStringLiteral("TheImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setPixmap(QPixmap(QStringLiteral(":/tessarin/art/message.png")));

    m_msgPanel = MakePanel(this, "MsgPanel");
    m_msgText = MakeMemo(m_msgPanel, "MsgText");
    m_msgText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_commentPanel = MakePanel(this, "CommentPanel");
    m_commentText = MakeMemo(m_commentPanel, "CommentText");
    m_commentText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont small = m_commentText->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_commentText->setFont(small);
    QPalette commentPalette = m_commentText->palette();
    commentPalette.setColor(QPalette::Text, Qt::black);
    m_commentText->setPalette(commentPalette);

    m_btnPanel = MakePanel(this, "BtnPanel");

    m_errorPanel = new QLabel(this);
    m_errorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    m_errorPanel->setFrameShape(QFrame::Panel);
    m_errorPanel->setFrameShadow(QFrame::Sunken);
    m_errorPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorPanel->setText(kTitleWithVersion);

    m_commentHeight = kCommentPanelHeight;
    setFixedSize(kClientWidth, kClientHeight);
    LayOut();
    new TScreenGuard(this, TScreenGuard::Rule::KeepInside);
}

TMsgForm::~TMsgForm() = default;

TMsgForm* TMsgForm::Instance()
{
    QPointer<TMsgForm>& instance = InstanceRef();
    if (!instance)
        instance = new TMsgForm(MainWindow());
    return instance;
}

bool TMsgForm::IsShowing()
{
    const QPointer<TMsgForm>& instance = InstanceRef();
    return instance && instance->isVisible();
}

QString TMsgForm::CaptionForKind(quint8 kind, const QString& previous)
{
    switch (kind) {
    case mkWarning: return kTitle + QStringLiteral(": Warning!");
    case mkError: return kTitle + QStringLiteral(": Error!");
    case mkInformation: return kTitle + QStringLiteral(": Information.");
    case mkConfirmation: return kTitle + QStringLiteral(": Please confirm.");
    case mkPlain: return kTitle;
    default: return previous;
    }
}

int TMsgForm::ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                      const QString& status)
{
    Q_ASSERT_X(buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll | mbHelp),
               "TMsgForm::ShowMsg", "a dialog without buttons cannot be closed");

    if (isVisible()) {
        // Asked again while a question is open (a failure reported from
        // inside the first one): a second window answers this call, so that
        // the open question keeps its buttons.
        auto nested = std::make_unique<TMsgForm>(this);
        nested->setWindowTitle(windowTitle());
        return nested->ShowMsg(msg, comment, kind, buttons, status);
    }

    m_msgText->setPlainText(DisplayText(msg));
    m_errorPanel->setText(status.isEmpty() ? kTitleWithVersion : status);
    m_commentText->setPlainText(DisplayText(comment));
    setWindowTitle(CaptionForKind(kind, windowTitle()));
    BuildButtons(buttons);

    // Keep the window over the main window from now on (the instance may be
    // older than the main window).
    QWidget* main = MainWindow();
    if (main && main != this && parentWidget() != main && !main->isAncestorOf(this))
        setParent(main, windowFlags());
    PlaceForShowing();

    if (m_defaultButton)
        m_defaultButton->setFocus(Qt::OtherFocusReason);
    else
        m_msgText->setFocus(Qt::OtherFocusReason);

    return exec();
}

void TMsgForm::BuildButtons(quint16 buttons)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_defaultButton = nullptr;
    m_cancelButton = nullptr;

    int count = 0;
    for (const ButtonKind& kind : kButtonKinds) {
        if (buttons & kind.flag)
            ++count;
    }
    // More buttons than the design row holds: the window grows to the left so
    // that the leftmost button still starts inside it.
    const int needed = count * (kButtonWidth + kButtonGap) + kButtonGap;
    FitToText(qMax(kClientWidth, needed));

    const int panelWidth = m_btnPanel->width();
    const int top = (m_btnPanel->height() - kButtonHeight) / 2;
    int made = 0;
    for (const ButtonKind& kind : kButtonKinds) {
        if (!(buttons & kind.flag))
            continue;
        ++made;
        auto* button = new QPushButton(QString::fromLatin1(kind.caption), m_btnPanel);
        button->setObjectName(QLatin1String(kind.name));
        button->setIcon(style()->standardIcon(kind.glyph, nullptr, button));
        button->setGeometry(panelWidth - (kButtonWidth + kButtonGap) * made, top, kButtonWidth,
                            kButtonHeight);
        // Only the default button of the call may look like one; Enter on a
        // focused button is handled by keyPressEvent.
        button->setAutoDefault(false);
        const int result = kind.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // The first default and the first cancel button made answer Enter and Esc.
        if (kind.isDefault && !m_defaultButton) {
            m_defaultButton = button;
            button->setDefault(true);
        }
        if (kind.isCancel && !m_cancelButton)
            m_cancelButton = button;
        button->show();
        m_buttons.append(button);
    }
    // Tab follows the row from left to right.
    for (int i = m_buttons.size() - 1; i > 0; --i)
        setTabOrder(m_buttons[i], m_buttons[i - 1]);
}

void TMsgForm::FitToText(int minWidth)
{
    // The design size is the least; the window widens, then grows taller,
    // until the message and the comment show whole, but never beyond the
    // screen: past that the memos scroll.
    const QRect screen = ScreenArea(this);
    const int maxWidth = qMax(minWidth, qMin(kMaxClientWidth, screen.width() - 40));
    const int maxHeight = qMax(kClientHeight, screen.height() - 80);
    const QString msg = m_msgText->toPlainText();
    const QString comment = m_commentText->toPlainText();
    const int margins = 2 * qCeil(m_msgText->document()->documentMargin()) + 2;
    const int scrollBar = m_commentText->verticalScrollBar()->sizeHint().width();

    int width = minWidth;
    TextExtent msgExtent;
    TextExtent commentExtent;
    for (;;) {
        const int textWidth = width - kImgPanelWidth - margins;
        msgExtent = MeasureText(msg, m_msgText->font(), textWidth);
        commentExtent = MeasureText(comment, m_commentText->font(), textWidth - scrollBar);
        const bool fits = msgExtent.lines <= kFitMessageLines && commentExtent.lines <= kFitCommentLines;
        if (fits || width >= maxWidth)
            break;
        width = qMin(maxWidth, width + kWidthStep);
    }

    const int designUpper = kClientHeight - kBtnPanelHeight - kErrorPanelHeight;
    m_commentHeight = qMax(kCommentPanelHeight, commentExtent.height + margins);
    const int msgHeight = qMax(designUpper - kCommentPanelHeight, msgExtent.height + margins);
    int height = qMax(kClientHeight, msgHeight + m_commentHeight + kBtnPanelHeight + kErrorPanelHeight);
    if (height > maxHeight) {
        // Too tall for the screen: the comment gives up what is missing first.
        const int excess = height - maxHeight;
        m_commentHeight = qMax(kCommentPanelHeight, m_commentHeight - excess);
        height = maxHeight;
    }
    setFixedSize(width, height);
    LayOut();
}

void TMsgForm::LayOut()
{
    const int w = width();
    const int h = height();
    const int upper = h - kBtnPanelHeight - kErrorPanelHeight;
    // The message keeps at least a line's room above the comment.
    const int commentHeight = qBound(kCommentPanelHeight, m_commentHeight, qMax(kCommentPanelHeight, upper - 20));
    m_imgPanel->setGeometry(0, 0, kImgPanelWidth, upper);
    m_image->setGeometry(0, 0, kImgPanelWidth, upper);
    m_msgPanel->setGeometry(kImgPanelWidth, 0, w - kImgPanelWidth, upper - commentHeight);
    m_msgText->setGeometry(m_msgPanel->rect());
    m_commentPanel->setGeometry(kImgPanelWidth, upper - commentHeight, w - kImgPanelWidth, commentHeight);
    m_commentText->setGeometry(m_commentPanel->rect());
    m_btnPanel->setGeometry(0, upper, w, kBtnPanelHeight);
    m_errorPanel->setGeometry(0, h - kErrorPanelHeight, w, kErrorPanelHeight);
}

void TMsgForm::PlaceForShowing()
{
    // Before the first showing the frame's decorations are not known yet.
    const QSize frame = frameGeometry().size();
    QRect wanted(CentredPosition(frame), frame);
    if (KeepWindowsOnScreen())
        wanted = KeepInsideArea(wanted, ScreenArea(this));
    move(wanted.topLeft());
}

void TMsgForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // A focused button answers for itself, as buttons do; otherwise the
        // default button of the call, if it has one.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && m_buttons.contains(focused))
            focused->click();
        else if (m_defaultButton)
            m_defaultButton->click();
        return;
    }
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_F1:
        OpenHelpContents();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TMsgForm::reject()
{
    // Esc and a close request from the window manager answer with the cancel
    // button of the call; without one the question stays open.
    if (m_cancelButton)
        m_cancelButton->click();
}

TMsgForm* MsgForm()
{
    return TMsgForm::Instance();
}

int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
            const QString& status)
{
    return TMsgForm::Instance()->ShowMsg(msg, comment, kind, buttons, status);
}

bool IsShowing()
{
    return TMsgForm::IsShowing();
}

} // namespace tess
