#pragma once

#include <QWidget>

class QLabel;

namespace tess {

// A short description of the program, for the About page and the intro.
QString AboutText();

// The About page of the options dialog: the program's small picture, the
// machine it runs on, the title with version and the description, centred
// on the page.
class TAboutPage : public QWidget {
    Q_OBJECT

public:
    explicit TAboutPage(QWidget* parent = nullptr);

    // Sizes the labels to their texts and places them on the page's width.
    void LayoutAboutPage();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_image{};
    QLabel* m_label1{};
    QLabel* m_xLabel{};
    QLabel* m_label2{};
};

} // namespace tess
