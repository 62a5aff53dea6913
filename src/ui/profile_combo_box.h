#pragma once

// The profile selector: a list whose entries may have two lines (a profile's
// display name may hold a line break), shown whole also while the list is closed.

#include <QComboBox>

class TProfileComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit TProfileComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize TwoLines(QSize size) const;
};
