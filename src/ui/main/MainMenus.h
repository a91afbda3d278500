#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;

namespace tess {

// The main menu and the pop-up menus of the main window. Every item carries
// its name as objectName ("Go1", "dvEditFile"); a sub-menu's name is that of
// its QMenu. The items do nothing until the commands are wired to them.
struct TMainMenus {
    QMenu* Commands1{};      // "&Commands"
    QMenu* Fileselection1{}; // "File &Select"
    QMenu* FileFlags1{};     // "File &Flags"
    QMenu* Replacements1{};  // "&Replacements"
    QMenu* Grid1{};
    QMenu* Rows1{};
    QMenu* rowOptionsMenu{};
    QMenu* Clipboard1{};
    QMenu* Statistics1{};
    QMenu* Macros1{}; // "Schedule && &Macros"
    QMenu* Help1{};

    QMenu* DropViewPopup{}; // the tagged files tree's pop-up menu
    QMenu* EditMenu{};      // holds Edit1, the cell editor's "&Edit" menu
    QMenu* Edit1{};
    QMenu* FilesPopup{}; // the shell folder tree's pop-up menu
};

// Builds the menus into the window's menu bar and the pop-up menus as
// children of the window.
TMainMenus BuildMainMenus(QMainWindow& window);

// The item of a menu (at any depth) with this name, or none.
QAction* MenuItem(const QMenu* menu, const QString& name);

} // namespace tess
