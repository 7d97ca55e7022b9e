/*
 * Checks three per-store routines: AtualizaItensNovos for "IF" packages, AtualizaMensagens for
 * "MD" and AtualizaItensDevolucao for "ID", each fed packages named by nome() for branch 1001 and
 * a seven-digit store. SetUp adds store 2001 beside the folder's store 1234, so a test can show
 * that one store's import leaves the other's rows alone. Rows are read back as strings through
 * linhas and mensagens, and confereRuins runs a list of bad cases, checking the error, the
 * rejected folder and that no row was written. The cases cover replacing, clearing, updating in
 * place, message truncation and tables that cannot be opened.
 */
#include "core/importacao/ImportaItens.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "core/AcessoBanco.h"
#include "core/UMensagem.h"
#include "core/db/Conversoes.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// A package of branch 1001 for the store.
QString nome(const char* tipo, int loja, const char* resto = "05032024101500") {
  // Joins "40_C", the type, the branch "0001001", the store padded to seven digits (1234 becomes
  // "0001234"), the rest and ".ZIP".
  return QStringLiteral("40_C") + QLatin1String(tipo) + QStringLiteral("0001001") +
         QStringLiteral("%1").arg(loja, 7, 10, QChar('0')) + QLatin1String(resto) + QStringLiteral(".ZIP");
}

// The rows of a table of store keys, as "branch/store/code=value|value".
QStringList linhas(Database& banco, const QString& tabela, const QString& codigo, const QStringList& campos) {
  // Null fields print as "<nulo>" so a missing value differs from an empty one, and keys print as
  // integers, e.g. "1001/2001/999999=C|<nulo>|<nulo>".
  Table t(banco, tabela);
  t.open();
  QStringList todas;
  for (t.first(); !t.eof(); t.next()) {
    QStringList valores;
    for (const QString& c : campos)
      valores << (t.fieldByName(c).isNull() ? QStringLiteral("<nulo>") : t.fieldByName(c).asString());
    todas << QStringLiteral("%1/%2/%3=%4")
                 .arg(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").asLargeInt())
                 .arg(t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asLargeInt())
                 .arg(t.fieldByName(codigo).asLargeInt())
                 .arg(valores.join('|'));
  }
  return todas;
}

class ImportaItens : public ::testing::Test {
 protected:
  // Store 2001 of branch 1001 sits beside the folder's store 1234, so replacing one store's rows
  // can be seen to spare the other's.
  void SetUp() override {
    Table clientes(p.banco(), QStringLiteral("CLIENTES"));
    clientes.open();
    clientes.insert();
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(1001);
    clientes.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(2001);
    clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).setAsString(QStringLiteral("Farmácia Esperança"));
    clientes.post();
    SalvaTabela(clientes);
  }
  QString importa(const char* tipo, const RotinaImportacao& rotina) {
    // Imports the packages whose names start with "40_C" plus the type, using the given routine.
    return p.importa(QStringLiteral("40_C") + QLatin1String(tipo), rotina);
  }
  QStringList itensNovos() {
    return linhas(p.banco(), "ITENS_NOVOS", "CODIGO_DO_PRODUTO", {"ORIGEM", "DATA_CARGA", "ITEM_SOLICITADO"});
  }
  QStringList itensDevolucao() {
    return linhas(p.banco(), "ITENS_DEVOLUCAO", "CODIGO_DO_ITEM", {"ACEITA_DEVOLUCAO", "PRAZO_DEVOLUCAO"});
  }
  QStringList mensagens() {
    QStringList todas;
    Table t(p.banco(), QStringLiteral("MENSAGENS_RECEBIMENTO"));
    t.open();
    for (t.first(); !t.eof(); t.next())
      todas << t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").asString() + '=' + t.fieldByName("TEXTO").asString();
    return todas;
  }

  // A bad file or an unknown store: the run's error, where the package went, nothing stored.
  struct CasoRuim {
    const char* caso;
    int loja;
    QByteArray texto;
    QString erro;
    bool rejeitado;
  };
  // For each case the rejected folder is cleared and the package placed and imported; the error
  // must then start with the expected text or be empty, the package must be in the rejected folder
  // only when the case says so, the work folder must be empty and no row written.
  void confereRuins(const char* tipo, const RotinaImportacao& rotina, const std::function<QStringList()>& linhasGravadas,
                    std::initializer_list<CasoRuim> casos) {
    for (const CasoRuim& c : casos) {
      SCOPED_TRACE(c.caso);
      QDir(p.pasta() + "Rejeitados").removeRecursively();
      p.pacote(nome(tipo, c.loja), c.texto);
      const QString erros = importa(tipo, rotina);
      EXPECT_TRUE(c.erro.isEmpty() ? erros.isEmpty() : erros.startsWith(c.erro)) << erros.toStdString();
      EXPECT_EQ(p.rejeitados(), c.rejeitado ? QStringList{nome(tipo, c.loja)} : QStringList{});
      EXPECT_TRUE(p.arquivos().isEmpty());
      EXPECT_TRUE(linhasGravadas().isEmpty());
    }
  }

  PastaImportacao p;
  // Today's date as the DATA_CARGA text expected on new-item rows, computed once when the fixture
  // is built.
  const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
};
}  // namespace

