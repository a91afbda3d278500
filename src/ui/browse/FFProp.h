#pragma once

#include <QDialog>

class QLabel;

namespace tess {

class TSizeThread;

// The properties of a folder: name, size with the count of files and
// subfolders below it (counted by TSizeThread while the window shows), the
// three time stamps, the path and the icon. Modeless; it remembers where it
// stood ("FFProp.Left", "FFProp.Top") and stays on the screen.
class TFFProp : public QDialog {
    Q_OBJECT

public:
    explicit TFFProp(QWidget* parent = nullptr);
    ~TFFProp() override;

    // Shows a folder; a count still running for another stops first.
    void ShowProperties(const QString& path);
    // True while a size count runs.
    bool Counting() const { return m_counter != nullptr; }
    // The label of a value by its name ("FNSize", "FNSizeExt", ...).
    QString Value(const char* name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StopCounting();
    void FitWidth();
    void StorePosition();

    QLabel* m_icon{};
    TSizeThread* m_counter{};
    quint64 m_generation{0};
    int m_initialHeight{0};
};

} // namespace tess
