/*
 * Runs a folder dialog in which a tree and a path edit drive each other. Typing reaches the tree
 * through SelEditChange, and moves in the tree reach the edit through SelDirChange. The modified
 * flag of the edit decides who leads: while it is set and the edit has focus, changes from the
 * tree are not written back. The tree holds the result, so a typed path that is no folder does not
 * count as the choice.
 */
#include "ui/browse/DirSelect.h"

#include "ui/browse/ShellView.h"
#include "ui/dialogs/WindowPlacement.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QValidator>

namespace tess {

namespace {

// A QPointer, so that when a parent destroys the dialog the pointer turns null and the next
// Instance makes a new one.
QPointer<TDirSelect>& TheDialog()
{
    static QPointer<TDirSelect> dialog;
    return dialog;
}

// Takes out what may not be typed; the rest of the text stays as it was.
class TPathCharacters final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The whole text is tested, not just the new character, so pasted text is covered too. An
        // empty text passes.
        for (const QChar c : std::as_const(input)) {
            if (!TDirSelect::Accepts(c))
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

bool TDirSelect::Accepts(QChar c)
{
    static const QString refused = QStringLiteral("\"*<>?[]|") + QChar(0x00A6);
    return !refused.contains(c);
}

TDirSelect& TDirSelect::Instance(QWidget* parent, const QString& startDirectory)
{
    QPointer<TDirSelect>& dialog = TheDialog();
    // Parent and start directory count only when the dialog is made; later calls return it with
    // the folder it has.
    if (!dialog) {
        dialog = new TDirSelect(parent);
        dialog->SetDirectory(startDirectory);
    }
    return *dialog;
}

void TDirSelect::Release()
{
    // Deleting clears the QPointer, and with no dialog this does nothing.
    delete TheDialog().data();
}

TDirSelect::TDirSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DirSelect"));
    setWindowTitle(QStringLiteral("Select a directory ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    auto* column = new QVBoxLayout(this);
    m_tree = new TShellView(this);
    m_tree->setObjectName(QStringLiteral("SelDir"));
    m_tree->SetFocusOnNavigation(false); // the path may be being typed
    column->addWidget(m_tree, 1);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("SelEdit"));
    m_edit->setValidator(new TPathCharacters(m_edit));
    column->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("dsOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("dsCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    resize(330, 300);

    connect(m_tree, &TShellView::DirectoryChanged, this, &TDirSelect::SelDirChange);
    // textEdited is emitted for the user's typing but not for setText, so a path written by
    // SelDirChange does not come back here as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, &TDirSelect::SelEditChange);
    new TScreenGuard(this, TScreenGuard::Rule::MoveInsideClipSize);
}

QString TDirSelect::Directory() const
{
    return m_tree->Directory();
}

void TDirSelect::SetDirectory(const QString& directory)
{
    m_edit->setText(directory);
    // A path set by code is not typing, so the tree may still overwrite it.
    m_edit->setModified(false);
    m_tree->SetDirectory(directory);
}

void TDirSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move(CentredPosition(frameGeometry().size()));
    // While the tree is still on its way, its folder is not yet the one asked for, and the edit
    // keeps its text.
    if (!m_tree->Directory().isEmpty() && !m_tree->Navigating())
        m_edit->setText(m_tree->Directory());
    m_edit->setModified(false);
    m_edit->setFocus();
    m_edit->end(false);
}

void TDirSelect::SelDirChange(const QString& directory)
{
    // While the path is typed the tree follows the edit, not the other way.
    if (m_edit->hasFocus() && m_edit->isModified())
        return;
    if (!directory.isEmpty() && QFileInfo(directory).isDir() && directory != m_edit->text())
        m_edit->setText(directory);
}

void TDirSelect::SelEditChange(const QString& text)
{
    // Half-typed paths are no folders and leave the tree where it is: with only /home there, "/ho"
    // does nothing and "/home" moves the tree.
    if (text == m_tree->Directory() || !QFileInfo(text).isDir())
        return;
    // The tree follows; the caret and the selection of the edit stay.
    const int caret = m_edit->cursorPosition();
    const int selectionStart = m_edit->selectionStart();
    const int selectionLength = m_edit->selectionLength();
    m_tree->SetDirectory(text);
    m_edit->setFocus();
    if (selectionStart >= 0)
        m_edit->setSelection(selectionStart, selectionLength);
    m_edit->setCursorPosition(caret);
}

} // namespace tess
