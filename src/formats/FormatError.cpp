/*
 * Turns a reader's error description into what the user gets: the message dialog, the exception
 * reporter, or nothing at all when they chose to stop.
 */
#include "formats/FormatError.h"

#include "system/Host.h"

namespace tess {

void ShowFormatError(Host& host, const TFormatError& error)
{
    switch (error.report) {
    case TFormatError::Report::Message:
        host.ShowMsg(error.message, error.comment, error.kind, mbOK, error.status);
        break;
    case TFormatError::Report::Fault:
        host.ReportException(error.message);
        break;
    case TFormatError::Report::None:
        break;
    }
}

} // namespace tess
