#pragma once

// The summary of the last batch: a table of every file that ran, with totals, a
// bar chart of each file's input and output size, and the table saved as CSV.

#include "reports/batch_summary.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

// Two bars per converted file, input beside output, on one scale.
class TSizeChart : public QWidget {
  public:
    explicit TSizeChart(QWidget* parent = nullptr);
    void SetRows(const std::vector<TRowSummary>& rows);
    QSize sizeHint() const override { return {560, 200}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<TRowSummary> rows; // the converted ones
};

class TFormSummary : public QDialog {
    Q_OBJECT
  public:
    explicit TFormSummary(QWidget* parent = nullptr);
    void SetSummary(const std::vector<TRowSummary>& rows);
    const std::vector<TRowSummary>& Summary() const { return rows; }
    TResult<> SaveCsv(const QString& fileName) const;
    void SetLang();
    QTableWidget* Table() const { return table; }
    TSizeChart* Chart() const { return chart; }

  private:
    void Fill();
    void FitToTable();

    std::vector<TRowSummary> rows;
    QTableWidget* table;
    TSizeChart* chart;
    QPushButton *btnSaveCsv, *btnClose;
};
