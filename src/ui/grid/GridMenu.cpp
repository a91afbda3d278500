/*
 * Builds the grid's pop-up menu afresh out of two menus that belong elsewhere. The menu's own
 * aboutToShow signal starts Rebuild, so Popup only has to show it. Rebuild keeps a fixed order:
 * drop the old copies, find the source menus, bring their items up to date, then copy. The copies
 * are snapshots, so a later change to a source item shows only at the next opening, while a click
 * is passed back to the source item.
 */
#include "ui/grid/GridMenu.h"

#include "ui/grid/GridRowCommands.h"

#include <QAction>

namespace tess {

namespace {

const QString kMergedPrefix = QStringLiteral("Merged");

// The name of a menu item: a sub-menu's item is often named by its menu.
QString ItemName(const QAction* action)
{
    // An item without a name that opens the menu "Edit1" is known as "Edit1", and its copy becomes
    // "MergedEdit1".
    if (!action->objectName().isEmpty())
        return action->objectName();
    if (const QMenu* menu = action->menu())
        return menu->objectName();
    return {};
}

QAction* FindAction(const QMenu* menu, const QString& name)
{
    // Searches depth first, each item before its own sub-menu; the first match wins. Only the
    // item's own name counts, not its menu's name as in ItemName.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
        if (const QMenu* sub = action->menu()) {
            if (QAction* found = FindAction(sub, name))
                return found;
        }
    }
    return nullptr;
}

} // namespace

void CopyMenuItems(const QMenu* source, QMenu* destination)
{
    // Rebuild counts on this: either menu may be missing, and then only the other is copied.
    if (!source || !destination)
        return;
    for (QAction* item : source->actions()) {
        const QString name = kMergedPrefix + ItemName(item);
        if (item->isSeparator()) {
            QAction* separator = destination->addSeparator();
            separator->setObjectName(name);
            separator->setVisible(item->isVisible());
            continue;
        }
        if (const QMenu* sub = item->menu()) {
            QMenu* copy = destination->addMenu(item->icon(), item->text());
            copy->setObjectName(name);
            copy->menuAction()->setObjectName(name);
            copy->menuAction()->setEnabled(item->isEnabled());
            copy->menuAction()->setVisible(item->isVisible());
            CopyMenuItems(sub, copy);
            continue;
        }
        QString caption = item->text();
        if (!item->shortcut().isEmpty())
            caption += QLatin1Char('\t') + item->shortcut().toString(QKeySequence::NativeText);
        auto* copy = new QAction(item->icon(), caption, destination);
        copy->setObjectName(name);
        copy->setEnabled(item->isEnabled());
        copy->setCheckable(item->isCheckable());
        copy->setChecked(item->isChecked());
        copy->setVisible(item->isVisible());
        // The source item may be deleted while its copy still exists; the guarded pointer then
        // makes the click do nothing.
        const QPointer<QAction> original(item);
        QObject::connect(copy, &QAction::triggered, copy, [original] {
            if (original)
                original->trigger();
        });
        destination->addAction(copy);
    }
}

TGridMenu::TGridMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("RGridMenu"));
    connect(this, &QMenu::aboutToShow, this, &TGridMenu::Rebuild);
}

void TGridMenu::SetSourceMenus(QMenu* editMenu, QMenu* replacementsMenu)
{
    m_editMenu = editMenu;
    m_replacementsMenu = replacementsMenu;
}

void TGridMenu::Rebuild()
{
    // The copies of the last showing go, with their sub-menus.
    const QList<QMenu*> subMenus = findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    // clear() deletes the plain copies, which the menu owns, but not the sub-menus, so these were
    // listed first and are deleted separately.
    clear();
    for (QMenu* sub : subMenus)
        sub->deleteLater();

    QMenu* editMenu = m_editMenu;
    QMenu* replacementsMenu = m_replacementsMenu;
    // Without menus given, the window's own by their names.
    if (!editMenu && !replacementsMenu && parentWidget()) {
        QWidget* window = parentWidget()->window();
        editMenu = window->findChild<QMenu*>(QStringLiteral("Edit1"));
        replacementsMenu = window->findChild<QMenu*>(QStringLiteral("Replacements1"));
    }

    if (m_update) {
        m_update();
    } else if (replacementsMenu) {
        // The states are brought up to date as if the menus were opened.
        Q_EMIT replacementsMenu->aboutToShow();
        for (QMenu* sub : replacementsMenu->findChildren<QMenu*>())
            Q_EMIT sub->aboutToShow();
    }
    // Set after the update and before the copying, so that the copy takes over the new caption.
    if (m_commands && replacementsMenu) {
        if (QAction* joinSplit = FindAction(replacementsMenu, QStringLiteral("JoinSplitMenu")))
            joinSplit->setText(m_commands->SplitJoinCaption());
    }
    CopyMenuItems(editMenu, this);
    // Without this test an empty or absent edit menu would leave a separator at the top.
    if (editMenu && replacementsMenu && !editMenu->actions().isEmpty())
        addSeparator();
    CopyMenuItems(replacementsMenu, this);
}

void TGridMenu::Popup(const QPoint& globalPos)
{
    popup(globalPos);
}

} // namespace tess
