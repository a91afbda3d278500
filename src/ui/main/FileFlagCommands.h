#pragma once

#include <QObject>
#include <QString>

namespace tess {

class TWorkspace;
struct TPaneParts;

// The commands of the file flags list above the file list: add a flag, make
// a flag the only one, remove the selected one, and the file list following
// the selected flag's mask.
class TFileFlagCommands : public QObject {
    Q_OBJECT

public:
    TFileFlagCommands(TWorkspace& work, const TPaneParts& panes, QObject* parent);

    void SBffAddClick();
    void SBffClearAddClick();
    void SBffRemoveClick();
    // The selected flag changed: the file list shows its mask.
    void FilterComboBox1Change();

private:
    TWorkspace& m_work;
    const TPaneParts& m_panes;
    // The last mask the file list took, given back when it refuses one.
    QString m_rememberedMask;
};

} // namespace tess
