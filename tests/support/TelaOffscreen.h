#pragma once
// The main of a test program that needs a screen of its own size: the offscreen platform with
// that one screen, and the message box answering from its test queue.
#include <QSize>

int ExecutaTestesNaTela(int argc, char** argv, const QSize& tela);
