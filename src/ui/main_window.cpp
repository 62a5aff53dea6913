#include "ui/main_window.h"

#include "core/app_params.h"
#include "lang/app_strings.h"
#include "ui/window_helpers.h"

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    setMinimumSize(600, 400);
    resize(1045, 676);

    InitAppParams(AppParams);
    GetFFmpegExe(AppParams);
    GetFFplayExe(AppParams);
    GetFFprobeExe(AppParams);
    GetMediaInfoDll(AppParams);
    AppParams.ScrollProgressToBottom = true;
    AppParams.StyleName = QStringLiteral("Windows");
    AppStrings();
    AppParams.BatPreview = GetPreviewBatName();
    AppParams.MonospaceFont = ChooseMonospaceFont();

    setWindowTitle(AppFullName);
}
