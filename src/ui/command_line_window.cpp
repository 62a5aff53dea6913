/*
 * A resizable, always-on-top, read-only text window in the configured monospace font, which
 * ShowText fills and shows without blocking.
 */
#include "ui/command_line_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormCmdLine::TFormCmdLine(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCmdLine"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(500, 150);
    resize(760, 220);
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setReadOnly(true);
    me->setFont(QFont(AppParams.MonospaceFont.Name, AppParams.MonospaceFont.Size));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(me);
}

void TFormCmdLine::ShowText(const QString& text) {
    setWindowTitle(AppStrings().Main.CommandLineInfo);
    // CRLF pairs become single newlines, so Text returns LF-only text; the title is set on each
    // call, so it is always in the current language.
    me->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    show();
}

QString TFormCmdLine::Text() const {
    return me->toPlainText();
}