// --- New and missing items ---

TEST_F(ImportaItens, ItensNovosSubstituemSoOsDaLoja) {
  {
    Table t(p.banco(), QStringLiteral("ITENS_NOVOS"));
    t.open();
    // One old row per store for the same product, so after the import only store 1234's row is
    // gone.
    for (const qint64 loja : {1234, 2001}) {
      t.insert();
      t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(1001);
      t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(loja);
      t.fieldByName("CODIGO_DO_PRODUTO").setValue(999999);
      t.fieldByName("ORIGEM").setAsString("C");
      t.post();
    }
    SalvaTabela(t);
  }
  const QJsonObject gerado = p.gera({"itens-novos", "--loja", "1234", "--produtos", "30", "--linhas", "8"});
  EXPECT_EQ(importa("IF", AtualizaItensNovos), "");

  // Store 2001's row survives untouched; each generated item of 1234 gets today's date and no
  // requested flag.
  QStringList esperados{"1001/2001/999999=C|<nulo>|<nulo>"};
  for (const QJsonValue i : gerado["itens"].toArray())
    esperados
        << QStringLiteral("1001/1234/%1=%2|%3|<nulo>").arg(i["produto"].toInteger()).arg(i["origem"].toString(), hoje);
  QStringList obtidos = itensNovos();
  obtidos.sort();
  esperados.sort();
  EXPECT_EQ(obtidos, esperados);
  EXPECT_TRUE(p.log().contains("Cadastro de itens recém-chegados na NORVA da loja 0001234 atualizado"));
  EXPECT_TRUE(p.alteracoes.Produtos);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaItens, ItemRepetidoEntraUmaVezEDuasLojasNaMesmaImportacao) {
  // The product appears twice with different origins; only one row is kept, with the first line's
  // origin "F".
  p.pacote(nome("IF", 1234), "1000001F\r\n1000001C\r\n");
  p.pacote(nome("IF", 2001), "0000002C\r\n");
  EXPECT_EQ(importa("IF", AtualizaItensNovos), "");
  EXPECT_EQ(itensNovos(),
            (QStringList{"1001/1234/1000001=F|" + hoje + "|<nulo>", "1001/2001/2=C|" + hoje + "|<nulo>"}));
}

TEST_F(ImportaItens, ItensNovosRuinsOuDeLojaDesconhecida) {
  // A package from an unknown store is dropped without being rejected, while a bad line moves it
  // to the rejected folder; both report an error and store nothing.
  confereRuins(
      "IF", AtualizaItensNovos, [this] { return itensNovos(); },
      {
          {"loja não cadastrada", 9999, "1000001F\r\n", "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001",
           false},
          {"letra no produto", 1234, "1000001F\r\n10000A1C\r\n",
           "Arquivo 40_CIF0001001000123405032024101500.TXT, linha 2: \"10000A1\" (posições 1 a 7) não é um número", true},
      });
}

