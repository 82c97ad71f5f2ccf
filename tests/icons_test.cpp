/*
 * Checks how the test window's pictures come out: in the rows of its lists, on its run button and
 * as the window's own icon. A style that asks for oversized icons is installed for the whole
 * application, the form is painted once, and the test then reads back what the style noted during
 * that painting. The other tests ask the button's and the window's icons for pixmaps directly and
 * need no painting. Each test function builds its own form over the shared system object.
 */
#include "app/desktop_identity.h"
#include "controls/check_mark_icon.h"
#include "controls/directory_list.h"
#include "controls/file_list.h"
#include "controls/volume_selector.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "support/application_test_main.h"
#include "support/pixels.h"

#include <QGuiApplication>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionViewItem>

namespace {

// A style, as some platform themes give, that asks for 32-pixel small icons and has its
// pictures at 32 pixels only; it notes how each list item and the volume box are drawn.
class LargeIconStyle : public QProxyStyle {
public:
    struct Drawn {
        // Tells the lists apart later; only compared, never dereferenced.
        const QWidget* widget;
        QRect row;
        QRect picture;
    };

    // The proxy owns the style it is given. A fixed base keeps the measurements independent of the
    // desktop's theme.
    LargeIconStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_SmallIconSize || metric == PM_ListViewIconSize)
            return 32;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
        QPixmap large(32, 32);
        large.fill(Qt::darkYellow);
        return QIcon(large);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            // A row without a picture gets a null rectangle: its height of 0 passes any height
            // limit, and being empty it is not counted as a picture.
            const QRect picture = item->features & QStyleOptionViewItem::HasDecoration
                                      ? subElementRect(SE_ItemViewItemDecoration, option, widget)
                                      : QRect();
            items.push_back({widget, item->rect, picture});
        }
        // The volume box's; the test size box shows no pictures.
        if (element == CE_ComboBoxLabel && widget && widget->objectName() == "TestDrive")
            boxIcons.push_back(qstyleoption_cast<const QStyleOptionComboBox*>(option)->iconSize);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawing is const in QStyle. The records pile up in painting order and are
    // never cleared.
    mutable std::vector<Drawn> items;
    mutable std::vector<QSize> boxIcons;
};

// Whether the picture is drawn at its own size: a 16-pixel one scaled up would repeat every
// pixel in 2 × 2 blocks.
bool DrawnAtFullSize(const QImage& image) {
    // Takes the top left pixel of each block and compares it with its right and lower neighbours;
    // one difference is enough. A 32 × 32 image has 256 such blocks. An image of a single colour
    // gives false.
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2)
            if (image.pixel(x, y) != image.pixel(x + 1, y) ||
                image.pixel(x, y) != image.pixel(x, y + 1))
                return true;
    return false;
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

    platform::System system_;
    QString startDirectory_;

private slots:
    void initTestCase() { startDirectory_ = QDir::currentPath(); }
    // Runs after every data row, also after a failed check, so that no later test starts in a
    // temporary directory already removed.
    void cleanup() { QDir::setCurrent(startDirectory_); }

    void rowsKeepTheirHeightWhateverTheStyleAsks() {
        QTemporaryDir tree;
        QDir root(tree.path());
        QVERIFY(root.mkpath("one") && root.mkpath("two"));
        QFile(root.filePath("file")).open(QIODevice::WriteOnly);
        QDir::setCurrent(tree.path());

        QApplication::setStyle(new LargeIconStyle);
        // Declared before the form, so the form is destroyed first. Setting Fusion again deletes
        // the application's previous style, and the pointer below with it.
        const auto restore = qScopeGuard([] { QApplication::setStyle("Fusion"); });
        const auto* style = static_cast<const LargeIconStyle*>(QApplication::style());
        main_window::TTestDiskForm form(system_);
        form.show();
        // Paints the form at once, so the records are there without waiting for a paint event.
        form.grab();

        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        auto* files = form.findChild<controls::FileList*>("TestFiles");
        QCOMPARE(directories->visualItemRect(directories->item(0)).height(), 16);
        QCOMPARE(files->visualItemRect(files->item(0)).height(), 13);
        int pictures = 0;
        for (const LargeIconStyle::Drawn& drawn : style->items) {
            const int row = drawn.widget == files ? 13 : 16;
            QCOMPARE(drawn.row.height(), row);
            // The limit is 13 in the file list and 16 elsewhere, although the style offers 32.
            QVERIFY2(drawn.picture.height() <= std::min(16, row),
                     qPrintable(QString::number(drawn.picture.height())));
            pictures += drawn.widget == directories && !drawn.picture.isEmpty();
        }
        QVERIFY(pictures >= 3); // the path down to here and the two subdirectories

        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        QCOMPARE(volumes->iconSize(), QSize(16, 16));
        QCOMPARE(volumes->view()->iconSize(), QSize(16, 16));
        // Without a record the loop below would pass having checked nothing.
        QVERIFY(!style->boxIcons.empty());
        for (const QSize& size : style->boxIcons)
            QCOMPARE(size, QSize(16, 16));
    }

    void checkMarkIsDrawnForTheDevicePixelRatio_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("1x") << 1.0 << QSize(16, 16);
        QTest::newRow("2x") << 2.0 << QSize(32, 32);
        // 16 × 1.5 = 24 device pixels.
        QTest::newRow("1.5x") << 1.5 << QSize(24, 24);
    }
    void checkMarkIsDrawnForTheDevicePixelRatio() {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        main_window::TTestDiskForm form(system_);
        const QIcon icon = form.findChild<QPushButton*>("RunTestButton")->icon();
        const QPixmap normal = icon.pixmap(QSize(16, 16), ratio, QIcon::Normal);
        const QPixmap disabled = icon.pixmap(QSize(16, 16), ratio, QIcon::Disabled);
        for (const QPixmap& pixmap : {normal, disabled}) {
            QCOMPARE(pixmap.size(), pixels);
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
        }
        QVERIFY(HasColour(normal.toImage(), Qt::red) && HasColour(normal.toImage(), Qt::black));
        QVERIFY(HasColour(disabled.toImage(), QColor(127, 127, 127)));
        QVERIFY(HasColour(disabled.toImage(), Qt::white));
        // Only at this ratio would a scaled 16-pixel picture fall into even 2 × 2 blocks.
        if (ratio == 2.0)
            QVERIFY(DrawnAtFullSize(normal.toImage()));
    }

    // Drawn or not (a window started minimised is never drawn), the window gets its icon.
    void windowHasTheApplicationIcon_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("drawn") << true;
        QTest::newRow("never drawn") << false;
    }

    void windowHasTheApplicationIcon() {
        QFETCH(bool, shown);
        // A window without an icon of its own reports the application's, so one left from an
        // earlier row would satisfy the wait below.
        QGuiApplication::setWindowIcon(QIcon());
        main_window::TTestDiskForm form(system_);
        app::UseDesktopIdentity(form);
        QCOMPARE(QGuiApplication::desktopFileName(), "testdiskspeed");
        if (shown)
            form.show();
        QTRY_VERIFY(!form.windowIcon().isNull());
        const QIcon icon = form.windowIcon();
        for (int side : {16, 32, 48, 256}) {
            // A pixmap can be scaled down from a larger picture, so its size alone would not show
            // that the icon really has this one.
            QVERIFY2(icon.availableSizes().contains(QSize(side, side)),
                     qPrintable(QString::number(side)));
            QCOMPARE(icon.pixmap(side).size(), QSize(side, side));
        }
    }
};

APPLICATION_TEST_MAIN(IconsTest)
#include "icons_test.moc"
