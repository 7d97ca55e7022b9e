// One run of the driver over the distributor's packages of every kind that the desk imports,
// with the routines the driver brings: each kind reaches its tables and nothing is left behind.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLabel>

#include "core/db/Table.h"
#include "core/importacao/ImportaPacotes.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Opens the named table and counts its rows; used to check that each kind of package left rows
// behind.
int linhas(Database& banco, const QString& tabela) {
  Table t(banco, tabela);
  t.open();
  return t.recordCount();
}
}  // namespace

TEST(ImportaCompleta, CadaTipoChegaASuasTabelas) {
  PastaImportacao p;
  const QString loja = QString::number(ProgramaDesk::Loja), filial = QString::number(ProgramaDesk::Filial);
  // A registration package for the desk's own branch and store; the other packages below are
  // generated for the same store.
  p.gera({"cadastro", "--filial", filial, "--loja", loja});
  // A store without PV takes no restricted product.
  int semRestricao = 0;
  // Counts the catalogue's products not marked restricted with "S": with 300 products, 20 of them
  // restricted, semRestricao ends at 280, the row count expected when the store's PV is off.
  for (const QJsonValue& produto : p.gera({"catalogo", "--filial", filial, "--uf", "RJ", "--produtos", "300"})["produtos"].toArray())
    semRestricao += produto["restrito"].toString() != "S";
  for (const QStringList& tipo : QList<QStringList>{
           {"estoque", "--filial", filial, "--uf", "RJ", "--produtos", "300"},
           {"promocoes", "--filial", filial, "--uf", "RJ", "--produtos", "300", "--loja", loja},
           {"automaticas", "--filial", filial, "--uf", "RJ", "--produtos", "300", "--loja", loja},
           {"itens-novos", "--filial", filial, "--uf", "RJ", "--produtos", "300", "--loja", loja},
           {"mensagem", "--filial", filial, "--loja", loja},
       })
    p.gera(tipo);

  QLabel titulo, status;
  bool lojas = false, pedidos = false, produtos = false, promocoes = false, mensagens = false;
  QString erros;
  // Runs the whole driver over every generated package in the work folder; the five flags report
  // which kinds of data changed, and erros gathers the run's messages.
  AtualizaArquivosRecebidos(p.trabalho(), p.banco(), *p.progresso.ProgressBar1, titulo, status, lojas, pedidos, produtos,
                            promocoes, mensagens, erros);
  EXPECT_EQ(erros, "");
  EXPECT_TRUE(p.arquivos().isEmpty()) << p.arquivos().join(' ').toStdString();
  EXPECT_TRUE(p.rejeitados().isEmpty());
  EXPECT_TRUE(lojas && produtos && promocoes && mensagens);
  // No order package was generated, so the orders flag stays false.
  EXPECT_FALSE(pedidos);
  Table clientes(p.banco(), "CLIENTES");
  clientes.open();
  // PV is read after the import, so the expected count follows whatever the registration package
  // set.
  EXPECT_EQ(linhas(p.banco(), "PRODUTOSRJ"), clientes.fieldByName("PV").asBoolean() ? 300 : semRestricao);
  for (const char* tabela : {"PROMOCOES", "ITENS_PROMOCAO", "PROMO_AUTOMATICA", "ITENS_NOVOS", "MENSAGENS_RECEBIMENTO",
                             "ROTAS_DE_ENTREGA", "GRUPOS_DE_PRODUTOS", "LABORATORIOS"})
    EXPECT_GT(linhas(p.banco(), tabela), 0) << tabela;
}
