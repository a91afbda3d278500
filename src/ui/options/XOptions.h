#pragma once

#include "settings/Options.h"
#include "ui/options/OptionBindings.h"
#include "ui/options/OptionsServices.h"

#include <QDialog>
#include <QHash>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace tess {

class TAboutPage;

// The options dialog: the options on four pages and the About page. The
// check boxes reach the options on OK; the field buttons (backup extension,
// backup folder, viewer) change them at once; Cancel puts back what the
// options were when the dialog was shown. The store is written at quit.
class TXOptions : public QDialog {
    Q_OBJECT

public:
    TXOptions(TOptions& options, TOptionsServices services, QWidget* parent = nullptr);

    // Shows the dialog modally on the page last shown (or on About).
    int ShowOptions();
    int ShowAbout();

    // The controls of one page back to their defaults (About: nothing).
    void ResetDefaults(TOptionsPage page);
    // Which dependent controls show, and which are forced.
    void UpdateDependencies();

    QCheckBox* Check(const char* name) const;
    TOptionsPage CurrentPage() const;
    void SetCurrentPage(TOptionsPage page);

    // The field buttons and the command bar.
    void ChangeExtClick();
    void xoGetFileClick();
    void SpeedButton1Click();
    void changeBackupLocationClick();
    void clearBackupLocationClick();
    void DefCurrentPageClick();
    void SpeedButton2Click();
    void HelpCommandClick();
    void OkButtonClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPages();
    QWidget* BuildReplacementsPage();
    QWidget* BuildBackupsPage();
    QWidget* BuildInterfacePage();
    QWidget* BuildLogPage();
    QCheckBox* MakeCheck(const TCheckBinding& binding, QWidget* parent);
    void WireChecks();
    void OptionsIntoControls();
    void ControlsIntoOptions();
    void ShowViewer();
    void NormaliseLogFileName();
    // Runs a handler; a failure goes to the program's reporter.
    void Guarded(const std::function<void()>& work);

    TOptions& m_options;
    TOptionsServices m_services;
    TOptions m_copy;
    QSize m_minimum;

    QTabWidget* m_pages{};
    TAboutPage* m_about{};
    QHash<QByteArray, QCheckBox*> m_checks;
    QWidget* m_logPanel{};
    QLineEdit* m_backLoc{};
    QLineEdit* m_backExt{};
    QLineEdit* m_viewer{};
    QLineEdit* m_logFileName{};
    QAbstractButton* m_okButton{};
};

} // namespace tess
