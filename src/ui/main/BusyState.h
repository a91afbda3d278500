#pragma once

#include "ui/main/HostDisplays.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace tess {

// What a command needs before it can be enabled. A command's control (a
// button, a menu item, a whole menu) is enabled exactly when all its needs
// hold, so the busy states, the tree's contents and the parts of the window
// that exist decide together and never undo each other.
enum TCommandNeed : unsigned {
    NeedNothing = 0,
    NeedTreeIdle = 1u << 0,    // off between BeginTreeBusy and EndTreeBusy
    NeedIdle = 1u << 1,        // off between BeginBusy and EndBusy
    NeedGrid = 1u << 2,        // the replacements grid is in its pane
    NeedTaggedFiles = 1u << 3, // the tagged files tree is not empty
    NeedFolderPanes = 1u << 4, // the shell folder tree and the file list exist
    NeedNoAction = 1u << 31,   // the command has no action in this system
};

// The busy states of the main window: the nested tree busy count and the
// busy count, and the controls they switch off and on. Controls are
// registered once with their needs; every change applies all states again.
class TBusyState : public QObject, public TBusySwitch {
    Q_OBJECT

public:
    using QObject::QObject;

    // A QWidget, a QAction or a QMenu (its entry in the menu above it).
    void Register(QObject* control, unsigned needs);
    // Shown while the tree is busy, hidden while idle (the cancel button).
    void RegisterCancel(QWidget* button);

    void BeginTreeBusy();
    // Leaves one level; only the last level enables the controls again.
    void EndTreeBusy();
    // The whole busy state: the tree busy state and everything that could
    // change the table or the options.
    void BeginBusy() override;
    void EndBusy() override;

    int TreeBusyCount() const { return m_treeBusy; }
    int BusyCount() const { return m_busy; }
    bool TreeBusy() const { return m_treeBusy > 0; }
    bool Busy() const { return m_busy > 0; }

    // Facts the needs depend on besides the busy counts.
    void SetHasGrid(bool has);
    void SetHasTaggedFiles(bool has);
    void SetHasFolderPanes(bool has);

    // Whether a control with these needs is enabled now.
    bool Holds(unsigned needs) const;
    // Applies every registered control's state again.
    void Apply();

Q_SIGNALS:
    // The busy state (BeginBusy) began or ended: the tree may delete nodes
    // only while it is off.
    void BusyChanged(bool busy);

private:
    struct Entry {
        QPointer<QObject> control;
        unsigned needs;
    };
    void SetFact(unsigned need, bool holds);

    QList<Entry> m_entries;
    QList<QPointer<QWidget>> m_cancelButtons;
    int m_treeBusy = 0;
    int m_busy = 0;
    unsigned m_facts = 0;
};

// Whether a menu item can be chosen now: it is enabled and so is every menu
// it sits in. A shortcut runs its command only then, as a click would.
bool IsReachable(const QAction* action);

} // namespace tess
