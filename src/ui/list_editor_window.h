#pragma once

// The editor of the output-directory list: rows with an active flag and a
// folder, added, removed, reordered, loaded from and saved to ".dirlist" files.

#include "core/app_types.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QTableWidget;
class QToolBar;
class QPushButton;

class TFormListFileEdit : public QDialog {
    Q_OBJECT
  public:
    explicit TFormListFileEdit(QWidget* parent = nullptr);

    // The rows of the list and, when not listed yet, the folder now in use.
    void LoadGridData(const QVector<TListFileRec>& items, const QString& currentValue);
    // The rows in their shown order; rows without a value are left out.
    QVector<TListFileRec> SaveGridData() const;
    // False when the folder is listed already (letter case ignored).
    bool AddDirectoryToList(const QString& folder);
    void SetLang();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void AppendRow(bool active, const QString& value, bool numbered);
    void UpdateActions();
    // Where the load and save dialogs start: the data folder.
    static QString ListsFolder();

    QTableWidget* grid;
    QToolBar* bar;
    QLabel* lblDragInfo;
    QAction *actAddNewRow, *actAddNewFolder, *actRemoveSelected, *actLoadList, *actSaveList,
        *actSelectAll, *actUnselectAll;
    QPushButton *btnOk, *btnCancel;
    QString typedFolder; // the output box's folder when the editor opened
};
