// The visual styles: the list, switching there and back, the name rules, style sheets.
#include "ui/visual_styles.h"

#include "test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QVBoxLayout>

// Writes one style sheet and one non-sheet file into a temporary folder, so the list gains only
// "My Look", the sheet's file name without ".qss". Each style is then set by its upper-cased name,
// so SetStyle must match regardless of case. Each is undone by switching to "windows".
TEST(VisualStyles, EveryStyleAppliesAndWindowsBringsTheDesktopBack) {
    QTemporaryDir dir;
    const QByteArray sheet = "QPushButton { color: #123456; }";
    WriteTestFile(dir.filePath(QStringLiteral("My Look.qss")), sheet);
    WriteTestFile(dir.filePath(QStringLiteral("notes.txt")), "not a style");
    // The desktop's style and palette are read before TVisualStyles is built, so they are the
    // baseline that every switch back to Windows must restore exactly.
    const QString systemStyle = QApplication::style()->name();
    const QPalette systemPalette = QApplication::palette();
    TVisualStyles styles(dir.path());
    QStringList names;
    for (const TVisualStyle& s : styles.Styles())
        names << s.Name;
    // The expected order is Windows first, then the nine built-in schemes, then sheets from the
    // folder; "notes.txt" is absent because only sheet files become styles.
    EXPECT_EQ(names, (QStringList{"Windows", "Auric", "Carbon", "Charcoal", "Iceberg", "Luna",
                                  "Silver", "Slate", "TabletDark", "Cobalt", "My Look"}));
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));

    for (const TVisualStyle& s : styles.Styles()) {
        ASSERT_TRUE(styles.SetStyle(s.Name.toUpper())) << s.Name.toStdString();
        EXPECT_EQ(styles.ActiveStyle().Name, s.Name);
        // Only built-in schemes other than Windows set a palette; their Base colour must equal the
        // scheme's GridCell. Sheet styles and Windows are not checked here.
        if (s.FileName.isEmpty() && !IsWindowsStyle(s.Name)) {
            // A scheme colours the whole program.
            EXPECT_EQ(QApplication::palette().color(QPalette::Base),
                      GetStyleColors(s.Name).GridCell)
                << s.Name.toStdString();
        }
        // A sheet style installs the file's bytes unchanged, and every other style leaves the
        // application sheet empty.
        EXPECT_EQ(qApp->styleSheet().toUtf8(), s.FileName.isEmpty() ? QByteArray() : sheet);
        ASSERT_TRUE(styles.SetStyle(QStringLiteral("windows")));
        EXPECT_EQ(QApplication::style()->name(), systemStyle);
        // The whole palette is compared, not one role, so no colour of a scheme may survive the
        // switch back into the next iteration.
        EXPECT_TRUE(QApplication::palette() == systemPalette) << s.Name.toStdString();
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
    }
    // A name not in the list changes nothing.
    EXPECT_FALSE(styles.SetStyle(QStringLiteral("Glossy")));
    // Windows is still active from the loop's last switch back, so the rejected name left it in
    // place.
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));
    // Cycling comes back round to the first.
    styles.SetWindowsStyle();
    // Stepping Count() times from Windows wraps past the end: with 11 styles, 11 steps land on
    // index 0 again.
    for (int i = 0; i < styles.Count(); ++i)
        styles.SetNextStyle();
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));
    EXPECT_TRUE(QApplication::palette() == systemPalette);

    // A folder without style sheets leaves the built-in styles.
    QTemporaryDir empty;
    // 10 is the built-in part of the list above, everything but "My Look".
    EXPECT_EQ(TVisualStyles(empty.path()).Count(), 10);
}

// Each name is checked against three rules. Empty and space-padded "windows" count as Windows.
// Unknown names such as "Glossy" and "Onyx" get the Windows cell colour but count as dark.
// "luna.mod", "Cobalt:XEMedia" and "Iceberg Classico" take the scheme of their leading name.
// "Tablet Dark", with a space, is neither dark nor TabletDark.
TEST(VisualStyles, NameRules) {
    const struct {
        const char* Name;
        bool Windows, Dark;
        const char* Scheme; // the scheme whose grid cell colour the name gets
    } cases[] = {
        {"Charcoal Dark Slate", false, true, "Charcoal"},
        {"Tablet Dark", false, false, "Windows"},
        {"Glossy", false, true, "Windows"},
        {"", true, false, "Windows"},
        {"  windows  ", true, false, "Windows"},
        {"Auric", false, true, "Auric"},
        {"luna.mod", false, false, "Luna"},
        {"Cobalt:XEMedia", false, true, "Cobalt"},
        {"Iceberg Classico", false, false, "Iceberg"},
        {"Onyx", false, true, "Windows"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        EXPECT_EQ(IsWindowsStyle(name), c.Windows) << c.Name;
        EXPECT_EQ(IsDarkStyle(name), c.Dark) << c.Name;
        EXPECT_EQ(GetStyleColors(name).GridCell,
                  GetStyleColors(QString::fromLatin1(c.Scheme)).GridCell)
            << c.Name;
    }
    // The example values of the Auric scheme.
    const TStyleColors auric = GetStyleColors(QStringLiteral("AURIC"));
    // The scheme was looked up as "AURIC", so these values also confirm case-insensitive lookup.
    EXPECT_EQ(auric.GridBackground, QColor(72, 72, 72));
    EXPECT_EQ(auric.GridHeader, QColor(94, 94, 94));
    EXPECT_EQ(auric.GridCell, QColor(66, 66, 66));
    EXPECT_EQ(auric.GridCellText, QColor(230, 230, 230));
    EXPECT_EQ(auric.Selection, QColor(245, 216, 137));
    EXPECT_EQ(auric.GridHeaderText, QColor(200, 200, 200));
}

namespace {

// The colour that covers most of the area.
QColor MostCommon(const QImage& image, const QRect& area) {
    // Counts every pixel of the inclusive rectangle by its RGB value; on a tie the first maximum
    // met in QHash's unordered iteration wins, and an empty area yields opaque black.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor(best);
}

// How far the most different pixel of the area stands from the colour.
double StrongestContrast(const QImage& image, const QRect& area, const QColor& against) {
    // Starts at 1, the ratio of a colour against itself, so an empty or uniform area reports 1 and
    // fails the 3.0 checks below.
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(QColor(image.pixel(x, y)), against));
    return strongest;
}

} // namespace

