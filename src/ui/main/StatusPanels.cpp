#include "ui/main/StatusPanels.h"

#include "system/FileNames.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tess {

namespace {

// The room for text in a panel of its fixed width, known before the panel
// is laid out.
int TextWidth(int panel, const QLabel* label)
{
    const QMargins margins = label->contentsMargins();
    return TStatusPanels::kPanelWidths[panel] - margins.left() - margins.right() - 2 * label->frameWidth() - 2;
}

} // namespace

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setFixedHeight(kHeight);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        // Fixed: a long path never widens its panel.
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panel->setTextFormat(Qt::PlainText);
        addWidget(panel);
        m_panels[i] = panel;
    }
    connect(this, &QStatusBar::messageChanged, this, &TStatusPanels::TakeMessage);
    m_show.setSingleShot(true);
    m_show.setInterval(0);
    connect(&m_show, &QTimer::timeout, this, &TStatusPanels::ShowTexts);
}

void TStatusPanels::SetStatusText(int panel, const QString& given)
{
    if (panel < 0 || panel > 2)
        return;
    m_texts[panel] = given;
    m_stale[panel] = true;
    if (!m_show.isActive())
        m_show.start();
}

void TStatusPanels::ShowTexts()
{
    m_show.stop();
    for (int panel = 0; panel < 3; ++panel) {
        if (!m_stale[panel])
            continue;
        m_stale[panel] = false;
        QLabel* label = m_panels[panel];
        // Paths in the panels show the bytes of a name that is not UTF-8 as \xHH.
        const QString text = ShownText(m_texts[panel]);
        // The whole text stays readable in the tooltip when the panel cuts it.
        const QString shown = label->fontMetrics().elidedText(text, panel == 0 ? Qt::ElideMiddle : Qt::ElideRight,
                                                              TextWidth(panel, label));
        label->setText(shown);
        label->setToolTip(shown == text ? QString() : text);
    }
}

QString TStatusPanels::StatusText(int panel) const
{
    if (panel < 0 || panel > 2)
        return {};
    return ShownText(m_texts[panel]);
}

QLabel* TStatusPanels::Panel(int panel) const
{
    return panel >= 0 && panel <= 2 ? m_panels[panel] : nullptr;
}

void TStatusPanels::RepaintStatus()
{
    ShowTexts();
    for (QLabel* panel : m_panels)
        panel->repaint();
}

void TStatusPanels::TakeMessage(const QString& message)
{
    // A message would hide the panels: it becomes the first panel's text.
    if (m_taking || message.isEmpty())
        return;
    m_taking = true;
    clearMessage();
    SetStatusText(0, message);
    m_taking = false;
}

} // namespace tess
