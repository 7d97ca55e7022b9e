#pragma once
// A program folder in a temporary folder with the installed data folder "Dados": the program
// folder points at it, a connection on the data folder knows the session password and the
// occurrence log is bound to it. Each test starts with the database taken as sound and no
// message answers left over.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "core/db/Database.h"
#include "tests/support/QtPrint.h"

class PastaInstalada : public ::testing::Test {
 protected:
  // One row as (field, value) pairs.
  using Valores = QList<QPair<QString, QVariant>>;

  void SetUp() override;
  void TearDown() override;

  QString pasta() const;  // with a trailing "/"
  QString dados() const;  // "Dados/" in it

  // Appends the rows and makes them durable.
  void insere(const QString& tabela, const Valores& linha);
  void insere(const QString& tabela, const QList<Valores>& linhas);
  // DESCRICAO of every line of the occurrence log, in key order.
  QStringList log();

  static QByteArray conteudo(const QString& arquivo);  // empty when it cannot be read
  static void escreve(const QString& arquivo, const QByteArray& bytes);

 private:
  QTemporaryDir raiz_;  // declared first: it outlives the connection

 protected:
  Database banco;
};
