/*
 * Adapts the rows of a shared TFileList to Qt's item roles and draws them in a table with a footer
 * bar beneath it. The model answers each role from the row and column, including text, tooltips,
 * check state, icons, bold names and colours for status and unchecked rows. Sorting and dropped
 * drags reorder list.Rows in place, and a check-box change emits CheckToggled, which the view
 * turns into a new footer and a Changed signal. The view builds the table, the footer bar and the
 * column menu, keeps each column's last shown width so hiding and showing restore it, and reads
 * and writes the grid settings. Model and view hold the same list by reference, so whoever changes
 * the list must call Refresh, CellsChanged or RemoveRows afterwards.
 */
#include "ui/file_list_view.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Asked for by every cell of an unchecked row as it is painted: worked out once
// for each style switch.
QColor UncheckedText() {
    // The cache is keyed on both the style generation and the style name, so either a change
    // within the current style or a switch to another style makes the colour be worked out again
    // on the next call.
    static int generation = -1;
    static QString style;
    static QColor text;
    if (generation != StyleGeneration() || style != AppParams.StyleName) {
        generation = StyleGeneration();
        style = AppParams.StyleName;
        text = UncheckedRowText(style);
    }
    return text;
}

} // namespace

// The list is held by reference, so it must outlive the model.
TFileListModel::TFileListModel(TFileList& l, QObject* parent)
    : QAbstractTableModel(parent), list(l) {}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : list.RowCount();
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    // An index past the end of the list gets an empty answer instead of reading outside Rows.
    if (!index.isValid() || !list.IsValidRowIndex(index.row())) return {};
    const TFileRow& r = list.Rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(r, column);
    case Qt::ToolTipRole:
        // An empty tip is returned as a null variant, so no tooltip box appears.
        if (const QString tip = CellToolTip(r, column); !tip.isEmpty()) return tip;
        return {};
    case Qt::CheckStateRole:
        // Only the check column returns a check state, so no other cell draws a box.
        if (column == colActive) return r.Active ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (column != colIcon) return {};
        // The chapter icon is built once for all models; every other row gets the icon cached for
        // its file extension.
        if (r.IsChapterRow()) {
            // Drawn light where the style is dark, as the other glyphs are.
            static const QIcon chapter = LazyStandardIcon(QStyle::SP_MediaSeekForward);
            return chapter;
        }
        return FileIcon(r.FullFileName);
    case Qt::FontRole:
        // A default QFont with bold set, so the name keeps the grid's own family and size; chapter
        // rows stay plain.
        if (column == colFileName && !r.IsChapterRow()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        // Status colours are tested before the unchecked grey, so on an unchecked row the status
        // values 1 and 2 keep their colours and every other cell turns grey.
        if (column == colStatus && r.StatusInt == 1) return QColor(0, 128, 0);
        if (column == colStatus && r.StatusInt == 2) return QColor(200, 0, 0);
        if (!r.Active) return UncheckedText(); // standing back, readable still
        return {};
    case Qt::BackgroundRole:
        // A checked row returns nothing and so keeps the palette's background.
        if (r.Active) return {};
        // An unchecked row stands back in every style, the plain Windows one too.
        return IsWindowsStyle(AppParams.StyleName)
                   ? QColor(0xEC, 0xEC, 0xEC)
                   : GetStyleColors(AppParams.StyleName).GridBackground;
    case Qt::TextAlignmentRole:
        // Alignment comes from the column table, the same rule the footer bar uses.
        return int(FileColumns()[column].LeftAligned ? Qt::AlignLeft | Qt::AlignVCenter
                                                     : Qt::AlignCenter);
    case Qt::UserRole:
        // The value behind the cell rather than its formatted text.
        return CellValue(r, column);
    default:
        return {};
    }
}

