#include "containers/RowReader.h"

#include "engine/ReplTable.h"
#include "engine/TableView.h"
#include "formats/ContainerFormat.h"
#include "system/Host.h"
#include "system/MessageKinds.h"
#include "system/RunFlags.h"

#include <QIODevice>

#include <exception>

namespace tess {

TRowLoad::TRowLoad(QIODevice& file, TContainerContext& context, const char* version)
    : context(context), file(file), fields(file), m_version(version)
{
}

bool TRowLoad::RecordStarts()
{
    if (fields.AtEnd())
        return true;
    char byte = 0;
    if (!file.getChar(&byte))
        throw TContainerFault("Read error in container.");
    return byte == kFieldSeparator;
}

QByteArray TRowLoad::StoredText(qint32 length)
{
    return ReadStoredText(file, fields.Size(), length);
}

QByteArray TRowLoad::PlainText(qint32 length)
{
    QByteArray text = StoredText(length);
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    return text;
}

bool TRowLoad::Aborted() const
{
    return context.flags.abortLoading;
}

void TRowLoad::ThrowIfReadFailed() const
{
    if (fields.Failed())
        throw TContainerFault("Read error in container.");
}

void TRowLoad::Progress()
{
    if (context.wait)
        context.wait->SetProgress(fields.Percent());
}

void TRowLoad::StartRow()
{
    TReplTable& table = context.table;
    table.AppendRow();
    Q_ASSERT(row >= 1 && row < table.RecordCount());
    table.ResetRow(row);
}

bool TRowLoad::ErrorA()
{
    if (TableView* view = context.table.View())
        view->RowsChanged();
    if (context.flags.started) {
        context.host.ShowMsg(QLatin1String(kInvalidContainerMessage),
                             InvalidContainerComment(QLatin1String(m_version)), mkError, mbOK, QString());
    }
    context.host.SetStatusText(0, QLatin1String(kReadyStatus));
    return false;
}

bool TRowLoad::Succeed(const char* status)
{
    if (TableView* view = context.table.View())
        view->RowsChanged();
    context.host.SetStatusText(0, QLatin1String(status));
    return true;
}

bool RunRowReader(TContainerContext& context, const std::function<bool()>& reader)
{
    QString failure;
    try {
        return reader();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown failure while reading a container.");
    }
    if (TableView* view = context.table.View())
        view->RowsChanged();
    context.host.ReportException(failure);
    context.host.SetStatusText(0, QLatin1String(kReadyStatus));
    return false;
}

} // namespace tess
