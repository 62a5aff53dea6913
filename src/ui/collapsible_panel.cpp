/*
 * A section widget whose checkable, bold header button shows or hides the content widget below it.
 * Callers put their widgets into ContentLayout, and the header's checked state alone holds whether
 * the panel is expanded.
 */
#include "ui/collapsible_panel.h"

#include <QToolButton>
#include <QVBoxLayout>

TCollapsiblePanel::TCollapsiblePanel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    header = new QToolButton(this);
    header->setObjectName(name + QStringLiteral("Header"));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::DownArrow);
    header->setCheckable(true);
    header->setChecked(true);
    header->setAutoRaise(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    content = new QWidget(this);
    contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(8, 2, 4, 6);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(content);

    // A click or SetExpanded flips the arrow between down and right, shows or hides the content
    // and emits ExpandedChanged; setChecked with the current value emits nothing.
    connect(header, &QToolButton::toggled, this, [this](bool on) {
        header->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(on);
        Q_EMIT ExpandedChanged(on);
    });
}

void TCollapsiblePanel::SetTitle(const QString& title) {
    header->setText(title);
}

QString TCollapsiblePanel::Title() const {
    return header->text();
}

void TCollapsiblePanel::SetHeaderStyleSheet(const QString& sheet) {
    // The bold font is given again: a style sheet change may forget it.
    const QFont font = header->font();
    header->setStyleSheet(sheet);
    header->setFont(font);
}

bool TCollapsiblePanel::IsExpanded() const {
    // Checked means expanded, and the panel starts expanded.
    return header->isChecked();
}

void TCollapsiblePanel::SetExpanded(bool expanded) {
    header->setChecked(expanded);
}