QIcon TFileListModel::FileIcon(const QString& fileName) const {
    // The key is the upper-cased suffix, so "a.mp4" and "B.MP4" share one entry, and all files
    // without an extension share the icon of the first one looked up.
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    auto found = icons.find(extension);
    if (found == icons.end())
        found = icons.insert(extension, QFileIconProvider().icon(QFileInfo(fileName)));
    return found.value();
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal sections inside the column range have header data.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return ColumnCaption(section);
    if (role == Qt::DecorationRole && section == colActive) {
        // The check column's header shows what its cells hold.
        QStyleOptionButton option;
        // A checked, enabled box is drawn into a transparent pixmap the size of the style's
        // indicator. It is rebuilt on each call and uses the application style.
        option.state = QStyle::State_On | QStyle::State_Enabled;
        const QStyle* style = QApplication::style();
        const int side = style->pixelMetric(QStyle::PM_IndicatorWidth);
        option.rect = QRect(0, 0, side, side);
        QPixmap box(side, side);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        return box;
    }
    // The header tooltip is the column's menu caption.
    if (role == Qt::ToolTipRole) return ColumnMenuCaption(section);
    return {};
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only a check-state change in the check column of an existing row is taken. Any value other
    // than Qt::Checked, a partial check too, unchecks the row.
    if (role != Qt::CheckStateRole || index.column() != colActive ||
        !list.IsValidRowIndex(index.row()))
        return false;
    list.Rows[index.row()].Active = value.toInt() == Qt::Checked;
    // The whole row is repainted, because greying applies to every cell of an unchecked row.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    // Sent after the row is updated, so listeners read the new state.
    Q_EMIT CheckToggled(index.row());
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == colActive) f |= Qt::ItemIsUserCheckable;
    // With row moving on, items can be dragged but only the empty index accepts drops, so a drop
    // lands between rows and never onto a row's data.
    if (rowMoving) f |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
    return f;
}

namespace {

// A type of its own, so dropMimeData only accepts row lists that this model produced.
const QString RowsMimeType = QStringLiteral("application/x-corvane-rows");
}

QStringList TFileListModel::mimeTypes() const {
    return {RowsMimeType};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    // Each row is taken once, since the indexes hold one entry per selected cell. For example,
    // cells in rows 5, 2 and 5 encode as "2 5".
    for (const QModelIndex& index : indexes)
        if (!rows.contains(index.row())) rows << index.row();
    std::sort(rows.begin(), rows.end());
    QByteArray bytes;
    for (int row : rows)
        bytes += QByteArray::number(row) + ' ';
    auto* data = new QMimeData;
    data->setData(RowsMimeType, bytes.trimmed());
    return data;
}

bool TFileListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                  const QModelIndex& parent) {
    if (action != Qt::MoveAction || !data || !data->hasFormat(RowsMimeType)) return false;
    // Dropped on a row: the rows go in front of it; below the last row: to the end.
    int target = row >= 0 ? row : parent.isValid() ? parent.row() : list.RowCount();
    std::vector<TFileRow> moving, staying;
    std::vector<bool> picked(list.Rows.size(), false);
    for (const QByteArray& number : data->data(RowsMimeType).split(' ')) {
        const int r = number.toInt();
        if (list.IsValidRowIndex(r) && !picked[r]) picked[r] = true;
    }
    // "before" counts picked rows above the target, because taking them out moves the target up.
    // For example, in rows 0 to 5, dragging rows 1 and 4 onto row 3 gives before = 1 and target 2.
    // Inserting into [0,2,3,5] at 2 gives [0,2,1,4,3,5], which puts the rows in front of row 3.
    int before = 0;
    for (int i = 0; i < list.RowCount(); ++i) {
        if (picked[i]) {
            before += i < target ? 1 : 0;
            moving.push_back(list.Rows[i]);
        } else {
            staying.push_back(list.Rows[i]);
        }
    }
    // If no valid row was picked, nothing changes and the drop reports failure.
    if (moving.empty()) return false;
    target -= before;
    // The row count stays and only the order changes, so a layout change is reported rather than a
    // reset.
    Q_EMIT layoutAboutToBeChanged();
    // The clamp keeps the insert position inside the rows that stay.
    staying.insert(staying.begin() + std::clamp(target, 0, int(staying.size())), moving.begin(),
                   moving.end());
    list.Rows = std::move(staying);
    // RenumNg runs only after the new order is stored in the list.
    list.RenumNg();
    Q_EMIT layoutChanged();
    return true;
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount) return;
    Q_EMIT layoutAboutToBeChanged();
    // A stable sort keeps rows that compare equal in their current order. Descending order swaps
    // the arguments rather than negating the result, which keeps the ordering strict.
    std::stable_sort(list.Rows.begin(), list.Rows.end(), [&](const TFileRow& a, const TFileRow& b) {
        return order == Qt::AscendingOrder ? CellLess(a, b, column) : CellLess(b, a, column);
    });
    Q_EMIT layoutChanged();
}

