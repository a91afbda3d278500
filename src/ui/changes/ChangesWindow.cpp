/*
 * Shows one file's kept changes as a list and, for the selected row, the text before and after it.
 * ShowRecord takes the record, LoadTexts makes both sides of the file, and each selection leads to
 * Render, which has a Printer write the two stretches into the read-only view. When both sides are
 * known a change stands among numbered lines; otherwise its own bytes stand alone. Next and
 * Previous move through the rows and, at either end, emit SteppedOut if there is a neighbour that
 * way.
 */
#include "ui/changes/ChangesWindow.h"

#include "engine/TextLines.h"
#include "system/FileNames.h"
#include "ui/changes/ChangeSides.h"
#include "ui/dialogs/HelpOpener.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tess {

namespace {

constexpr int kContextLines = 2;
// The help page's topic on this window.
constexpr int kChangesHelpContext = 20;
// A longer line is shown around the change only.
constexpr qsizetype kLongLine = 400;
constexpr qsizetype kAroundChange = 160;

QString Shown(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// A short one-line view of bytes, for the list.
QString Snippet(const QByteArray& bytes)
{
    // The limit is in bytes and applies before decoding. Line feeds and tabs become visible signs
    // and carriage returns go, so that an item stays on one row.
    QString text = Shown(bytes.left(60));
    text.replace(QLatin1Char('\n'), QChar(0x23CE)).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\t'),
                                                                                               QChar(0x2192));
    if (bytes.size() > 60)
        text += QChar(0x2026);
    return text.isEmpty() ? QStringLiteral("(nothing)") : text;
}

QTextCharFormat Background(const QColor& colour)
{
    QTextCharFormat format;
    format.setBackground(colour);
    return format;
}

// The formats of one side: the replaced stretch, and within it the bytes
// that differ from the other side.
struct SideLook {
    QString title;
    QTextCharFormat marked, strong;
};

// One side of a change: the stretch [start, end) of text, of which
// [strongStart, strongEnd) differs from the other side, with the lines
// around it, numbered from firstLine (the line of start).
struct SideSpan {
    // Held by reference: the bytes must outlive the span, which Render builds for a single call.
    const QByteArray& text;
    qsizetype start, end, strongStart, strongEnd;
    // Only Lines reads this; for Bytes alone Render passes 0.
    qsizetype line;
};

class Printer {
public:
    explicit Printer(QTextEdit& view) : m_cursor(view.document())
    {
        m_gutter.setForeground(QColor(0x80, 0x80, 0x80));
        m_title.setFontWeight(QFont::Bold);
    }

    void Title(const QString& text)
    {
        m_cursor.insertText(text, m_title);
        // The break is in the plain format, and an empty title gives just this break, which Render
        // uses as a separator.
        m_cursor.insertText(QStringLiteral("\n"), m_plain);
    }

    // The bytes [from, to) of text, the marked and strong parts in their
    // formats; an empty stretch marks its place.
    void Bytes(const QByteArray& text, qsizetype from, qsizetype to, const SideSpan& span, const SideLook& look)
    {
        // Clips each piece to [from, to), so Lines can pass the same span for every line. With a
        // span of 10 to 30 and a line of 20 to 40, the span's colours cover 20 to 30 and the rest
        // is plain.
        auto piece = [&](qsizetype a, qsizetype b, const QTextCharFormat& format) {
            a = qMax(a, from);
            b = qMin(b, to);
            if (a < b)
                m_cursor.insertText(Shown(QByteArrayView(text).sliced(a, b - a)), format);
        };
        piece(from, span.start, m_plain);
        piece(span.start, span.strongStart, look.marked);
        // Bytes taken out with nothing put in their place: a caret there.
        if (span.strongStart == span.strongEnd && span.strongStart >= from && span.strongStart <= to)
            m_cursor.insertText(QStringLiteral("\u2038"), look.strong);
        piece(span.strongStart, span.strongEnd, look.strong);
        piece(span.strongEnd, span.end, look.marked);
        piece(span.end, to, m_plain);
    }

