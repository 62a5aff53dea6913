/*
 * Edits a list of folders, each row holding a number, an active check box and the folder text. The
 * constructor builds the grid and a tool bar whose actions double as the grid's context menu, and
 * wires each action to a lambda. LoadGridData fills the grid from records and appends the folder
 * in use when it is not listed yet. SaveGridData reads rows back in their shown order, which
 * drag-reordering makes differ from the model order. UpdateActions runs after appends, removals
 * and each selection change, and SetLang gives the actions their texts once they exist.
 */
#include "ui/list_editor_window.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/item_list_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Grid column indices, in the order the three-column grid and its header labels use.
enum { colNo, colActive, colItemValue };

// Appends a trailing slash unless one is there, so "/data" and "/data/" both become "/data/" and
// compare equal in LoadGridData.
QString WithSeparator(const QString& value) {
    return value.endsWith(u'/') ? value : value + u'/';
}

} // namespace

TFormListFileEdit::TFormListFileEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormListFileEdit"));
    setAcceptDrops(true);
    resize(640, 420);
    grid = new QTableWidget(0, 3);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setSectionsMovable(true); // rows are reordered by dragging
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(colNo, 44);
    grid->setColumnWidth(colActive, 30);
    // A right click shows the grid's own actions, which the add lambda below fills.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);

    bar = new QToolBar;
    // Each action goes to both the tool bar and the grid, so the bar and the context menu share
    // one QAction and its enabled state; texts come later from SetLang.
    const auto add = [this](QStyle::StandardPixmap icon, const char* name) {
        auto* action = new QAction(style()->standardIcon(icon), QString(), this);
        action->setObjectName(QLatin1String(name));
        bar->addAction(action);
        grid->addAction(action);
        return action;
    };
    actAddNewRow = add(QStyle::SP_FileIcon, "actAddNewRow");
    actAddNewFolder = add(QStyle::SP_DirIcon, "actAddNewFolder");
    actRemoveSelected = add(QStyle::SP_TrashIcon, "actRemoveSelected");
    actLoadList = add(QStyle::SP_DialogOpenButton, "actLoadList");
    actSaveList = add(QStyle::SP_DialogSaveButton, "actSaveList");
    actSelectAll = add(QStyle::SP_DialogApplyButton, "actSelectAll");
    actUnselectAll = add(QStyle::SP_DialogCancelButton, "actUnselectAll");
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    lblDragInfo = new QLabel;
    btnOk = new QPushButton;
    btnCancel = new QPushButton;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblDragInfo, 1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    connect(actAddNewRow, &QAction::triggered, this, [this] {
        // The new row is empty and unnumbered; left empty, SaveGridData drops it.
        AppendRow(true, QString(), false);
        grid->scrollToBottom();
        grid->editItem(grid->item(grid->rowCount() - 1, colItemValue));
    });
    connect(actAddNewFolder, &QAction::triggered, this, [this] {
        // The browser starts at the folder typed in the output box, where it exists.
        const QString folder =
            AskFolder(this, DirectoryExists(typedFolder) ? typedFolder : AppParams.LastDir);
        if (!folder.isEmpty()) AddDirectoryToList(folder);
    });
    connect(actRemoveSelected, &QAction::triggered, this, [this] {
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        QList<int> numbers;
        for (const QModelIndex& index : rows)
            numbers << index.row();
        // Descending order keeps indices still to remove valid: rows 1 and 3 are removed as 3,
        // then 1.
        std::sort(numbers.rbegin(), numbers.rend());
        for (int row : numbers)
            grid->removeRow(row);
        UpdateActions();
    });
    connect(actLoadList, &QAction::triggered, this, [this] {
        const QString file =
            AskOpenFileName(this, ListsFolder(), AppStrings().DirectoryList.dlgListFilter,
                            QStringLiteral("dirlist"));
        if (file.isEmpty()) return;
        QVector<TListFileRec> items;
        LoadListFile(file, items, true);
        // An empty current value clears typedFolder and appends no extra row.
        LoadGridData(items, QString());
    });
    connect(actSaveList, &QAction::triggered, this, [this] {
        const QString file =
            AskSaveFileName(this, ListsFolder(), AppStrings().DirectoryList.dlgListFilter,
                            QStringLiteral("dirlist"));
        if (file.isEmpty()) return;
        QString error;
        // On failure SaveListFile fills error, which the warning shows.
        if (!SaveListFile(file, SaveGridData(), true, QString(), true, &error))
            ShowWarningBox(error, AppName, this);
    });
    connect(actSelectAll, &QAction::triggered, grid, &QTableWidget::selectAll);
    connect(actUnselectAll, &QAction::triggered, grid, &QTableWidget::clearSelection);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &TFormListFileEdit::UpdateActions);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // A line break would split the folder into another one in the list file.
        for (const TListFileRec& item : SaveGridData())
            if (item.ItemValue.contains(u'\n') || item.ItemValue.contains(u'\r')) {
                ShowWarningBox(
                    FormatAppString(AppStrings().Main.ValueWithLineBreak, item.ItemValue), AppName,
                    this);
                return;
            }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetLang();
    UpdateActions();
}

