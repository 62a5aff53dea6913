/*
 * Draws the profile selector and its opened list with entries two lines high. Entry colours are
 * chosen by the visual style's name, then overridden by the model's colour roles. PaintEntry
 * serves both the closed box and the delegate, so the chosen entry looks the same in both. The
 * delegate adds a thin line between entries. The box reports a height that fits two lines of its
 * font.
 */
#include "ui/profile_combo_box.h"

#include "core/app_params.h"
#include "ui/visual_styles.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Lowers (or raises toward white) each channel by the percentage.
QColor Darker(const QColor& c, int percent) {
    // With integer arithmetic, red 200 at 10 percent gives 200 − 20 = 180.
    return QColor(c.red() - c.red() * percent / 100, c.green() - c.green() * percent / 100,
                  c.blue() - c.blue() * percent / 100);
}

QColor Lighter(const QColor& c, int percent) {
    // Moves each channel that share of the way to 255: 200 at 4 percent gives 200 + 55·4/100 =
    // 202.
    const auto up = [&](int x) { return x + (255 - x) * percent / 100; };
    return QColor(up(c.red()), up(c.green()), up(c.blue()));
}

// An entry's colours: by the style, then its own (markers or the profile's colours).
struct TEntryColors {
    QColor Background, Text;
};

TEntryColors EntryColors(const QModelIndex& index, bool selected) {
    // The order matters: the style's base colours first, then any model colours, then the
    // selection colours over all. Darkening applies last, to the selected background too.
    const QString word = StyleWord(AppParams.StyleName);
    TEntryColors c{QColor(91, 91, 91), QColor(255, 255, 255)};
    const QColor light(220, 220, 220);
    if (word == QStringLiteral("AURIC"))
        c = {QColor(63, 63, 63), light};
    else if (word == QStringLiteral("CARBON"))
        c = {QColor(25, 25, 25), light};
    else if (word == QStringLiteral("CHARCOAL"))
        c = {QColor(35, 35, 35), light};
    else if (QStringList{"ICEBERG", "LUNA", "SILVER", "SLATE"}.contains(word))
        c = {QColor(255, 255, 255), QApplication::palette().color(QPalette::WindowText)};
    else if (word == QStringLiteral("TABLETDARK"))
        c = {QColor(44, 50, 78), light};
    else if (word == QStringLiteral("COBALT"))
        c = {QColor(4, 7, 14), QColor(255, 255, 255)};
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>()) c.Background = background.value<QColor>();
    const QVariant text = index.data(Qt::ForegroundRole);
    if (text.canConvert<QColor>()) c.Text = text.value<QColor>();
    if (selected) c = {QColor(0, 128, 255), QColor(255, 255, 255)};
    // For example, a selected entry under COBALT darkens by 26 percent, from (0,128,255) to
    // (0,95,189). Other dark styles darken by 10 percent and the rest not at all.
    const int darken = word == QStringLiteral("COBALT") || word == QStringLiteral("TABLETDARK") ? 26
                       : IsDarkStyle(AppParams.StyleName)                                       ? 10
                                                                                                : 0;
    c.Background = Darker(c.Background, darken);
    return c;
}

// The entry's gradient and its text: one line centred, two lines from the top.
void PaintEntry(QPainter& p, const QRect& rect, const QModelIndex& index, const QFont& font,
                bool selected, int top) {
    const TEntryColors c = EntryColors(index, selected);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    // The fill runs from a slightly lighter top to the base colour, or from the base to 15 percent
    // darker when selected.
    fill.setColorAt(0, selected ? c.Background : Lighter(c.Background, 4));
    fill.setColorAt(1, selected ? Darker(c.Background, 15) : c.Background);
    p.fillRect(rect, fill);
    const QVariant entryFont = index.data(Qt::FontRole);
    p.setFont(entryFont.canConvert<QFont>() ? entryFont.value<QFont>() : font);
    p.setPen(c.Text);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect area = rect.adjusted(4, top, -4, 0);
    // Text with a line break wraps from top pixels below the top edge. Single-line text is centred
    // over the whole height, since the top offset is undone, and cut with an ellipsis to fit.
    if (text.contains(u'\n'))
        p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    else
        p.drawText(area.adjusted(0, -top, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
}

// Entries of the opened list are two lines high, in the profile selector's colours.
class TProfileDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // At least two font lines plus 6 pixels, whatever the base delegate would give.
        size.setHeight(std::max(size.height(), 2 * option.fontMetrics.height() + 6));
        return size;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        // A hovered entry is drawn like a selected one.
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        PaintEntry(*p, option.rect, index, option.font, selected, 2);
        // A line across the top parts the entries.
        p->setPen(Darker(EntryColors(index, selected).Background, 6));
        p->drawLine(option.rect.topLeft(), option.rect.topRight());
        p->restore();
    }
};

} // namespace

TProfileComboBox::TProfileComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new TProfileDelegate(this));
}

QSize TProfileComboBox::TwoLines(QSize size) const {
    // Two font lines plus 10 pixels, 4 more than a list entry, leaving room for the box's frame.
    size.setHeight(std::max(size.height(), 2 * fontMetrics().height() + 10));
    return size;
}

QSize TProfileComboBox::sizeHint() const {
    return TwoLines(QComboBox::sizeHint());
}

QSize TProfileComboBox::minimumSizeHint() const {
    return TwoLines(QComboBox::minimumSizeHint());
}

void TProfileComboBox::paintEvent(QPaintEvent*) {
    // The frame and arrow as the style draws them, then the entry as it stands in
    // the list: the style's own label would show one line only.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text cleared, the style draws only the frame and arrow; with no current entry, that
    // is all that is drawn.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0) return;
    // The edit field's area, inset by one pixel on each side, so the entry's fill does not cover
    // the frame.
    const QRect field =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
            .adjusted(1, 1, -1, -1);
    PaintEntry(painter, field, model()->index(currentIndex(), modelColumn(), rootModelIndex()),
               font(), false, 3);
}
