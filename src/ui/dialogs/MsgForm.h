#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tess {

// The program's own message box: a short message, a longer comment, a status
// strip for the system error text, and a row of buttons built anew on every
// call from the button flags of MessageKinds.h.
class TMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TMsgForm(QWidget* parent = nullptr);
    ~TMsgForm() override;

    // Shows the dialog modally and returns the result of the pressed button
    // (MsgResult; Help answers 1). Kinds 0..4 choose the caption, any other
    // kind keeps the previous one. An empty status shows the program's title
    // with its version.
    int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
                const QString& status);

    // The one instance of the program, created on first use.
    static TMsgForm* Instance();
    // True while the instance exists and is on the screen.
    static bool IsShowing();

    // The caption a call of this kind gives, after a call that left `previous`.
    static QString CaptionForKind(quint8 kind, const QString& previous);

    // The design measures the placement of the buttons depends on.
    static constexpr int kButtonWidth = 75;
    static constexpr int kButtonHeight = 25;
    static constexpr int kButtonGap = 2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void BuildButtons(quint16 buttons);
    // Sizes the window to its texts, at least minWidth wide, within the screen.
    void FitToText(int minWidth);
    void LayOut();
    void PlaceForShowing();

    QLabel* m_image{};
    QWidget* m_imgPanel{};
    QWidget* m_msgPanel{};
    QWidget* m_commentPanel{};
    QPlainTextEdit* m_msgText{};
    QPlainTextEdit* m_commentText{};
    QWidget* m_btnPanel{};
    QLabel* m_errorPanel{};
    QList<QPushButton*> m_buttons; // in the order they were made
    QPushButton* m_defaultButton{};
    QPushButton* m_cancelButton{};
    // The comment panel's height for the texts of this call.
    int m_commentHeight{};
};

// The program-wide instance (created on first use).
TMsgForm* MsgForm();
// ShowMsg on the program-wide instance.
int ShowMsg(const QString& msg, const QString& comment, quint8 kind, quint16 buttons,
            const QString& status = QString());
// True while the program-wide message dialog is showing.
bool IsShowing();

} // namespace tess
