#pragma once

class QWidget;

// SIGTERM and SIGINT (a desktop logout, Ctrl+C in the starting terminal) close
// the window as its Exit command does, so its settings are saved, instead of
// ending the program on the spot.
void CloseWindowOnQuitSignals(QWidget* window);
