/*
 * Covers the intro window and its about page, from the system text they show to the window's
 * outline, timing and place on the screen. The text is tested in two steps: parsing processor data
 * from a fixed sample, then wording it from made-up facts, so the results don't depend on the
 * machine. The window tests share options that are reset before each test, since the check box
 * writes into them.
 */
#include "TempSettings.h"

#include "settings/Options.h"
#include "ui/dialogs/WindowPlacement.h"
#include "ui/intro/AboutPage.h"
#include "ui/intro/IntroArt.h"
#include "ui/intro/IntroForm.h"
#include "ui/intro/SystemInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tess;
using namespace tess::test;

namespace {

using Processor = TSystemFacts::Processor;

TSystemFacts Facts(const QString& architecture, int family, QList<Processor> processors)
{
    TSystemFacts facts;
    facts.computerName = QStringLiteral("bench");
    facts.architecture = architecture;
    facts.family = family;
    // The size has to be read before the list is moved from on the next line. A test may overwrite
    // the count afterwards to make it differ from the list.
    facts.processorCount = int(processors.size());
    facts.processors = std::move(processors);
    facts.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.systemVersion = QStringLiteral("6.1.0-18-amd64");
    return facts;
}

// The second block lacks the clock line, and the flags line has another colon inside its value, so
// a parser can rely neither on complete blocks nor on a single colon in a line.
const QByteArray kTwoCores = "processor\t: 0\n"
                             "vendor_id\t: GenuineIntel\n"
                             "cpu family\t: 6\n"
                             "model name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\n"
                             "cpu MHz\t\t: 2399.998\n"
                             "flags\t\t: fpu vme: de\n"
                             "\n"
                             "processor\t: 1\n"
                             "vendor_id\t: GenuineIntel\n"
                             "cpu family\t: 6\n"
                             "model name\t: Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz\n"
                             "\n";

} // namespace

// Lets the facts travel through a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TSystemFacts)

class TestIntro : public QObject {
    Q_OBJECT

    std::unique_ptr<TempSettings> m_settings;
    TOptions m_options;

private Q_SLOTS:
    void init()
    {
        // Runs before each test function, so settings and options changed by one test don't reach
        // the next.
        m_settings = std::make_unique<TempSettings>();
        m_options = TOptions{};
        m_options.showIntro = true;
    }
    void cleanup() { m_settings.reset(); }

    void cpuInfoIsRead()
    {
        int family = 0;
        const QList<Processor> processors = ParseCpuInfo(kTwoCores, &family);
        QCOMPARE(processors.size(), 2);
        QCOMPARE(family, 6);
        QCOMPARE(processors[0].vendor, QStringLiteral("GenuineIntel"));
        QCOMPARE(processors[0].identifier, QStringLiteral("Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"));
        // 2399.998 is rounded to whole megahertz. The second processor has no clock line and gets
        // an empty text, not a zero.
        QCOMPARE(processors[0].mhz, QStringLiteral("2400"));
        QCOMPARE(processors[1].mhz, QString());
        QCOMPARE(ParseCpuInfo(QByteArray(), &family).size(), 0);
        // Empty input sets the family back to -1, so the 6 from the call before doesn't linger.
        QCOMPARE(family, -1);
    }

    void systemInformation_data()
    {
        QTest::addColumn<TSystemFacts>("facts");
        QTest::addColumn<QString>("text");
        const QString under = QStringLiteral("\nunder Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64");
        const Processor pentium{QStringLiteral("GenuineIntel"), QStringLiteral("Pentium MMX"), QStringLiteral("200")};
        QTest::newRow("one Pentium") << Facts(QStringLiteral("i386"), 5, {pentium})
                                     << QStringLiteral("bench is running on 1 Intel Pentium processor\n"
                                                       "GenuineIntel Pentium MMX at 200 MHz")
                                            + under;
        const Processor xeon{QStringLiteral("GenuineIntel"), QStringLiteral("Xeon"), QStringLiteral("2400")};
        // Differs from the first processor in its clock alone. The two still share one line, which
        // shows the first one's 2400.
        Processor slower = xeon;
        slower.mhz = QStringLiteral("1200");
        QTest::newRow("two of a kind: one line, plural")
            << Facts(QStringLiteral("x86_64"), 6, {xeon, slower})
            << QStringLiteral("bench is running on 2 x86-64 processors\n2 x GenuineIntel Xeon at 2400 MHz") + under;
        const Processor noClock{QStringLiteral("ARM"), QStringLiteral("Cortex-A72"), QString()};
        QTest::newRow("no clock published") << Facts(QStringLiteral("arm64"), -1, {noClock})
                                            << QStringLiteral("bench is running on 1 ARM64 processor\nARM Cortex-A72")
                                                   + under;
        const Processor other{QStringLiteral("AuthenticAMD"), QStringLiteral("EPYC"), QString()};
        QTest::newRow("different processors: a line each")
            << Facts(QStringLiteral("x86_64"), 23, {xeon, other})
            << QStringLiteral("bench is running on 2 x86-64 processors\nGenuineIntel Xeon at 2400 MHz\n"
                              "AuthenticAMD EPYC")
                   + under;
        TSystemFacts unknown = Facts(QStringLiteral("s390x"), -1, {});
        unknown.processorCount = 4;
        QTest::newRow("nothing about the processors") << unknown
                                                      << QStringLiteral("bench is running on 4s") + under;
        TSystemFacts noVersion = Facts(QStringLiteral("x86_64"), 6, {xeon});
        // Without a system version the whole text gives way to the notice, even though the
        // processors are known.
        noVersion.systemVersion.clear();
        QTest::newRow("no system version") << noVersion << QStringLiteral("<unable to get system information>");
    }
    void systemInformation()
    {
        QFETCH(TSystemFacts, facts);
        QFETCH(QString, text);
        QCOMPARE(SystemInfoText(facts), text);
    }

