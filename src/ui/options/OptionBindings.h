#pragma once

#include <QList>

namespace tess {

struct TOptions;

// The pages of the options dialog, in their order.
enum class TOptionsPage { Replacements, Backups, Interface, Log, About };

// One check box of the options dialog and the option it shows. A check box
// without an option belongs to a feature this program does not have: it is
// shown disabled.
struct TCheckBinding {
    const char* name;    // the control's object name
    const char* caption; // with its accelerator; "&&" is one "&"
    TOptionsPage page;
    bool& (*option)(TOptions&); // none: no option behind it
    bool resetTo;               // what "reset defaults" puts into the control
};

// Every check box of the four option pages, each page's in its order.
const QList<TCheckBinding>& CheckBindings();

} // namespace tess
