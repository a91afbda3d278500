/*
 * Holds wildcard masks with their descriptions, parsed from one "|"-separated text, plus the index
 * of the selected entry. SetFilter replaces text, entries and selection together and then raises
 * Changed; the functions that ask for, replace or remove a flag build a new text and go through
 * it. FollowSelectedFlag reads the selected mask back and offers it to the file list.
 */
#include "selection/FileFlags.h"

#include "log/Log.h"
#include "settings/Options.h"
#include "system/Host.h"
#include "system/MessageKinds.h"

#include <QStringList>

namespace tess {

namespace {

const QString kAllMasks = QStringLiteral("*.*");

// Inverse of ParseFilter for whole pairs: the entries ("A", "*.a") and ("B", "*.b") give
// "A|*.a|B|*.b", and no entries give an empty text.
QString JoinEntries(const QList<TFileFlags::Entry>& entries)
{
    QStringList parts;
    for (const TFileFlags::Entry& entry : entries)
        parts << entry.description << entry.mask;
    return parts.join(QLatin1Char('|'));
}

// A flag must be a wildcard; "|" would break the pairs of the filter text.
bool IsValidFlag(const QString& flag)
{
    return (flag.contains(QLatin1Char('*')) || flag.contains(QLatin1Char('?')))
           && !flag.contains(QLatin1Char('|'));
}

} // namespace

TFileFlags::TFileFlags(QObject* parent)
    : QObject(parent), m_filter(QString::fromLatin1(kDefaultFilter)), m_entries(ParseFilter(m_filter)), m_itemIndex(0)
{
}

QList<TFileFlags::Entry> TFileFlags::ParseFilter(const QString& filter)
{
    QList<Entry> entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "a|b|c" splits into three parts: i = 0 takes the pair a and b, and at i = 2 the test 3 < 3
    // fails, so c is left out. An empty text splits into a single part and gives no entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1]});
    return entries;
}

void TFileFlags::SetFilter(const QString& filter)
{
    if (QString::compare(filter, m_filter, Qt::CaseInsensitive) == 0)
        return;
    m_filter = filter;
    m_entries = ParseFilter(filter);
    // Text, entries and index must agree before Change, because a directly connected receiver runs
    // inside it and may ask for Mask or Text.
    m_itemIndex = m_entries.isEmpty() ? -1 : 0;
    Change();
}

void TFileFlags::SetItemIndex(int index)
{
    m_itemIndex = index >= 0 && index < Count() ? index : -1;
}

void TFileFlags::Choose(int index)
{
    SetItemIndex(index);
    Change();
}

void TFileFlags::Change()
{
    Q_EMIT Changed();
}

QString TFileFlags::Text() const
{
    return m_itemIndex >= 0 ? m_entries[m_itemIndex].description : QString();
}

QString TFileFlags::Mask()
{
    if (m_entries.isEmpty())
        return kAllMasks;
    if (m_itemIndex < 0)
        m_itemIndex = Count() - 1;
    return m_entries[m_itemIndex].mask;
}

QString TFileFlags::DropMasks() const
{
    QString masks;
    for (const Entry& entry : m_entries)
        masks += entry.mask + QLatin1Char(';');
    return masks.isEmpty() ? kAllMasks : masks;
}

void TFileFlags::EnsureUsableFilter()
{
    if (Mask().trimmed().isEmpty())
        SetFilter(QString::fromLatin1(kDefaultFilter));
}

TFlagAnswer AskFileFlag(TFileFlags& flags, Host& host)
{
    for (;;) {
        const std::optional<QString> answer =
            host.InputQuery(QStringLiteral("Tessarin-32"), QStringLiteral("Please enter a file flag:"), kAllMasks);
        if (!answer)
            return TFlagAnswer::Cancelled;
        if (!IsValidFlag(*answer)) {
            host.ShowMsg(QStringLiteral("You have entered an invalid files flag."),
                         QStringLiteral("You must give a valid flag name containing ? or * chars!"), mkWarning,
                         mbOK, QString());
            continue;
        }
        // Whole descriptions are compared: with only "All files (*.*)" listed, the answer "*.*" is
        // still appended, as "(*.*)".
        const QString description = QLatin1Char('(') + *answer + QLatin1Char(')');
        // Count stands for "not found" and is also the position an appended entry will get.
        int index = flags.Count();
        for (int i = 0; i < flags.Count(); ++i) {
            if (flags.Entries()[i].description == description) {
                index = i;
                break;
            }
        }
        const QString pair = description + QLatin1Char('|') + *answer;
        if (flags.Count() == 0) {
            flags.SetFilter(pair);
        } else if (index == flags.Count()) {
            // Appended to the pairs as listed: a stray description at the end
            // of the old text must not take the new flag's mask as its own.
            flags.SetFilter(JoinEntries(flags.Entries()) + QLatin1Char('|') + pair);
        }
        // SetFilter has selected the first entry, so the index is set after it and Changed is
        // raised for the final selection.
        flags.SetItemIndex(index);
        flags.Change();
        return TFlagAnswer::Added;
    }
}

void SetUniqueFileFlag(TFileFlags& flags, Host& host)
{
    const QString kept = flags.Filter();
    // With no entries left, AskFileFlag makes the answer the whole filter. After a cancel the text
    // is still empty, which is the sign to put the old one back.
    flags.SetFilter(QString());
    AskFileFlag(flags, host);
    if (flags.Filter().isEmpty())
        flags.SetFilter(kept);
}

void RemoveSelectedFileFlag(TFileFlags& flags)
{
    const QString current = flags.Text();
    QList<TFileFlags::Entry> kept;
    for (const TFileFlags::Entry& entry : flags.Entries()) {
        // Each remaining flag keeps its own mask, whatever the form of its description.
        if (entry.description != current)
            kept.append(entry);
    }
    const QString filter = JoinEntries(kept);
    flags.SetFilter(filter.isEmpty() ? QStringLiteral("(*.*)|*.*") : filter);
}

void FollowSelectedFlag(TFileFlags& flags, QString& rememberedMask,
                        const std::function<bool(const QString&)>& apply, TLog* log, bool logInterface)
{
    try {
        const QString mask = flags.Mask();
        if (!apply(mask)) {
            apply(rememberedMask);
            return;
        }
        // Set once apply has accepted the mask and before logging: a throw from apply falls back
        // to the earlier mask, a throw while logging to this one.
        rememberedMask = mask;
        if (log)
            log->WriteEvent("filter set to " + mask.toLocal8Bit(), QByteArrayLiteral("interface"),
                            logInterface);
    } catch (...) {
        apply(rememberedMask);
    }
}

} // namespace tess
