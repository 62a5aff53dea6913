/*
 * A non-modal, always-on-top window that mirrors a TErrorLog in a read-only, unwrapped monospace
 * editor. AddErrorEntry appends an entry and redraws the whole text, ClearErrorLog resets log,
 * text and caption, and SetErrorCountCaption puts the count into the title. The Clear button
 * empties only the lines, so the count and caption stay, while Save writes what the editor shows.
 */
#include "ui/error_log_window.h"

#include "core/app_params.h"
#include "core/text_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/window_helpers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormErrors::TFormErrors(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormErrors"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(400, 200);
    resize(700, 420);
    me = new QPlainTextEdit;
    me->setObjectName(QStringLiteral("me"));
    me->setFont(MonospaceFont());
    me->setLineWrapMode(QPlainTextEdit::NoWrap);
    me->setReadOnly(true); // a record of what happened, copied from but not edited
    btnClearLog = new QPushButton;
    btnSaveLog = new QPushButton;
    btnClose = new QPushButton;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnClearLog);
    buttons->addWidget(btnSaveLog);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(me, 1);
    layout->addLayout(buttons);
    connect(btnClearLog, &QPushButton::clicked, this, [this] {
        log.ClearLines();
        me->clear();
    });
    connect(btnSaveLog, &QPushButton::clicked, this, [this] {
        // Logs have a folder of their own for the session; saving one moves no other dialog.
        static QString folder = AppParams.LastDir;
        const QString file =
            AskSaveFileName(this, folder + QStringLiteral("/Corvex_Errors.log"),
                            AppStrings().Errors.dlgSaveLogFilter, QStringLiteral("log"));
        if (!file.isEmpty()) folder = QFileInfo(file).absolutePath();
        QString error;
        if (!file.isEmpty() && !SaveLog(file, &error)) ShowWarningBox(error, AppName, this);
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
    SetLang();
}

void TFormErrors::ClearErrorLog() {
    log.ClearErrorLog();
    me->clear();
    setWindowTitle(AppStrings().Errors.Caption);
}

void TFormErrors::AddErrorEntry(const QString& text, int number) {
    // The count is set from the caller's number rather than incremented, so entries numbered 1, 2
    // and 5 leave a count of 5.
    log.ErrorCount = number;
    log.AddErrorEntry(text, number);
    me->setPlainText(log.Lines().join(u'\n'));
}

void TFormErrors::SetErrorCountCaption(int count) {
    setWindowTitle(count > 0 ? AppStrings().Errors.Caption + QStringLiteral(" (%1)").arg(count)
                             : AppStrings().Errors.Caption);
}

QString TFormErrors::LogText() const {
    return me->toPlainText();
}

// The editor text is split into lines, rejoined with CRLF and ANSI-encoded before one atomic
// write; on failure the result is false and the message goes to error.
bool TFormErrors::SaveLog(const QString& fileName, QString* error) {
    // What the user sees, edits included.
    return WriteFileAtomic(
        fileName, EncodeText(JoinLinesCrLf(SplitTextLines(me->toPlainText())), TTextEncoding::Ansi),
        error);
}

void TFormErrors::SetLang() {
    const TErrorsModuleStrings& t = AppStrings().Errors;
    SetErrorCountCaption(log.ErrorCount); // the count stays, in the new language
    btnClearLog->setText(t.actClearLog);
    btnSaveLog->setText(t.actSaveLog);
    btnClose->setText(t.actClose);
}
