#pragma once

#include "ui/changes/ChangeStore.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace tess {

// The changes the last run made (or, a preview, would make) in one file:
// a list of them, and the current one in its context, the lines before and
// after it was replaced, numbered, with the replaced bytes marked and those
// that differ marked stronger. The file is read again for the context; when
// it no longer holds what the run left there, the window says so and shows
// the replaced bytes alone. Next past the last change and Previous before
// the first step out to another file, where the owner has one to show.
class TChangesWindow : public QWidget {
    Q_OBJECT

public:
    explicit TChangesWindow(QWidget* parent = nullptr);

    // Shows the file's changes, from the first, or from the last.
    void ShowRecord(std::shared_ptr<const TFileChangeRecord> record, bool atLast = false);
    // The change shown, from 0; -1 when there is none.
    int Current() const;
    void Select(int index);
    void Next();
    void Previous();
    // Whether the changes are shown in the file's lines.
    bool InContext() const { return m_inContext; }
    // Whether there is a file to step out to, after (direction 1) or before
    // (-1) the one shown; none: the window stays within its file.
    void SetNeighbours(std::function<bool(int direction)> hasNeighbour) { m_hasNeighbour = std::move(hasNeighbour); }

Q_SIGNALS:
    // Next past the last change (direction 1), Previous before the first (-1).
    void SteppedOut(int direction);

private:
    bool HasNeighbour(int direction) const { return m_hasNeighbour && m_hasNeighbour(direction); }
    // Reads the file and makes both sides from it and the changes.
    void LoadTexts();
    void Render(int index);

    std::shared_ptr<const TFileChangeRecord> m_record;
    std::function<bool(int)> m_hasNeighbour;
    QByteArray m_before, m_after;
    bool m_inContext = false;
    QLabel* m_info{};
    QListWidget* m_list{};
    QTextEdit* m_view{};
    QPushButton* m_previous{};
    QPushButton* m_next{};
    QLabel* m_position{};
};

} // namespace tess