TEST_F(ImportaItens, ItensNovosVaziosTiramOsDaLoja) {
  p.pacote(nome("IF", 1234), "1000001F\r\n");
  p.pacote(nome("IF", 2001), "0000002C\r\n");
  ASSERT_EQ(importa("IF", AtualizaItensNovos), "");
  // An empty package for 1234 removes that store's items and still logs an update, leaving 2001's
  // row in place.
  p.pacote(nome("IF", 1234), "");
  EXPECT_EQ(importa("IF", AtualizaItensNovos), "");
  EXPECT_EQ(itensNovos(), QStringList{"1001/2001/2=C|" + hoje + "|<nulo>"});
  EXPECT_EQ(p.log().count("Cadastro de itens recém-chegados na NORVA da loja 0001234 atualizado"), 2);
  EXPECT_TRUE(p.arquivos().isEmpty());
  EXPECT_TRUE(p.rejeitados().isEmpty());
}

// --- Messages ---

TEST_F(ImportaItens, MensagemGuardaAPrimeiraLinha) {
  const QJsonObject gerado = p.gera({"mensagem", "--loja", "1234"});
  const QDateTime antes = DataHoraAtual();
  EXPECT_EQ(importa("MD", AtualizaMensagens), "");
  // Only the first line of the message is stored, under the store code.
  EXPECT_EQ(mensagens(), QStringList{"1234=" + gerado["linhas"][0].toString()});
  Table t(p.banco(), QStringLiteral("MENSAGENS_RECEBIMENTO"));
  t.open();
  // The receipt time is the import's own moment, between the clock reads taken around it.
  EXPECT_GE(t.fieldByName("DATA_DE_RECEBIMENTO").asDateTime(), antes.addMSecs(-1));
  EXPECT_LE(t.fieldByName("DATA_DE_RECEBIMENTO").asDateTime(), DataHoraAtual());
  EXPECT_TRUE(p.log().contains("Mensagens enviadas pela NORVA atualizado"));
  EXPECT_TRUE(p.alteracoes.Mensagens);
  EXPECT_TRUE(p.arquivos().isEmpty());
}

