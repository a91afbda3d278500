/*
 * Mirrors the file flags in a combo box: a choice by the user goes to the flags, and their Changed
 * signal rebuilds the items through Refresh.
 */
#include "ui/browse/FilterComboBox.h"

#include "selection/FileFlags.h"

namespace tess {

TFilterComboBox::TFilterComboBox(TFileFlags& flags, QWidget* parent) : QComboBox(parent), m_flags(flags)
{
    setObjectName(QStringLiteral("FilterComboBox1"));
    setToolTip(QStringLiteral("file flags: the masks of the files a drop tags"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    Refresh();
    connect(&m_flags, &TFileFlags::Changed, this, &TFilterComboBox::Refresh);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_refreshing)
            m_flags.Choose(index);
    });
}

QString TFilterComboBox::DropMasks()
{
    return m_flags.DropMasks();
}

void TFilterComboBox::Refresh()
{
    // Rebuilding moves the current index, which is no user choice; flag and blocker keep it from
    // being reported. Items are added in the order of Entries(), so a row number serves as the
    // index for Choose.
    m_refreshing = true;
    const QSignalBlocker blocker(this);
    clear();
    for (const TFileFlags::Entry& entry : m_flags.Entries())
        addItem(entry.description);
    setCurrentIndex(m_flags.ItemIndex());
    m_refreshing = false;
}

} // namespace tess
