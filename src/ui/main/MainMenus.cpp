/*
 * Builds the menu bar and the three pop-up menus of the main window and finds their items again by
 * name. BuildMainMenus creates everything through a few small helpers that set the object name,
 * the shortcut and the checkable state, and returns pointers to the menus only. Single items are
 * reached later with MenuItem, which searches a menu and its submenus. The object names are
 * therefore the link between an item and whatever acts on it, while captions can change freely. No
 * action is connected here.
 */
#include "ui/main/MainMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace tess {

namespace {

// The bar owns the new menu. The name goes on the menu and also on its menuAction, the entry shown
// in the bar, so a search by name must state whether it wants a QMenu or a QAction.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// Names the entry in the parent menu as well, which lets MenuItem return it: searching
// Replacements1 for "Grid1" gives the action that opens the submenu, and disabling that action
// greys out the entire submenu.
QMenu* AddSubMenu(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// The menu owns the action. A shortcut set here has Qt's default context, the whole window, so the
// same key must not be given to two such items, or Qt reports it as ambiguous and triggers
// neither.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        item->setShortcut(shortcut);
    return item;
}

// A toggle starts unchecked, and Qt flips the mark itself on each click before it sends triggered.
// A handler therefore reads the new state; code that changes the setting elsewhere has to call
// setChecked to keep the mark in step.
QAction* AddToggle(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = AddItem(menu, name, caption);
    item->setCheckable(true);
    return item;
}

// Items of a pop-up menu: their shortcuts are only shown, and only work
// while the control that owns the menu has the keyboard.
QAction* AddPopupItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* item = AddItem(menu, name, caption, shortcut);
    // With the default context, Ctrl+C and its kin would be claimed window-wide and compete with
    // the other controls that use them.
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

} // namespace

