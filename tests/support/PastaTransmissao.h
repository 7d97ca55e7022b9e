#pragma once
// A program folder of the desk ready for a transmission: the installed data folder with its
// store (ProgramaDesk), the work folder "Arquivos", the database with the log bound, orders to
// send, and the clock and computer name fixed so that the files sent can be compared byte for
// byte.
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "core/db/Database.h"
#include "tests/support/ProgramaDesk.h"

class PastaTransmissao : public ProgramaDesk {
 public:
  using Valores = QList<QPair<QString, QVariant>>;

  // 20/03/2026 14:05:09.123 on the computer "caixa-01".
  static const QDateTime Agora;

  PastaTransmissao();
  ~PastaTransmissao();

  QString trabalho() const { return pasta() + QStringLiteral("Arquivos/"); }
  Database& banco() { return *banco_; }

  // An order of the store (branch 1001, store 1234) created on 18/03/2026 09:30, with its items
  // (each the fields of one row of ITENS_DOS_PEDIDOS_DE_VENDA besides the order key).
  void criaPedido(qint64 numero, const QList<Valores>& itens, const Valores& pedido = {});
  // The connection row of PARAMETROS_DO_SISTEMA: type ("A": dedicated line), passive FTP, a
  // modem "Modem USB" and the dial prefix "0,".
  void defineConexao(const QString& tipo = QStringLiteral("A"), bool passivo = true);
  // Rows of a table as texts "FIELD=value;..." of the named fields, in key order.
  QStringList linhasDe(const QString& tabela, const QStringList& campos);

  // A session of the program folder pasta, in a test's child process: the folder opened as the
  // desk opens it, with the machine's own clock, the orders' keys handed over.
  static void transmiteNoFilho(const QString& pasta, const QStringList& pedidos);
  // The one file inside a password package, read with `unzip`.
  static QByteArray conteudoZip(const QString& zip);
  static QByteArray leArquivo(const QString& caminho);

 private:
  std::unique_ptr<Database> banco_;
};
