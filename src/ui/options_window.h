#pragma once

// The options window: the file list's look, the analysis depth, chapter
// splitting, the language and the visual style. Every change applies at once;
// the settings file keeps them at exit.

#include "core/app_params.h"
#include "lang/language_list.h"
#include "platform/system_helpers.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TFileListView;

// What the options window asks of the main window.
struct TOptionsHooks {
    std::function<void()> LanguageChanged;           // the new texts into every window
    std::function<QStringList()> StyleNames;         // the style list
    std::function<void(const QString&)> StyleChosen; // the new look for every window
    // A batch runs: its workers read the string table, which must stay as it is.
    std::function<bool()> Busy;
};

class TFormOptions : public QDialog {
    Q_OBJECT
  public:
    TFormOptions(TFileListView* list, TOptionsHooks hooks, QWidget* parent = nullptr);

    // Fills the controls from the current state.
    void InitControls();
    void SetLang();
    // The group boxes in the colours of the current visual style.
    void SetStyleColors();
    // The language list's native names, in list order.
    QStringList LanguageNames() const;
    // A language by its own name; an empty name follows the system's language.
    void ChooseLanguage(const QString& nativeName);
    // Writes the program's launcher there, asking before it replaces a file.
    bool WriteLauncher(TShellFolder place);
    static QString LauncherName() { return AppId + QStringLiteral(".desktop"); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void MakeControls();
    void ListLanguages();
    void ConnectControls();
    void ChangeGrid(const std::function<void(struct TWindowSettings&)>& change);

    TFileListView* list;
    TOptionsHooks hooks;
    TLangIniList languages;
    bool updating = false;

    QGroupBox *pnFileList, *gbLanguage, *gbShortcuts;
    QLabel *lblFont, *lblFontSize, *lblRowHeight, *lblFileAnalysis, *lblVisualStyle,
        *lblFilesAtOnce;
    QFontComboBox* cbFileListFont;
    QSpinBox *udFileListFontSize, *udFileListRowHeight, *udFilesAtOnce;
    QCheckBox *chFileListAllowRowMoving, *chFileListAllowColumnMoving, *chFileListGridLines,
        *chFileListFooter, *chFileListRowIndicator, *chFileListIconClickOpen, *chSplitChapters,
        *chShortcutStartMenu;
    QComboBox *cbFileListFileAnalysis, *cbLanguage, *cbVisualStyles;
    QPushButton *btnCreateShortcutOnDesktop, *btnOK;
};
