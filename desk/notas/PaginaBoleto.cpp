/*
 * Keeps the slip's web page on the addresses EnderecoNavegavel accepts, and refuses every request
 * for a new window.
 */
#include "desk/notas/PaginaBoleto.h"

#include "desk/notas/BoletoBancario.h"

PaginaBoleto::PaginaBoleto(QObject* dono) : QWebEnginePage(dono) {}

bool PaginaBoleto::acceptNavigationRequest(const QUrl& url, NavigationType, bool) { return EnderecoNavegavel(url); }

QWebEnginePage* PaginaBoleto::createWindow(WebWindowType) { return nullptr; }
