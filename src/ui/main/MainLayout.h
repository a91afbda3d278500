#pragma once

#include "ui/main/HostDisplays.h"

#include <QLabel>

class QFrame;
class QMainWindow;
class QProgressBar;
class QSplitter;
class QToolButton;
class QWidget;

namespace tess {

class TDropView;
class TFilterComboBox;
class TStatusPanels;

// The totals label under the grid: a double click clears the statistics.
class TTotalsLabel : public QLabel, public TTotalsDisplay {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void SetTotalsText(const QString& text, bool visible) override;

Q_SIGNALS:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The controls of the main window, as the layout builds them. Buttons are
// found by their names (QObject::findChild); the rest is kept here.
struct TMainControls {
    QWidget* MainPanel{};
    QWidget* CommandPanel{};
    QWidget* InterruptPanel{};
    QToolButton* AddCancel{};
    QToolButton* iNternet{};
    QToolButton* BBffDust{};

    QSplitter* VSplitter{};     // upper part above the lower pane
    QSplitter* UpperSplitter{}; // ShellSpace | DPanel | TreeView1; handles LSplit, RSplit
    QWidget* ShellSpace{};      // a place holder until the folder tree exists
    QWidget* DPanel{};
    QWidget* filterPanel{};
    TFilterComboBox* FilterComboBox1{};
    QWidget* FileListBox1{}; // a place holder until the file list exists
    TDropView* TreeView1{};

    QWidget* XPanel{};
    QWidget* StringGrid1{}; // a place holder until the grid is plugged in
    QWidget* VBPanel{};
    TTotalsLabel* StatusLabel{};
    QProgressBar* GlobalProgressBar{};
    QProgressBar* LocalProgressBar{};
    QToolButton* RegExpToggle{};
    TStatusPanels* StatusBar1{};
};

// The designed measures of the window and its panes.
struct TMainMeasures {
    static constexpr int kWidth = 629;
    static constexpr int kHeight = 422;
    static constexpr int kMainPanelHeight = 36;
    static constexpr int kCommandPanelWidth = 487;
    static constexpr int kShellSpaceWidth = 179;
    static constexpr int kDPanelWidth = 151;
    static constexpr int kFilterPanelHeight = 27;
    static constexpr int kXPanelHeight = 138;
    static constexpr int kVBPanelHeight = 30;
    static constexpr int kVSplitterMinimum = 100;
    static constexpr int kGaugeWidth = 90;
    static constexpr int kGaugeHeight = 14;
    static constexpr int kGridRowHeight = 16;
    static constexpr int kGridLineWidth = 1;
};

// Builds the panels, splitters, button bars, gauges and status bar into the
// window's central area. The tree and the combo box are made by the caller
// (they need the window's host and flags) and put in their places.
TMainControls BuildMainLayout(QMainWindow& window, TDropView* tree, TFilterComboBox* combo);

// The glyph of a button by its name, drawn for the program; null when there
// is none or it cannot be drawn here.
QIcon ButtonGlyph(const QString& name);

// Puts a control in the place of another (a place holder), which goes.
void ReplacePlaceHolder(QWidget* placeHolder, QWidget* control);

} // namespace tess
