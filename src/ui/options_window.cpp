/*
 * Builds the options dialog, fills it from AppParams and the file list's grid settings, and writes
 * each change back as soon as a control moves. The constructor's order matters. The language list
 * must exist before SetLang names its first entry, and InitControls runs last. The updating flag
 * is set while InitControls fills the controls, and while SetLang renames the analysis entries. It
 * keeps every handler from treating those writes as user changes. Grid settings go round the file
 * list: stored into a TWindowSettings, one field changed, applied back. Language, style and the
 * busy check go through the hooks to the main window.
 */
#include "ui/options_window.h"

#include "core/app_params.h"
#include "core/format_utils.h"
#include "core/settings_file.h"
#include "lang/app_strings.h"
#include "platform/system_helpers.h"
#include "ui/file_list_view.h"
#include "ui/visual_styles.h"
#include "ui/window_helpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TFormOptions::TFormOptions(TFileListView* fileList, TOptionsHooks optionsHooks, QWidget* parent)
    : QDialog(parent), list(fileList), hooks(std::move(optionsHooks)) {
    setObjectName(QStringLiteral("FormOptions"));
    MakeControls();
    ListLanguages();
    ConnectControls();
    // The key that opens the window closes it too.
    auto* close = new QAction(this);
    close->setShortcut(QKeySequence(QStringLiteral("F12")));
    connect(close, &QAction::triggered, this, &QDialog::hide);
    addAction(close);
    WheelOnlyWhenFocused(this);
    // Another language's longer texts widen the window rather than being cut.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (!qobject_cast<QFontComboBox*>(box))
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SetLang();
    InitControls();
}

// The file list's settings on the left; language, look and launchers on the right.
void TFormOptions::MakeControls() {
    pnFileList = new QGroupBox;
    auto* form = new QFormLayout(pnFileList);
    lblFont = new QLabel;
    cbFileListFont = new QFontComboBox;
    form->addRow(lblFont, cbFileListFont);
    lblFontSize = new QLabel;
    udFileListFontSize = new QSpinBox;
    // A stored size outside these ranges is shown clamped. Because InitControls sets it while
    // updating is on, the clamped value is not written back.
    udFileListFontSize->setRange(6, 20);
    form->addRow(lblFontSize, udFileListFontSize);
    lblRowHeight = new QLabel;
    udFileListRowHeight = new QSpinBox;
    udFileListRowHeight->setRange(12, 50);
    form->addRow(lblRowHeight, udFileListRowHeight);
    for (QCheckBox** box :
         {&chFileListAllowRowMoving, &chFileListAllowColumnMoving, &chFileListGridLines,
          &chFileListFooter, &chFileListRowIndicator, &chFileListIconClickOpen}) {
        *box = new QCheckBox;
        form->addRow(*box);
    }
    lblFileAnalysis = new QLabel;
    cbFileListFileAnalysis = new QComboBox;
    cbFileListFileAnalysis->setObjectName(QStringLiteral("cbFileListFileAnalysis"));
    // Three entries whose texts SetLang sets. Index 0 is full, 1 quick and 2 none, the same order
    // ConnectControls and InitControls map to FileAnalysis.
    cbFileListFileAnalysis->addItems({QString(), QString(), QString()});
    form->addRow(lblFileAnalysis, cbFileListFileAnalysis);
    chSplitChapters = new QCheckBox;
    form->addRow(chSplitChapters);
    lblFilesAtOnce = new QLabel;
    udFilesAtOnce = new QSpinBox;
    udFilesAtOnce->setObjectName(QStringLiteral("udFilesAtOnce"));
    udFilesAtOnce->setRange(0, MaxFilesAtOnce); // 0 shows as Auto
    form->addRow(lblFilesAtOnce, udFilesAtOnce);

    gbLanguage = new QGroupBox;
    auto* languageBox = new QVBoxLayout(gbLanguage);
    cbLanguage = new QComboBox;
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    languageBox->addWidget(cbLanguage);
    lblVisualStyle = new QLabel;
    cbVisualStyles = new QComboBox;
    cbVisualStyles->setObjectName(QStringLiteral("cbVisualStyles"));
    // Without a StyleNames hook the list stays empty. The names are sorted, so a style is later
    // found by its text, not its index.
    QStringList styles = hooks.StyleNames ? hooks.StyleNames() : QStringList();
    styles.sort(Qt::CaseInsensitive);
    cbVisualStyles->addItems(styles);
    gbShortcuts = new QGroupBox;
    auto* shortcuts = new QVBoxLayout(gbShortcuts);
    btnCreateShortcutOnDesktop = new QPushButton;
    btnCreateShortcutOnDesktop->setObjectName(QStringLiteral("btnCreateShortcutOnDesktop"));
    chShortcutStartMenu = new QCheckBox;
    chShortcutStartMenu->setObjectName(QStringLiteral("chShortcutStartMenu"));
    shortcuts->addWidget(btnCreateShortcutOnDesktop);
    shortcuts->addWidget(chShortcutStartMenu);
    btnOK = new QPushButton;

    auto* right = new QVBoxLayout;
    right->addWidget(gbLanguage);
    auto* style = new QFormLayout;
    style->addRow(lblVisualStyle, cbVisualStyles);
    right->addLayout(style);
    right->addWidget(gbShortcuts);
    right->addStretch(1);
    right->addWidget(btnOK, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pnFileList, 1);
    layout->addLayout(right);
}

