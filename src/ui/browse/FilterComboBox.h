#pragma once

#include "ui/tree/DropSource.h"

#include <QComboBox>

namespace tess {

class TFileFlags;

// The file flags combo box above the file list: shows the descriptions of
// the flags, tells the model the user's choice, and gives the tagged files
// tree all masks of a drop.
class TFilterComboBox : public QComboBox, public TMaskSource {
    Q_OBJECT

public:
    // The flags must outlive the combo box.
    explicit TFilterComboBox(TFileFlags& flags, QWidget* parent = nullptr);

    TFileFlags& Flags() const { return m_flags; }

    // TMaskSource
    QString DropMasks() override;

    // Shows the flags' entries and selection again.
    void Refresh();

private:
    TFileFlags& m_flags;
    bool m_refreshing = false;
};

} // namespace tess