// A reset: views drop their selection and current row, so use it only after structural changes.
void TFileListModel::Refresh() {
    beginResetModel();
    endResetModel();
}

// One signal covers every cell. An empty list is skipped because index(-1, …) would be invalid.
void TFileListModel::CellsChanged() {
    if (list.RowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(list.RowCount() - 1, ColumnCount - 1));
}

void TFileListModel::RemoveRows(const std::function<bool(const TFileRow&)>& pick) {
    // The list decides which rows go and calls the two callbacks around each removal, so the
    // model's begin and end notices always come in pairs with the row range.
    list.RemoveRows(
        pick, [this](int first, int last) { beginRemoveRows({}, first, last); },
        [this] { endRemoveRows(); });
}

// The footer row under the grid, each text under its column.
class TFileListView::TFooterBar : public QWidget {
  public:
    TFooterBar(TFileListView* owner) : QWidget(owner), view(owner) {
        // The same font-height-plus-8 rule as the grid's default row height.
        setFixedHeight(fontMetrics().height() + 8);
    }

    // The column whose footer lies at x, or -1.
    int ColumnAt(int x) const {
        // x is shifted from bar coordinates into header coordinates. logicalIndexAt gives -1 past
        // the last section.
        const int column = view->table->horizontalHeader()->logicalIndexAt(x - Offset());
        return column >= 0 && column < ColumnCount ? column : -1;
    }

  protected:
    // A footer cut to its column is read in full in a tooltip.
    bool event(QEvent* e) override {
        // Returning true consumes the tooltip event. When there is no text, any open tooltip is
        // hidden.
        if (e->type() != QEvent::ToolTip) return QWidget::event(e);
        const auto* help = static_cast<QHelpEvent*>(e);
        const int column = ColumnAt(help->pos().x());
        if (column >= 0 && !view->footer[column].isEmpty())
            QToolTip::showText(help->globalPos(), view->footer[column], this);
        else
            QToolTip::hideText();
        return true;
    }

    // The header's sections start after the frame and, when shown, the row indicator column, so
    // the footer is shifted by the same amount.
    int Offset() const {
        return view->table->frameWidth() + (view->table->verticalHeader()->isVisible()
                                                ? view->table->verticalHeader()->width()
                                                : 0);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TStyleColors colors = GetStyleColors(AppParams.StyleName);
        p.fillRect(rect(), colors.FooterBackground);
        p.setPen(colors.FooterBorder);
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(colors.GridHeaderText);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QHeaderView* header = view->table->horizontalHeader();
        const int offset = Offset();
        for (int column = 0; column < ColumnCount; ++column) {
            if (header->isSectionHidden(column) || view->footer[column].isEmpty()) continue;
            // sectionViewportPosition already counts horizontal scrolling and moved columns. The
            // text is elided to fit inside 3 px of padding on each side.
            const QRect cell(offset + header->sectionViewportPosition(column), 0,
                             header->sectionSize(column), height());
            const QString text = QFontMetrics(bold).elidedText(view->footer[column], Qt::ElideRight,
                                                               cell.width() - 6);
            p.drawText(cell.adjusted(3, 0, -3, 0),
                       int(FileColumns()[column].LeftAligned ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignCenter),
                       text);
        }
    }

  private:
    TFileListView* view;
};

// The model is reset so that the colours data() works out are read again. This also clears the
// selection.
void TFileListView::SetStyleColors() {
    table->setPalette(GridPalette(AppParams.StyleName));
    footerBar->update();
    model->Refresh();
}

namespace {

// An empty list says how files come into it.
class TGridView : public QTableView {
  protected:
    void paintEvent(QPaintEvent* event) override {
        QTableView::paintEvent(event);
        // The hint is drawn over the normal painting only while there are no rows.
        if (model() && model()->rowCount() > 0) return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(16, 16, -16, -16),
                         Qt::AlignCenter | Qt::TextWordWrap, AppStrings().Main.EmptyListHint);
    }
};

} // namespace

