#pragma once

#include "system/MessageKinds.h"

#include <QString>
#include <QtGlobal>

#include <utility>
#include <variant>

namespace tess {

class Host;

// Why a reader stopped short of what a file should hold. The reader only
// describes it; the command that called the reader decides whether and how
// it is shown (ShowFormatError shows it the usual way).
struct TFormatError {
    enum class Report {
        Message, // the message dialog: kind, message, comment and status
        Fault,   // damage no reader can go on with: the exception reporter, with the message
        None,    // the user chose to stop when asked: nothing more to tell
    };
    Report report = Report::Message;
    quint8 kind = mkError; // one of MsgKind
    QString message;
    QString comment;
    QString status; // the dialog's status line: the name of a system error
};

// The message dialog with an OK button, or the exception reporter for a fault.
void ShowFormatError(Host& host, const TFormatError& error);

// What a reader gives: its value, or the error that stopped it.
template <typename T>
class TReadResult {
public:
    TReadResult(T value) : m_result(std::in_place_index<0>, std::move(value)) {}
    TReadResult(TFormatError error) : m_result(std::in_place_index<1>, std::move(error)) {}

    bool HasError() const { return m_result.index() == 1; }
    const TFormatError& Error() const
    {
        Q_ASSERT(HasError());
        return std::get<1>(m_result);
    }
    const T& Value() const
    {
        Q_ASSERT(!HasError());
        return std::get<0>(m_result);
    }
    T& Value()
    {
        Q_ASSERT(!HasError());
        return std::get<0>(m_result);
    }

private:
    std::variant<T, TFormatError> m_result;
};

} // namespace tess
