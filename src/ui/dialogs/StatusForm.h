#pragma once

#include <QDialog>
#include <QPoint>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace tess {

class TTagTree;

// The working window: shown modally while files dropped on the tagged files
// tree are collected, with the latest status text and a Cancel button that
// stops the collectors. It closes itself once the tree is idle again. No
// caption bar; it can be dragged by any point of its client area.
class TStatusForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 381;
    static constexpr int kClientHeight = 56;
    static constexpr int kTimerInterval = 100; // ms
    static constexpr const char* kInitialText = "Tessarin-32 is working ...";

    // The tree must outlive the window.
    explicit TStatusForm(TTagTree& tree, QWidget* parent = nullptr);

    // Puts the text into the label; shown at the next paint.
    void SetWorkingText(const QString& text);
    QString WorkingText() const;

    // Esc presses Cancel: the collectors are asked to stop and the window
    // stays until the tree is idle.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void BitBtn1Click();
    void StatTimerTimer();

    TTagTree& m_tree;
    QFrame* m_bevel1{};
    QLabel* m_label1{};
    QPushButton* m_bitBtn1{};
    QTimer* m_statTimer{};
    // Where the client area was grabbed, while it is dragged by hand.
    QPoint m_grab;
    bool m_dragging{false};
};

} // namespace tess
