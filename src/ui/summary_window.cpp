/*
 * Shows a batch's rows in a read-only table with a bold totals row, and draws the converted rows
 * as paired input and output size bars in a TSizeChart below it; a vertical splitter divides the
 * two 3:2 in height. SetSummary is the way in. It keeps its own copy of the rows, rebuilds the
 * table through Fill and hands the same rows to the chart, which drops the rows that were not
 * converted. Fill moves the summary's last two columns to the front and then widens the dialog to
 * fit the columns. The CSV button writes the kept rows through SaveCsv.
 */
#include "ui/summary_window.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "lang/app_strings.h"
#include "ui/window_helpers.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TSizeChart::TSizeChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chSizes"));
    // Leaves room for the legend, the plot and its label lines; paintEvent still skips the plot
    // when the space left for it is under 10 px.
    setMinimumHeight(150);
}

// Only converted rows are kept, so failed rows add no bar pair and do not narrow the slots;
// update() asks for a repaint instead of painting now.
void TSizeChart::SetRows(const std::vector<TRowSummary>& all) {
    rows.clear();
    for (const TRowSummary& r : all)
        if (r.Converted) rows.push_back(r);
    update();
}

void TSizeChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.base());
    const TSummaryModuleStrings& t = AppStrings().Summary;
    const QFontMetrics fm = fontMetrics();
    const QColor inputColor(0x5B, 0x8D, 0xD6), outputColor(0xE0, 0x8A, 0x2E);

    // Legend along the top.
    const int line = fm.height();
    // Each legend entry is a square one line high less 4 px, with its text a line-height to the
    // right and a 16 px gap before the next entry; x ends after the last entry, where the quality
    // caption goes.
    int x = 8;
    for (const auto& [color, text] :
         {std::pair{inputColor, t.ChartInput}, std::pair{outputColor, t.ChartOutput}}) {
        p.fillRect(x, 6, line - 4, line - 4, color);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(x + line, 6 + fm.ascent() - 2, text);
        x += line + fm.horizontalAdvance(text) + 16;
    }
    // A batch that measured quality shows it under each file, beside its speed.
    const bool quality = SummaryHasQuality(rows);
    if (quality) p.drawText(x, 6 + fm.ascent() - 2, t.ChartSpeedQuality);
    // With no converted rows only the legend is drawn, which also keeps the slot division below
    // from dividing by zero.
    if (rows.empty()) return;

    // Starting at 1 keeps the bar-height division defined when every size is zero; the largest
    // size found tops one scale shared by inputs and outputs.
    std::int64_t largest = 1;
    for (const TRowSummary& r : rows)
        largest = std::max({largest, r.InputSize, r.OutputSize});
    const QString top = GetFileSizeString(largest);
    // The left margin is the top label's width plus 12 px, so the right-aligned size text fits
    // beside the axis.
    const int axis = fm.horizontalAdvance(top) + 12;
    const int labels = quality ? 2 : 1;
    // Under the plot one line is kept for file names, and one more when quality figures are drawn;
    // with a 16 px line and quality, a 200 px tall widget gets a plot from y 30 that is 200 - 48 -
    // 24 = 128 px high.
    const QRect plot(axis, line + 14, width() - axis - 8, height() - (1 + labels) * line - 24);
    if (plot.width() < 10 || plot.height() < 10) return;
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(0, plot.top() - line / 2, axis - 6, line), Qt::AlignRight | Qt::AlignVCenter,
               top);
    p.drawText(QRect(0, plot.bottom() - line / 2, axis - 6, line),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));

    // Each row gets an equal slot; each bar is 35 % of it and the pair starts 15 % in, leaving 15
    // % on each side. A 600 px plot with 4 rows gives slot 150, bar 52, and a first pair from
    // plot.left() + 22 to + 126.
    const double slot = double(plot.width()) / double(rows.size());
    const int bar = std::max(1, int(slot * 0.35));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int left = plot.left() + int(slot * double(i) + slot * 0.15);
        const auto barHeight = [&](std::int64_t size) {
            // Heights are proportional to largest, so the biggest bar reaches the plot's top and a
            // zero size draws nothing.
            return int(double(plot.height()) * double(size) / double(largest));
        };
        const int hIn = barHeight(rows[i].InputSize), hOut = barHeight(rows[i].OutputSize);
        p.fillRect(left, plot.bottom() - hIn, bar, hIn, inputColor);
        p.fillRect(left + bar, plot.bottom() - hOut, bar, hOut, outputColor);
        // Each pair of bars is named by its file (and chapter), cut to its room.
        const QString label =
            fm.elidedText(SummaryRowName(rows[i]), Qt::ElideMiddle, int(slot) - 4);
        p.drawText(QRect(int(plot.left() + slot * double(i)), plot.bottom() + 2, int(slot), line),
                   Qt::AlignHCenter | Qt::AlignTop, label);
        if (quality) {
            // The seventh and eighth cells of the row's quality form are joined on one line under
            // the name, elided to the slot's width.
            const QStringList cells = SummaryCells(rows[i], true);
            const QString figures = fm.elidedText(cells[6] + QStringLiteral("  ") + cells[7],
                                                  Qt::ElideRight, int(slot) - 4);
            p.drawText(QRect(int(plot.left() + slot * double(i)), plot.bottom() + 2 + line,
                             int(slot), line),
                       Qt::AlignHCenter | Qt::AlignTop, figures);
        }
    }
}

