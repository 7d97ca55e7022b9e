/*
 * Runs LimpaDados over a database of the installed folder with the cut-off Limite, then checks
 * which rows survive in each table and which count lines are appended to LOGS_DE_OCORRENCIA. The
 * fixture's helpers fill orders and promotions numbered from one in list order, and coluna reads a
 * field back after the run. The first test shows that only the calendar day is compared with the
 * cut-off. The second makes one table fail to open and checks that the cleanup stops there with a
 * warning.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/AcessoBanco.h"
#include "core/LimpaDados.h"
#include "core/UMensagem.h"
#include "core/db/Table.h"
#include "tests/support/PastaInstalada.h"

namespace {
const QDate Limite(2024, 3, 15);

// Midnight unless a time is given, so em(Limite) is the first moment of the cut-off day.
QDateTime em(const QDate& dia, int hora = 0, int minuto = 0) { return QDateTime(dia, QTime(hora, minuto)); }

class LimpaDadosTest : public PastaInstalada {
 protected:
  // The values of one field, in key order.
  QStringList coluna(const QString& tabela, const QString& campo) {
    Table t(banco, tabela);
    t.open();
    QStringList valores;
    // Values come back as strings, which is why order numbers compare as "3", "4", "7".
    for (t.first(); !t.eof(); t.next()) valores << t.fieldByName(campo).asString();
    return valores;
  }
  void pedidos(const QList<QDateTime>& datas) {
    QList<Valores> linhas;
    // Every order belongs to store 5 of 1001 and gets NUMERO_DO_PEDIDO i + 1, so the n-th date
    // given is order n in the expectations.
    for (int i = 0; i < datas.size(); ++i)
      linhas << Valores{{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                        {"CODIGO_DA_ENT_COMERCIAL_2", 5},
                        {"NUMERO_DO_PEDIDO", i + 1},
                        {"DATA_GERACAO_DO_PEDIDO", datas[i]}};
    insere("PEDIDOS_DE_VENDA", linhas);
  }
  void promocoes(const QList<QVariant>& fins) {
    QList<Valores> linhas;
    // Codes are the strings "1", "2", … in list order; a null QVariant leaves the promotion
    // without an end date.
    for (int i = 0; i < fins.size(); ++i)
      linhas << Valores{{"CODIGO_DO_CLIENTE", 5},
                        {"CODIGO_DA_PROMOCAO", QString::number(i + 1)},
                        {"DESCRICAO_DA_PROMOCAO", "P"},
                        {"DATA_FINAL_DA_PROMOCAO", fins[i]}};
    insere("PROMOCOES", linhas);
  }
};

QStringList linhasDeLog(const QList<QPair<const char*, int>>& contagens) {
  QStringList l;
  // Each pair becomes "<label><count> registros removidos", one line per cleanup step in the order
  // the steps run.
  for (const auto& [rotulo, n] : contagens) l << QString::fromUtf8(rotulo) + QString::number(n) + " registros removidos";
  return l;
}
}  // namespace

// Of the nine orders, 3 (midnight on the cut-off day), 4 (08:00 on it) and 7 (the day after) stay;
// the six dated before, even at 23:59 the day before, go, giving the count 6.
TEST_F(LimpaDadosTest, SoODiaContaECadaLinhaEhJulgada) {
  // Old rows at both ends and side by side, so deletions move the cursor over the walk.
  pedidos({em(Limite.addDays(-400)), em(Limite.addDays(-1), 23, 59), em(Limite), em(Limite, 8),
           em(Limite.addDays(-1)), em(Limite.addDays(-2)), em(Limite.addDays(1)), em(Limite.addDays(-3)),
           em(Limite.addDays(-1), 12)});
  // Its own time falls on the cut-off day, yet it goes with order 1, and the status step counts 1.
  insere("STATUS_EM_PEDIDOS", {{"CODIGO_DA_ENT_COMERCIAL_1", 1001},
                               {"CODIGO_DA_ENT_COMERCIAL_2", 5},
                               {"NUMERO_DO_PEDIDO", 1},
                               {"HORARIO", em(Limite)},
                               {"CODIGO_DO_STATUS", "Pedido criado"}});  // no order date
  // Promotions with no end date (1 and 4) stay; only 2, ending the day before, goes.
  promocoes({QVariant(), em(Limite.addDays(-1)), em(Limite), QVariant()});
  // The only old log line; afterwards the log table holds just the twelve count lines, so its step
  // counts 1.
  insere("LOGS_DE_OCORRENCIA", {{"DATA_DA_OCORRENCIA", em(QDate(2020, 1, 1))}, {"DESCRICAO", "antiga"}});
  // Imported packages last seen on the server the day before the cut-off, on it, and never (a
  // record of an earlier build).
  QList<Valores> importados;
  for (const auto& [nome, dia] : {QPair<QString, QVariant>{"40_CMD1.ZIP", Limite.addDays(-1)},
                                  QPair<QString, QVariant>{"40_CMD2.ZIP", Limite}, QPair<QString, QVariant>{"40_CMD3.ZIP", {}}})
    importados << Valores{{"NOME_DO_PACOTE", nome}, {"TAMANHO_DO_TEXTO", 9}, {"SOMA_DO_TEXTO", "ab"}, {"ULTIMO_DIA_VISTO", dia}};
  insere("PACOTES_IMPORTADOS", importados);

  LimpaDados(banco, Limite);

  // CMD1, last seen the day before, is removed; a package seen on the cut-off day or never seen
  // stays.
  EXPECT_EQ(coluna("PACOTES_IMPORTADOS", "NOME_DO_PACOTE"), QStringList({"40_CMD2.ZIP", "40_CMD3.ZIP"}));
  EXPECT_EQ(coluna("PEDIDOS_DE_VENDA", "NUMERO_DO_PEDIDO"), QStringList({"3", "4", "7"}));
  EXPECT_EQ(coluna("STATUS_EM_PEDIDOS", "NUMERO_DO_PEDIDO"), QStringList());
  EXPECT_EQ(coluna("PROMOCOES", "CODIGO_DA_PROMOCAO"), QStringList({"1", "3", "4"}));
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_EQ(coluna("LOGS_DE_OCORRENCIA", "DESCRICAO"),
            linhasDeLog({{"Limpeza de notas fiscais: ", 0},
                         {"Limpeza de itens das notas fiscais: ", 0},
                         {"Limpeza de lotes dos produtos: ", 0},
                         {"Limpeza de titulos das notas fiscais: ", 0},
                         {"Limpeza de pedidos: ", 6},
                         {"Limpeza de itens dos pedidos: ", 0},
                         {"Limpeza de status dos pedidos: ", 1},
                         {"Limpeza de promocoes: ", 1},
                         {"Limpeza de itens das promocoes: ", 0},
                         {"Limpeza de itens novos: ", 0},
                         {"Limpeza de logs de ocorrência: ", 1},
                         {"Limpeza de pacotes importados: ", 1}}));
}

TEST_F(LimpaDadosTest, TabelaQueNaoAbreEncerraALimpeza) {
  pedidos({em(Limite.addDays(-10))});
  insere("LOGS_DE_OCORRENCIA", {{"DATA_DA_OCORRENCIA", em(QDate(2020, 1, 1))}, {"DESCRICAO", "antiga"}});
  // The database is closed before the table file of ITENS_NOVOS is removed, so opening that table
  // fails when the cleanup reaches it.
  banco.close();
  QFile::remove(banco.tableFile("ITENS_NOVOS"));

  LimpaDados(banco, Limite);

  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  const PerguntaMensagem p = RespostasMensagem::perguntas().first();
  EXPECT_EQ(p.titulo, "Banco de dados corrompido");
  EXPECT_EQ(p.texto, "Ocorreu um erro ao abrir o banco de dados.\rReinicie a aplicação para que as correções sejam feitas");
  EXPECT_EQ(p.tipo, mtWarning);
  EXPECT_FALSE(BancoDadosOK);
  // The orders step runs before ITENS_NOVOS, so its deletion has already taken effect.
  EXPECT_EQ(coluna("PEDIDOS_DE_VENDA", "NUMERO_DO_PEDIDO"), QStringList());
  const QStringList log = coluna("LOGS_DE_OCORRENCIA", "DESCRICAO");
  // The old line plus nine count lines, the last for itens das promocoes: the ITENS_NOVOS step and
  // the ones after it, the log cleanup among them, never run, so "antiga" stays.
  ASSERT_EQ(log.size(), 10);
  EXPECT_EQ(log.first(), "antiga");
  EXPECT_EQ(log.last(), "Limpeza de itens das promocoes: 0 registros removidos");
}