void TFormOptions::ListLanguages() {
    languages.AddIniFilesFromDir(AppParams.LangDir, QStringLiteral("ini"));
    // Built-in English is added after the files found in LangDir.
    languages.AddBuiltInEnglish();
    // First the entry that follows the system's language; its text is set with the others.
    cbLanguage->addItem(QString());
    for (const TLangIniListItem& item : languages.Items())
        cbLanguage->addItem(item.LangName_Native);
}

// Each control changes its setting at once; none while InitControls fills them.
void TFormOptions::ConnectControls() {
    connect(cbFileListFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        ChangeGrid([&](TWindowSettings& s) { s.ListFontName = font.family(); });
    });
    connect(udFileListFontSize, &QSpinBox::valueChanged, this,
            [this](int size) { ChangeGrid([&](TWindowSettings& s) { s.ListFontSize = size; }); });
    connect(udFileListRowHeight, &QSpinBox::valueChanged, this,
            [this](int height) { ChangeGrid([&](TWindowSettings& s) { s.RowHeight = height; }); });
    // A pointer to member lets one helper connect the five grid check boxes, each to its own bool
    // in TWindowSettings.
    const auto gridCheck = [this](QCheckBox* box, bool TWindowSettings::*field) {
        connect(box, &QCheckBox::toggled, this,
                [this, field](bool on) { ChangeGrid([&](TWindowSettings& s) { s.*field = on; }); });
    };
    gridCheck(chFileListAllowRowMoving, &TWindowSettings::AllowRowMoving);
    gridCheck(chFileListAllowColumnMoving, &TWindowSettings::AllowColumnMoving);
    gridCheck(chFileListGridLines, &TWindowSettings::GridLines);
    gridCheck(chFileListFooter, &TWindowSettings::GridFooter);
    gridCheck(chFileListRowIndicator, &TWindowSettings::RowIndicator);
    connect(chFileListIconClickOpen, &QCheckBox::toggled, this, [this](bool on) {
        if (!updating) AppParams.OpenFileAfterIconClick = on;
    });
    connect(chSplitChapters, &QCheckBox::toggled, this, [this](bool on) {
        if (!updating) AppParams.SplitChapters = on;
    });
    connect(udFilesAtOnce, &QSpinBox::valueChanged, this, [this](int n) {
        if (!updating) AppParams.FilesAtOnce = n;
    });
    connect(cbFileListFileAnalysis, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 2 maps to faNone and 1 to faQuick; anything else, 0 included, maps to faFull.
        if (!updating) AppParams.FileAnalysis = index == 2 ? faNone : index == 1 ? faQuick : faFull;
    });
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 0 passes an empty name, which means follow the system's language. The index is -1
        // when the box has no current entry.
        if (!updating && index >= 0)
            ChooseLanguage(index == 0 ? QString() : cbLanguage->itemText(index));
    });
    connect(cbVisualStyles, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (updating) return;
        if (hooks.StyleChosen) hooks.StyleChosen(name);
    });
    connect(btnCreateShortcutOnDesktop, &QPushButton::clicked, this,
            [this] { WriteLauncher(TShellFolder::Desktop); });
    // After writing or removing the launcher, InitControls sets the check from whether the file
    // exists. If writing fails, the box goes back to unchecked. If the user declines to replace an
    // existing file, it stays checked because that file is still there.
    connect(chShortcutStartMenu, &QCheckBox::toggled, this, [this](bool on) {
        if (updating) return;
        if (on)
            WriteLauncher(TShellFolder::Applications);
        else
            QFile::remove(ShortcutFileName(TShellFolder::Applications, LauncherName()));
        InitControls();
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::hide);
}

