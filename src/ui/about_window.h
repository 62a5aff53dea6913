#pragma once

// The product, its version and the sites of the tools it builds on.

#include <QDialog>

class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TFormAbout(QWidget* parent = nullptr);
    void SetLang();

  private:
    QPushButton* btnClose;
};
