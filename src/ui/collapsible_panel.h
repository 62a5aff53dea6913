#pragma once

// A titled section of the settings panel that folds to its header.

#include <QWidget>

class QToolButton;
class QVBoxLayout;

class TCollapsiblePanel : public QWidget {
    Q_OBJECT
  public:
    explicit TCollapsiblePanel(const QString& objectName, QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString Title() const;
    bool IsExpanded() const;
    void SetExpanded(bool expanded);
    QVBoxLayout* ContentLayout() const { return contentLayout; }
    // The header's colours under a visual style; empty for the designed look.
    void SetHeaderStyleSheet(const QString& sheet);

  Q_SIGNALS:
    void ExpandedChanged(bool expanded);

  private:
    QToolButton* header;
    QWidget* content;
    QVBoxLayout* contentLayout;
};
