/*
 * Keeps the program's visual styles and applies one to the whole application: the desktop's own
 * look as "Windows", nine built-in colour schemes, and .qss style sheets found under a directory.
 * MakeScheme builds each scheme from a few base colours. The free functions turn a scheme into
 * palettes or into style sheets for progress bars, panel headers, group boxes and splitters, and
 * return nothing for the Windows style. StyleWord cuts names to one upper-case word before any
 * scheme lookup. TVisualStyles holds the list and the active index, and Apply swaps style, palette
 * and sheet, counting each switch.
 */
#include "ui/visual_styles.h"

#include "core/text_file.h"
#include "platform/system_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Raised by every Apply and read through StyleGeneration, so a caller can compare it with an
// earlier reading to learn that the look changed.
int generation = 0;

// What the desktop gave before any switch: "Windows" goes back to it.
struct TSystemLook {
    // Apply hands this name back to setStyle to return to the desktop's style.
    QString StyleName;
    QPalette Palette;
};

const TSystemLook& SystemLook() {
    // Captured once, at the first call; later calls return the same look even after the style has
    // changed, which is why the constructor calls this before any switch.
    static const TSystemLook look{QApplication::style()->name(), QApplication::palette()};
    return look;
}

QColor Mix(const QColor& a, const QColor& b, double share) {
    // Each channel moves share of the way from a to b, rounded: share 0.14 from 60 to 230 gives 60
    // + 23.8 + 0.5 = 84.3, so 84. Alpha is not carried over, so the result is opaque.
    const auto channel = [&](int x, int y) { return int(x + (y - x) * share + 0.5); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

// Toward black (negative) or white (positive) by the percentage.
QColor Shade(const QColor& c, int percent) {
    // Shading grey 94 by 12 moves it 12 % of the way to 255: 94 + 19.32 + 0.5, truncated to 113.
    return percent < 0 ? Mix(c, Qt::black, -percent / 100.0) : Mix(c, Qt::white, percent / 100.0);
}

// Fusion as the schemes and style sheets use it, with the outlines of check boxes
// and radio buttons readable: Fusion draws them a shade darker than the window,
// about 1.6:1 on a light one and next to invisible on a dark one.
class TReadableFusion : public QProxyStyle {
  public:
    // QProxyStyle takes ownership of the Fusion style it wraps.
    TReadableFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The cast gives null for options that are not button options; only for a button option
        // and the two indicator elements is the window colour swapped.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const QColor window = option->palette.color(QPalette::Window);
        if (button && (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
            // The outline is the window colour darkened by 140 %: a window colour
            // is given from which it stands well over 3:1 from the real one.
            QStyleOptionButton raised(*button);
            // A copy of the option is painted, so the caller's option keeps its palette.
            raised.palette.setColor(QPalette::Window, Lifted(window));
            QProxyStyle::drawPrimitive(element, &raised, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

  private:
    // Every check box of the grid asks as it is painted; the answer is kept.
    QColor Lifted(const QColor& window) const {
        // Results are cached by the window's RGB value, so each window colour is worked out once.
        const auto known = lifted.constFind(window.rgb());
        if (known != lifted.constEnd()) return *known;
        const bool dark = window.lightness() < 128;
        QColor given = window;
        // Runs at most 60 steps and stops once the candidate, darkened by 140, stands 4:1 from the
        // real window. On a dark window the candidate gains 6 HSL lightness per step, capped at
        // 255; on a light one its value is divided by 1.08 per step. After 60 steps the last
        // candidate stands.
        for (int step = 0; step < 60 && ContrastRatio(given.darker(140), window) < 4.0; ++step)
            given = dark ? QColor::fromHsl(given.hslHue(), given.hslSaturation(),
                                           std::min(255, given.lightness() + 6))
                         : given.darker(108);
        lifted.insert(window.rgb(), given);
        return given;
    }

    // mutable because drawPrimitive, which fills it, is const.
    mutable QHash<QRgb, QColor> lifted;
};

// What a scheme is made from; the other entries follow from these.
struct TSchemeBase {
    // Dark sets the direction in which lines, links and progress colours move.
    bool Dark;
    QColor Window, Header, Cell, Text, HeaderText, Selection;
    QColor GridBackground; // invalid: the window colour
};

TStyleColors MakeScheme(const TSchemeBase& b) {
    // Lines go 12 % toward white on dark schemes and 14 % toward black on light ones.
    const int away = b.Dark ? 12 : -14; // lines stand apart from what they cross
    TStyleColors c;
    c.GridBackground = b.GridBackground.isValid() ? b.GridBackground : b.Window;
    c.GridHeader = b.Header;
    c.GridHeaderLines = Shade(b.Header, away);
    c.GridHeaderText = b.HeaderText;
    c.GridCell = b.Cell;
    // Grid lines are the cell colour moved 14 % toward the text colour.
    c.GridLines = Mix(b.Cell, b.Text, 0.14);
    c.GridCellText = b.Text;
    // qGray weighs r, g and b as 11, 16 and 5 out of 32. AURIC's selection (245, 216, 137) gives
    // 213, so its selected text is near-black; COBALT's (22, 110, 220) gives 96, so its selected
    // text is white.
    c.HighlightedText = qGray(b.Selection.rgb()) > 150 ? QColor(20, 20, 20) : QColor(Qt::white);
    c.Selection = b.Selection;
    // An unfocused selection sits 45 % of the way toward the cell colour.
    c.InactiveSelection = Mix(b.Selection, b.Cell, 0.45);
    c.Unused11 = c.Unused12 = c.Unused13 = b.Window;
    c.FooterBackground = b.Header;
    c.FooterSplitter = c.GridHeaderLines;
    c.GridPanel = b.Window;
    c.FooterBorder = c.GridHeaderLines;
    c.IndicatorBackground = b.Header;
    c.IndicatorLines = c.GridHeaderLines;
    c.IndicatorLinesSelected = b.Selection;
    c.IndicatorHot = Mix(b.Header, b.Selection, 0.3);
    c.IndicatorHotTriangle = b.Selection;
    c.SortedColumnDarkening = Shade(b.Cell, b.Dark ? 6 : -5);
    c.PanelBackground = b.Window;
    c.PanelHeader = b.Header;
    c.PanelHeaderTo = Mix(b.Header, b.Window, 0.6);
    c.PanelBorder = c.GridHeaderLines;
    c.HotBorder = b.Selection;
    // Percent toward white for the end of the hovered panel header's gradient, used by
    // PanelHeaderStyleSheet.
    c.HotBrighten = b.Dark ? 18 : 35;
    c.PanelHeaderText = b.HeaderText;
    c.HotHeader = Mix(b.Header, b.Selection, 0.25);
    c.Toggle = b.HeaderText;
    c.ToggleHot = b.Selection;
    c.HeaderPanelBackground = b.Window;
    c.HeaderPanelHeader = b.Header;
    c.HeaderPanelBorder = c.GridHeaderLines;
    c.Splitter = b.Window;
    c.SplitterHot = Mix(b.Window, b.Selection, 0.35);
    c.SplitterGrip = c.GridHeaderLines;
    // Links are lightened on dark schemes and darkened on light ones, starting from the selection
    // colour.
    const QColor link = b.Dark ? Shade(b.Selection, 25) : Shade(b.Selection, -35);
    c.Link[0] = link;
    c.Link[1] = b.Dark ? Shade(link, 35) : Shade(link, -25);
    c.Link[2] = Mix(link, b.Text, 0.4);
    c.Link[3] = Mix(b.Text, b.Window, 0.5);
    c.Link[4] = b.Selection;
    c.ProgressBackground = b.Cell;
    c.ProgressBorder = c.GridHeaderLines;
    c.ProgressText = b.Text;
    // Three pairs, each the top and bottom of a gradient, picked by ProgressBarStyleSheet; only
    // the first pair follows the selection colour.
    c.ProgressLevels[0] = Shade(b.Selection, b.Dark ? -10 : 10);
    c.ProgressLevels[1] = Shade(b.Selection, b.Dark ? -35 : -20);
    c.ProgressLevels[2] = QColor(110, 170, 60);
    c.ProgressLevels[3] = QColor(80, 140, 40);
    c.ProgressLevels[4] = QColor(60, 160, 80);
    c.ProgressLevels[5] = QColor(40, 120, 55);
    return c;
}

const std::map<QString, TStyleColors>& Schemes() {
    // Built once, on first use, by a lambda run in place; the keys are upper case because every
    // lookup goes through StyleWord.
    static const std::map<QString, TStyleColors> schemes = [] {
        std::map<QString, TStyleColors> s;
        const auto rgb = [](int r, int g, int b) { return QColor(r, g, b); };
        const QColor light(220, 220, 220);
        // Only AURIC gives a grid background of its own; every other scheme passes an invalid
        // colour and so gets its window colour.
        s[QStringLiteral("AURIC")] =
            MakeScheme({true, rgb(60, 60, 60), rgb(94, 94, 94), rgb(66, 66, 66), rgb(230, 230, 230),
                        rgb(200, 200, 200), rgb(245, 216, 137), rgb(72, 72, 72)});
        s[QStringLiteral("CARBON")] = MakeScheme({true,
                                                  rgb(30, 30, 30),
                                                  rgb(48, 48, 48),
                                                  rgb(25, 25, 25),
                                                  light,
                                                  rgb(200, 200, 200),
                                                  rgb(232, 128, 36),
                                                  {}});
        s[QStringLiteral("CHARCOAL")] = MakeScheme({true,
                                                    rgb(43, 45, 48),
                                                    rgb(60, 63, 68),
                                                    rgb(35, 36, 38),
                                                    light,
                                                    rgb(205, 208, 212),
                                                    rgb(96, 140, 196),
                                                    {}});
        s[QStringLiteral("ICEBERG")] = MakeScheme({false,
                                                   rgb(236, 243, 248),
                                                   rgb(206, 224, 238),
                                                   rgb(255, 255, 255),
                                                   rgb(24, 40, 56),
                                                   rgb(30, 52, 74),
                                                   rgb(120, 182, 232),
                                                   {}});
        s[QStringLiteral("LUNA")] = MakeScheme({false,
                                                rgb(236, 233, 216),
                                                rgb(196, 214, 244),
                                                rgb(255, 255, 255),
                                                rgb(0, 0, 0),
                                                rgb(0, 32, 96),
                                                rgb(49, 106, 197),
                                                {}});
        s[QStringLiteral("SILVER")] = MakeScheme({false,
                                                  rgb(234, 234, 238),
                                                  rgb(214, 216, 222),
                                                  rgb(250, 250, 252),
                                                  rgb(30, 30, 34),
                                                  rgb(40, 42, 48),
                                                  rgb(150, 164, 188),
                                                  {}});
        s[QStringLiteral("SLATE")] = MakeScheme({false,
                                                 rgb(210, 216, 222),
                                                 rgb(168, 180, 194),
                                                 rgb(240, 243, 246),
                                                 rgb(20, 26, 32),
                                                 rgb(18, 28, 40),
                                                 rgb(86, 110, 140),
                                                 {}});
        s[QStringLiteral("TABLETDARK")] = MakeScheme({true,
                                                      rgb(44, 50, 78),
                                                      rgb(58, 66, 100),
                                                      rgb(36, 41, 64),
                                                      light,
                                                      rgb(210, 214, 230),
                                                      rgb(0, 150, 220),
                                                      {}});
        s[QStringLiteral("COBALT")] = MakeScheme({true,
                                                  rgb(10, 16, 30),
                                                  rgb(22, 36, 64),
                                                  rgb(4, 7, 14),
                                                  rgb(235, 240, 250),
                                                  rgb(200, 214, 240),
                                                  rgb(22, 110, 220),
                                                  {}});
        return s;
    }();
    return schemes;
}

// The "WINDOWS" scheme: the colours the windows were designed with, from the palette.
TStyleColors WindowsScheme() {
    // The palette is read at each call, so after a sheet style this follows that sheet's palette,
    // not the desktop's.
    const QPalette p = QApplication::palette();
    TStyleColors c = MakeScheme(
        {qGray(p.color(QPalette::Window).rgb()) < 128, p.color(QPalette::Window),
         p.color(QPalette::Button), p.color(QPalette::Base), p.color(QPalette::Text),
         p.color(QPalette::ButtonText), p.color(QPalette::Highlight), p.color(QPalette::Base)});
    // The palette's own selected-text and link colours replace the derived ones.
    c.HighlightedText = p.color(QPalette::HighlightedText);
    c.Link[0] = p.color(QPalette::Link);
    c.Link[2] = p.color(QPalette::LinkVisited);
    // The progress bar's own three levels.
    c.ProgressLevels[0] = c.ProgressLevels[1] = QColor(0x3b, 0x78, 0xc8);
    c.ProgressLevels[2] = c.ProgressLevels[3] = QColor(0x5a, 0xa0, 0x2c);
    c.ProgressLevels[4] = c.ProgressLevels[5] = QColor(0x2e, 0x8b, 0x3a);
    return c;
}

QPalette SchemePalette(const TStyleColors& c) {
    // Starts from a default palette; each role set here applies to all colour groups, and then the
    // disabled texts and the disabled and inactive highlights are overridden.
    QPalette p;
    p.setColor(QPalette::Window, c.PanelBackground);
    p.setColor(QPalette::WindowText, c.GridCellText);
    p.setColor(QPalette::Base, c.GridCell);
    p.setColor(QPalette::AlternateBase, c.GridBackground);
    p.setColor(QPalette::Text, c.GridCellText);
    p.setColor(QPalette::Button, c.HeaderPanelHeader);
    p.setColor(QPalette::ButtonText, c.PanelHeaderText);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c.Selection);
    p.setColor(QPalette::HighlightedText, c.HighlightedText);
    p.setColor(QPalette::Link, c.Link[0]);
    p.setColor(QPalette::LinkVisited, c.Link[2]);
    p.setColor(QPalette::ToolTipBase, c.GridCell);
    p.setColor(QPalette::ToolTipText, c.GridCellText);
    p.setColor(QPalette::PlaceholderText, Mix(c.GridCellText, c.GridCell, 0.5));
    // The bevel roles are the header colour moved 30 % and 15 % toward white, and 15 % and 30 %
    // toward black.
    p.setColor(QPalette::Light, Shade(c.HeaderPanelHeader, 30));
    p.setColor(QPalette::Midlight, Shade(c.HeaderPanelHeader, 15));
    p.setColor(QPalette::Mid, Shade(c.HeaderPanelHeader, -15));
    p.setColor(QPalette::Dark, Shade(c.HeaderPanelHeader, -30));
    p.setColor(QPalette::Shadow, Qt::black);
    // Disabled text lies 55 % of the way from the text colour to the panel background.
    const QColor disabled = Mix(c.GridCellText, c.PanelBackground, 0.55);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.InactiveSelection);
    p.setColor(QPalette::Inactive, QPalette::Highlight, c.InactiveSelection);
    return p;
}

QString Css(const QColor& c) {
    // #rrggbb form, the notation the style sheets here use.
    return c.name();
}

// A dark palette for style sheets named as dark styles, which colour only what they name.
QPalette DarkSheetPalette() {
    // Returns CHARCOAL's scheme as a palette.
    return SchemePalette(Schemes().at(QStringLiteral("CHARCOAL")));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    // WCAG's relative luminance of sRGB colours.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            // Turns an sRGB channel back into linear light: values up to 0.03928 are divided by
            // 12.92, and larger ones follow the 2.4 power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The order of the arguments does not matter; the result runs from 1 for equal colours to 21
    // for black against white, (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor UncheckedRowText(const QString& styleName) {
    // The cells: the scheme's, else the palette's (the desktop's, or a sheet's kind).
    const auto scheme = Schemes().find(StyleWord(styleName));
    // Sheet styles and Windows have no scheme, so the current application palette's Base colour
    // stands in.
    const QColor cell = scheme != Schemes().end() ? scheme->second.GridCell
                                                  : QApplication::palette().color(QPalette::Base);
    // Grey on a dark style, the desktop's dimmed text otherwise; moved as far as it
    // must be from the cell to be read (4.5:1).
    QColor text = IsDarkStyle(styleName)
                      ? QColor(130, 130, 130)
                      : QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const bool darkCell = cell.lightness() < 128;
    // At most 40 steps of 6 %, lighter on dark cells and darker on light ones. Grey 130 on
    // CARBON's cell (25, 25, 25) already gives about 4.57:1, so it is kept as it is.
    for (int step = 0; step < 40 && ContrastRatio(text, cell) < 4.5; ++step)
        text = darkCell ? text.lighter(106) : text.darker(106);
    return text;
}

QString StyleWord(const QString& name) {
    // Only the first comma, the first period and the first colon become spaces, and the word ends
    // at the first space: "Carbon.qss" gives "CARBON", and " luna, x" gives "LUNA".
    QString word = name.trimmed().toUpper();
    for (const QChar separator : {u',', u'.', u':'}) {
        const qsizetype at = word.indexOf(separator);
        if (at >= 0) word[at] = u' ';
    }
    const qsizetype blank = word.indexOf(u' ');
    return blank >= 0 ? word.left(blank) : word;
}

bool IsWindowsStyle(const QString& name) {
    const QString word = StyleWord(name);
    // An empty or blank name counts as Windows.
    return word.isEmpty() || word == QStringLiteral("WINDOWS");
}

bool IsDarkStyle(const QString& name) {
    // Four of these names have no built-in scheme and can only match style sheets that carry those
    // names.
    static const QStringList dark = {"AURIC",  "CARBON", "CHARCOAL", "TABLETDARK", "COBALT",
                                     "GLOSSY", "GLOW",   "ONYX",     "JET"};
    return dark.contains(StyleWord(name));
}

TStyleColors GetStyleColors(const QString& name) {
    const auto it = Schemes().find(StyleWord(name));
    // Any name without a scheme, a sheet's name included, gets the Windows scheme from the palette
    // in force.
    return it != Schemes().end() ? it->second : WindowsScheme();
}

QString ProgressBarStyleSheet(const TStyleColors& c, int percentage) {
    // Below 70 % the selection-based pair is used, from 70 % the next pair, and from 90 % the
    // last: 75 gives level 1, which is entries 2 and 3 of the array.
    const int level = percentage >= 90 ? 2 : percentage >= 70 ? 1 : 0;
    return QStringLiteral("QProgressBar { text-align: center; background: %1; border: 1px solid %2;"
                          " color: %3; } QProgressBar::chunk { background: qlineargradient(x1:0,"
                          " y1:0, x2:0, y2:1, stop:0 %4, stop:1 %5); }")
        .arg(Css(c.ProgressBackground), Css(c.ProgressBorder), Css(c.ProgressText),
             Css(c.ProgressLevels[2 * level]), Css(c.ProgressLevels[2 * level + 1]));
}

QString PanelHeaderStyleSheet(const QString& styleName) {
    // An empty sheet leaves these widgets to the style in force.
    if (IsWindowsStyle(styleName)) return QString();
    const TStyleColors c = GetStyleColors(styleName);
    // The hovered header's gradient ends HotBrighten percent toward white: 18 on dark schemes, 35
    // on light ones.
    const QColor hotTo = Mix(c.HotHeader, Qt::white, c.HotBrighten / 100.0);
    return QStringLiteral("QToolButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %1, stop:1 %2); color: %3; border: 1px solid %4; padding: 3px; }"
                          " QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                          " stop:0 %5, stop:1 %6); border-color: %7; }")
        .arg(Css(c.PanelHeader), Css(c.PanelHeaderTo), Css(c.PanelHeaderText), Css(c.PanelBorder),
             Css(c.HotHeader), Css(hotTo), Css(c.HotBorder));
}

QString HeaderPanelStyleSheet(const QString& styleName) {
    if (IsWindowsStyle(styleName)) return QString();
    const TStyleColors c = GetStyleColors(styleName);
    // The border colour %2 serves both the box and its title.
    return QStringLiteral("QGroupBox { background: %1; border: 1px solid %2; margin-top: 1.4em;"
                          " padding-top: 0.4em; } QGroupBox::title { subcontrol-origin: margin;"
                          " left: 6px; padding: 1px 6px; background: %3; color: %4;"
                          " border: 1px solid %2; }")
        .arg(Css(c.HeaderPanelBackground), Css(c.HeaderPanelBorder), Css(c.HeaderPanelHeader),
             Css(c.PanelHeaderText));
}

QString SplitterStyleSheet(const QString& styleName) {
    if (IsWindowsStyle(styleName)) return QString();
    const TStyleColors c = GetStyleColors(styleName);
    return QStringLiteral("QSplitter::handle { background: %1; }"
                          " QSplitter::handle:hover { background: %2; }")
        .arg(Css(c.Splitter), Css(c.SplitterHot));
}

QPalette GridPalette(const QString& styleName) {
    // Starts from the application palette and returns it whole for Windows; otherwise only the
    // grid's roles are replaced.
    QPalette p = QApplication::palette();
    if (IsWindowsStyle(styleName)) return p;
    const TStyleColors c = GetStyleColors(styleName);
    p.setColor(QPalette::Base, c.GridCell);
    p.setColor(QPalette::AlternateBase, c.GridBackground);
    p.setColor(QPalette::Window, c.GridPanel);
    p.setColor(QPalette::Text, c.GridCellText);
    p.setColor(QPalette::Button, c.GridHeader);
    p.setColor(QPalette::ButtonText, c.GridHeaderText);
    p.setColor(QPalette::Mid, c.GridLines);
    p.setColor(QPalette::Highlight, c.Selection);
    p.setColor(QPalette::HighlightedText, c.HighlightedText);
    p.setColor(QPalette::Inactive, QPalette::Highlight, c.InactiveSelection);
    return p;
}

int StyleGeneration() {
    return generation;
}

TVisualStyles::TVisualStyles(const QString& dir) : directory(dir) {
    SystemLook(); // before anything is switched
    // The list is built here with index 0 marked active, though no style has been applied yet.
    GetStyles();
}

void TVisualStyles::GetStyles() {
    styles.clear();
    // Windows is always index 0 and the nine schemes take 1 to 9; each entry's Index equals its
    // position in the list.
    styles.push_back({QStringLiteral("Windows"), QString(), 0});
    // These names match the scheme keys once StyleWord upper-cases them.
    for (const char* name : {"Auric", "Carbon", "Charcoal", "Iceberg", "Luna", "Silver", "Slate",
                             "TabletDark", "Cobalt"})
        styles.push_back({QString::fromLatin1(name), QString(), int(styles.size())});
    // Style sheets by their file names, in path order; a name taken already is passed over.
    QStringList files;
    // Without a directory no sheets are listed; because GetStyleIndex ignores case, a sheet named
    // Carbon.qss is skipped and the built-in scheme stays.
    if (!directory.isEmpty()) FindFiles(QStringLiteral("*.qss"), directory, files, 0);
    std::sort(files.begin(), files.end());
    for (const QString& file : std::as_const(files)) {
        // Everything before the last suffix is kept: "my.dark.qss" is listed as "my.dark".
        const QString name = QFileInfo(file).completeBaseName();
        if (!name.isEmpty() && GetStyleIndex(name) < 0)
            styles.push_back({name, file, int(styles.size())});
    }
    // Marks Windows as active without applying it.
    active = 0;
}

int TVisualStyles::GetStyleIndex(const QString& name) const {
    // Only the requested name is trimmed; the first case-insensitive match wins.
    for (const TVisualStyle& s : styles)
        if (s.Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return s.Index;
    return -1;
}

bool TVisualStyles::SetStyle(const QString& name) {
    const int index = GetStyleIndex(name);
    // An unknown name changes nothing and returns false.
    if (index < 0) return false;
    Apply(styles[std::size_t(index)]);
    active = index;
    return true;
}

void TVisualStyles::SetNextStyle() {
    if (styles.empty()) return;
    // Wraps past the last style back to index 0.
    const int next = (active + 1) % Count();
    Apply(styles[std::size_t(next)]);
    active = next;
}

void TVisualStyles::SetWindowsStyle() {
    // -1 makes the next index 0, so Windows is applied through the same path.
    active = -1;
    SetNextStyle();
}

QString TVisualStyles::AsText() const {
    QStringList lines;
    for (const TVisualStyle& s : styles)
        lines << s.Name;
    lines << QString();
    for (const TVisualStyle& s : styles)
        lines << QStringLiteral("Index: %1 / Name: %2").arg(s.Index).arg(s.Name);
    lines << QString() << QStringLiteral("Active style index: %1").arg(active);
    // Lines end in CRLF.
    return lines.join(QStringLiteral("\r\n"));
}

void TVisualStyles::Apply(const TVisualStyle& style) {
    const TSystemLook& system = SystemLook();
    // Raised before anything changes, so re-applying the active style also raises it.
    ++generation;
    // Qt forgets the fonts given to widgets while a style sheet was in force when the
    // style or the sheet changes: they are given back.
    std::vector<std::pair<QPointer<QWidget>, QFont>> fonts;
    // Only widgets with an explicitly set font are kept; a QPointer turns null if its widget is
    // destroyed during the switch, and the loop at the end then skips it.
    for (QWidget* w : QApplication::allWidgets())
        if (w->testAttribute(Qt::WA_SetFont)) fonts.emplace_back(w, w->font());
    QString sheet;
    if (IsWindowsStyle(style.Name)) {
        // In every branch the sheet is cleared before the style changes; a sheet file is set again
        // only after the new style and palette are in place.
        qApp->setStyleSheet(QString());
        // Returns to the style and palette captured at the first SystemLook call.
        QApplication::setStyle(system.StyleName);
        QApplication::setPalette(system.Palette);
    } else if (!style.FileName.isEmpty()) {
        // A style sheet colours what it names, over the palette of its kind; an
        // unreadable one leaves Fusion and the palette.
        if (!ReadTextFile(style.FileName, sheet)) sheet.clear();
        qApp->setStyleSheet(QString());
        // QApplication takes ownership of the new style and deletes the one it replaces.
        QApplication::setStyle(new TReadableFusion);
        // Sheets with dark names sit on CHARCOAL's palette, and all others on the desktop's.
        QApplication::setPalette(IsDarkStyle(style.Name) ? DarkSheetPalette() : system.Palette);
        qApp->setStyleSheet(sheet);
    } else {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(new TReadableFusion);
        // A built-in scheme brings only its palette, with no sheet.
        QApplication::setPalette(SchemePalette(GetStyleColors(style.Name)));
    }
    for (const auto& [widget, font] : fonts)
        if (widget && widget->font() != font) widget->setFont(font);
}
