#pragma once

// The looks the user can give the program: "Windows" (the desktop's own style
// and palette), nine colour schemes on Qt's Fusion style, and the style sheets
// (*.qss) of the styles folder. A scheme colours what the style does not: the
// file-list grid, the settings panels, header panels, progress bars, links,
// splitters and buttons.

#include <QColor>
#include <QPalette>
#include <QString>

#include <vector>

// One scheme, in the order of the scheme table; unnamed entries are kept for it.
struct TStyleColors {
    // The file-list grid.
    QColor GridBackground, GridHeader, GridHeaderLines, GridHeaderText, GridCell, GridLines,
        GridCellText, HighlightedText, Selection, InactiveSelection;
    QColor Unused11, Unused12, Unused13;
    QColor FooterBackground, FooterSplitter, GridPanel, FooterBorder, IndicatorBackground,
        IndicatorLines, IndicatorLinesSelected, IndicatorHot, IndicatorHotTriangle,
        SortedColumnDarkening;
    // The collapsible settings panels.
    QColor PanelBackground, PanelHeader, PanelHeaderTo, PanelBorder, HotBorder;
    int HotBrighten = 0; // percent toward white of the hot header's gradient end
    QColor PanelHeaderText, HotHeader, Toggle, ToggleHot;
    // Header panels, splitters, link labels, progress bars.
    QColor HeaderPanelBackground, HeaderPanelHeader, HeaderPanelBorder;
    QColor Splitter, SplitterHot, SplitterGrip;
    QColor Link[5]; // normal, hot, visited, disabled, pressed
    QColor ProgressBackground, ProgressBorder, ProgressText;
    QColor ProgressLevels[6]; // level 0 from, to; level 1 from, to; level 2 from, to
};

// The first word of a style name, upper case: "Charcoal Dark Slate" gives "CHARCOAL";
// a comma, a point and a colon end a word too.
QString StyleWord(const QString& name);
bool IsWindowsStyle(const QString& name);
// Dark styles take light text and light icons.
bool IsDarkStyle(const QString& name);
// The scheme of the style's first word; any other name gives the "WINDOWS" one,
// made from the palette in use, as the windows were designed.
TStyleColors GetStyleColors(const QString& name);
// What each kind of control takes of the style; nothing under a Windows style,
// whose controls keep the look they were designed with.
// The progress bar's colour for a percentage: levels below 70, below 90, and above.
QString ProgressBarStyleSheet(const TStyleColors& colors, int percentage);
QString PanelHeaderStyleSheet(const QString& styleName); // a collapsible panel's header
QString HeaderPanelStyleSheet(const QString& styleName); // a group box
QString SplitterStyleSheet(const QString& styleName);
// The file-list grid: cells, header, lines and selection.
QPalette GridPalette(const QString& styleName);

struct TVisualStyle {
    QString Name;
    QString FileName; // the style sheet; empty for the built-in styles
    int Index = 0;
};

class TVisualStyles {
  public:
    // The built-in styles and the style sheets of the directory.
    explicit TVisualStyles(const QString& directory);

    void GetStyles();
    // Switches to the style of that name (any letter case); false when there is none.
    bool SetStyle(const QString& name);
    void SetNextStyle();
    void SetWindowsStyle();
    int GetStyleIndex(const QString& name) const;
    QString AsText() const;

    const std::vector<TVisualStyle>& Styles() const { return styles; }
    int Count() const { return int(styles.size()); }
    const TVisualStyle& ActiveStyle() const { return styles[std::size_t(active)]; }
    const QString& Directory() const { return directory; }
    bool WindowsStyleFirst() const { return true; }

  private:
    void Apply(const TVisualStyle& style);

    QString directory;
    std::vector<TVisualStyle> styles;
    int active = 0;
};

// The text of an unchecked grid row in the style.
QColor UncheckedRowText(const QString& styleName);

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Counts the style switches, so that what was made for one style is made again.
int StyleGeneration();
