#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace tess {

class Host;
class TLog;

// The file flags: wildcard masks kept as a filter text of description|mask
// pairs ("All files (*.*)|*.*|(*.txt)|*.txt"). The combo box above the file
// list shows the descriptions; the selected flag is the file list's mask and
// all flags together are the masks of a drop. A plain model: the combo box
// shows it and tells it the user's choice.
class TFileFlags : public QObject {
    Q_OBJECT

public:
    struct Entry {
        QString description;
        QString mask;
        bool operator==(const Entry&) const = default;
    };

    // Starts with the default filter "All files (*.*)|*.*", its first entry selected.
    explicit TFileFlags(QObject* parent = nullptr);

    // The pairs of a filter text; a description without a following mask is dropped.
    static QList<Entry> ParseFilter(const QString& filter);

    QString Filter() const { return m_filter; }
    // A text that differs from the current one (without regard to case)
    // rebuilds the entries, selects the first and raises Changed; the same
    // text again does nothing.
    void SetFilter(const QString& filter);

    const QList<Entry>& Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }
    // The selected entry, -1 for none.
    int ItemIndex() const { return m_itemIndex; }
    // Selects an entry without raising Changed (-1 for none).
    void SetItemIndex(int index);
    // The user's choice in the combo box: selects and raises Changed.
    void Choose(int index);
    // Raises Changed.
    void Change();

    // The description of the selected entry, or an empty text.
    QString Text() const;
    // The mask of the selected entry; with none selected the last entry
    // becomes selected (quietly); with no entries "*.*".
    QString Mask();
    // The masks of a drop: every entry's mask followed by ";", in list
    // order; "*.*" when that gives nothing. The selection does not move.
    QString DropMasks() const;

    // When the selected mask is blank, the default filter comes back (the
    // main window does this when it is shown).
    void EnsureUsableFilter();

Q_SIGNALS:
    // The selected flag changed: the file list takes Mask() as its mask.
    void Changed();

private:
    QString m_filter;
    QList<Entry> m_entries;
    int m_itemIndex = -1;
};

// clang-format off
enum class TFlagAnswer { Added, Cancelled };
// clang-format on

// Asks the user for a flag ("*.*" proposed) until the answer holds "*" or
// "?" or the user cancels. A new flag is appended as "(" + mask + ")|" + mask;
// a flag already listed is not added twice. The flag is selected and Changed
// raised. Also used on a hidden model by the wildcard commands.
TFlagAnswer AskFileFlag(TFileFlags& flags, Host& host);

// Replaces every flag by one asked for; cancelling keeps the flags as they were.
void SetUniqueFileFlag(TFileFlags& flags, Host& host);

// Removes the selected flag (and any other entry of the same description);
// removing the last one leaves "(*.*)|*.*".
void RemoveSelectedFileFlag(TFileFlags& flags);

// What happens when the selected flag changes: its mask goes to the file
// list through apply, which returns false when the list could not take it.
// rememberedMask keeps the last mask that worked and is given back on a
// failure. Logged as "filter set to " + the mask when logInterface is on
// (the `interface` log option).
void FollowSelectedFlag(TFileFlags& flags, QString& rememberedMask,
                        const std::function<bool(const QString&)>& apply, TLog* log, bool logInterface);

} // namespace tess