void TFormListFileEdit::AppendRow(bool active, const QString& value, bool numbered) {
    const int row = grid->rowCount();
    grid->insertRow(row);
    // The number is fixed when the row is made: a row inserted at index 0 shows "1".
    auto* no = new QTableWidgetItem(numbered ? QString::number(row + 1) : QString());
    // Without ItemIsEditable only the value cell opens an editor; the check cell toggles through
    // ItemIsUserCheckable.
    no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, colNo, no);
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    check->setCheckState(active ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, colActive, check);
    grid->setItem(row, colItemValue, new QTableWidgetItem(value));
    UpdateActions();
}

QString TFormListFileEdit::ListsFolder() {
    // Folder lists live in the data folder, beside the program's own. A first
    // session may not have made it yet.
    const QString folder = QFileInfo(AppParams.ListFile_Directories).absolutePath();
    // The result of mkpath is not checked; the dialogs then start at whatever path was given.
    QDir().mkpath(folder);
    return folder;
}

void TFormListFileEdit::LoadGridData(const QVector<TListFileRec>& items,
                                     const QString& currentValue) {
    typedFolder = currentValue;
    // Clearing first makes a load replace the list rather than add to it.
    grid->setRowCount(0);
    for (const TListFileRec& item : items)
        AppendRow(item.Active, item.ItemValue, true);
    // When the folder in use is listed, with or without a trailing slash, nothing is appended.
    // "/out" matches a row "/out/"; otherwise a checked row "/out/" is added. The match is
    // letter-case sensitive, unlike AddDirectoryToList.
    if (currentValue.isEmpty()) return;
    const QString current = WithSeparator(currentValue);
    for (int row = 0; row < grid->rowCount(); ++row)
        if (WithSeparator(grid->item(row, colItemValue)->text()) == current) return;
    AppendRow(true, current, true);
}

QVector<TListFileRec> TFormListFileEdit::SaveGridData() const {
    QVector<TListFileRec> items;
    for (int visual = 0; visual < grid->rowCount(); ++visual) {
        // Dragging a vertical header section moves only the view, so logicalIndex maps the shown
        // position back to the model row.
        const int row = grid->verticalHeader()->logicalIndex(visual);
        const QString value = grid->item(row, colItemValue)->text();
        // Rows with an empty value are left out, so an unedited new row is not saved.
        if (!value.isEmpty())
            items.append({grid->item(row, colActive)->checkState() == Qt::Checked, value});
    }
    return items;
}

bool TFormListFileEdit::AddDirectoryToList(const QString& folder) {
    // Both the new folder and each listed one go through NormalizeDirName and compare by
    // FileNameCase, so differently written forms of one folder count as a duplicate.
    const QString dir = NormalizeDirName(folder);
    for (int row = 0; row < grid->rowCount(); ++row)
        if (NormalizeDirName(grid->item(row, colItemValue)->text()).compare(dir, FileNameCase) == 0)
            return false;
    AppendRow(true, dir, true);
    return true;
}

void TFormListFileEdit::UpdateActions() {
    // selectedRows counts only rows whose every cell is selected, which row selection behaviour
    // ensures.
    const int selected = static_cast<int>(grid->selectionModel()->selectedRows().size());
    actRemoveSelected->setEnabled(selected > 0);
    // With no rows, 0 < 0 is false, so Select all is disabled along with the other two.
    actSelectAll->setEnabled(selected < grid->rowCount());
    actUnselectAll->setEnabled(grid->rowCount() > 0 && selected > 0);
}

void TFormListFileEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted; anything else is refused at entry.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormListFileEdit::dropEvent(QDropEvent* event) {
    // Only the first dropped item counts, and only a folder.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile() && IsDirectory(urls.first().toLocalFile()))
        AddDirectoryToList(urls.first().toLocalFile());
    // The drop is accepted even when nothing was added, such as a file or a folder already listed.
    event->acceptProposedAction();
}

void TFormListFileEdit::SetLang() {
    const TDirectoryListModuleStrings& t = AppStrings().DirectoryList;
    setWindowTitle(t.Caption);
    // The tool bar shows icons only, so each text also becomes the tooltip.
    for (auto [action, text] :
         {std::pair{actAddNewRow, t.actAddNewRow}, std::pair{actAddNewFolder, t.actAddNewFolder},
          std::pair{actRemoveSelected, t.actRemoveSelected}, std::pair{actLoadList, t.actLoadList},
          std::pair{actSaveList, t.actSaveList}, std::pair{actSelectAll, t.actSelectAll},
          std::pair{actUnselectAll, t.actUnselectAll}}) {
        action->setText(text);
        action->setToolTip(text);
    }
    // Labels follow colNo, colActive, colItemValue order.
    grid->setHorizontalHeaderLabels({t.colNo, t.colActive, t.colDirectory});
    lblDragInfo->setText(t.lblDragInfo);
    btnOk->setText(t.actOk);
    btnCancel->setText(t.actCancel);
}
