#pragma once

#include <QMainWindow>

// The program's main window. For now it sets up the application state and shows
// the empty frame; menus, list and settings panel come with their own classes.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
};