TEST_F(ImportaItens, MensagemVaziaLongaOuDeOutraFilial) {
  // 300 characters, half of them non-ASCII, sent as Latin-1; only the first 255 are kept.
  const QString longa = QString(150, QChar(u'ç')) + QString(150, 'a');
  // Even an empty file or an unknown store counts as a successful message import, and messages are
  // filed by store code whatever the branch or registration.
  const struct {
    const char* caso;
    QString pacote;
    QByteArray texto;
    QStringList guardadas;
  } casos[] = {
      {"vazia", nome("MD", 1234), "", {}},
      {"longa", nome("MD", 1234), longa.toLatin1() + "\r\nsegunda linha\r\n", {"1234=" + longa.left(255)}},
      // Filed by the store code alone.
      {"outra filial", "40_CMD0001006000123405032024101500.ZIP", "Bom dia\r\n", {"1234=Bom dia"}},
      {"loja não cadastrada", nome("MD", 9999), "Boa tarde\r\n", {"9999=Boa tarde"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The flags are reset for each case, so each one must set Mensagens again.
    p.alteracoes = {};
    {
      Table t(p.banco(), QStringLiteral("MENSAGENS_RECEBIMENTO"));
      t.open();
      t.emptyTable();
      SalvaTabela(t);
    }
    const int logAntes = p.log().count("Mensagens enviadas pela NORVA atualizado");
    p.pacote(c.pacote, c.texto);
    EXPECT_EQ(importa("MD", AtualizaMensagens), "");
    EXPECT_EQ(mensagens(), c.guardadas);
    EXPECT_TRUE(p.alteracoes.Mensagens);
    EXPECT_EQ(p.log().count("Mensagens enviadas pela NORVA atualizado"), logAntes + 1);
    EXPECT_TRUE(p.arquivos().isEmpty());
    EXPECT_TRUE(p.rejeitados().isEmpty());
  }
}

// --- Items taken back ---

TEST_F(ImportaItens, ItensDevolucaoGeradosEDepoisAlterados) {
  const QJsonObject gerado = p.gera({"itens-devolucao", "--loja", "1234", "--produtos", "30", "--linhas", "6"});
  EXPECT_EQ(importa("ID", AtualizaItensDevolucao), "");
  QStringList esperados;
  for (const QJsonValue i : gerado["itens"].toArray())
    esperados << QStringLiteral("1001/1234/%1=%2|%3")
                     .arg(i["item"].toInteger())
                     .arg(i["aceita"].toString())
                     .arg(i["prazo"].toInt());
  esperados.sort();
  QStringList obtidos = itensDevolucao();
  obtidos.sort();
  EXPECT_EQ(obtidos, esperados);
  EXPECT_TRUE(p.alteracoes.Produtos);

  // A later file changes the same row; a blank period is blank.
  const qint64 item = gerado["itens"][0]["item"].toInteger();
  // Six-digit item, three-digit period, one-letter flag: the existing item becomes period 015 with
  // N, and 777777 has a blank period that is stored as null.
  p.pacote(nome("ID", 1234, "06032024101500"),
           QByteArray::number(item).rightJustified(6, '0') + "015N\r\n777777   S\r\n");
  EXPECT_EQ(importa("ID", AtualizaItensDevolucao), "");
  const QStringList depois = itensDevolucao();
  // Existing rows are updated in place, so only 777777 adds a row.
  EXPECT_EQ(depois.size(), esperados.size() + 1);
  EXPECT_TRUE(depois.contains(QStringLiteral("1001/1234/%1=N|15").arg(item)));
  EXPECT_TRUE(depois.contains("1001/1234/777777=S|<nulo>"));
}

TEST_F(ImportaItens, ItensDevolucaoRuinsOuDeLojaDesconhecida) {
  confereRuins(
      "ID", AtualizaItensDevolucao, [this] { return itensDevolucao(); },
      {
          {"loja não cadastrada", 9999, "123456030N\r\n", "Loja não cadastrada no sistema. Loja: 0009999 Norva: 0001001",
           false},
          {"letra no prazo", 1234, "123456030N\r\n1234570X0N\r\n",
           "Arquivo 40_CID0001001000123405032024101500.TXT, linha 2: \"0X0\" (posições 7 a 9) não é um número", true},
      });
}

TEST_F(ImportaItens, ItensDevolucaoVaziosNaoMudamNada) {
  p.pacote(nome("ID", 1234), "123456030N\r\n");
  ASSERT_EQ(importa("ID", AtualizaItensDevolucao), "");
  p.pacote(nome("ID", 1234, "06032024101500"), "");
  // An empty later file keeps the earlier return items, whereas for new items an empty file clears
  // the store's rows.
  EXPECT_EQ(importa("ID", AtualizaItensDevolucao), "");
  EXPECT_EQ(itensDevolucao(), QStringList{"1001/1234/123456=N|30"});
  EXPECT_TRUE(p.arquivos().isEmpty());
  EXPECT_TRUE(p.rejeitados().isEmpty());
}

TEST_F(ImportaItens, TabelaDeDevolucaoQueNaoAbreTerminaSemAviso) {
  // Without its table this routine returns an error and keeps the package, but leaves the database
  // flag set and asks nothing, unlike the new-items routine below.
  ASSERT_TRUE(QFile::remove(p.dados() + "ITENS_DEVOLUCAO.DB"));
  p.pacote(nome("ID", 1234), "123456030N\r\n");
  EXPECT_FALSE(importa("ID", AtualizaItensDevolucao).isEmpty());
  EXPECT_TRUE(BancoDadosOK);
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
  EXPECT_EQ(p.arquivos(), QStringList{nome("ID", 1234)});
}

TEST_F(ImportaItens, TabelaDeItensNovosQueNaoAbreAvisa) {
  // On the same failure the new-items routine marks the database bad and asks the single
  // corrupted-database question.
  ASSERT_TRUE(QFile::remove(p.dados() + "ITENS_NOVOS.DB"));
  p.pacote(nome("IF", 1234), "1000001F\r\n");
  EXPECT_FALSE(importa("IF", AtualizaItensNovos).isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas()[0].titulo, "Banco de dados corrompido");
  EXPECT_EQ(p.arquivos(), QStringList{nome("IF", 1234)});
}