    // The lines around the span, each after its number.
    void Lines(const SideSpan& span, const SideLook& look)
    {
        const QByteArray& text = span.text;
        const qsizetype first = LineStart(text, span.start);
        const qsizetype from = LinesBack(text, first, kContextLines);
        // The end is exclusive, so a change that ends with a line feed does not count the
        // following line as its own.
        const qsizetype last = span.end > span.start ? span.end - 1 : span.start;
        // The offset is held inside the text: an insertion point at the end of 100 bytes looks at
        // byte 99, and an empty text at 0.
        const qsizetype to = LinesForward(text, LineEnd(text, qMin(last, qMax<qsizetype>(text.size() - 1, 0))),
                                          kContextLines);
        qsizetype line = span.line - CountLineFeeds(text, from, first);
        const int width = int(QString::number(span.line + CountLineFeeds(text, first, to) + 1).size());
        // The second condition gives an empty text one pass, so it still gets a numbered line; the
        // break below ends that pass.
        for (qsizetype at = from; at < to || (at == from && from == to); ++line) {
            qsizetype end = LineEnd(text, at);
            const qsizetype next = end;
            // The line's own ending is not printed, as each row gets a plain one; next keeps the
            // place after it.
            while (end > at && (text[end - 1] == '\n' || text[end - 1] == '\r'))
                --end;
            m_cursor.insertText(QStringLiteral("%1  ").arg(line, width), m_gutter);
            qsizetype shownFrom = at;
            qsizetype shownTo = end;
            if (end - at > kLongLine) {
                // Around the part of the change on this line.
                const qsizetype centreFrom = qBound(at, span.start, end);
                // Both ends are clamped to this line. A change at 500 to 510 in a line of 1000
                // bytes shows 340 to 670. A long context line above the change shows its last 160
                // bytes, one below it its first 160.
                const qsizetype centreTo = qBound(at, span.end, end);
                shownFrom = qMax(at, centreFrom - kAroundChange);
                shownTo = qMin(end, qMax(centreTo, shownFrom) + kAroundChange);
            }
            if (shownFrom > at)
                m_cursor.insertText(QStringLiteral("\u2026"), m_gutter);
            Bytes(text, shownFrom, shownTo, span, look);
            if (shownTo < end)
                m_cursor.insertText(QStringLiteral("\u2026"), m_gutter);
            m_cursor.insertText(QStringLiteral("\n"), m_plain);
            if (next == at)
                break;
            at = next;
        }
    }

private:
    QTextCursor m_cursor;
    QTextCharFormat m_plain, m_gutter, m_title;
};

} // namespace

TChangesWindow::TChangesWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ChangesWindow"));
    resize(820, 520);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("ChangesInfo"));
    m_info->setWordWrap(true);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ChangesList"));
    m_list->setUniformItemSizes(true);
    m_view = new QTextEdit(this);
    m_view->setObjectName(QStringLiteral("ChangesView"));
    m_view->setReadOnly(true);
    // Each line of the file stays on one row, next to its number.
    m_view->setLineWrapMode(QTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_view);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({220, 600});

    m_previous = new QPushButton(QStringLiteral("&Previous"), this);
    m_previous->setObjectName(QStringLiteral("ChangesPrevious"));
    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setObjectName(QStringLiteral("ChangesNext"));
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("ChangesPosition"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("ChangesHelp"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpContext(kChangesHelpContext); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelpContext(kChangesHelpContext); });
    connect(m_previous, &QPushButton::clicked, this, &TChangesWindow::Previous);
    connect(m_next, &QPushButton::clicked, this, &TChangesWindow::Next);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // As in a search: F3 and Shift+F3.
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, &TChangesWindow::Next);
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this, &TChangesWindow::Previous);
    // Serves rows the user picks; while ShowRecord fills the list this signal is blocked.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { Render(row); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addWidget(m_position);
    buttons->addStretch(1);
    buttons->addWidget(help);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
}

void TChangesWindow::ShowRecord(std::shared_ptr<const TFileChangeRecord> record, bool atLast)
{
    m_record = std::move(record);
    setWindowTitle(QStringLiteral("Changes in %1 - Tessarin-32").arg(ShownFileName(QFileInfo(m_record->path).fileName())));
    LoadTexts();
    // Clearing and filling the list would otherwise change the current row and render against a
    // half-filled list. The block lasts through Select, which renders by itself.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (const TShownChange& c : m_record->changes)
        m_list->addItem(QStringLiteral("%1: %2 \u2192 %3").arg(c.oldLine).arg(Snippet(c.removed), Snippet(c.inserted)));
    const int count = int(m_record->changes.size());
    // With five changes, atLast selects row 4. Without any, -1 still makes Render empty the view
    // and update the buttons.
    Select(count == 0 ? -1 : atLast ? count - 1 : 0);
}

