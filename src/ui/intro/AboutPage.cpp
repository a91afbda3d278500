/*
 * Builds an options page from a picture and three text labels, placed by hand instead of by a Qt
 * layout. The constructor fills the labels and ends with LayoutAboutPage, which runs again on each
 * resize. sizeHint repeats its margins and gaps from the labels' size hints, so a change to the
 * placement usually belongs in both.
 */
#include "ui/intro/AboutPage.h"

#include "log/Log.h"
#include "ui/intro/SystemInfo.h"

#include <QIcon>
#include <QLabel>

#include <algorithm>

namespace tess {

namespace {

constexpr int kMargin = 5;
constexpr int kGap = 10;

QLabel* CentredLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString AboutText()
{
    return QStringLiteral(
        "Replaces strings in many text files at once.\n"
        "Fill the replacements table, tag the files, press Go.\n"
        "Preview counts without writing; backups keep the originals.");
}

TAboutPage::TAboutPage(QWidget* parent) : QWidget(parent)
{
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setPixmap(QIcon(QStringLiteral(":/tessarin/glyphs/Tessarin32.svg")).pixmap(37, 37));
    m_image->setFixedSize(37, 37);
    m_label1 = CentredLabel("Label1", BuildSystemInfo(), this);
    m_xLabel = CentredLabel("xLabel", VersionText(), this);
    // The font has to be set before LayoutAboutPage runs, because adjustSize measures the text in
    // the font of that moment.
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(16);
    title.setBold(true);
    m_xLabel->setFont(title);
    m_label2 = CentredLabel("Label2", AboutText(), this);
    LayoutAboutPage();
}

void TAboutPage::LayoutAboutPage()
{
    for (QLabel* label : {m_label1, m_xLabel, m_label2})
        label->adjustSize();
    const int w = width();
    m_image->move(kMargin, kMargin);
    // Beside the picture, centred in what is left of the width.
    m_label1->move(m_image->width() + (w - m_image->width() - m_label1->width()) / 2, m_image->y());
    // QRect::bottom() is the last row inside the rectangle, so the + 1 gives the first free one: a
    // label at y 5 and 30 high has bottom 34, and the title starts at 35 + 10 = 45.
    m_xLabel->move((w - m_xLabel->width()) / 2, m_label1->geometry().bottom() + 1 + kGap);
    m_label2->move((w - m_label2->width()) / 2, m_xLabel->geometry().bottom() + 1 + kGap);
}

QSize TAboutPage::sizeHint() const
{
    // With a description 200 wide the first term is 200 + 2 * (37 + 5) = 284. LayoutAboutPage then
    // puts that label at 37 + (284 - 37 - 200) / 2 = 60, clear of the picture, which ends at 42.
    const QSize info = m_label1->sizeHint();
    const QSize title = m_xLabel->sizeHint();
    const QSize about = m_label2->sizeHint();
    // Room for the description beside the picture on both sides, so that
    // centring never puts it under the picture.
    const int width = std::max({info.width() + 2 * (m_image->width() + kMargin), title.width() + 2 * kMargin,
                                about.width() + 2 * kMargin});
    const int height = kMargin + std::max(info.height(), m_image->height()) + kGap + title.height() + kGap
                       + about.height() + kMargin;
    return {width, height};
}

void TAboutPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutAboutPage();
}

} // namespace tess
