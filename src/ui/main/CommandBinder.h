#pragma once

#include <functional>

class QAction;
class QObject;

namespace tess {

class TBusyState;
class TExceptionReporter;

// Connects the main window's controls, found by name under a root (a button
// and the menu items that share its command), to their handlers. Each
// handler runs under the exception reporter; each control is registered
// with the busy state with what its command needs. The connections live as
// long as the context object.
class TCommandBinder {
public:
    TCommandBinder(QObject& controls, TBusyState& busy, TExceptionReporter& reporter, QObject* context);

    // The same binder, its connections living as long as another context.
    TCommandBinder For(QObject* context) const;

    // Every button or menu item of that name runs the handler and follows
    // the busy state with these needs; without a handler it only follows.
    void On(const char* name, unsigned needs, std::function<void()> handler) const;
    // One control (a button or a menu item) runs the handler; a menu item,
    // as its shortcut, only while it could be chosen from its menu.
    void Connect(QObject* control, std::function<void()> handler) const;
    QAction* Item(const char* name) const;

private:
    QObject* m_controls;
    TBusyState* m_busy;
    TExceptionReporter* m_reporter;
    QObject* m_context;
};

} // namespace tess
