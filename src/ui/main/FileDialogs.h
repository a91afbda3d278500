#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tess {

struct TOptions;

// The file dialogs of the main window.
enum class TFileDialog {
    SaveDialog1, // save a replacement container
    OpenDialog1, // load a container
    SaveDialog2, // save a selection tree
    OpenDialog2, // load a selection tree
    SaveDialog3, // save a full state container
};

// Asks the user for the file of a container or a selection tree, starting
// in the folder last used for its kind, or at the name a dialog was told
// to offer. The folder of a loaded selection tree goes into the options
// for the next run.
class TFileDialogs {
public:
    TFileDialogs(TOptions& options, QWidget* parent);

    // The chosen name, or an empty text for a cancel.
    QString Ask(TFileDialog dialog);
    // Where the answers come from instead of the dialogs (tests); none: the
    // dialogs.
    using Asker = std::function<QString(TFileDialog)>;
    void SetAsker(Asker asker) { m_asker = std::move(asker); }

    // The name a dialog offers the next time it opens.
    void Offer(TFileDialog dialog, const QString& name);
    // The folders the dialogs start in, found when the options loaded.
    void SetOpenDirectories(const QString& containers, const QString& trees);

private:
    TOptions& m_options;
    QPointer<QWidget> m_parent;
    Asker m_asker;
    QString m_offered[5];
    QString m_containerDirectory;
    QString m_treeDirectory;
};

} // namespace tess
