#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tess {

// Text for a terminal with its control bytes made visible: the C0 controls,
// DEL and the C1 controls in their UTF-8 form become \t, \n, \r or \xHH, and
// a backslash becomes \\, so that nothing shown can move the cursor, clear
// the screen or set the window title. Other bytes pass as they are.
QByteArray EscapeControlBytes(QByteArrayView text);

} // namespace tess