TFileListView::TFileListView(TFileList& l, QWidget* parent) : QWidget(parent), list(l) {
    model = new TFileListModel(list, this);
    table = new TGridView;
    table->setObjectName(QStringLiteral("ng"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSortingEnabled(true);
    // Once sorting is on, no sort column is chosen, so rows start in list order. The model's sort
    // returns at once for column -1.
    table->sortByColumn(-1, Qt::AscendingOrder);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    table->setWordWrap(false);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    for (int c = 0; c < ColumnCount; ++c) {
        const TColumnInfo& info = FileColumns()[c];
        // A column without a width of its own is as wide as its caption wants.
        const int captionWidth = header->fontMetrics().horizontalAdvance(ColumnCaption(c)) + 24;
        header->resizeSection(
            c, info.Width > 0 ? info.Width : std::max(header->defaultSectionSize(), captionWidth));
        // Recorded before hiding, so a column that starts hidden still has a width to come back
        // with.
        shownWidth[c] = header->sectionSize(c);
        header->setSectionHidden(c, !info.Shown);
    }
    // The quality of the last conversion is read beside its status.
    header->moveSection(header->visualIndex(colQuality), header->visualIndex(colStatus) + 1);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Hiding a section reports a size of 0. Skipping that keeps the last shown width.
        if (size > 0) shownWidth[column] = size;
    });
    footerBar = new TFooterBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table, 1);
    layout->addWidget(footerBar);

    popColumns = new QMenu(this);
    for (int c = 0; c < ColumnCount; ++c) {
        if (!FileColumns()[c].Hideable) continue;
        // Separators start the video, audio and menu groups in the column menu.
        if (c == colVideo || c == colAudio || c == colMenu) popColumns->addSeparator();
        auto* action = popColumns->addAction(QString());
        action->setObjectName(
            QStringLiteral("actCol%1Visible").arg(QLatin1String(FileColumns()[c].Name)));
        action->setCheckable(true);
        action->setData(c);
        connect(action, &QAction::toggled, this, [this, c](bool on) { ShowColumn(c, on); });
        columnActions << action;
    }
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        for (QAction* a : std::as_const(columnActions)) {
            // The signal is blocked while the ticks are matched to the header, so this sync does
            // not call ShowColumn.
            const QSignalBlocker block(a);
            a->setChecked(!table->horizontalHeader()->isSectionHidden(a->data().toInt()));
        }
        popColumns->exec(table->horizontalHeader()->mapToGlobal(at));
    });
    // The footer follows the columns whenever they are resized, moved or scrolled.
    for (auto signal : {&QHeaderView::sectionResized, &QHeaderView::sectionMoved})
        connect(header, signal, footerBar, [this] { footerBar->update(); });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, footerBar,
            [this] { footerBar->update(); });
    // The footer sums only checked rows, so each toggle recalculates it.
    connect(model, &TFileListModel::CheckToggled, this, [this] {
        footer = CalcFooter(list);
        footerBar->update();
        Q_EMIT Changed();
    });
    // Sorting and dropped rows arrive as layout changes and are passed on as Changed.
    connect(model, &QAbstractItemModel::layoutChanged, this, &TFileListView::Changed);
    SetLang();
}

void TFileListView::ShowColumn(int column, bool on) {
    QHeaderView* header = table->horizontalHeader();
    header->setSectionHidden(column, !on);
    // A shown column gets the width it had when last shown (or saved so).
    if (on)
        header->resizeSection(column, shownWidth[column] > 0 ? shownWidth[column]
                                                             : FileColumns()[column].Width);
    footerBar->update();
}

void TFileListView::SetRowMoving(bool on) {
    model->SetRowMoving(on);
    table->setDragEnabled(on);
    table->setAcceptDrops(on);
    table->setDropIndicatorShown(on);
    // Internal moves with MoveAction as the default mean drops reach dropMimeData with the only
    // action it accepts.
    table->setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    table->setDefaultDropAction(Qt::MoveAction);
}

void TFileListView::SetLang() {
    for (QAction* a : std::as_const(columnActions))
        a->setText(ColumnVisibilityCaption(a->data().toInt()));
    // Views read the captions again in the new language.
    model->headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    footer = CalcFooter(list);
    footerBar->update();
}

void TFileListView::Refresh() {
    model->Refresh();
    footer = CalcFooter(list);
    footerBar->update();
}

void TFileListView::CellsChanged() {
    model->CellsChanged();
    footer = CalcFooter(list);
    footerBar->update();
}

