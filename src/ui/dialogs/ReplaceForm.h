#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace tess {

// The text of one memo of the replacement prompt: the before text, the
// occurrence (or replacement) and the after text decoded with the locale's
// 8-bit codec, line ends shown as single breaks, and the selection in
// characters of that text.
struct TMemoText {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;
};
TMemoText ComposeMemoText(const QByteArray& before, const QByteArray& middle,
                          const QByteArray& after);

// The modal prompt that asks, one occurrence at a time, whether to replace
// it. One instance for the run; it remembers its size and place in section
// "hidden" ("rform-height", "rform-width", "rform-top", "rform-left").
class TReplaceForm : public QDialog {
    Q_OBJECT
public:
    // Reads the remembered geometry.
    explicit TReplaceForm(QWidget* parent = nullptr);
    // Writes the geometry back.
    ~TReplaceForm() override;

    // Shows the occurrence and the replacement in their context and returns
    // one of ConfirmResult (Yes 6, No 7, "to all" answers 10000..10003).
    int ShowConfirmation(const QByteArray& fromBefore, const QByteArray& occurrence,
                         const QByteArray& fromAfter, const QByteArray& toBefore,
                         const QByteArray& replacement, const QByteArray& toAfter);

    // The status line: the file being processed.
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The program's instance, created on first use.
    static TReplaceForm* Instance();

    static constexpr int kDesignWidth = 486;
    static constexpr int kDesignHeight = 206;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    QPushButton* AddButton(QGroupBox* group, const char* name, const QString& caption, int result);
    void LayOut();
    void ScrollSelectionsIntoView();
    void ReadGeometry();
    void WriteGeometry();

    QPlainTextEdit* m_fromStrings{};
    QPlainTextEdit* m_toStrings{};
    QGroupBox* m_groupBox1{};
    QGroupBox* m_groupBox2{};
    QPushButton* m_yes{};
    QPushButton* m_no{};
    QStatusBar* m_status{};
    QLabel* m_statusText{};
};

} // namespace tess
