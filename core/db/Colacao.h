#pragma once
// The one text order of the system: case and accents folded, the exact text as tie-break.
// SQLite indexes use it under the name "PTBR"; cursors compare with the same function.
#include <QString>

struct sqlite3;

int ComparaTexto(const char* a, int na, const char* b, int nb);  // UTF-8
int ComparaTexto(const QString& a, const QString& b);
void RegistraColacao(sqlite3* db);