void TFileListView::RemoveRows(const std::function<bool(const TFileRow&)>& pick) {
    model->RemoveRows(pick);
    // Rows are renumbered after the removal. CellsChanged then repaints and recalculates the
    // footer.
    list.RenumNg();
    CellsChanged();
}

QString TFileListView::FooterAt(int x) const {
    const int column = footerBar->ColumnAt(x);
    return column >= 0 ? footer[column] : QString();
}

bool TFileListView::FooterShown() const {
    return !footerBar->isHidden();
}

int TFileListView::CurrentRow() const {
    // -1 when the grid has no current index.
    return table->currentIndex().isValid() ? table->currentIndex().row() : -1;
}

bool TFileListView::IsRowSelected(int row) const {
    return table->selectionModel()->isRowSelected(row, {});
}

namespace {

int ColumnByName(const QString& name) {
    for (int c = 0; c < ColumnCount; ++c)
        if (QLatin1String(FileColumns()[c].Name) == name) return c;
    // -1 for a name no column has, so settings for unknown columns are skipped.
    return -1;
}

} // namespace

void TFileListView::ApplyGridSettings(const TWindowSettings& s) {
    // A copy is kept so StoreGridSettings can give back AllowRowMoving as it was set.
    grid = s;
    table->setShowGrid(s.GridLines);
    table->verticalHeader()->setVisible(s.RowIndicator);
    footerBar->setVisible(s.GridFooter);
    table->verticalHeader()->setDefaultSectionSize(s.RowHeight);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsMovable(s.AllowColumnMoving);
    if (!s.ListFontName.isEmpty()) {
        QFont font(s.ListFontName, s.ListFontSize);
        table->setFont(font);
        header->setFont(font);
        // Fonts above 13 points get a 34 px header, and other fonts 22 px.
        header->setFixedHeight(s.ListFontSize > 13 ? 34 : 22);
    }
    SetRowMoving(s.AllowRowMoving);
    const QStringList& names = SettingsColumnNames();
    for (const QString& name : names) {
        const int c = ColumnByName(name);
        // Widths come first. A negative width means none was saved for that column.
        if (c < 0 || s.Columns.value(name).Width < 0) continue;
        // A width of 0 (a column hidden by an older version) is the default width.
        const int width = s.Columns.value(name).Width;
        shownWidth[c] = width > 0 ? width : FileColumns()[c].Width;
        header->resizeSection(c, shownWidth[c]);
    }
    // Positions come second and are applied in the order of the names, so a later move can shift a
    // column placed earlier.
    for (const QString& name : names) {
        const int c = ColumnByName(name);
        const int position = s.Columns.value(name).Position;
        if (c >= 0 && position >= 0)
            header->moveSection(header->visualIndex(c), std::clamp(position, 0, ColumnCount - 2));
    }
    // Visibility comes last, so ShowColumn restores the widths just read. A negative value leaves
    // the column as it is.
    for (const QString& name : names) {
        const int c = ColumnByName(name);
        if (c >= 0 && s.Columns.value(name).Visible >= 0)
            ShowColumn(c, s.Columns.value(name).Visible != 0);
    }
    // A list without a file name is no use.
    if (header->isSectionHidden(colFileName) && header->isSectionHidden(colFullFileName))
        header->setSectionHidden(colFileName, false);
    footerBar->update();
}

void TFileListView::StoreGridSettings(TWindowSettings& s) const {
    // What the user chose, also before the window is on screen.
    s.GridLines = table->showGrid();
    s.RowIndicator = !table->verticalHeader()->isHidden();
    s.GridFooter = !footerBar->isHidden();
    s.RowHeight = table->verticalHeader()->defaultSectionSize();
    s.AllowRowMoving = grid.AllowRowMoving;
    s.AllowColumnMoving = table->horizontalHeader()->sectionsMovable();
    s.ListFontName = table->font().family();
    s.ListFontSize = table->font().pointSize();
    const QHeaderView* header = table->horizontalHeader();
    for (const QString& name : SettingsColumnNames()) {
        const int c = ColumnByName(name);
        if (c < 0) continue;
        const bool hidden = header->isSectionHidden(c);
        // A hidden column stores its last shown width and visibility 0, and its position is its
        // visual index. On reading, a width of 0 falls back to the default width.
        s.Columns[name] = {hidden ? shownWidth[c] : header->sectionSize(c), header->visualIndex(c),
                           hidden ? 0 : 1};
    }
}
