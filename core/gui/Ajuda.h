#pragma once
// The help beside the programs: one HTML page whose top is the default topic and which holds a
// section per help context number. Windows and controls carry their context as a property.
#include <QString>
#include <QUrl>

class QObject;

QString ArquivoAjuda();           // in the program folder
QUrl EnderecoAjuda(int Contexto);  // the section of the context; above 0 only, else the default topic

// Opens the help at the context (0: the default topic); a help file that is missing or cannot be
// opened is told.
void AbreAjuda(int Contexto = 0);

void DefineContextoAjuda(QObject* controle, int Contexto);
// The control's context, else that of the nearest parent within its window that has one above 0;
// 0 when none has. A popup belongs to the control that opened it.
int ContextoAjuda(const QObject* controle);

// From now on F1 opens the help at the context of the control with the focus, else of the active
// window; one mechanism, installed once per program, serves every window.
void AtivaTeclaAjuda();
