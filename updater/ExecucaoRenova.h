#pragma once
// The updater's run as its program entry makes it: the whole update happens before any event
// loop, and its only window is the final message box. Without a screen nobody can press the
// box's button: it answers at once, and what it said goes to the console.
#include <QStringList>

// `argumentos`: the five of the command line, the program's name left out.
void ExecutaRenova(const QStringList& argumentos);