void TChangesWindow::LoadTexts()
{
    TChangeSides sides = ReadChangeSides(*m_record);
    m_before = std::move(sides.before);
    m_after = std::move(sides.after);
    m_inContext = sides.known;
    // The run's own count, not the number of rows: the store may have kept fewer changes.
    const qint64 count = m_record->replaced;
    QString text = ShownFileName(m_record->path) + QLatin1Char('\n')
                   + (m_record->written ? QStringLiteral("%1 replacement(s) written by Go.")
                                        : QStringLiteral("%1 replacement(s) found by Preview, not written."))
                         .arg(count);
    if (!sides.note.isEmpty())
        text += QLatin1Char('\n') + sides.note;
    m_info->setText(text);
}

int TChangesWindow::Current() const
{
    return m_list->currentRow();
}

void TChangesWindow::Select(int index)
{
    m_list->setCurrentRow(index);
    // The signal from setCurrentRow may be blocked, or absent when the row stays the same, so
    // rendering is asked for here too. A second rendering does no harm, as Render starts by
    // clearing the view.
    Render(index);
}

void TChangesWindow::Next()
{
    // In an empty list the current row is -1 and the count 0, so the step goes straight to the
    // neighbouring file.
    if (Current() + 1 < m_list->count())
        Select(Current() + 1);
    else if (HasNeighbour(1))
        Q_EMIT SteppedOut(1);
}

void TChangesWindow::Previous()
{
    if (Current() > 0)
        Select(Current() - 1);
    else if (HasNeighbour(-1))
        Q_EMIT SteppedOut(-1);
}

void TChangesWindow::Render(int index)
{
    m_view->clear();
    const int count = m_list->count();
    // The same conditions as in Previous and Next, which test them again because the shortcuts do
    // not go through the buttons.
    m_previous->setEnabled(index > 0 || HasNeighbour(-1));
    m_next->setEnabled((index >= 0 && index + 1 < count) || HasNeighbour(1));
    m_position->setText(index < 0 ? QStringLiteral("no change kept") : QStringLiteral("%1 of %2").arg(index + 1).arg(count));
    // Checked only now, so that a file with no kept changes still gets its buttons and position
    // text updated.
    if (!m_record || index < 0 || index >= qsizetype(m_record->changes.size()))
        return;
    const TShownChange& c = m_record->changes[size_t(index)];
    // The bytes both sides share at the edges are marked lighter.
    qsizetype head = 0;
    while (head < c.removed.size() && head < c.inserted.size() && c.removed[head] == c.inserted[head])
        ++head;
    // Limited to what the head left over, so the two never overlap. For "aa" replaced by "aaa" the
    // head is 2 and the tail 0: nothing is strong before, and the third "a" is strong after.
    qsizetype tail = 0;
    while (tail < c.removed.size() - head && tail < c.inserted.size() - head
           && c.removed[c.removed.size() - 1 - tail] == c.inserted[c.inserted.size() - 1 - tail])
        ++tail;
    const SideLook before{QStringLiteral("Before, line %1").arg(c.oldLine), Background(QColor(0xff, 0xe0, 0xe0)),
                          Background(QColor(0xff, 0xa8, 0xa8))};
    const SideLook after{QStringLiteral("After, line %1").arg(c.newLine), Background(QColor(0xe0, 0xf5, 0xe0)),
                         Background(QColor(0x9c, 0xe6, 0x9c))};
    Printer printer(*m_view);
    if (m_inContext) {
        printer.Title(before.title);
        // Head and tail become offsets in the whole text: a change at 100 to 106 with head 4 and
        // tail 1 is strong from 104 to 105.
        printer.Lines({m_before, c.oldStart, c.oldEnd, c.oldStart + head, c.oldEnd - tail, c.oldLine}, before);
        printer.Title(QString());
        printer.Title(after.title);
        printer.Lines({m_after, c.newStart, c.newEnd, c.newStart + head, c.newEnd - tail, c.newLine}, after);
    } else {
        printer.Title(before.title);
        // Here the offsets count from the start of the change's own bytes, and the span covers
        // them all, so no plain text appears.
        printer.Bytes(c.removed, 0, c.removed.size(), {c.removed, 0, c.removed.size(), head, c.removed.size() - tail, 0},
                      before);
        // Bytes writes no line break at its end, unlike Lines, so one empty title ends the row and
        // the second leaves the blank one.
        printer.Title(QString());
        printer.Title(QString());
        printer.Title(after.title);
        printer.Bytes(c.inserted, 0, c.inserted.size(),
                      {c.inserted, 0, c.inserted.size(), head, c.inserted.size() - tail, 0}, after);
    }
    // The insertions push the view's own cursor along with them; this brings it and the scroll
    // position back to the top.
    m_view->moveCursor(QTextCursor::Start);
}

} // namespace tess
