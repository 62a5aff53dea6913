#pragma once

// What corvane-cli does between its arguments and its exit status: the start-up
// the window program also does (language, last-run profile, settings file,
// command line), then one conversion batch reported on the console.

#include <QStringList>

int RunCli(const QStringList& args);
