#pragma once

#include "ui/main/HostDisplays.h"

#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace tess {

// The main window's status bar with its three panels: status texts (350
// pixels), the container under the mouse or the editor's typing mode (145,
// centred) and an empty owner-drawn panel (50). A temporary message, as the
// tagged files tree shows its progress, lands in the first panel.
class TStatusPanels : public QStatusBar, public TStatusDisplay {
    Q_OBJECT

public:
    static constexpr int kPanelWidths[3] = {350, 145, 50};
    static constexpr int kHeight = 20;

    explicit TStatusPanels(QWidget* parent = nullptr);

    // The text is the panel's at once; the panel shows it when the event loop
    // next runs, so that work telling every file shows only what can be seen.
    void SetStatusText(int panel, const QString& text) override;
    QString StatusText(int panel) const;
    QLabel* Panel(int panel) const;
    // Paints the panels now, for callers that keep the event loop waiting.
    void RepaintStatus() override;

private:
    void TakeMessage(const QString& message);
    // Puts the latest texts into the panels.
    void ShowTexts();

    QLabel* m_panels[3] = {};
    QString m_texts[3];
    bool m_stale[3] = {};
    QTimer m_show;
    bool m_taking = false;
};

} // namespace tess
