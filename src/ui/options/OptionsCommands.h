#pragma once

#include "ui/options/OptionsServices.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

class TTSIntroForm;
class TXOptions;
struct TOptions;

// The commands that show the program itself: the options dialog, its About
// page and the intro window. Each window is made on first use and kept.
class TOptionsCommands : public QObject {
    Q_OBJECT

public:
    // frame: the main window, parent of the windows made here.
    TOptionsCommands(TOptions& options, TOptionsServices services, QWidget& frame, QObject* parent);
    ~TOptionsCommands() override;

    void EditOptionsClick();
    void AboutTessarin321Click();
    void IntroWindowClick();
    // The first showing of the main window: the intro, unless switched off.
    void ShowIntroAtStart();

    // The windows, made now when they do not exist yet.
    TXOptions& Dialog();
    TTSIntroForm& Intro();

private:
    TOptions& m_options;
    TOptionsServices m_services;
    QWidget& m_frame;
    QPointer<TXOptions> m_dialog;
    QPointer<TTSIntroForm> m_intro;
};

} // namespace tess
