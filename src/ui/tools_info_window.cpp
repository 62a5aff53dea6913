/*
 * A read-only, unwrapped text dialog for the tools information; each ShowText sets the translated
 * title again, replaces the text and shows the window.
 */
#include "ui/tools_info_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormToolsInfo::TFormToolsInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormToolsInfo"));
    resize(820, 560);
    me = new QPlainTextEdit;
    me->setReadOnly(true);
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setFont(QFont(AppParams.MonospaceFont.Name, AppParams.MonospaceFont.Size));
    // No member holds this button, so its text is fixed at construction.
    auto* close = new QPushButton(AppStrings().ToolsInfo.actClose);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(me, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void TFormToolsInfo::ShowText(const QString& text) {
    setWindowTitle(AppStrings().ToolsInfo.Caption);
    // Line endings are normalized to LF before display.
    me->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    show();
}

QString TFormToolsInfo::Text() const {
    return me->toPlainText();
}
