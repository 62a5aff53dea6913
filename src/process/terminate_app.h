#pragma once

#include <QString>

// Ends every direct child of this program that runs the executable appPath (a
// name without folder is looked up on PATH). True when at least one was ended.
bool TerminateApp(const QString& appPath);
