#pragma once

#include <QString>
#include <QUrl>

namespace tess {

// The program's help is a set of HTML pages in the folder "help" beside the
// executable, opened in the user's browser. A context number is an anchor of
// the contents page ("#context-8"), reached through a small page of its own
// ("context-8.html") where there is one.

// The contents page. SetHelpIndexPath replaces it (an empty path restores
// the page beside the executable).
QString HelpIndexPath();
void SetHelpIndexPath(const QString& path);

// The address of the contents page, or of one of its topics.
QUrl HelpUrl(int context = 0);

// Open the help at its contents, or at the topic with the context number.
// When the page is missing or cannot be opened, the user is told through the
// message dialog and false is returned.
bool OpenHelpContents();
bool OpenHelpContext(int context);

} // namespace tess
