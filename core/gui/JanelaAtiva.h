#pragma once
// Boxes, prompts and pickers are created without an owner. On this platform a window without a
// transient parent opens wherever the window manager likes, often under the window the user
// works in (always-on-top ones included): each is made a transient child of that window instead.
class QDialog;
class QWidget;

// The window the user works in: the popup on top, else the modal window on top, else the active
// window; never `exceto`, a hidden window or the splash.
QWidget* JanelaAtiva(const QWidget* exceto = nullptr);

// Before `janela` shows: it stacks above the window the user works in, and no splash stays over it.
void EmpilhaSobreJanelaAtiva(QWidget& janela);

// Shows the dialog modally above the window the user works in; its modal result.
int ExibeModal(QDialog& dialogo);
