// The visual styles: the list, switching there and back, the name rules, style sheets.
#include "ui/visual_styles.h"

#include "test_util.h"

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>

TEST(VisualStyles, EveryStyleAppliesAndWindowsBringsTheDesktopBack) {
    QTemporaryDir dir;
    const QByteArray sheet = "QPushButton { color: #123456; }";
    WriteTestFile(dir.filePath(QStringLiteral("My Look.qss")), sheet);
    WriteTestFile(dir.filePath(QStringLiteral("notes.txt")), "not a style");
    const QString systemStyle = QApplication::style()->name();
    const QPalette systemPalette = QApplication::palette();
    TVisualStyles styles(dir.path());
    QStringList names;
    for (const TVisualStyle& s : styles.Styles()) names << s.Name;
    EXPECT_EQ(names, (QStringList{"Windows", "Auric", "Carbon", "Charcoal", "Iceberg", "Luna",
                                  "Silver", "Slate", "TabletDark", "Cobalt", "My Look"}));
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));

    for (const TVisualStyle& s : styles.Styles()) {
        ASSERT_TRUE(styles.SetStyle(s.Name.toUpper())) << s.Name.toStdString();
        EXPECT_EQ(styles.ActiveStyle().Name, s.Name);
        if (s.FileName.isEmpty() && !IsWindowsStyle(s.Name)) {
            // A scheme colours the whole program.
            EXPECT_EQ(QApplication::palette().color(QPalette::Base), GetStyleColors(s.Name).GridCell)
                << s.Name.toStdString();
        }
        EXPECT_EQ(qApp->styleSheet().toUtf8(), s.FileName.isEmpty() ? QByteArray() : sheet);
        ASSERT_TRUE(styles.SetStyle(QStringLiteral("windows")));
        EXPECT_EQ(QApplication::style()->name(), systemStyle);
        EXPECT_TRUE(QApplication::palette() == systemPalette) << s.Name.toStdString();
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
    }
    // A name not in the list changes nothing.
    EXPECT_FALSE(styles.SetStyle(QStringLiteral("Glossy")));
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));
    // Cycling comes back round to the first.
    styles.SetWindowsStyle();
    for (int i = 0; i < styles.Count(); ++i) styles.SetNextStyle();
    EXPECT_EQ(styles.ActiveStyle().Name, QStringLiteral("Windows"));
    EXPECT_TRUE(QApplication::palette() == systemPalette);

    // A folder without style sheets leaves the built-in styles.
    QTemporaryDir empty;
    EXPECT_EQ(TVisualStyles(empty.path()).Count(), 10);
}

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
    EXPECT_EQ(auric.GridBackground, QColor(72, 72, 72));
    EXPECT_EQ(auric.GridHeader, QColor(94, 94, 94));
    EXPECT_EQ(auric.GridCell, QColor(66, 66, 66));
    EXPECT_EQ(auric.GridCellText, QColor(230, 230, 230));
    EXPECT_EQ(auric.Selection, QColor(245, 216, 137));
    EXPECT_EQ(auric.GridHeaderText, QColor(200, 200, 200));
}
