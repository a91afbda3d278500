/*
 * Builds the widgets of the main window: a row of command buttons on top, and under it a vertical
 * splitter that holds three panes above the replacements grid with its button row and status bar.
 * BuildMainLayout goes from top to bottom, gives the widgets their object names and parents, and
 * gathers the pointers in a TMainControls. Table-driven buttons pass through AddButtons and
 * MakeButton, which asks ButtonGlyph for the picture. Panes whose control is made later start as
 * labels, and ReplacePlaceHolder swaps the control in. No signal is connected here.
 */
#include "ui/main/MainLayout.h"

#include "ui/browse/FilterComboBox.h"
#include "ui/main/StatusPanels.h"
#include "ui/tree/DropView.h"

#include <QBoxLayout>
#include <QFile>
#include <QHash>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>

namespace tess {

namespace {

// One row of a button table. The strings are read as Latin-1, so they must stay within that
// character set.
struct TButtonSpec {
    // Serves as the object name for findChild and as the file name of the glyph, so a rename here
    // touches both.
    const char* name;
    const char* hint;
    const char* fallback; // shown when the glyph cannot be drawn
    bool groupStart;      // a little room before the button
};

// Command buttons, left to right.
constexpr TButtonSpec kCommandButtons[] = {
    {"SBGo", "Launch the replacements operation!", "Go", false},
    {"SBPreview", "preview the replacements operation", "Pv", false},
    {"sbOptions", "Tessarin-32 options ...", "Op", true},
    {"SbFullSave", "save a full state container ...", "FS", false},
    {"SBQuit", "terminate Tessarin-32", "Q", false},
    {"SBDragDrop", "drag & drop the current directory structure", "DD", true},
    {"sbWildCardDrop", "wildcard drop directory structure ...", "WD", false},
    {"SBWildCard", "wildcard select files in current directory ...", "WS", false},
    {"SBRemoveAll", "remove all selected files", "RA", false},
    {"SBffClearAdd", "set a unique files flag ...", "F1", true},
    {"SBffRemove", "remove the current files flag", "F-", false},
    {"SBffAdd", "add a new files flag ...", "F+", false},
    {"SBTreeViewLoad", "load a tagged files tree ...", "TL", true},
    {"SBTreeViewSave", "save the tagged files tree ...", "TS", false},
    {"sbRedirect", "redirect file output to an another location", "Rd", true},
    {"MacroEditor", "macro editor ...", "M", true},
    {"SheduleMacros", "macros schedule ...", "Sc", false},
    {"ShedActivate", "activate RurodUZ schedule", "A", false},
};

// Grid buttons, left to right; RegExpToggle follows at the right end.
constexpr TButtonSpec kGridButtons[] = {
    {"SBrpRemove", "remove current row in the replacements grid", "-", false},
    {"sbRpInsertLine", "insert an empty line to the replacements grid", "+", false},
    {"SBrpLoad", "load a previously saved replacements grid ...", "L", true},
    {"SBrpSave", "save the current replacements grid ...", "S", false},
    {"SbRpClear", "clear the replacements grid", "C", false},
    {"SBRpSplitLeft", "split / join current cell for interline replacement", "|<", true},
    {"SBRpSplitRight", "split / join target cell for bound interline", ">|", false},
    {"sbRpReverse", "reverse the replacements table", "<>", false},
    {"sbRpInclude", "include source for interline single row toggle", "In", true},
    {"sbRpCaseSens", "case sensitive single row toggle", "Aa", false},
    {"sbRpWholeOnly", "whole words single row toggle", "W", false},
    {"sbRpPrompt", "prompt on replace row toggle", "?", false},
    {"TabPaste", "paste tab delimited text from clipboard", "TP", true},
    {"TabCopy", "copy grid as tab delimited text to clipboard", "TC", false},
    {"sbRpDisable", "enable/disable current row", "D", true},
};

// Width and height in pixels; with an icon of 16 this leaves four or five pixels on each side.
constexpr int kButtonSize = 25;
// Added before a group start, on top of the layout's own spacing.
constexpr int kGroupGap = 5;

// The parent owns the button. A button leaves here with either an icon or the fallback text, not
// both; a caller that wants both, as for AddCancel, sets the text afterwards.
QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& hint, const QString& fallback)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Icon buttons have no text for a screen reader, so the hint speaks for them, or the object
    // name when the hint is empty.
    button->setAccessibleName(hint.isEmpty() ? name : hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // speed buttons take no focus
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIconSize(QSize(16, 16));
    const QIcon glyph = ButtonGlyph(name);
    if (glyph.isNull())
        button->setText(fallback);
    else
        button->setIcon(glyph);
    return button;
}

// Makes the buttons in table order and appends them to the layout. The table arrives as a bare
// pointer, so count must match its length; the callers take it from std::size.
void AddButtons(QWidget* panel, QHBoxLayout* layout, const TButtonSpec* specs, int count)
{
    for (int i = 0; i < count; ++i) {
        // The index test keeps a row from opening with a gap, even if its first entry starts a
        // group. In the command row sbOptions, at index 2, is the first to get the extra 5 pixels.
        if (specs[i].groupStart && i > 0)
            layout->addSpacing(kGroupGap);
        layout->addWidget(MakeButton(panel, QString::fromLatin1(specs[i].name),
                                     QString::fromLatin1(specs[i].hint), QString::fromLatin1(specs[i].fallback)));
    }
}

// A pane whose control comes later: a short grey note in its place.
QWidget* MakePlaceHolder(const QString& name, const QString& note, QWidget* parent)
{
    auto* pane = new QLabel(note, parent);
    // The label carries the name of the pane it stands for. ReplacePlaceHolder does not hand that
    // name on, so the later control has to bring its own.
    pane->setObjectName(name);
    // A dynamic property that tells the label from a real control, readable with property() or
    // from a style sheet selector.
    pane->setProperty("placeHolder", true);
    pane->setAlignment(Qt::AlignCenter);
    pane->setWordWrap(true);
    pane->setMargin(8);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    // Takes the disabled text colour for all states, so the note looks grey although the label
    // stays enabled.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    pane->setPalette(palette);
    pane->setMinimumSize(40, 40);
    return pane;
}

// A progress bar that starts at zero and hidden. Its range of 0 to 100 means that callers set
// percentages, not raw counts.
QProgressBar* MakeGauge(const QString& name, QWidget* parent)
{
    auto* gauge = new QProgressBar(parent);
    gauge->setObjectName(name);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setTextVisible(false);
    gauge->setFixedSize(TMainMeasures::kGaugeWidth, TMainMeasures::kGaugeHeight);
    QPalette palette = gauge->palette();
    // Highlight is the colour of the filled part in styles that paint from the palette.
    palette.setColor(QPalette::Highlight, QColor(0x1f, 0x4f, 0xc8));
    gauge->setPalette(palette);
    gauge->hide();
    return gauge;
}

// Passing the panel to the constructor installs the layout on it, so this may run only once per
// panel. The margin applies to left and right; top and bottom get 0 so that the buttons fit into
// the low fixed-height bars.
QHBoxLayout* RowLayout(QWidget* panel, int margin)
{
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(1);
    return layout;
}

} // namespace

