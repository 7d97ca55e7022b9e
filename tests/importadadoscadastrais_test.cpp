/*
 * Checks AtualizaDadosCadastrais, which reads registration packages made of "[branch+store]"
 * sections with KEY=value lines and writes each store into CLIENTES and its routes into
 * ROTAS_DE_ENTREGA. The DadosCadastrais fixture wraps a PastaImportacao folder. A test places a
 * package with pasta.gera or pasta.pacote, runs importa(), then reads rows back through loja,
 * campo and rotas, and checks the log, the work folder and the rejected folder. The cases cover
 * generated stores, an existing store being partly overwritten, PV parsing, a failing section
 * among good ones, a refusal from the distributor, a file with no section, the Simples regime key,
 * a table without that column and a table that cannot be opened.
 */
#include "core/importacao/ImportaDadosCadastrais.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "core/AcessoBanco.h"
#include "core/AplicaMascara.h"
#include "core/Pacotes.h"
#include "core/db/ErroBanco.h"
#include "core/db/ModeloDados.h"
#include "core/db/Table.h"
#include "tests/support/PastaImportacao.h"

namespace {
// Fixed package name for the tests that write their own content; it starts with "40_CAD", the
// prefix importa() looks for.
const QString kPacote = QStringLiteral("40_CAD0001001000123413122026101500.ZIP");

// Reads a stored package body from the test data folder; a missing file gives an empty array
// instead of failing here, so the failure shows in the import's assertions.
QByteArray fixture(const QString& nome) {
  QFile f(QStringLiteral(TEST_DATA_DIR "/pacotes/") + nome);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DadosCadastrais : public ::testing::Test {
 protected:
  // Runs the import with AtualizaDadosCadastrais over the packages whose names start with "40_CAD"
  // and returns the run's error text, empty when every section went in.
  QString importa() { return pasta.importa(QStringLiteral("40_CAD"), AtualizaDadosCadastrais); }

  // The store's row, positioned; fails the test when there is none.
  std::unique_ptr<Table> loja(qint64 codigo) {
    // The key is (desk branch, store code); the table is returned even when findKey misses, after
    // the failed expectation is recorded.
    auto t = std::make_unique<Table>(pasta.banco(), QStringLiteral("CLIENTES"));
    t->open();
    EXPECT_TRUE(t->findKey({ProgramaDesk::Filial, codigo})) << codigo;
    return t;
  }
  QString campo(qint64 codigo, const QString& nome) { return loja(codigo)->fieldByName(nome).asString(); }

  // "route expedition closing" of the store's routes, in key order.
  QStringList rotas(qint64 codigo) {
    Table t(pasta.banco(), QStringLiteral("ROTAS_DE_ENTREGA"));
    t.open();
    // Limiting the range to one (branch, store) key makes first/next walk only that store's
    // routes; a time stored from "08:30" reads back as "08:30:00".
    t.setRange({ProgramaDesk::Filial, codigo}, {ProgramaDesk::Filial, codigo});
    QStringList l;
    for (t.first(); !t.eof(); t.next())
      l << QStringList{t.fieldByName("CODIGO_DA_ROTA_DE_ENTREGA").asString(),
                       t.fieldByName("HORARIO_DE_EXPEDICAO").asString(),
                       t.fieldByName("HR_DE_FECHAMENTO_PEDIDO").asString()}
               .join(' ');
    return l;
  }
  // Adds a route for the desk's own store with only an expedition time, so its closing time stays
  // empty; used to see which earlier routes survive an import.
  void insereRota(const QString& rota, const QString& expedicao) {
    Table t(pasta.banco(), QStringLiteral("ROTAS_DE_ENTREGA"));
    t.open();
    t.insert();
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setValue(ProgramaDesk::Filial);
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setValue(ProgramaDesk::Loja);
    t.fieldByName("CODIGO_DA_ROTA_DE_ENTREGA").setAsString(rota);
    t.fieldByName("HORARIO_DE_EXPEDICAO").setAsString(expedicao);
    t.post();
    SalvaTabela(t);
  }
  // Clears the routes of every store and saves, so each loop case starts with no routes at all.
  void esvaziaRotas() {
    Table t(pasta.banco(), QStringLiteral("ROTAS_DE_ENTREGA"));
    t.open();
    t.emptyTable();
    SalvaTabela(t);
  }
  // True when any log line contains the text; used both for expected messages and to prove a
  // store's password never reaches the log.
  bool logContem(const QString& texto) {
    for (const QString& l : pasta.log())
      if (l.contains(texto)) return true;
    return false;
  }

  PastaImportacao pasta;
};
}  // namespace

TEST_F(DadosCadastrais, DuasLojasGeradasComRotasEMascaras) {
  // Two stores with two routes each; the returned JSON holds the values, masks and routes the
  // generator wrote, which the loop compares field by field.
  const QJsonObject gerado = pasta.gera({"cadastro", "--loja", "1234", "--loja", "77", "--rotas", "2"});
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(pasta.alteracoes.Lojas);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  ASSERT_EQ(gerado["lojas"].toArray().size(), 2);

  // Pairs each key in the package with the CLIENTES column it lands in, for the fields that are
  // copied as text.
  const struct {
    const char* chave;
    const char* campo;
  } textos[] = {{"STATUS", "STATUS"},
                {"NOME", "NOME_ENTIDADE_COMERCIAL"},
                {"CGC", "CNPJ"},
                {"VALIDADE_CGC", "VALIDADE_CNPJ"},
                {"INSCRICAO_ESTADUAL", "INSCRICAO_ESTADUAL"},
                {"LICENCA_SECR_SAUDE", "LICENCA_SECRET_DE_SAUDE"},
                {"VALIDADE_LICENCA", "VALIDADE_LIC_SECRET_SAUDE"},
                {"Medicamento", "COND_COMERC_MED"},
                {"Perfumaria", "COND_COMERC_PER"},
                {"UF", "UF"},
                {"USUARIO", "USUARIO_CONEXAO"},
                {"SENHA", "SENHA_CONEXAO"},
                {"CODIGO_ANTIGO", "CODIGO_ANTIGO"},
                {"OPTANTE_SIMPLES_NACIONAL", "OPTANTE_SIMPLES"}};
  for (const QJsonValue v : gerado["lojas"].toArray()) {
    const QJsonObject l = v.toObject();
    const qint64 codigo = l["loja"].toInteger();
    SCOPED_TRACE(codigo);
    const QJsonObject valores = l["valores"].toObject();
    auto linha = loja(codigo);
    for (const auto& t : textos)
      EXPECT_EQ(linha->fieldByName(t.campo).asString(), valores[t.chave].toString()) << t.campo;
    // Money arrives as whole cents: "123456" in the package is expected as 1234.56 in the column.
    EXPECT_DOUBLE_EQ(linha->fieldByName("VALOR_LIM_ENDIVIDAMENTO").asFloat(),
                     valores["LIMITE_DE_ENDIVIDAMENTO"].toString().toLongLong() / 100.0);
    EXPECT_DOUBLE_EQ(linha->fieldByName("SALDO_FINAL").asFloat(),
                     valores["SALDO_FINAL"].toString().toLongLong() / 100.0);
    EXPECT_EQ(linha->fieldByName("PV").asBoolean(), valores["PV"].toString() == "S");
    const QJsonObject mascaras = l["mascaras"].toObject();
    for (const QString& chave : mascaras.keys())
      EXPECT_EQ(linha->fieldByName(chave).asString(), mascaras[chave].toString());
    QStringList esperadas;
    // The package's times lack seconds, so ":00" is appended to match the table's form, e.g.
    // "08:30" becomes "08:30:00"; the list is sorted because rotas() reads rows in key order.
    for (const QJsonValue r : l["rotas"].toArray())
      esperadas << r["rota"].toString() + ' ' + r["expedicao"].toString() + ":00 " + r["fechamento"].toString() + ":00";
    esperadas.sort();
    EXPECT_EQ(rotas(codigo), esperadas);
    EXPECT_FALSE(logContem(valores["SENHA"].toString()));
  }
  // The masks were expanded for the last store, whose record stays.
  EXPECT_EQ(DadosLoja.CodigoFilial, ProgramaDesk::Filial);
  // DadosLoja is global state left by the import and holds the last store processed, here 77 after
  // 1234.
  EXPECT_EQ(DadosLoja.CodigoLoja, 77);
  EXPECT_EQ(pasta.log().last(), "Cadastro da loja 0000077 atualizado");
  EXPECT_TRUE(logContem("Arquivo de dados cadastrais contendo OptanteSimples recebido e atualizado com sucesso"));
}

TEST_F(DadosCadastrais, CamposRotasEMascarasDeUmaLojaExistente) {
  {
    // Sets a price mask, PV on, a CNPJ and an order number before the import, so the assertions
    // show which of them the package overwrites, clears or leaves alone.
    auto l = loja(ProgramaDesk::Loja);
    l->edit();
    l->fieldByName("MASCARA_PRECOS").setAsString("PRECOS*.TXT");
    l->fieldByName("PV").setAsBoolean(true);
    l->fieldByName("CNPJ").setAsString("11222333000144");
    l->fieldByName("NUMERO_DO_PEDIDO").setValue(41);
    l->post();
    SalvaTabela(*l);
  }
  // R0 and R1 exist before the import; R1 takes the package's times while R0 keeps its own, so
  // routes missing from the package are not deleted.
  insereRota("R0", "10:00");
  insereRota("R1", "11:00");
  pasta.pacote(kPacote, fixture("cadastro_rotas_e_mascaras.txt"));

  EXPECT_EQ(importa(), "");
  auto l = loja(ProgramaDesk::Loja);
  EXPECT_DOUBLE_EQ(l->fieldByName("VALOR_LIM_ENDIVIDAMENTO").asFloat(), 2.5);
  EXPECT_DOUBLE_EQ(l->fieldByName("SALDO_FINAL").asFloat(), -10.5);
  EXPECT_EQ(l->fieldByName("VALIDADE_CNPJ").asDate(), QDate(2027, 12, 31));
  EXPECT_FALSE(l->fieldByName("PV").asBoolean());  // no key
  EXPECT_TRUE(l->fieldByName("CNPJ").isNull());    // a missing key empties its field
  EXPECT_TRUE(l->fieldByName("STATUS").isNull());
  // The package does not touch NUMERO_DO_PEDIDO, so the 41 set above remains.
  EXPECT_EQ(l->fieldByName("NUMERO_DO_PEDIDO").asInteger(), 41);
  EXPECT_EQ(l->fieldByName("MASCARA_PEDIDOS").asString(), "P05678941*.TXT");
  EXPECT_EQ(l->fieldByName("MASCARA_PRECOS").asString(), "PRECOS*.TXT");  // blank: left as it was
  EXPECT_EQ(l->fieldByName("MASCARA_TITULOS").asString(), "T!!.TXT");     // not expandable: as received
  EXPECT_EQ(DadosLoja.QuocienteCodigoAntigo, 56789);
  EXPECT_DOUBLE_EQ(DadosLoja.RestoCodigoAntigo, 0.4);
  // R2 lacks its closing time: written without it, and R3 after it is not read.
  EXPECT_EQ(rotas(ProgramaDesk::Loja), (QStringList{"R0 10:00:00 ", "R1 08:30:00 07:00:00", "R2 14:00:00 "}));
}

TEST_F(DadosCadastrais, PV) {
  const struct {
    const char* linha;
    bool pv;
  } casos[] = {{"PV=S", true}, {"PV=N", false}, {"PV=s", false}, {"PV=", false}, {"", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    // Every case overwrites the same package name and imports over the same store, so the "PV=N"
    // case after "PV=S" also proves a true value gets cleared.
    pasta.pacote(kPacote, QByteArray("[00010010001234]\r\nNOME=X\r\nLIMITE_DE_ENDIVIDAMENTO=1\r\nSALDO_FINAL=1\r\n") +
                              c.linha + "\r\n");
    EXPECT_EQ(importa(), "");
    EXPECT_EQ(loja(ProgramaDesk::Loja)->fieldByName("PV").asBoolean(), c.pv);
  }
}

TEST_F(DadosCadastrais, LojaQueFalhaEhRelatadaEAsOutrasEntram) {
  // A valid section for store 88 placed after the failing one in every case, to show one bad
  // section does not stop the next.
  const QByteArray boa = "[00010010000088]\r\nNOME=DROGARIA NOVA\r\nLIMITE_DE_ENDIVIDAMENTO=100000\r\n"
                         "SALDO_FINAL=5000\r\nROTA=R1\r\nHORARIO_EXPEDICAO=08:30\r\nHORARIO_FECHAMENTO=07:00\r\n";
  // Fields shared by the failing cases; each case breaks one of them, or breaks the section header
  // instead.
  const QByteArray base = "NOME=OUTRO NOME\r\nLIMITE_DE_ENDIVIDAMENTO=100000\r\nSALDO_FINAL=5000\r\n"
                          "USUARIO=loja1234\r\nSENHA=segredo-da-loja\r\nROTA=R01D\r\nHORARIO_EXPEDICAO=09:00\r\n"
                          "HORARIO_FECHAMENTO=08:00\r\nROTA=R02B\r\nHORARIO_EXPEDICAO=14:00\r\n"
                          "HORARIO_FECHAMENTO=12:30\r\n";
  const QStringList rotasDoPacote{"R01D 09:00:00 08:00:00", "R02B 14:00:00 12:30:00"};
  const struct {
    const char* caso;
    QByteArray secao;
    QString erro;  // after "Cadastro da loja ... Norva: 0001001 não foi atualizado: "
    QStringList rotas;
  } casos[] = {
      {"saldo faltando", "[00010010001234]\r\n" + QByteArray(base).replace("SALDO_FINAL=5000", ""), "SALDO_FINAL: ",
       rotasDoPacote},
      {"limite com letra", "[00010010001234]\r\n" + QByteArray(base).replace("=100000", "=10O000"),
       "LIMITE_DE_ENDIVIDAMENTO: ", rotasDoPacote},
      {"data ruim", "[00010010001234]\r\nVALIDADE_CGC=31/02/2027\r\n" + base, "VALIDADE_CGC: ", rotasDoPacote},
      {"sem nome", "[00010010001234]\r\n" + QByteArray(base).replace("NOME=OUTRO NOME", ""), "Field ", rotasDoPacote},
      // No store to key its routes by.
      {"seção que não nomeia a loja", "[00010010001X34]\r\n" + base, "a seção [00010010001X34]", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Routes are cleared first so c.rotas shows only what this case's package wrote.
    esvaziaRotas();
    pasta.pacote(kPacote, c.secao + boa);
    const QString erros = importa();
    // The seven characters after "[" and the branch code name the store: "[00010010001234]" gives
    // "0001234".
    const QString loja = c.secao.mid(8, 7);
    EXPECT_TRUE(erros.startsWith("Cadastro da loja " + loja + " Norva: 0001001 não foi atualizado: " + c.erro))
        << erros.toStdString();
    // The error text must carry no carriage return from the package's CRLF line ends.
    EXPECT_FALSE(erros.contains('\r')) << erros.toStdString();
    // Imported, not kept to fail again after every transmission.
    EXPECT_TRUE(pasta.arquivos().isEmpty());
    EXPECT_TRUE(pasta.rejeitados().isEmpty());
    // The store that failed keeps its row and takes the package's routes; the next store is in.
    EXPECT_EQ(campo(ProgramaDesk::Loja, "NOME_ENTIDADE_COMERCIAL"), "DROGARIA CENTRAL");
    // None of the failing store's fields are written, so its limit stays empty and its name stays
    // as before, though its routes are written.
    EXPECT_TRUE(campo(ProgramaDesk::Loja, "VALOR_LIM_ENDIVIDAMENTO").isEmpty());
    EXPECT_EQ(rotas(ProgramaDesk::Loja), c.rotas);
    EXPECT_EQ(campo(88, "NOME_ENTIDADE_COMERCIAL"), "DROGARIA NOVA");
    EXPECT_EQ(rotas(88), QStringList{"R1 08:30:00 07:00:00"});
    EXPECT_EQ(pasta.log().last(), "Cadastro da loja 0000088 atualizado");
    EXPECT_FALSE(logContem("segredo-da-loja"));
  }
}

TEST_F(DadosCadastrais, RecusaDaDistribuidora) {
  pasta.pacote(kPacote, fixture("cadastro_recusado.txt"));
  const QString recusa = "CNPJ 12345678000199 nao confere com o cadastro da Norva";
  EXPECT_EQ(importa(), recusa);
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  // A refusal from the distributor becomes the run's error and a log line, moves the package to
  // the rejected folder and adds no store row.
  EXPECT_EQ(pasta.rejeitados(), QStringList{kPacote});
  EXPECT_EQ(pasta.linhasDaTabela("CLIENTES"), 1);
  EXPECT_TRUE(logContem("Cadastro da loja 0001234 não foi atualizado: " + recusa));
}

TEST_F(DadosCadastrais, ArquivoSemLojaNaoEhReconhecido) {
  pasta.pacote(kPacote, fixture("cadastro_sem_secao.txt"));
  // With no section there is no store to update: no error is reported, yet the package is set
  // aside as rejected.
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(pasta.arquivos().isEmpty());
  EXPECT_EQ(pasta.rejeitados(), QStringList{kPacote});
  EXPECT_EQ(pasta.linhasDaTabela("CLIENTES"), 1);
}

TEST_F(DadosCadastrais, ArquivoSemOptanteSimplesMantemORegime) {
  const QByteArray secao = "[00010010001234]\r\nNOME=X\r\nLIMITE_DE_ENDIVIDAMENTO=1\r\nSALDO_FINAL=1\r\n";
  for (const QByteArray& sem : {QByteArray(), QByteArray("OPTANTE_SIMPLES_NACIONAL=\r\n")}) {
    SCOPED_TRACE(sem.toStdString());
    // Each round first sets the regime to "S", then imports the same section with the key missing
    // or blank; the field keeps "S" and the second-last log line records the key as received from
    // an older version.
    pasta.pacote(kPacote, secao + "OPTANTE_SIMPLES_NACIONAL=S\r\n");
    EXPECT_EQ(importa(), "");
    pasta.pacote(kPacote, secao + sem);
    EXPECT_EQ(importa(), "");
    // A Simples store stays on its own catalogue.
    EXPECT_EQ(campo(ProgramaDesk::Loja, "OPTANTE_SIMPLES"), "S");
    EXPECT_EQ(pasta.log().at(pasta.log().size() - 2),
              "Arquivo de dados cadastrais contendo OptanteSimples recebido mas versão antiga do e-Norva");
    // Imported once: the package does not come back to be imported again and again.
    EXPECT_TRUE(pasta.arquivos().isEmpty());
  }
  // A new store without the key gets no regime.
  pasta.gera({"cadastro", "--loja", "77", "--sem-optante"});
  EXPECT_EQ(importa(), "");
  EXPECT_TRUE(campo(77, "OPTANTE_SIMPLES").isEmpty());
}

TEST_F(DadosCadastrais, TabelaAntigaSemOptanteSimplesGuardaOPacote) {
  // Recreates CLIENTES from the model definition without OPTANTE_SIMPLES, so the routine meets a
  // table that lacks the column.
  DefinicaoTabela antiga = *TabelaDoModelo("CLIENTES");
  antiga.campos.removeIf([](const DefinicaoCampo& c) { return c.nome == "OPTANTE_SIMPLES"; });
  pasta.banco().createTable(antiga);
  // The routine is handed the extracted .TXT, named as the package with ".ZIP" swapped for ".TXT".
  const QString texto = kPacote.left(kPacote.size() - 4) + ".TXT";
  QFile f(pasta.trabalho() + texto);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(fixture("cadastro_rotas_e_mascaras.txt"));
  f.close();

  // Called as the driver calls it once the archive is out of the way.
  ImportacaoPacotes importacao(pasta.trabalho(), pasta.banco(), *pasta.progresso.ProgressBar1,
                               *pasta.progresso.lblTitulo, *pasta.progresso.lblStatus, pasta.alteracoes);
  // Calls the routine directly on the text file, skipping the archive step that importa() would
  // do.
  EXPECT_EQ(AtualizaDadosCadastrais(importacao, {texto, {}, 0}), "");
  EXPECT_EQ(campo(ProgramaDesk::Loja, "NOME_ENTIDADE_COMERCIAL"), "DROGARIA CENTRAL");
  EXPECT_TRUE(logContem("Arquivo de dados cadastrais contendo OptanteSimples recebido mas versão antiga do e-Norva"));
  // Without the column the store is not updated, its name stays as before, and the package with
  // the same content is kept in the folder.
  EXPECT_EQ(pasta.conteudo(kPacote), fixture("cadastro_rotas_e_mascaras.txt"));
}

TEST_F(DadosCadastrais, TabelaQueNaoAbreDeixaOPacote) {
  // Deleting the routes table's file makes it fail to open: the run reports an error, marks the
  // database as not OK and leaves the package in place for another run.
  ASSERT_TRUE(QFile::remove(pasta.dados() + "ROTAS_DE_ENTREGA.DB"));
  pasta.pacote(kPacote, fixture("cadastro_rotas_e_mascaras.txt"));
  EXPECT_FALSE(importa().isEmpty());
  EXPECT_FALSE(BancoDadosOK);
  EXPECT_EQ(pasta.arquivos(), QStringList{kPacote});
}
