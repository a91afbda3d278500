#pragma once

// What the grid tests share: the grid in a window over a table as the main
// window holds them, the table as text, and the user's clicks and keys.

#include "engine/ReplTable.h"
#include "system/CurrentFiles.h"
#include "system/RunFlags.h"
#include "ui/grid/GridRowCommands.h"
#include "ui/grid/SpaceMemo.h"
#include "ui/grid/StringDropGrid.h"

#include "ScriptedHost.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace tess::test {

using Texts = QList<QPair<QByteArray, QByteArray>>;
using Part = TSpaceMemo::Part;

// The data rows, one a line: source [/ source end] | target [S when split, D when disabled].
inline QString Rows(const TReplTable& table)
{
    QStringList lines;
    for (int r = 1; r < table.RecordCount(); ++r) {
        const TCellProps& row = table.Row(r);
        QString line = QString::fromLatin1(row.Source.toPercentEncoding(" "));
        if (row.Split || !row.SourceEnd.isEmpty())
            line += QStringLiteral(" / ") + QString::fromLatin1(row.SourceEnd.toPercentEncoding(" "));
        line += QStringLiteral(" | ") + QString::fromLatin1(row.Target.toPercentEncoding(" "));
        if (row.Split)
            line += QStringLiteral(" [S]");
        if (row.Disabled)
            line += QStringLiteral(" [D]");
        lines.append(line.trimmed());
    }
    return lines.join(QLatin1Char('\n'));
}

// The grid in a shown window over a table of the given rows, tidied (so it
// ends with one empty row), the program started.
struct GridFixture {
    ScriptedHost host;
    RunFlags flags;
    TCurrentFiles files;
    TReplTable table;
    QWidget window;
    TStringDropGrid* grid = nullptr;
    TSpaceMemo* editor = nullptr;
    TGridRowCommands* commands = nullptr;

    explicit GridFixture(const Texts& rows = {}, QSize size = QSize(420, 190))
    {
        flags.started = true;
        table.ClearTable();
        for (int i = 0; i < rows.size(); ++i) {
            table.SetSource(i + 1, rows[i].first);
            table.SetTarget(i + 1, rows[i].second);
        }
        table.TidyTable();
        grid = new TStringDropGrid(table, host, flags, files, &window);
        grid->setGeometry(QRect(QPoint(0, 0), size));
        editor = grid->Editor();
        commands = grid->Commands();
        window.resize(size);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the grid's window did not show");
    }

    // A point inside a cell (or the half of a split cell) of a visible row.
    QPoint PointIn(int col, int row, Part part = Part::Whole) const
    {
        const QRect cell = grid->CellRect(col, row);
        Q_ASSERT(!cell.isEmpty());
        switch (part) {
        case Part::Left: return cell.topLeft() + QPoint(2, 5);
        case Part::Right: return QPoint(cell.right() - 2, cell.top() + 5);
        case Part::Whole: break;
        }
        return cell.topLeft() + QPoint(1, 1);
    }

    void Click(int col, int row, Part part = Part::Whole, Qt::MouseButton button = Qt::LeftButton)
    {
        grid->ScrollToRow(row);
        QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, PointIn(col, row, part));
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor, Qt::Key(key), modifiers);
    }

    void Type(const QString& text) { QTest::keyClicks(editor, text); }

    // Replaces the editor's whole text as a user would: select all, type.
    void Retype(const QString& text)
    {
        Key(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            Key(Qt::Key_Delete);
        else
            Type(text);
    }

    // Where the editor stands: column, row, part.
    QString At() const
    {
        const char* parts[] = {"whole", "left", "right"};
        return QStringLiteral("%1,%2,%3").arg(editor->Col()).arg(editor->Row()).arg(QLatin1String(parts[int(editor->EditedPart())]));
    }
};

} // namespace tess::test
