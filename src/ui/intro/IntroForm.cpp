/*
 * Puts the intro picture, a title, a close button, a check box and a short description into a
 * fixed-size window cut to the picture's outline. The constructor places the controls in order,
 * since the description's height depends on where the check box ended up, and then starts the
 * closing timer. Both ways of showing the window go through ShowCentred after setting whether it
 * may take the keyboard. The mask is put on at each show and taken off at each close.
 */
#include "ui/intro/IntroForm.h"

#include "log/Log.h"
#include "settings/Options.h"
#include "ui/dialogs/ClientAreaDrag.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/intro/AboutPage.h"
#include "ui/intro/IntroArt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace tess {

namespace {

// The text area inside the panel's frame.
constexpr int kTextLeft = 236;
// Comes to 520 - 236 - 6 = 278, which leaves the panel's frame free on the right.
constexpr int kTextWidth = kIntroWidth - kTextLeft - 6;

} // namespace

TTSIntroForm::TTSIntroForm(TOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_options(options)
{
    setObjectName(QStringLiteral("TSIntroForm"));
    setWindowTitle(VersionText());
    setFixedSize(kIntroWidth, kIntroHeight);
    setAttribute(Qt::WA_TranslucentBackground, false);

    auto* title = new QLabel(VersionText(), this);
    title->setObjectName(QStringLiteral("xLabel"));
    // 24 pixels where the title fits; smaller where the font at hand is wider.
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // When no size fits, the loop runs out with the font left at 14 pixels, and the title is cut
    // by its label.
    for (int pixels = 24; pixels >= 14; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(VersionText()) <= kTextWidth - 8)
            break;
    }
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(kTextLeft, 10, kTextWidth, 31);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, QColor(0x2c, 0x5a, 0xa0));
    title->setPalette(ink);

    auto* closeButton = new QPushButton(QStringLiteral("Close!"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setFlat(true);
    closeButton->adjustSize();
    closeButton->setGeometry(kTextLeft + 8, 50, std::max(closeButton->width(), 64), 27);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_check = new QCheckBox(QStringLiteral("show this window at startup"), this);
    m_check->setObjectName(QStringLiteral("shCheckBox"));
    // Beside the button when it fits there, else on the panel's last line.
    m_check->adjustSize();
    // The text area ends at 514. With a button 64 wide, right() is 307 and the box may start at
    // 319, so it fits beside the button up to a width of 195.
    const int besideButton = closeButton->geometry().right() + 12;
    if (besideButton + m_check->width() <= kTextLeft + kTextWidth)
        m_check->move(kTextLeft + kTextWidth - m_check->width(), 53);
    else {
        m_check->move(kTextLeft + (kTextWidth - m_check->width()) / 2, kIntroHeight - 16 - m_check->height() - 6);
        closeButton->move(kTextLeft + (kTextWidth - closeButton->width()) / 2, closeButton->y());
    }
    m_check->setChecked(true);
    // Bound to clicked, not toggled: setChecked, here and in ShowCentred, does not emit clicked,
    // so only the user's own action writes the option.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) { m_options.showIntro = checked; });

    auto* about = new QLabel(AboutText(), this);
    about->setObjectName(QStringLiteral("xVersion"));
    about->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    about->setWordWrap(true);
    // Down to the check box when it took the last line.
    const int aboutTop = 86;
    // A box 20 high on the last line sits at 225 - 16 - 20 - 6 = 183, so the description ends at
    // 179. Beside the button the box is at 53, above aboutTop, and the text may run down to 209.
    const int aboutBottom = m_check->y() > aboutTop ? m_check->y() - 4 : kIntroHeight - 16;
    about->setGeometry(kTextLeft, aboutTop, kTextWidth, aboutBottom - aboutTop);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(5000);
    connect(m_closeTimer, &QTimer::timeout, this, [this] {
        m_closeTimer->stop();
        if (isVisible())
            this->close();
    });
    // The time counts from construction, not from the first show, so a window shown later has only
    // the remainder left.
    m_closeTimer->start();

    // Whatever `shift out` says, the intro stays on the screen.
    new TScreenGuard(this, TScreenGuard::Rule::KeepInside, [] { return true; });
    new TClientAreaDrag(this);
}

void TTSIntroForm::ShowCentred()
{
    // The option is read again because it may have changed since the window was last shown.
    // Placing comes before show() so that the window does not appear elsewhere and jump.
    m_check->setChecked(m_options.showIntro);
    const QRect area = ScreenArea(this);
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void TTSIntroForm::ShowAtStart()
{
    // The keyboard stays with the main window, where the user starts typing.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    ShowCentred();
}

void TTSIntroForm::ShowFromMenu()
{
    // Stopped before showing, or a timeout still pending from construction would close the window
    // under the user. The attribute is reset because an earlier ShowAtStart leaves it set.
    m_closeTimer->stop();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    ShowCentred();
    activateWindow();
}

void TTSIntroForm::ApplyOutline()
{
    setMask(IntroRegion(width()));
}

void TTSIntroForm::showEvent(QShowEvent* event)
{
    // Needed on each show, since closeEvent removes the mask.
    ApplyOutline();
    QWidget::showEvent(event);
    update();
}

void TTSIntroForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A hidden window needs no mask yet; showEvent computes it from the width of that time.
    if (isVisible())
        ApplyOutline();
}

void TTSIntroForm::closeEvent(QCloseEvent* event)
{
    clearMask();
    QWidget::closeEvent(event);
}

void TTSIntroForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTSIntroForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintIntro(painter, width());
}

} // namespace tess
