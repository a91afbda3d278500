#include "ui/options/OptionsCommands.h"

#include "settings/Options.h"
#include "ui/intro/IntroForm.h"
#include "ui/options/XOptions.h"

#include <QWidget>

namespace tess {

TOptionsCommands::TOptionsCommands(TOptions& options, TOptionsServices services, QWidget& frame, QObject* parent)
    : QObject(parent), m_options(options), m_services(std::move(services)), m_frame(frame)
{
    setObjectName(QStringLiteral("OptionsCommands"));
}

TOptionsCommands::~TOptionsCommands()
{
    // The dialog belongs to the main window; the intro is a window of its own.
    delete m_intro.data();
}

TXOptions& TOptionsCommands::Dialog()
{
    if (!m_dialog)
        m_dialog = new TXOptions(m_options, m_services, &m_frame);
    return *m_dialog;
}

TTSIntroForm& TOptionsCommands::Intro()
{
    // Its own top-level window: it stays over the main window without
    // belonging to it.
    if (!m_intro)
        m_intro = new TTSIntroForm(m_options);
    return *m_intro;
}

void TOptionsCommands::EditOptionsClick()
{
    Dialog().ShowOptions();
}

void TOptionsCommands::AboutTessarin321Click()
{
    Dialog().ShowAbout();
}

void TOptionsCommands::IntroWindowClick()
{
    Intro().ShowFromMenu();
}

void TOptionsCommands::ShowIntroAtStart()
{
    // Made at start either way, so that its 5 seconds run from the start.
    TTSIntroForm& intro = Intro();
    if (m_options.showIntro)
        intro.ShowAtStart();
}

} // namespace tess
