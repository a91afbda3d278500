#pragma once

#include <QMenu>
#include <QPointer>

#include <functional>

namespace tess {

class TGridRowCommands;

// Appends to the destination, for each item of the source in order, a new
// item with the same caption, enabled, checked and visible state, named
// "Merged" followed by the source item's name, whose click clicks the
// source item; sub-menus are copied the same way, recursively. A shortcut
// of the source shows beside the copy's caption but is not bound twice.
void CopyMenuItems(const QMenu* source, QMenu* destination);

// The grid's pop-up menu "RGridMenu", shown by the right mouse button on the
// grid and as the editor's context menu. It holds no items of its own: on
// every showing it is emptied, the row menus are brought up to date, and it
// is filled with copies of the "&Edit" and "&Replacements" menus.
class TGridMenu : public QMenu {
    Q_OBJECT

public:
    explicit TGridMenu(QWidget* parent = nullptr);

    // The menus copied on every showing; not owned. None given: the
    // window's menus named "Edit1" and "Replacements1".
    void SetSourceMenus(QMenu* editMenu, QMenu* replacementsMenu);
    // Runs before the copies are made: the window's update of the row
    // menus. None given: the "&Replacements" menu and its sub-menus signal
    // aboutToShow, which is where the window updates them.
    void SetUpdateHandler(std::function<void()> handler) { m_update = std::move(handler); }
    void SetCommands(TGridRowCommands* commands) { m_commands = commands; }

    // Empties the menu, updates the source menus and copies them again.
    void Rebuild();
    // Shows the menu at a screen position.
    void Popup(const QPoint& globalPos);

private:
    QPointer<QMenu> m_editMenu;
    QPointer<QMenu> m_replacementsMenu;
    std::function<void()> m_update;
    TGridRowCommands* m_commands = nullptr;
};

} // namespace tess