void TFormOptions::SetStyleColors() {
    for (QGroupBox* box : {pnFileList, gbLanguage, gbShortcuts})
        box->setStyleSheet(HeaderPanelStyleSheet(AppParams.StyleName));
}

// Reads the list's current grid settings, lets change alter one field, and applies the whole set
// back, so the other fields keep their values.
void TFormOptions::ChangeGrid(const std::function<void(TWindowSettings&)>& change) {
    if (updating) return;
    TWindowSettings settings;
    list->StoreGridSettings(settings);
    change(settings);
    list->ApplyGridSettings(settings);
}

void TFormOptions::InitControls() {
    updating = true;
    TWindowSettings s;
    list->StoreGridSettings(s);
    cbFileListFont->setCurrentFont(QFont(s.ListFontName));
    udFileListFontSize->setValue(s.ListFontSize);
    udFileListRowHeight->setValue(s.RowHeight);
    chFileListAllowRowMoving->setChecked(s.AllowRowMoving);
    chFileListAllowColumnMoving->setChecked(s.AllowColumnMoving);
    chFileListGridLines->setChecked(s.GridLines);
    chFileListFooter->setChecked(s.GridFooter);
    chFileListRowIndicator->setChecked(s.RowIndicator);
    chFileListIconClickOpen->setChecked(AppParams.OpenFileAfterIconClick);
    chSplitChapters->setChecked(AppParams.SplitChapters);
    udFilesAtOnce->setValue(AppParams.FilesAtOnce);
    chShortcutStartMenu->setChecked(ShortcutExists(TShellFolder::Applications, LauncherName()));
    cbFileListFileAnalysis->setCurrentIndex(AppParams.FileAnalysis == faNone    ? 2
                                            : AppParams.FileAnalysis == faQuick ? 1
                                                                                : 0);
    const TLangIniListItem* current = languages.CurrentItem(AppParams.LanguageIni);
    // An empty LanguageIni, or one that matches no listed language, selects entry 0, the system's
    // language.
    cbLanguage->setCurrentIndex(AppParams.LanguageIni.trimmed().isEmpty() || !current
                                    ? 0
                                    : cbLanguage->findText(current->LangName_Native));
    cbVisualStyles->setCurrentIndex(
        cbVisualStyles->findText(AppParams.StyleName.trimmed(), Qt::MatchFixedString));
    updating = false;
}

QStringList TFormOptions::LanguageNames() const {
    QStringList names;
    for (int i = 0; i < cbLanguage->count(); ++i)
        names << cbLanguage->itemText(i);
    return names;
}