// The text and the visibility are independent: hiding the label still stores the new text, and an
// empty text does not hide it.
void TTotalsLabel::SetTotalsText(const QString& text, bool visible)
{
    QString shown = text;
    // Windows line ends become plain ones, so "a\r\nb" is shown as two lines without a stray
    // carriage return.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setText(shown);
    setVisible(visible);
}

// Only the left button raises the signal, but the base class gets the event for any button.
void TTotalsLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

// Maps a button name to a picture in the program's resources, SBGo for instance to
// :/tessarin/glyphs/SBGo.svg. The cache has no lock, and icons belong to the GUI thread, so call
// it from there only.
QIcon ButtonGlyph(const QString& name)
{
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.cend())
        return *found;
    const QString path = QStringLiteral(":/tessarin/glyphs/") + name + QStringLiteral(".svg");
    QIcon icon;
    if (QFile::exists(path)) {
        icon = QIcon(path);
        // Without the platform's SVG support the icon would stay blank.
        if (icon.pixmap(QSize(16, 16)).isNull())
            icon = QIcon();
    }
    // A null icon is stored too, so a name without a usable picture costs the file check just once
    // and then keeps giving the fallback text.
    cache.insert(name, icon);
    return icon;
}

// Handles two kinds of parent: ShellSpace sits directly in a splitter, while FileListBox1 and
// StringGrid1 sit in column layouts. The place holder is deleted, so pointers to it, such as those
// in TMainControls, must be set to the new control by the caller. Null arguments, or the same
// widget twice, change nothing.
void ReplacePlaceHolder(QWidget* placeHolder, QWidget* control)
{
    if (!placeHolder || !control || placeHolder == control)
        return;
    QWidget* parent = placeHolder->parentWidget();
    if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
        const int index = splitter->indexOf(placeHolder);
        // Read before the swap and set again after it, so the panes keep their widths whatever
        // size the new control asks for. The control must not be in this splitter already, since
        // replaceWidget then does nothing.
        const QList<int> sizes = splitter->sizes();
        splitter->replaceWidget(index, control);
        splitter->setSizes(sizes);
    } else if (parent && parent->layout()) {
        // The layout hands back the item that wrapped the old widget, and the caller has to delete
        // it. That frees only the wrapper; the widget itself goes below.
        delete parent->layout()->replaceWidget(placeHolder, control);
    }
    delete placeHolder;
    // A widget that gets a new parent is hidden by Qt, so it has to be shown explicitly when the
    // window is already open.
    control->show();
}

