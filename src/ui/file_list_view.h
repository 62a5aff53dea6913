#pragma once

// The file list grid: a model over TFileList with the 38 typed columns, the
// check-box column, bold file names, greyed unchecked rows, status colours and
// a footer row with the sums and averages of the checked rows.

#include "core/settings_file.h"
#include "filelist/file_columns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QMimeData>
#include <QWidget>

#include <functional>

class QHeaderView;
class QMenu;
class QTableView;

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TFileListModel(TFileList& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;
    // Rows dragged to another place: the list takes that order, which is the
    // order of conversion.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    void SetRowMoving(bool on) { rowMoving = on; }

    // After the list changed underneath.
    void Refresh();
    // After cells changed (check boxes, numbers): the view keeps rows and selection.
    void CellsChanged();
    // Removes the rows the predicate picks, telling the view of each run.
    void RemoveRows(const std::function<bool(const TFileRow&)>& pick);

  Q_SIGNALS:
    void CheckToggled(int row);

  private:
    // One icon per file extension, as the shell gives it (looking it up is slow).
    QIcon FileIcon(const QString& fileName) const;

    TFileList& list;
    mutable QHash<QString, QIcon> icons;
    bool rowMoving = false;
};

class TFileListView : public QWidget {
    Q_OBJECT
  public:
    explicit TFileListView(TFileList& list, QWidget* parent = nullptr);

    QTableView* Table() const { return table; }
    TFileListModel* Model() const { return model; }
    // The column-visibility commands, one per column that has one.
    const QList<QAction*>& ColumnActions() const { return columnActions; }
    QString FooterText(int column) const { return footer.at(column); }
    bool FooterShown() const;
    // The footer text under x on the footer bar, as its tooltip shows it in full.
    QString FooterAt(int x) const;
    int CurrentRow() const;
    bool IsRowSelected(int row) const;
    void SetLang();
    // The grid's keys of the settings file: options, font, and each column's
    // width, position and visibility.
    void ApplyGridSettings(const TWindowSettings& settings);
    void StoreGridSettings(TWindowSettings& settings) const;

    // The list commands: check boxes changed, or rows removed and the rest
    // renumbered. Unlike Refresh, the selection and the current row stay.
    void CellsChanged();
    void RemoveRows(const std::function<bool(const TFileRow&)>& pick);

  public Q_SLOTS:
    // Refills the grid and the footer from the list.
    void Refresh();
    // The grid in the colours of the current visual style.
    void SetStyleColors();

  Q_SIGNALS:
    void Changed();

  private:
    class TFooterBar;
    TFileList& list;
    TFileListModel* model;
    QTableView* table;
    TFooterBar* footerBar;
    QMenu* popColumns;
    QList<QAction*> columnActions;
    std::array<QString, ColumnCount> footer;
    TWindowSettings grid;
    // Each column's width while it was last shown: hidden columns keep it.
    std::array<int, ColumnCount> shownWidth{};
    void ShowColumn(int column, bool on);
    void SetRowMoving(bool on);
};