// Interface parts stand 3:1 from what they lie on, text 4.5:1 (WCAG), measured on
// the pixels each shipped style draws.
TEST(VisualStyles, EveryStyleDrawsReadableControls) {
    // Loads the shipped style folder, so sheet styles are drawn as delivered; at least 12 styles
    // are expected there.
    TVisualStyles styles(QStringLiteral(CORVANE_DATA_DIR "/styles"));
    ASSERT_GE(styles.Count(), 12);
    for (const TVisualStyle& style : styles.Styles()) {
        // "Windows" is the desktop's own style, drawn as the desktop wants it.
        if (IsWindowsStyle(style.Name)) continue;
        SCOPED_TRACE(style.Name.toStdString());
        ASSERT_TRUE(styles.SetStyle(style.Name));
        // The widgets are built after SetStyle, so they are polished and drawn with the style
        // under test; the layouts and the panel own them and free them at the end of each
        // iteration.
        QWidget panel;
        auto* layout = new QVBoxLayout(&panel);
        auto *unchecked = new QCheckBox, *checked = new QCheckBox;
        auto *radio = new QRadioButton, *chosen = new QRadioButton;
        auto* spin = new QSpinBox;
        checked->setChecked(true);
        // Putting the two radio buttons in their own parent makes them exclusive to each other,
        // giving one unchecked and one checked indicator.
        auto* group = new QWidget; // two radio buttons of their own group
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addWidget(radio);
        groupLayout->addWidget(chosen);
        chosen->setChecked(true);
        spin->setRange(0, 100);
        spin->setValue(50);
        spin->setFixedWidth(90);
        for (QWidget* w : QList<QWidget*>{unchecked, checked, group, spin})
            layout->addWidget(w);
        panel.resize(160, 200);
        panel.show();
        // Lets layout and painting finish before the panel is grabbed.
        QApplication::processEvents();
        const QImage image = panel.grab().toImage();
        // Asks the style where it draws the indicator, in button coordinates, and maps that to
        // panel coordinates so it indexes the grabbed image.
        const auto indicator = [&](QAbstractButton* button, QStyle::SubElement element) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.rect = button->rect();
            const QRect local = button->style()->subElementRect(element, &option, button);
            return QRect(button->mapTo(&panel, local.topLeft()), local.size());
        };
        for (auto [button, element] : {std::pair<QAbstractButton*, QStyle::SubElement>{
                                           unchecked, QStyle::SE_CheckBoxIndicator},
                                       {radio, QStyle::SE_RadioButtonIndicator}}) {
            const QRect box = indicator(button, element);
            // The window beside the box, where the (empty) text would be.
            const QColor window(image.pixel(box.right() + 6, box.center().y()));
            EXPECT_GE(StrongestContrast(image, box, window), 3.0) << "unchecked " << element;
        }
        for (auto [button, element] : {std::pair<QAbstractButton*, QStyle::SubElement>{
                                           checked, QStyle::SE_CheckBoxIndicator},
                                       {chosen, QStyle::SE_RadioButtonIndicator}}) {
            // Insetting by 2 on each side keeps mostly the box's fill; the mark must then stand
            // 3:1 from that fill, taken as the area's most common colour.
            const QRect box = indicator(button, element).adjusted(2, 2, -2, -2);
            EXPECT_GE(StrongestContrast(image, box, MostCommon(image, box)), 3.0)
                << "checked " << element;
        }
        // Fills the option as the spin box paints itself, with both steps enabled (50 lies inside
        // 0 to 100), so the arrow rectangles match the enabled arrows in the image.
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.rect = spin->rect();
        option.subControls = QStyle::SC_All;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        for (QStyle::SubControl part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            const QRect local =
                spin->style()->subControlRect(QStyle::CC_SpinBox, &option, part, spin);
            const QRect arrow(spin->mapTo(&panel, local.topLeft()), local.size());
            EXPECT_GE(StrongestContrast(image, arrow, MostCommon(image, arrow)), 3.0)
                << "spin arrow " << part;
        }
        // An unchecked row of the list reads on its cells.
        const auto scheme = GetStyleColors(style.Name);
        // Mirrors the palette rule above: a built-in scheme colours list cells with its GridCell,
        // other styles with the palette's Base.
        const QColor cell = style.FileName.isEmpty() && !IsWindowsStyle(style.Name)
                                ? scheme.GridCell
                                : QApplication::palette().color(QPalette::Base);
        EXPECT_GE(ContrastRatio(UncheckedRowText(style.Name), cell), 4.5);
    }
    // Restores the desktop look so later tests do not inherit the last style.
    styles.SetWindowsStyle();
}