// The object names must stay unique over the bar and the pop-ups, since captions repeat: "&Load
// ..." stands for Load2, Load1 and dvLoad. In captions a single & marks the access key and &&
// prints an ampersand, so "&Drag && Drop" reads "Drag & Drop" with D as its key.
TMainMenus BuildMainMenus(QMainWindow& window)
{
    TMainMenus m;
    // QMainWindow makes the bar on the first call and owns it. A second run of this function would
    // append all the menus again to the same bar.
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    m.Commands1 = AddMenu(bar, "Commands1", QStringLiteral("&Commands"));
    AddItem(m.Commands1, "Go1", QStringLiteral("&Go!"), QKeySequence(Qt::Key_F5));
    AddItem(m.Commands1, "Preview1", QStringLiteral("&Preview!"), QKeySequence(Qt::Key_F6));
    AddItem(m.Commands1, "UndoLastRun1", QStringLiteral("&Undo Last Run"));
    m.Commands1->addSeparator();
    AddItem(m.Commands1, "tsSaveAll", QStringLiteral("Full Save ..."), QKeySequence(Qt::Key_F2));
    AddItem(m.Commands1, "EditOptions", QStringLiteral("Options ..."), QKeySequence(Qt::Key_F3));
    m.Commands1->addSeparator();
    AddItem(m.Commands1, "Quit1", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    m.Fileselection1 = AddMenu(bar, "Fileselection1", QStringLiteral("File &Select"));
    AddItem(m.Fileselection1, "DragDrop1", QStringLiteral("&Drag && Drop"));
    AddItem(m.Fileselection1, "WildcardSelect1", QStringLiteral("&Wildcard Select ..."));
    AddItem(m.Fileselection1, "wsDragDrop", QStringLiteral("Wildcard && Dro&p ..."));
    AddItem(m.Fileselection1, "wsRemoveAll", QStringLiteral("&Remove All"));
    m.Fileselection1->addSeparator();
    AddItem(m.Fileselection1, "wsRedirect", QStringLiteral("Re&direct ..."));
    m.Fileselection1->addSeparator();
    AddItem(m.Fileselection1, "Load2", QStringLiteral("&Load ..."));
    AddItem(m.Fileselection1, "Save3", QStringLiteral("&Save ..."));

    m.FileFlags1 = AddMenu(bar, "FileFlags1", QStringLiteral("File &Flags"));
    AddItem(m.FileFlags1, "ClearAdd1", QStringLiteral("&Clear && Add ..."));
    AddItem(m.FileFlags1, "ffAdd", QStringLiteral("&Add ..."));
    AddItem(m.FileFlags1, "Remove2", QStringLiteral("&Remove"));

    m.Replacements1 = AddMenu(bar, "Replacements1", QStringLiteral("&Replacements"));
    // The grid button row has a checkable button for the same setting, RegExpToggle; nothing here
    // ties the two together, so their marks have to be kept equal elsewhere.
    AddToggle(m.Replacements1, "mnuAssumeRegExp", QStringLiteral("&Assume RegExp"));
    m.Grid1 = AddSubMenu(m.Replacements1, "Grid1", QStringLiteral("&Grid"));
    AddItem(m.Grid1, "Load1", QStringLiteral("&Load ..."));
    AddItem(m.Grid1, "Save2", QStringLiteral("&Save ..."));
    m.Grid1->addSeparator();
    AddItem(m.Grid1, "InvertGrid1", QStringLiteral("&Invert Grid"));
    AddItem(m.Grid1, "Clear1", QStringLiteral("&Clear Grid"));
    m.Rows1 = AddSubMenu(m.Replacements1, "Rows1", QStringLiteral("&Rows"));
    AddItem(m.Rows1, "Add1", QStringLiteral("&Add Line"));
    AddItem(m.Rows1, "Remove3", QStringLiteral("&Remove Line"));
    m.Rows1->addSeparator();
    AddItem(m.Rows1, "JoinSplitMenu", QStringLiteral("&Join - Split"));
    AddToggle(m.Rows1, "RowInterline", QStringLiteral("&Bound"));
    m.Rows1->addSeparator();
    AddToggle(m.Rows1, "EnableDisableRow", QStringLiteral("&Disabled"));
    // Four checkable items that match the row toggle buttons under the grid; as plain toggles, not
    // an action group, they can be checked in any combination.
    m.rowOptionsMenu = AddSubMenu(m.Replacements1, "rowOptionsMenu", QStringLiteral("Row &Options"));
    AddToggle(m.rowOptionsMenu, "IncSourceMenu", QStringLiteral("Include &Source (single)"));
    AddToggle(m.rowOptionsMenu, "CaseSensMenu", QStringLiteral("Case S&ensitive (single)"));
    AddToggle(m.rowOptionsMenu, "PromptMenu", QStringLiteral("&Prompt on Replace (single)"));
    AddToggle(m.rowOptionsMenu, "WholeWordMenu", QStringLiteral("&Whole Words Only (single)"));
    m.Clipboard1 = AddSubMenu(m.Replacements1, "Clipboard1", QStringLiteral("&Clipboard"));
    AddItem(m.Clipboard1, "AttemptPaste", QStringLiteral("Attempt &Paste"));
    AddItem(m.Clipboard1, "AttemptCopy", QStringLiteral("&Grid Text Copy"));
    m.Statistics1 = AddSubMenu(m.Replacements1, "Statistics1", QStringLiteral("&Statistics"));
    AddItem(m.Statistics1, "ShowRowStatistics1", QStringLiteral("&Show Row Statistics"));
    AddItem(m.Statistics1, "ShowTotals1", QStringLiteral("Show &Totals"));
    m.Statistics1->addSeparator();
    AddItem(m.Statistics1, "ClearRowStatistics1", QStringLiteral("&Clear Grid Statistics"));
    m.Replacements1->addSeparator();
    // This caption is the text shown until another is set; the item is an ordinary, enabled
    // action.
    AddItem(m.Replacements1, "RowStats", QStringLiteral("(no statistics available)"));

    m.Macros1 = AddMenu(bar, "Macros1", QStringLiteral("Schedule && &Macros"));
    AddItem(m.Macros1, "MacrosEditMenu", QStringLiteral("&Macros ..."), QKeySequence(Qt::Key_F8));
    AddItem(m.Macros1, "Shedule", QStringLiteral("&Schedule ..."), QKeySequence(Qt::Key_F9));
    m.Macros1->addSeparator();
    AddItem(m.Macros1, "MActivate", QStringLiteral("&Activate!"), QKeySequence(Qt::Key_F10));

    m.Help1 = AddMenu(bar, "Help1", QStringLiteral("&Help"));
    AddItem(m.Help1, "Help2", QStringLiteral("&Help!"));
    m.Help1->addSeparator();
    AddItem(m.Help1, "AboutTessarin321", QStringLiteral("&About Tessarin-32"));
    AddItem(m.Help1, "IntroWindow", QStringLiteral("&Intro Window"));

    // The pop-ups get the window as parent, so it deletes them, but they are not part of the menu
    // bar. They appear only when some code opens them, for example with popup() or exec().
    m.DropViewPopup = new QMenu(&window);
    m.DropViewPopup->setObjectName(QStringLiteral("DropViewPopup"));
    AddItem(m.DropViewPopup, "dvEditFile", QStringLiteral("&View / Execute"));
    AddItem(m.DropViewPopup, "dvParse", QStringLiteral("&Parse to File or Folder"));
    AddItem(m.DropViewPopup, "dvRemove", QStringLiteral("&Remove from Selection"));
    AddItem(m.DropViewPopup, "dvStats", QStringLiteral("&Statistics ..."));
    AddItem(m.DropViewPopup, "dvChanges", QStringLiteral("Show &Changes ..."));
    m.DropViewPopup->addSeparator();
    AddItem(m.DropViewPopup, "dvRedirect", QStringLiteral("Re&direct ..."));
    m.DropViewPopup->addSeparator();
    AddItem(m.DropViewPopup, "dvClearAll", QStringLiteral("Remove &All"));
    AddItem(m.DropViewPopup, "dvClearModif", QStringLiteral("Clear &Modified"));
    m.DropViewPopup->addSeparator();
    AddItem(m.DropViewPopup, "dvLoad", QStringLiteral("&Load ..."));
    AddItem(m.DropViewPopup, "dvSave", QStringLiteral("Sa&ve ..."));

    m.EditMenu = new QMenu(&window);
    m.EditMenu->setObjectName(QStringLiteral("EditMenu"));
    // The editing items sit one level down, in a submenu of EditMenu, so a loop over the actions
    // of EditMenu itself meets only Edit1.
    m.Edit1 = AddSubMenu(m.EditMenu, "Edit1", QStringLiteral("&Edit"));
    AddPopupItem(m.Edit1, "Cut1", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    AddPopupItem(m.Edit1, "Copy1", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    AddPopupItem(m.Edit1, "Paste1", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    AddPopupItem(m.Edit1, "SelectAll1", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));

    m.FilesPopup = new QMenu(&window);
    m.FilesPopup->setObjectName(QStringLiteral("FilesPopup"));
    AddItem(m.FilesPopup, "Properties1", QStringLiteral("&Properties ..."));
    m.FilesPopup->addSeparator();
    AddItem(m.FilesPopup, "popRefresh", QStringLiteral("&Refresh"));
    return m;
}

// Searches depth first, checking each entry before the submenu under it, and returns null when no
// name matches. Looking for "Cut1" in EditMenu first meets Edit1, which does not match, then
// descends into its menu and finds the item there. The comparison is case-sensitive.
QAction* MenuItem(const QMenu* menu, const QString& name)
{
    // Ends the recursion as well as guarding the caller, because an item without a submenu passes
    // null here.
    if (!menu)
        return nullptr;
    for (QAction* item : menu->actions()) {
        // Separators are actions too and have no name, so the name asked for must not be empty, or
        // the first separator would match.
        if (item->objectName() == name)
            return item;
        if (QAction* found = MenuItem(item->menu(), name))
            return found;
    }
    return nullptr;
}

} // namespace tess
