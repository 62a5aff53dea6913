#pragma once

class TFormMain;

// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C in the starting terminal,
// a closed terminal) end the program as its Exit command does, so its settings
// are saved, instead of ending it on the spot; a conversion running then is
// aborted first.
void QuitOnSignals(TFormMain* window);
