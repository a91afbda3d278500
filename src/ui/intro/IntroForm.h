#pragma once

#include <QWidget>

class QCheckBox;
class QTimer;

namespace tess {

struct TOptions;

// The intro window: a borderless window in the outline of the program's
// picture, over the main window at start. It closes itself 5 seconds after
// it was made unless it was shown from the menu; Close and Esc close it.
// Its check box sets `show intro`. It is dragged by any point and always
// stays on the screen. Closing only hides it.
class TTSIntroForm : public QWidget {
    Q_OBJECT

public:
    explicit TTSIntroForm(TOptions& options, QWidget* parent = nullptr);

    // Shown at the start: it goes by itself.
    void ShowAtStart();
    // Shown on demand: it stays until the user closes it.
    void ShowFromMenu();

    QTimer* CloseTimer() const { return m_closeTimer; }
    QCheckBox* ShowCheckBox() const { return m_check; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyOutline();
    void ShowCentred();

    TOptions& m_options;
    QTimer* m_closeTimer{};
    QCheckBox* m_check{};
};

} // namespace tess
