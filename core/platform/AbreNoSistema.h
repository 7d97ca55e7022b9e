#pragma once
// Hands a file, a folder or a page to the desktop (the file manager, the browser), which opens it
// in a window of its own without the caller waiting. Tests record what was handed over instead.
#include <QList>
#include <QUrl>

// False when the desktop could not open it.
bool AbreNoSistema(const QUrl& endereco);

// Test seam: while active nothing is opened; every address is recorded and reported as opened.
class EnderecosAbertos {
 public:
  static void ativa();
  static void desativa();
  static QList<QUrl> lista();
  static void limpa();
};
