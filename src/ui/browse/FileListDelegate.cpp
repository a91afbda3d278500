/*
 * Measures and paints one row of the list without calling the base class, so every pixel of a row
 * comes from here. The model supplies the name and the icon by role. sizeHint and paint share the
 * same spacing, so a change to the offsets in one has to be made in the other.
 */
#include "ui/browse/FileListDelegate.h"

#include <QApplication>
#include <QPainter>

namespace tess {

TFileListDelegate::TFileListDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
{
}

QSize TFileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With a row height of 16 and a name 50 pixels wide this gives 50 + 19 + 4 = 73 with glyphs,
    // 54 without. A font taller than the item height raises the row, and the icon grows with it.
    const int text = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int height = qMax(m_itemHeight, option.fontMetrics.height());
    return {text + (m_showGlyphs ? height + 3 : 0) + 4, height};
}

void TFileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.brush(group, QPalette::Highlight)
                                            : option.palette.brush(group, QPalette::Base));
    const int height = option.rect.height();
    int textLeft = option.rect.left();
    if (m_showGlyphs) {
        // One pixel stays free above and below: a row of 16 gets an icon of 14.
        const int side = height - 2;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(option.rect.left() + 2, option.rect.top() + 1, side, side), Qt::AlignCenter,
                   selected ? QIcon::Selected : QIcon::Normal);
        textLeft += height + 3;
    } else {
        textLeft += 2;
    }
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect(textLeft, option.rect.top(), option.rect.right() - textLeft, height);
    // The name is shortened with an ellipsis to the width left beside the icon, so it never runs
    // past the row.
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // Drawn last, so that the background fill does not cover the frame.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.state = option.state;
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

} // namespace tess
