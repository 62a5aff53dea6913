#include "ui/profile_combo_box.h"

#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Entries of the opened list are two lines high.
class TTwoLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 2 * option.fontMetrics.height() + 6));
        return size;
    }
};

} // namespace

TProfileComboBox::TProfileComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new TTwoLineDelegate(this));
}

QSize TProfileComboBox::TwoLines(QSize size) const {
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
    // The frame and arrow as the style draws them, then the text line by line:
    // the style's own label would show one line only.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
            .adjusted(2, 1, -2, -1);
    const QVariant background = currentData(Qt::BackgroundRole);
    if (background.canConvert<QColor>()) painter.fillRect(field, background.value<QColor>());
    const QVariant foreground = currentData(Qt::ForegroundRole);
    painter.setPen(foreground.canConvert<QColor>() ? foreground.value<QColor>()
                                                   : palette().color(QPalette::ButtonText));
    const QVariant font = currentData(Qt::FontRole);
    if (font.canConvert<QFont>()) painter.setFont(font.value<QFont>());
    const QStringList lines = text.split(u'\n');
    const int lineHeight = painter.fontMetrics().height();
    int top = field.top() + (field.height() - lineHeight * int(std::min<qsizetype>(lines.size(), 2))) / 2;
    for (qsizetype i = 0; i < lines.size() && i < 2; ++i, top += lineHeight)
        painter.drawText(QRect(field.left(), top, field.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(lines[i], Qt::ElideRight, field.width()));
}
