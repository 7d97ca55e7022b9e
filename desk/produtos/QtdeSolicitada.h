#pragma once
// What the quantity and search prompt decides, without the window: the text it opens with, the
// Enter rule and the reading of the quantity.
#include <QChar>
#include <QString>

class QtdeSolicitada {
 public:
  enum class Uso { Quantidade, Busca };
  struct Texto {
    QString texto;
    int cursor = 0;
  };

  // A printable key opens with that key alone; Enter with the held quantity; any other
  // control character (a double-click) with the held quantity as well.
  static Texto TextoQuantidade(double quantidade, QChar tecla);
  // The letter in upper case followed by blanks that further letters overwrite.
  static Texto TextoBusca(QChar tecla);
  // The Enter rule: OK (1), "Fecha&r" (2), or 0 when the prompt stays open. A quantity above
  // 10 is confirmed through the message box.
  static int Enter(Uso uso, const QString& texto, bool localizarProduto);
  static bool LeQuantidade(const QString& texto, double& quantidade);

  static constexpr int TamanhoBusca = 15;
  static constexpr int TamanhoQuantidade = 14;
};
