#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tess {

// One line of the text form of a selection tree: its level and its text.
struct TTextTreeLine {
    int level = 0;
    QByteArray text;
};

// Splits a text at CR LF, lone CR and lone LF; a line break at the very end
// makes no empty last line. The level of a line is the number of its leading
// tab and space characters; its text is the rest.
QList<TTextTreeLine> SplitTextTree(const QByteArray& text);

// The lines of a file of the text form: none when the file does not exist;
// an unreadable file reads as an empty one.
std::optional<QList<TTextTreeLine>> ReadTextTree(const QString& fileName);

} // namespace tess
