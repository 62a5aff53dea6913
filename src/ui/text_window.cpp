/*
 * A reusable read-only text dialog: ShowText sets the caption, replaces the text and shows the
 * window, and Text reads the text back. SetLang relabels only the close button, because the title
 * arrives with each ShowText.
 */
#include "ui/text_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "ui/window_helpers.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormText::TFormText(const QString& objectName, bool stayOnTop, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    // Whether the window floats above the others is fixed by the caller at construction.
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    setMinimumSize(500, 150);
    resize(800, 420);
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setReadOnly(true);
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setFont(MonospaceFont());
    btnClose = new QPushButton(AppStrings().Errors.actClose);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(me, 1);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
}

void TFormText::SetLang() {
    btnClose->setText(AppStrings().Errors.actClose);
}

void TFormText::ShowText(const QString& caption, const QString& text) {
    setWindowTitle(caption);
    // CRLF pairs become single newlines before the memo gets the text.
    me->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    show();
}

QString TFormText::Text() const {
    return me->toPlainText();
}
