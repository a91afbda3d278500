#pragma once

#include <QDialog>

class QLineEdit;

namespace tess {

class TShellView;

// Picks a folder, in a folder tree or by typing its path; the two follow
// each other. The characters " * < > ? [ ] | and the broken bar are refused
// in the path. One instance, made on first use and kept.
class TDirSelect : public QDialog {
    Q_OBJECT

public:
    // The one dialog; made now with the startDirectory (the remembered one
    // when that option is on) when it does not exist yet.
    static TDirSelect& Instance(QWidget* parent, const QString& startDirectory);
    // Destroys the one dialog, if made.
    static void Release();

    explicit TDirSelect(QWidget* parent = nullptr);

    TShellView* SelDir() const { return m_tree; }
    QLineEdit* SelEdit() const { return m_edit; }
    // The folder chosen: the tree's.
    QString Directory() const;
    // Shows the folder in the tree and its path in the edit.
    void SetDirectory(const QString& directory);

    // Whether a character may be typed into the path.
    static bool Accepts(QChar c);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SelDirChange(const QString& directory);
    void SelEditChange(const QString& text);

    TShellView* m_tree{};
    QLineEdit* m_edit{};
};

} // namespace tess
