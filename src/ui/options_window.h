#pragma once

// The options window: the file list's look, the analysis depth, chapter
// splitting, the language and the visual style. Every change applies at once;
// the settings file keeps them at exit.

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

class TFormOptions : public QDialog {
    Q_OBJECT
  public:
    // onLanguageChanged applies the new texts to every window.
    TFormOptions(TFileListView* list, std::function<void()> onLanguageChanged,
                 QWidget* parent = nullptr);

    // Fills the controls from the current state.
    void InitControls();
    void SetLang();
    // The language list's native names, in list order.
    QStringList LanguageNames() const;
    void ChooseLanguage(const QString& nativeName);
    // Writes the program's launcher there, asking before it replaces a file.
    bool WriteLauncher(TShellFolder place);
    static inline const QString LauncherName = QStringLiteral("corvane.desktop");

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ChangeGrid(const std::function<void(struct TWindowSettings&)>& change);

    TFileListView* list;
    std::function<void()> languageChanged;
    TLangIniList languages;
    bool updating = false;

    QGroupBox *pnFileList, *gbLanguage, *gbShortcuts;
    QLabel *lblFont, *lblFontSize, *lblRowHeight, *lblFileAnalysis, *lblVisualStyle, *lblFilesAtOnce;
    QFontComboBox* cbFileListFont;
    QSpinBox *udFileListFontSize, *udFileListRowHeight, *udFilesAtOnce;
    QCheckBox *chFileListAllowRowMoving, *chFileListAllowColumnMoving, *chFileListGridLines,
        *chFileListFooter, *chFileListRowIndicator, *chFileListIconClickOpen, *chSplitChapters,
        *chShortcutStartMenu;
    QComboBox *cbFileListFileAnalysis, *cbLanguage, *cbVisualStyles;
    QPushButton *btnCreateShortcutOnDesktop, *btnOK;
};
