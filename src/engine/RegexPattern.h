#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace tess {

struct TRegexStarts;

// One compiled regular expression over bytes (8-bit, no UTF), JIT-compiled
// where the platform allows: `^` and `$` at every line, `.` not matching LF,
// LF alone ending a line (a CR before it is an ordinary byte), case folded
// for the ASCII letters only.
class TRegexPattern {
public:
    struct Options {
        bool caseless = false;
        // The match neither starts nor ends inside a word of the program's
        // word bytes: on either side, a word byte at the match's edge and a
        // word byte beyond it are not both there.
        bool wholeWords = false;
    };
    struct Error {
        QString message;
        qsizetype offset = 0;
    };

    TRegexPattern();
    ~TRegexPattern();
    TRegexPattern(const TRegexPattern&) = delete;
    TRegexPattern& operator=(const TRegexPattern&) = delete;

    // False with the compiler's message and the offset in pattern where it
    // stopped.
    bool Compile(QByteArrayView pattern, const Options& options, Error* error);

    // clang-format off
    enum class Result { Match, NoMatch, Failed };
    // clang-format on
    // Looks for the first match in subject at or after start. notEmptyHere:
    // only a non-empty match that begins right at start (after an empty
    // match there, as a global replacement goes on). Failed leaves the
    // library's message in *failure.
    Result Match(QByteArrayView subject, qsizetype start, bool notEmptyHere, QString* failure = nullptr);
    // After a match: group g's span, or {-1, -1} for a group that took no
    // part (g 0 is the whole match).
    qsizetype GroupStart(int g) const;
    qsizetype GroupEnd(int g) const;

    int GroupCount() const;
    // Where its matches can begin, when that is known: the search then
    // tries it only there.
    const TRegexStarts& Starts() const;
    // The number of a named group, or -1.
    int GroupNumber(const QByteArray& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The library's text for an error code.
QString RegexErrorText(int code);

} // namespace tess
