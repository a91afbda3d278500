/*
 * Keeps two nested counts and a set of fact bits, and derives from them whether each registered
 * control is enabled. Every change of state ends in Apply, which works out all controls anew, so
 * the order in which states begin and end does not matter. A busy level also holds a tree busy
 * level.
 */
#include "ui/main/BusyState.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tess {

void TBusyState::Register(QObject* control, unsigned needs)
{
    Q_ASSERT(control);
    // The entry holds a QPointer: when the control is destroyed it turns null and Apply passes
    // over it, so nobody has to unregister.
    m_entries.append({control, needs});
    Apply();
}

void TBusyState::RegisterCancel(QWidget* button)
{
    m_cancelButtons.append(button);
    button->setVisible(TreeBusy());
}

void TBusyState::BeginTreeBusy()
{
    ++m_treeBusy;
    Apply();
}

void TBusyState::EndTreeBusy()
{
    // Unpaired ends change nothing: the count never goes below idle.
    if (m_treeBusy == 0)
        return;
    --m_treeBusy;
    Apply();
}

void TBusyState::BeginBusy()
{
    // Raised before BeginTreeBusy, whose Apply then sees both counts. Two nested begins and two
    // ends emit BusyChanged(true) at the first begin and BusyChanged(false) at the last end.
    ++m_busy;
    BeginTreeBusy();
    if (m_busy == 1)
        Q_EMIT BusyChanged(true);
}

void TBusyState::EndBusy()
{
    if (m_busy == 0)
        return;
    // Lowered before EndTreeBusy for the same reason: its Apply must already see the new busy
    // count.
    --m_busy;
    EndTreeBusy();
    if (m_busy == 0)
        Q_EMIT BusyChanged(false);
}

void TBusyState::SetHasGrid(bool has)
{
    SetFact(NeedGrid, has);
}

void TBusyState::SetHasTaggedFiles(bool has)
{
    SetFact(NeedTaggedFiles, has);
}

void TBusyState::SetHasFolderPanes(bool has)
{
    SetFact(NeedFolderPanes, has);
}

void TBusyState::SetFact(unsigned need, bool holds)
{
    const unsigned facts = holds ? (m_facts | need) : (m_facts & ~need);
    if (facts == m_facts)
        return;
    m_facts = facts;
    Apply();
}

bool TBusyState::Holds(unsigned needs) const
{
    if (needs & NeedNoAction)
        return false;
    if ((needs & NeedTreeIdle) && TreeBusy())
        return false;
    if ((needs & NeedIdle) && Busy())
        return false;
    const unsigned facts = NeedGrid | NeedTaggedFiles | NeedFolderPanes;
    // Leaves the needed facts that do not hold. Needs of grid and tagged files (4 | 8) with only
    // the grid present (4) leave 8, so the answer is false.
    return (needs & facts & ~m_facts) == 0;
}

void TBusyState::Apply()
{
    for (const Entry& entry : std::as_const(m_entries)) {
        QObject* control = entry.control;
        if (!control)
            continue;
        const bool on = Holds(entry.needs);
        // A QMenu is a QWidget too, so it must be tested first; its entry is what gets switched,
        // not the popup.
        if (auto* menu = qobject_cast<QMenu*>(control))
            menu->menuAction()->setEnabled(on);
        else if (auto* action = qobject_cast<QAction*>(control))
            action->setEnabled(on);
        else if (auto* widget = qobject_cast<QWidget*>(control))
            widget->setEnabled(on);
    }
    for (const QPointer<QWidget>& button : std::as_const(m_cancelButtons)) {
        if (button)
            button->setVisible(TreeBusy());
    }
}

bool IsReachable(const QAction* action)
{
    if (!action || !action->isEnabled())
        return false;
    bool inMenu = false;
    // Climbs from the item through the menus that hold it. A menu whose entry sits in no other
    // menu, as in a menu bar, ends the climb.
    for (QObject* object : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (!menu)
            continue;
        inMenu = true;
        // Reachable through any one menu that can be opened.
        if (IsReachable(menu->menuAction()))
            return true;
    }
    // An enabled action in no menu at all is reachable; one whose menus are all closed off is not.
    return !inMenu;
}

} // namespace tess