void TFormOptions::ChooseLanguage(const QString& nativeName) {
    // While a batch runs, the language stays as it is and the controls are refilled, so the box no
    // longer shows the refused choice.
    if (hooks.Busy && hooks.Busy()) {
        InitControls(); // the list shows the language in use again
        return;
    }
    if (nativeName.isEmpty()) {
        AppParams.LanguageIni.clear(); // follow the system again
    } else {
        const TLangIniListItem* item = languages.GetItemByNativeName(nativeName);
        // An unknown name returns without changing the language.
        if (!item) return;
        // The built-in English has no file, but is a choice all the same.
        AppParams.LanguageIni = item->FileName.isEmpty() ? QStringLiteral("English.ini")
                                                         : QFileInfo(item->FileName).fileName();
    }
    // The string table is loaded before Qt's own translation and before this window's texts are
    // set. Then the hook passes the new texts to the other windows.
    LoadLanguage(AppParams.LanguageIni);
    InstallQtTranslation(AppParams.LanguageIni);
    SetLang();
    if (hooks.LanguageChanged) hooks.LanguageChanged();
}

bool TFormOptions::WriteLauncher(TShellFolder place) {
    const QString file = ShortcutFileName(place, LauncherName());
    // A file of that name may be the user's own: replaced only when the user agrees.
    if (QFileInfo::exists(file) &&
        ShowMessageBox(FormatAppString(AppStrings().Options.ShortcutExists, file), AppName, this,
                       QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    QString error;
    // A failure shows the error text that CreateShortcut filled in.
    if (!CreateShortcut(GetAppExeName(), place, LauncherName(), AppName,
                        AppStrings().Options.ShortcutComment, AppParams.IconFile, &error)) {
        ShowWarningBox(error, AppName, this);
        return false;
    }
    return true;
}

void TFormOptions::showEvent(QShowEvent* event) {
    // Changes made elsewhere (columns moved in the list) show here too.
    InitControls();
    // The controls are refilled before the base class shows the window.
    QDialog::showEvent(event);
}

void TFormOptions::SetLang() {
    const TOptionsModuleStrings& t = AppStrings().Options;
    setWindowTitle(t.Caption);
    pnFileList->setTitle(t.pnFileList);
    lblFont->setText(t.lblFileListFontName);
    lblFontSize->setText(t.lblFileListFontSize);
    lblRowHeight->setText(t.lblFileListRowHeight);
    chFileListAllowRowMoving->setText(t.chFileListAllowRowMoving);
    chFileListAllowColumnMoving->setText(t.chFileListAllowColumnMoving);
    chFileListGridLines->setText(t.chFileListGridLines);
    chFileListFooter->setText(t.chFileListFooter);
    chFileListRowIndicator->setText(t.chFileListRowIndicator);
    chFileListIconClickOpen->setText(t.chFileListIconClickOpen);
    lblFileAnalysis->setText(t.lblFileAnalysis);
    // The earlier value is restored rather than cleared, so a call made while updating is already
    // set leaves it set.
    const bool was = updating;
    updating = true;
    cbFileListFileAnalysis->setItemText(0, t.FileAnalysis_Full);
    cbFileListFileAnalysis->setItemText(1, t.FileAnalysis_Quick);
    cbFileListFileAnalysis->setItemText(2, t.FileAnalysis_None);
    updating = was;
    chSplitChapters->setText(t.chSplitChapters);
    lblFilesAtOnce->setText(t.lblFilesAtOnce);
    udFilesAtOnce->setSpecialValueText(AppStrings().Main.Auto);
    gbLanguage->setTitle(t.gbLanguage);
    // Entry 0 names the language an empty preference would load, or English when no listed item
    // matches it.
    const TLangIniListItem* system = languages.CurrentItem(UsedLanguageFile(QString()));
    cbLanguage->setItemText(0,
                            FormatAppString(t.SystemLanguage, system ? system->LangName_Native
                                                                     : QStringLiteral("English")));
    lblVisualStyle->setText(t.lblVisualStyle);
    btnCreateShortcutOnDesktop->setText(t.btnCreateShortcutOnDesktop);
    gbShortcuts->setTitle(t.gbShortcuts);
    chShortcutStartMenu->setText(t.chShortcutStartMenu);
    btnOK->setText(AppStrings().Errors.actClose);
    // Its design size, or what the texts of the language need.
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
        // The size is fixed and never below 518×393. For example, texts that need 600 pixels of
        // width give 600×393.
        setFixedSize(sizeHint().expandedTo(QSize(518, 393)));
    }
}
