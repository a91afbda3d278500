#pragma once

#include <QStyledItemDelegate>

namespace tess {

// Draws an entry of the file list: the background (the selection colour
// when selected), the icon 2 pixels from the left scaled to the row height
// less 2 when glyphs are shown, and the name on one line, vertically
// centred, "&" drawn as it is.
class TFileListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TFileListDelegate(int itemHeight, QObject* parent = nullptr);

    void SetShowGlyphs(bool show) { m_showGlyphs = show; }
    bool ShowGlyphs() const { return m_showGlyphs; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_itemHeight;
    bool m_showGlyphs{true};
};

} // namespace tess