// Both the tree and the combo box must exist, as they are placed without a null check. They get
// new parents inside the window, which from then on deletes them with the rest.
TMainControls BuildMainLayout(QMainWindow& window, TDropView* tree, TFilterComboBox* combo)
{
    using M = TMainMeasures;
    TMainControls c;

    auto* central = new QWidget(&window);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top row: the command buttons, then cancel, web page and dustbin.
    auto* mainPanel = new QFrame(central);
    mainPanel->setObjectName(QStringLiteral("MainPanel"));
    mainPanel->setFrameShape(QFrame::StyledPanel);
    mainPanel->setFixedHeight(M::kMainPanelHeight);
    auto* top = RowLayout(mainPanel, 0);
    top->setSpacing(0);

    auto* commandPanel = new QWidget(mainPanel);
    commandPanel->setObjectName(QStringLiteral("CommandPanel"));
    commandPanel->setMinimumWidth(M::kCommandPanelWidth);
    auto* commands = RowLayout(commandPanel, 3);
    AddButtons(commandPanel, commands, kCommandButtons, int(std::size(kCommandButtons)));
    commands->addStretch(1);
    top->addWidget(commandPanel);

    auto* interruptPanel = new QWidget(mainPanel);
    interruptPanel->setObjectName(QStringLiteral("InterruptPanel"));
    auto* interrupts = RowLayout(interruptPanel, 3);
    c.AddCancel = MakeButton(interruptPanel, QStringLiteral("AddCancel"), QString(), QString());
    // Set after MakeButton, which was given no fallback, so that the word stands beside the glyph
    // if there is one.
    c.AddCancel->setText(QStringLiteral("Cancel"));
    c.AddCancel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    c.AddCancel->setAutoRaise(false);
    // Replaces the square width from MakeButton; the height of 25 stays.
    c.AddCancel->setFixedWidth(74);
    // Its room stays when it is hidden, so the buttons beside it never jump.
    QSizePolicy keep = c.AddCancel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    c.AddCancel->setSizePolicy(keep);
    c.AddCancel->hide();
    c.iNternet = MakeButton(interruptPanel, QStringLiteral("iNternet"), QString(), QStringLiteral("www"));
    c.BBffDust = MakeButton(interruptPanel, QStringLiteral("BBffDust"), QString(), QStringLiteral("Del"));
    // Without a hint MakeButton used the object name here, which says little when read aloud.
    c.BBffDust->setAccessibleName(QStringLiteral("dustbin"));
    // The panel takes the spare width of the top row, and this stretch pushes its buttons to the
    // right edge.
    interrupts->addStretch(1);
    interrupts->addWidget(c.AddCancel);
    interrupts->addSpacing(kGroupGap);
    interrupts->addWidget(c.iNternet);
    interrupts->addWidget(c.BBffDust);
    top->addWidget(interruptPanel, 1);
    column->addWidget(mainPanel);

    // The upper part: folder tree, file list pane, tagged files tree.
    c.VSplitter = new QSplitter(Qt::Vertical, central);
    c.VSplitter->setObjectName(QStringLiteral("VSplitter"));
    // Dragging the handle stops at a pane's minimum size instead of folding it away, which is what
    // gives the minimum height of the upper part its effect.
    c.VSplitter->setChildrenCollapsible(false);
    c.UpperSplitter = new QSplitter(Qt::Horizontal, c.VSplitter);
    c.UpperSplitter->setObjectName(QStringLiteral("UpperSplitter"));
    c.UpperSplitter->setChildrenCollapsible(false);
    c.UpperSplitter->setMinimumHeight(M::kVSplitterMinimum);

    c.ShellSpace = MakePlaceHolder(QStringLiteral("ShellSpace"),
                                   QStringLiteral("Folders\n\nDrag files and folders from your file manager "
                                                  "onto the tagged files list."),
                                   c.UpperSplitter);
    c.UpperSplitter->addWidget(c.ShellSpace);

    c.DPanel = new QWidget(c.UpperSplitter);
    c.DPanel->setObjectName(QStringLiteral("DPanel"));
    auto* dColumn = new QVBoxLayout(c.DPanel);
    dColumn->setContentsMargins(0, 0, 0, 0);
    dColumn->setSpacing(0);
    c.filterPanel = new QWidget(c.DPanel);
    c.filterPanel->setObjectName(QStringLiteral("filterPanel"));
    auto* filterRow = new QHBoxLayout(c.filterPanel);
    filterRow->setContentsMargins(0, 0, 0, 0);
    // The panel height set below follows the size hint of the combo box, but is at least 27 - 4 =
    // 23 pixels: a hint of 20 gives 23, one of 26 gives 26.
    c.FilterComboBox1 = combo;
    combo->setParent(c.filterPanel);
    filterRow->addWidget(combo);
    // The panel is as high as its combo box.
    c.filterPanel->setFixedHeight(qMax(combo->sizeHint().height(), M::kFilterPanelHeight - 4));
    dColumn->addWidget(c.filterPanel);
    c.FileListBox1 = MakePlaceHolder(QStringLiteral("FileListBox1"), QStringLiteral("Files"), c.DPanel);
    dColumn->addWidget(c.FileListBox1, 1);
    c.UpperSplitter->addWidget(c.DPanel);

    c.TreeView1 = tree;
    c.UpperSplitter->addWidget(tree);
    // Only the tree, at index 2, grows with the window; the folder and file panes keep their
    // widths.
    c.UpperSplitter->setStretchFactor(0, 0);
    c.UpperSplitter->setStretchFactor(1, 0);
    c.UpperSplitter->setStretchFactor(2, 1);
    // The tree gets what the other two leave of the designed width: 629 - 179 - 151 = 299.
    c.UpperSplitter->setSizes({M::kShellSpaceWidth, M::kDPanelWidth, M::kWidth - M::kShellSpaceWidth - M::kDPanelWidth});
    // Handle i lies to the left of pane i, and handle 0 is never shown, so the two visible ones
    // are 1 and 2. They exist only once the three panes are in the splitter.
    c.UpperSplitter->handle(1)->setObjectName(QStringLiteral("LSplit"));
    c.UpperSplitter->handle(2)->setObjectName(QStringLiteral("RSplit"));
    c.VSplitter->addWidget(c.UpperSplitter);

    // The lower pane: grid, grid buttons with gauges and totals, status bar.
    c.XPanel = new QWidget(c.VSplitter);
    c.XPanel->setObjectName(QStringLiteral("XPanel"));
    auto* xColumn = new QVBoxLayout(c.XPanel);
    xColumn->setContentsMargins(0, 0, 0, 0);
    xColumn->setSpacing(0);
    c.StringGrid1 = MakePlaceHolder(QStringLiteral("StringGrid1"), QStringLiteral("Replacements"), c.XPanel);
    xColumn->addWidget(c.StringGrid1, 1);

    c.VBPanel = new QFrame(c.XPanel);
    c.VBPanel->setObjectName(QStringLiteral("VBPanel"));
    c.VBPanel->setFixedHeight(M::kVBPanelHeight);
    auto* buttons = RowLayout(c.VBPanel, 3);
    AddButtons(c.VBPanel, buttons, kGridButtons, int(std::size(kGridButtons)));
    buttons->addSpacing(8);
    c.StatusLabel = new TTotalsLabel(c.VBPanel);
    c.StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // Keeps characters such as < in the totals from being taken for rich text.
    c.StatusLabel->setTextFormat(Qt::PlainText);
    c.StatusLabel->setToolTip(QStringLiteral("double click to clear the statistics of the replacements grid"));
    QFont small = c.StatusLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    c.StatusLabel->setFont(small);
    c.StatusLabel->setMinimumWidth(0);
    // The label ignores the width its text would like and lives on the room left over, so long
    // totals cannot widen the window.
    c.StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c.StatusLabel->hide();
    buttons->addWidget(c.StatusLabel, 1);
    // Made without a parent, because addLayout below hands it to the button row. Two gauges of 14
    // pixels and the spacing of 1 need 29 of the panel's 30.
    auto* gauges = new QVBoxLayout;
    gauges->setSpacing(1);
    gauges->setContentsMargins(0, 0, 0, 0);
    c.GlobalProgressBar = MakeGauge(QStringLiteral("GlobalProgressBar"), c.VBPanel);
    c.LocalProgressBar = MakeGauge(QStringLiteral("LocalProgressBar"), c.VBPanel);
    gauges->addWidget(c.GlobalProgressBar);
    gauges->addWidget(c.LocalProgressBar);
    buttons->addLayout(gauges);
    // While the totals label is hidden its stretch has no effect, and this spacer takes the free
    // room instead, so RegExpToggle stays at the right end.
    buttons->addStretch(0);
    buttons->addSpacing(4);
    c.RegExpToggle = MakeButton(c.VBPanel, QStringLiteral("RegExpToggle"),
                                QStringLiteral("assume replacements as regular expressions"), QStringLiteral(".*"));
    c.RegExpToggle->setCheckable(true);
    buttons->addWidget(c.RegExpToggle);
    xColumn->addWidget(c.VBPanel);

    c.StatusBar1 = new TStatusPanels(c.XPanel);
    xColumn->addWidget(c.StatusBar1);
    c.VSplitter->addWidget(c.XPanel);
    // Extra height goes to the upper part; the lower pane keeps its own.
    c.VSplitter->setStretchFactor(0, 1);
    c.VSplitter->setStretchFactor(1, 0);
    column->addWidget(c.VSplitter, 1);

    c.MainPanel = mainPanel;
    c.CommandPanel = commandPanel;
    c.InterruptPanel = interruptPanel;
    // The window takes ownership of the whole tree here, and would delete a central widget set
    // before.
    window.setCentralWidget(central);
    return c;
}

} // namespace tess
