#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAction;
class QMenu;

namespace tess {

class TWorkspace;
struct TCellProps;
struct TPaneParts;

// The options of the replacements: the single-row toggles (include source,
// case sensitive, whole words, prompt, disabled) on their buttons and menu
// items, "assume regexp" on its button and item, and the states of the row
// menus and buttons, which follow the grid's current row.
class TRowOptionCommands : public QObject {
    Q_OBJECT

public:
    // controls: where the row buttons and menu items are found by name;
    // rowOptionsMenu: the sub-menu of the row toggles.
    TRowOptionCommands(TWorkspace& work, const TPaneParts& panes, QObject& controls, QMenu* rowOptionsMenu,
                       QObject* parent);

    // The toggle's new state becomes `assume regexp`.
    void RegExpToggleClick(bool on);
    // Bound on the current row, when it is split; its editor closes first,
    // as the target cell splits or joins under it.
    void ToggleBound();
    // The single-row toggles flip one flag of the current row.
    void ToggleRowFlag(bool TCellProps::*flag);

    void UpdateRowMenus();
    void UpdateJoinSplitCaption();
    void UpdateRowButtons();

private:
    int CurrentRow() const;

    struct RowOption {
        QPointer<QAction> item;
        QPointer<QAbstractButton> button;
        bool TCellProps::*flag;
    };

    TWorkspace& m_work;
    const TPaneParts& m_panes;
    QPointer<QMenu> m_rowOptionsMenu;
    // In the order of the "row options" menu.
    static constexpr size_t kRowOptions = 5;
    RowOption m_options[kRowOptions];
    QPointer<QAction> m_statisticsItems[2];
    QPointer<QAction> m_joinSplitItem;
    QPointer<QAbstractButton> m_splitButton;
    QPointer<QAbstractButton> m_regExpButton;
    QPointer<QAction> m_regExpItem;
    QPointer<QAbstractButton> m_boundButton;
    QPointer<QAction> m_boundItem;
};

} // namespace tess
