/*
 * Reads the rows of the three plain formats into a sink. The version-less reader goes through text
 * lines and can ask the user about a bad one; the other two read length-prefixed texts through
 * TRowFields. Those two fetch the numbers of the next record at the end of the loop body, so the
 * loop condition judges a record before a row is started for it.
 */
#include "formats/LegacyRows.h"

#include "formats/ContainerFormat.h"
#include "formats/RowFields.h"
#include "system/Host.h"
#include "system/MessageKinds.h"

#include <QIODevice>

namespace tess {

TReadResult<QString> ReadVersionLessRows(QIODevice& file, TRowSink& sink, Host* questions)
{
    TRowFields load(file);
    file.seek(0);

    int errors = 0;
    while (!sink.Aborted()) {
        sink.Progress(load.fields.Percent());
        const TTextLine line = ReadTextLine(file);
        if (line.text.isEmpty() || line.text.startsWith('\\')) {
            // comments and blank lines
        } else if (const qsizetype bar = line.text.indexOf('|'); bar >= 0) {
            sink.StartRow();
            // Only the first bar separates: "a|b|c" gives the source "a" and the target "b|c".
            sink.SetText(TRowText::Source, line.text.left(bar));
            sink.SetText(TRowText::Target, line.text.mid(bar + 1));
        } else {
            // With no one to ask, the answer stays at ignore: the line adds no row but still
            // counts as an error, which changes the final status text.
            int answer = mrIgnore;
            if (questions) {
                answer = questions->ShowMsg(
                    QStringLiteral("Container file has an error or is not a valid container file!"),
                    QStringLiteral("Tessarin-32 has encountered an error in the replacements file you attempt "
                                   "to load. The file had no identification for it's version and was assumed "
                                   "as being a DOS version of Tessarin-32 container. Current line may be "
                                   "ignored or you may cancel loading."),
                    mkError, mbAbort | mbIgnore, QString());
            }
            if (answer == mrAbort)
                return TFormatError{TFormatError::Report::None, mkError, {}, {}, {}};
            ++errors;
        }
        // Tested after the line is handled, so a last line without a line break still gives its
        // row.
        if (line.atEnd)
            break;
    }
    return errors > 0 ? QStringLiteral("Loaded container (version id : none, assumed as DOS) with errors.")
                      : QStringLiteral("Successfully loaded container (version id : none, assumed as DOS).");
}

TReadResult<QString> ReadRows100(QIODevice& file, TRowSink& sink)
{
    TRowFields load(file);
    qint32 length = load.Number();
    while (length != -2 && !sink.Aborted()) {
        sink.Progress(load.fields.Percent());
        // Read before StartRow, so that an impossible length throws without leaving an empty row
        // behind.
        const QByteArray source = load.PlainText(length);
        sink.StartRow();
        sink.SetText(TRowText::Source, source);
        sink.SetText(TRowText::Target, load.PlainText(load.Number()));
        length = load.Number();
    }
    load.ThrowIfReadFailed();
    return QStringLiteral("Successfully loaded container. (version id : 1.00)");
}

TReadResult<QString> ReadRows150(QIODevice& file, TRowSink& sink)
{
    constexpr char kVersion[] = "1.50 beta 1 or 2";
    TRowFields load(file);
    if (!load.RecordStarts())
        return InvalidContainerError(kVersion);
    qint32 split = load.Number();
    qint32 length = load.Number();
    // At the end of the file the numbers read as -2 and the loop ends. A split value other than 0
    // or 1 ends it too, with no error reported.
    while (length != -2 && (split == 0 || split == 1) && !sink.Aborted()) {
        sink.Progress(load.fields.Percent());
        const QByteArray source = load.PlainText(length);
        sink.StartRow();
        sink.SetText(TRowText::Source, source);
        sink.SetText(TRowText::Target, load.PlainText(load.Number()));
        sink.SetText(TRowText::SourceEnd, load.PlainText(load.Number()));
        if (split == 1)
            sink.SplitRow();
        if (!load.RecordStarts())
            return InvalidContainerError(kVersion);
        split = load.Number();
        length = load.Number();
    }
    load.ThrowIfReadFailed();
    return QStringLiteral("Successfully loaded container (version id : 1.50 beta 1,2).");
}

} // namespace tess
