/*
 * Ties controls, looked up by object name, to handlers and to the busy state. On finds all
 * controls of a name, connects each through Connect and registers it with its needs; the
 * reporter's Guard runs the handler when the control is used.
 */
#include "ui/main/CommandBinder.h"

#include "ui/main/BusyState.h"
#include "ui/main/ExceptionReporter.h"

#include <QAbstractButton>
#include <QAction>
#include <QList>

namespace tess {

TCommandBinder::TCommandBinder(QObject& controls, TBusyState& busy, TExceptionReporter& reporter, QObject* context)
    : m_controls(&controls), m_busy(&busy), m_reporter(&reporter), m_context(context)
{
}

TCommandBinder TCommandBinder::For(QObject* context) const
{
    // The copy shares the root, busy state and reporter; only the lifetime of later connections
    // differs.
    TCommandBinder binder = *this;
    binder.m_context = context;
    return binder;
}

QAction* TCommandBinder::Item(const char* name) const
{
    return m_controls->findChild<QAction*>(QLatin1String(name));
}

void TCommandBinder::Connect(QObject* control, std::function<void()> handler) const
{
    // Copied to a local so the lambdas capture the reporter and not this binder, which may be a
    // temporary from For. The reporter itself must outlive the connections.
    TExceptionReporter* reporter = m_reporter;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(button, &QAbstractButton::clicked, m_context,
                         [reporter, button, handler] { reporter->Guard(button, handler); });
    } else if (auto* item = qobject_cast<QAction*>(control)) {
        QObject::connect(item, &QAction::triggered, m_context, [reporter, item, handler] {
            // A shortcut works only while its item could be chosen from its menu.
            if (IsReachable(item))
                reporter->Guard(item, handler);
        });
    }
}

void TCommandBinder::On(const char* name, unsigned needs, std::function<void()> handler) const
{
    const QString wanted = QLatin1String(name);
    // One name may belong to a button and several menu items, hence a list and not a single find.
    const QList<QObject*> controls = m_controls->findChildren<QObject*>(wanted);
    Q_ASSERT_X(!controls.isEmpty(), "TCommandBinder::On", name);
    for (QObject* control : controls) {
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QAction*>(control))
            continue; // a sub-menu's QMenu shares its entry's name
        if (handler)
            Connect(control, handler);
        // Registered even without a handler, so a control with no action still follows its needs.
        m_busy->Register(control, needs);
    }
}

} // namespace tess