TFormSummary::TFormSummary(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSummary"));
    setMinimumSize(500, 320);
    resize(900, 520);
    // Nothing is editable and whole rows are selected; the last column takes the table's spare
    // width.
    table = new QTableWidget;
    table->setObjectName(QStringLiteral("grdSummary"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    chart = new TSizeChart;
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(table);
    split->addWidget(chart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    btnSaveCsv = new QPushButton;
    btnSaveCsv->setObjectName(QStringLiteral("btnSaveCsv"));
    btnClose = new QPushButton;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveCsv);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    connect(btnSaveCsv, &QPushButton::clicked, this, [this] {
        // Summaries have a folder of their own for the session; saving one moves no other dialog.
        static QString folder = AppParams.LastDir;
        const QString file =
            AskSaveFileName(this, folder + QStringLiteral("/Corvane_Summary.csv"),
                            AppStrings().Summary.dlgCsvFilter, QStringLiteral("csv"));
        // An empty name from the dialog writes nothing and leaves the folder as it was.
        if (file.isEmpty()) return;
        folder = QFileInfo(file).absolutePath();
        // A failed save shows its reason in a warning box; a successful one says nothing.
        if (const TResult<> saved = SaveCsv(file); !saved)
            ShowWarningBox(saved.Reason(), AppName, this);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    // Comes last because SetLang sets the button texts and calls Fill, which needs the table, the
    // chart and both buttons to exist.
    SetLang();
}

void TFormSummary::SetSummary(const std::vector<TRowSummary>& summary) {
    // The copy keeps the table, the CSV and Summary() as given even if the caller's vector later
    // changes.
    rows = summary;
    Fill();
    chart->SetRows(rows);
}

TResult<> TFormSummary::SaveCsv(const QString& fileName) const {
    // Writes the whole kept list, failed rows included, not only the rows the chart shows.
    return SaveSummaryCsv(fileName, rows);
}

namespace {

// The window's order of the summary's columns: the file and its status first,
// where they are read without scrolling, then the figures.
QStringList WindowOrder(const QStringList& cells) {
    // The last two cells move to the front and the rest follow in order: a b c d e comes out as d
    // e a b c.
    const qsizetype figures = cells.size() - 2;
    return QStringList{cells.value(figures), cells.value(figures + 1)} + cells.first(figures);
}

} // namespace

void TFormSummary::Fill() {
    const bool quality = SummaryHasQuality(rows);
    const QStringList headings = WindowOrder(SummaryHeadings(quality));
    table->clear();
    // One row more than there are entries, for the totals line that put writes last.
    table->setColumnCount(int(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setRowCount(int(rows.size()) + 1);
    const auto put = [this](int row, const QStringList& summaryCells, bool bold,
                            bool failed = false) {
        const int columns = int(summaryCells.size());
        const QStringList cells = WindowOrder(summaryCells);
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Figures to the right, words (file, status, the two streams) to the left.
            const bool words = c <= 1 || c >= columns - 2;
            item->setTextAlignment(Qt::AlignVCenter | (words ? Qt::AlignLeft : Qt::AlignRight));
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // A row that failed reads so at a glance, in the table and its totals.
            if (failed) item->setForeground(QColor(200, 0, 0));
            table->setItem(row, c, item);
        }
    };
    for (size_t i = 0; i < rows.size(); ++i)
        put(int(i), SummaryCells(rows[i], quality), false, !rows[i].Converted);
    const TSummaryTotals totals = SummaryTotals(rows);
    // The totals row is bold, and red when any row failed.
    put(int(rows.size()), SummaryTotalCells(totals, quality), true, totals.Failed > 0);
    // Widths are fitted to the texts first, because FitToTable adds up these column widths.
    table->resizeColumnsToContents();
    FitToTable();
}

void TFormSummary::FitToTable() {
    // Wide enough for every column where the screen allows; never narrower than it was.
    int wanted = table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0;
    for (int c = 0; c < table->columnCount(); ++c)
        wanted += table->columnWidth(c);
    // Adds the frame on both sides, room for a vertical scroll bar, the layout's side margins and
    // 4 px to spare: columns totalling 700 with a 1 px frame, a 17 px bar and 9 px margins ask for
    // 741.
    wanted += 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width() +
              layout()->contentsMargins().left() + layout()->contentsMargins().right() + 4;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The request is capped at 90 % of the screen's available width, and with no screen at all it
    // stands uncapped; a request of 1900 on a 1920 px area gives 1728.
    const int room = screen ? screen->availableGeometry().width() * 9 / 10 : wanted;
    // The dialog only grows: one already wider than the capped request keeps its width, and the
    // height is never touched.
    if (width() < std::min(wanted, room)) resize(std::min(wanted, room), height());
}

void TFormSummary::SetLang() {
    const TSummaryModuleStrings& t = AppStrings().Summary;
    setWindowTitle(t.Caption);
    btnSaveCsv->setText(t.actSaveCsv);
    btnClose->setText(t.actClose);
    // The headings come from the language strings, so the table is rebuilt; the chart reads its
    // legend texts on each paint, so a repaint is enough.
    Fill();
    chart->update();
}
