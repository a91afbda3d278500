/*
 * Builds a small fixed-size dialog that stays up while a tree is busy and closes itself by
 * polling. Showing it starts a timer; the first tick that finds the tree's idle flag set ends the
 * dialog as accepted. The Cancel button and Esc merely call Kill on the tree, so a cancelled run
 * closes through the same tick as a finished one. The mouse handlers let the user drag the window.
 */
#include "ui/dialogs/StatusForm.h"

#include "selection/TagTree.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace tess {

TStatusForm::TStatusForm(TTagTree& tree, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_tree(tree)
{
    setObjectName(QStringLiteral("StatusForm"));
    setWindowTitle(QStringLiteral("Tessarin-32"));
    setFixedSize(kClientWidth, kClientHeight);
    setCursor(Qt::WaitCursor);

    // Without a caption bar the bevel is the window's only edge.
    m_bevel1 = new QFrame(this);
    m_bevel1->setObjectName(QStringLiteral("Bevel1"));
    m_bevel1->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    m_bevel1->setGeometry(rect());

    m_label1 = new QLabel(QString::fromLatin1(kInitialText), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(6, 6, kClientWidth - 12, 20);
    // Status text is shown literally, so angle brackets in it are not taken for markup.
    m_label1->setTextFormat(Qt::PlainText);

    m_bitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    m_bitBtn1->setGeometry(302, 28, 75, 25);
    m_bitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_bitBtn1->setCursor(Qt::ArrowCursor);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TStatusForm::BitBtn1Click);

    m_statTimer = new QTimer(this);
    m_statTimer->setObjectName(QStringLiteral("StatTimer"));
    m_statTimer->setInterval(kTimerInterval);
    connect(m_statTimer, &QTimer::timeout, this, &TStatusForm::StatTimerTimer);

    new TScreenGuard(this, TScreenGuard::Rule::KeepInside);
}

void TStatusForm::SetWorkingText(const QString& text)
{
    // Painted with the next paint: the event loop runs while a drop waits,
    // and collectors send a text per node, far more than a screen can show.
    m_label1->setText(text);
}

QString TStatusForm::WorkingText() const
{
    return m_label1->text();
}

// QDialog's own reject would hide the window at once, while the tree may still be busy.
void TStatusForm::reject()
{
    BitBtn1Click();
}

void TStatusForm::BitBtn1Click()
{
    m_tree.Kill();
}

void TStatusForm::StatTimerTimer()
{
    if (!m_tree.idle)
        return;
    // Stopped first, so that no further tick can call done again.
    m_statTimer->stop();
    done(QDialog::Accepted);
}

void TStatusForm::showEvent(QShowEvent* event)
{
    move(CentredPosition(frameGeometry().size()));
    // A tree that is already idle is noticed at the first tick, about 100 ms after showing.
    m_statTimer->start();
    QDialog::showEvent(event);
}

void TStatusForm::hideEvent(QHideEvent* event)
{
    m_statTimer->stop();
    QDialog::hideEvent(event);
}

void TStatusForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window system moves it where it can (and keeps it where it must).
    if (QWindow* window = windowHandle(); window && window->startSystemMove()) {
        event->accept();
        return;
    }
    // Reached only when no system move started; until the release, mouseMoveEvent then moves the
    // window itself.
    m_dragging = true;
    // With the cursor at (500, 300) and the frame at (400, 280) the grab is (100, 20); a cursor at
    // (510, 305) then puts the frame at (410, 285).
    m_grab = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void TStatusForm::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - m_grab);
    event->accept();
}

void TStatusForm::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace tess