    void thisMachineIsDescribed()
    {
        const QString& text = BuildSystemInfo();
        QVERIFY(text.contains(QStringLiteral(" is running on ")));
        QVERIFY(text.contains(QStringLiteral("\nunder ")));
        // Comparing addresses shows that the text is built once and then handed out again by
        // reference.
        QCOMPARE(&BuildSystemInfo(), &text);
    }

    void outlineHasHolesAndASeparatedPanel()
    {
        const QRegion region = IntroRegion(kIntroWidth);
        const QList<QPolygon> polygons = IntroPolygons(kIntroWidth);
        QVERIFY(polygons.size() >= 3);
        QVERIFY(region.contains(QPoint(100, 100)));  // the page
        QVERIFY(region.contains(QPoint(400, 100)));  // the text panel
        QVERIFY(!region.contains(QPoint(217, 100))); // the gap between them
        QVERIFY(!region.contains(QPoint(27, 112)));  // a punched hole
        QVERIFY(!region.contains(QPoint(200, 8)));   // the folded corner
        QVERIFY(!region.contains(QPoint(2, 2)));
        // right() is the last column inside the rectangle, so a width of w starting at 0 ends at w
        // - 1.
        QVERIFY(region.boundingRect().right() == kIntroWidth - 1);
    }

    void closesItselfUnlessShownFromTheMenu()
    {
        TTSIntroForm intro(m_options);
        QVERIFY(intro.CloseTimer()->isActive());
        QCOMPARE(intro.CloseTimer()->interval(), 5000);
        intro.ShowAtStart();
        QVERIFY(intro.isVisible());
        QVERIFY(!intro.mask().isEmpty());
        // Its time is up: it goes.
        intro.CloseTimer()->start(0);
        QTRY_VERIFY(!intro.isVisible());
        QVERIFY(!intro.CloseTimer()->isActive());
        QVERIFY(intro.mask().isEmpty());

        TTSIntroForm again(m_options);
        // The constructor starts the timer, as checked above, so showing from the menu has to stop
        // it.
        again.ShowFromMenu();
        QVERIFY(again.isVisible());
        QVERIFY(!again.CloseTimer()->isActive());
    }

    void closeEscAndTheCheckBox()
    {
        TTSIntroForm intro(m_options);
        intro.ShowFromMenu();
        intro.ShowCheckBox()->click();
        QVERIFY(!m_options.showIntro);
        intro.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!intro.isVisible());

        // The same window is shown a second time and must remember the box as cleared.
        intro.ShowFromMenu();
        QVERIFY(!intro.ShowCheckBox()->isChecked());
        QTest::keyClick(&intro, Qt::Key_Escape);
        QVERIFY(!intro.isVisible());
    }

    void staysOnTheScreenEvenWhenWindowsMayLeaveIt()
    {
        // Other windows may now leave the screen, but this one must still be pulled back. The
        // setting is process-wide, hence the reset at the end.
        SetKeepWindowsOnScreen(false);
        TTSIntroForm intro(m_options);
        intro.ShowFromMenu();
        const QRect area = ScreenArea(&intro);
        intro.move(area.right() - 10, area.bottom() - 10);
        QTRY_VERIFY(area.contains(intro.frameGeometry()));
        intro.move(area.left() - 300, area.top() - 300);
        QTRY_COMPARE(intro.frameGeometry().topLeft(), area.topLeft());
        SetKeepWindowsOnScreen(true);
    }

    void aboutPageCentresItsTexts()
    {
        TAboutPage page;
        // The extra 100 pixels leave room to spare, so that centred and left-aligned texts differ.
        page.resize(page.sizeHint() + QSize(100, 0));
        page.LayoutAboutPage();
        const int w = page.width();
        auto* image = page.findChild<QLabel*>(QStringLiteral("Image1"));
        auto* info = page.findChild<QLabel*>(QStringLiteral("Label1"));
        auto* title = page.findChild<QLabel*>(QStringLiteral("xLabel"));
        auto* about = page.findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(image->pos(), QPoint(5, 5));
        QCOMPARE(info->text(), BuildSystemInfo());
        // Centred in the space to the right of the picture: with a page 500 wide, a picture of 100
        // and a text of 200, x is 100 + 200 / 2 = 200. The title below is centred on the full
        // width.
        QCOMPARE(info->x(), image->width() + (w - image->width() - info->width()) / 2);
        QVERIFY(info->x() >= image->geometry().right()); // never under the picture
        QCOMPARE(title->x(), (w - title->width()) / 2);
        // bottom() is the last row inside the label, so 1 leads to the first free row and 10 is
        // the gap.
        QCOMPARE(title->y(), info->geometry().bottom() + 1 + 10);
        QCOMPARE(about->y(), title->geometry().bottom() + 1 + 10);
        QCOMPARE(about->text(), AboutText());
    }
};

QTEST_MAIN(TestIntro)
#include "tst_intro.moc"
