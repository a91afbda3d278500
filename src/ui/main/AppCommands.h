#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tess {

class TContainerCommands;
class TDesktopHost;
class TRunCommands;
class TTreeCommands;
class TWorkspace;
struct TMainControls;
struct TPaneParts;

// The program's own commands: the help, the product's web page, and the
// quit, which stops the running work, keeps the options and the window's
// layout, offers to save the work, and ends the program.
class TAppCommands : public QObject {
    Q_OBJECT

public:
    // frame: the main window, closed by the quit and measured for the
    // options; controls: its panes.
    TAppCommands(TWorkspace& work, TDesktopHost& host, TRunCommands& run, TContainerCommands& containers,
                 TTreeCommands& tree, QWidget& frame, const TMainControls& controls, const TPaneParts& panes,
                 QObject* parent);

    void Help2Click();
    void iNternetClick();
    void SBQuitClick();
    // The quit sequence; false when the program goes on.
    bool QuitSequence();
    // The end asked for by a signal: the quit without its questions.
    void QuitOnSignal();

    // The path of the web browser found at start; empty when none.
    void SetBrowser(const QString& browser) { m_browser = browser; }

private:
    void KeepOptions();
    void SignOff(const QString& how);

    TWorkspace& m_work;
    TDesktopHost& m_host;
    TRunCommands& m_run;
    TContainerCommands& m_containers;
    TTreeCommands& m_tree;
    QWidget& m_frame;
    const TMainControls& m_controls;
    const TPaneParts& m_panes;
    QString m_browser;
};

} // namespace tess
