#include "ui/intro/IntroForm.h"

#include "log/Log.h"
#include "settings/Options.h"
#include "ui/dialogs/ClientAreaDrag.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/intro/AboutPage.h"
#include "ui/intro/IntroArt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace tess {

TTSIntroForm::TTSIntroForm(TOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_options(options)
{
    setObjectName(QStringLiteral("TSIntroForm"));
    setWindowTitle(VersionText());
    setFixedSize(kIntroWidth, kIntroHeight);
    setAttribute(Qt::WA_TranslucentBackground, false);

    auto* title = new QLabel(VersionText(), this);
    title->setObjectName(QStringLiteral("xLabel"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(236, 10, 280, 31);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, QColor(0x2c, 0x5a, 0xa0));
    title->setPalette(ink);

    auto* closeButton = new QPushButton(QStringLiteral("Close!"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setFlat(true);
    closeButton->setGeometry(244, 50, 72, 27);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_check = new QCheckBox(QStringLiteral("show this window at startup"), this);
    m_check->setObjectName(QStringLiteral("shCheckBox"));
    m_check->setGeometry(326, 54, 186, 21);
    m_check->setChecked(true);
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) { m_options.showIntro = checked; });

    auto* about = new QLabel(AboutText(), this);
    about->setObjectName(QStringLiteral("xVersion"));
    about->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    about->setWordWrap(true);
    about->setGeometry(238, 88, 276, 118);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("closeTimer"));
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(5000);
    connect(m_closeTimer, &QTimer::timeout, this, [this] {
        m_closeTimer->stop();
        if (isVisible())
            this->close();
    });
    m_closeTimer->start();

    // Whatever `shift out` says, the intro stays on the screen.
    new TScreenGuard(this, TScreenGuard::Rule::KeepInside, [] { return true; });
    new TClientAreaDrag(this);
}

void TTSIntroForm::ShowCentred()
{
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
    ApplyOutline();
    QWidget::showEvent(event);
    update();
}

void TTSIntroForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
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
