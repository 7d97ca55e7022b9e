/*
 * Drives the main window's store list over a data folder seeded with four extra stores: filling
 * the combo, switching store through cmbxClienteChange, and what a switch does to the order
 * filter, the catalogue opened for the store's state, the price date label, promotions and the
 * database status. SetUp writes the stores into CLIENTES and one product into PRODUTOS only, so
 * catalogues of other states such as PRODUTOSMG.DB hold no product. Answers to message boxes are
 * queued in RespostasMensagem before the call that asks and read back through perguntas(). A
 * counter on tblPRODUTOS's afterOpen tells when a switch reopens the catalogue.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/TravaTabela.h"
#include "desk/principal/TfrmPrincipal.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// The stores beside the one of the installed folder (1234, RJ, prices of 15/03/2026).
struct Loja {
  int codigo;
  const char* nome;
  const char* uf;
  // Only "D" keeps a store out of the list; 1237, with "d", is listed.
  const char* status;
  // An invalid date leaves ATUALIZACAO_PRECOS unset.
  QDate precos;
};
// 1235 shares RJ with the installed store 1234 but has no price date, 1236 is deactivated, 1237 is
// the only MG store and 1238 has no state.
const Loja Lojas[] = {
    {1235, "FARMACIA SEM PRECOS", "RJ", "", {}},
    {1236, "LOJA DESATIVADA", "SP", "D", QDate(2026, 1, 5)},
    {1237, "DROGA MINAS", "MG", "d", QDate(2026, 2, 1)},
    {1238, "LOJA SEM ESTADO", "", "", QDate(2026, 2, 2)},
};

class ListaDeLojas : public ::testing::Test {
 protected:
  void SetUp() override {
    Database& banco = dados().dtbsOffLine;
    // The folder and password are set before any table of the window's database is opened.
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
    Table& clientes = dados().tblCLIENTES;
    clientes.open();
    for (const Loja& loja : Lojas) {
      clientes.append();
      clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
      clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(loja.codigo);
      clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString(loja.nome);
      clientes.fieldByName("UF").setAsString(loja.uf);
      clientes.fieldByName("STATUS").setAsString(loja.status);
      if (loja.precos.isValid()) clientes.fieldByName("ATUALIZACAO_PRECOS").setAsDate(loja.precos);
      clientes.post();
    }
    SalvaTabela(clientes);
    // Only the catalogue without state gets a product; PRODUTOSMG.DB is left empty, and that
    // emptiness makes store 1237 ask for an update.
    insereProduto("PRODUTOS");
    dados().tblDISTRIBUIDORAS.open();
    dados().tblPEDIDOS_DE_VENDA.open();
    // Set true here so the tests can see a switch turn it false.
    BancoDadosOK = true;
    // Hooked after the setup, so only the openings done within each test are counted.
    dados().tblPRODUTOS.afterOpen = [this](DataSet&) { ++aberturasProdutos; };
  }

  DadosPrincipal& dados() { return janela.dados(); }
  void insereProduto(const QString& tabela) {
    Table produtos(dados().dtbsOffLine, tabela);
    produtos.open();
    produtos.append();
    produtos.fieldByName("CODIGO_DO_PRODUTO").setAsInteger(1);
    produtos.fieldByName("DESCRICAO_DO_PRODUTO").setAsString("PRODUTO");
    produtos.fieldByName("PRECO_FABRICA").setAsFloat(1);
    produtos.fieldByName("GRUPO_DO_PRODUTO").setAsInteger(1);
    produtos.fieldByName("TIPO_DE_ICMS").setAsString("TRIBUTADO");
    produtos.fieldByName("PERCENTUAL_DE_ICMS").setAsFloat(18);
    produtos.post();
    SalvaTabela(produtos);
  }
  // Refills the combo, picks the store by its item data and runs the change handler; a code that
  // is not listed gives index -1.
  void seleciona(int codigo) {
    janela.PopulaComboClientes();
    janela.cmbxCliente->setCurrentIndex(janela.cmbxCliente->findData(codigo));
    janela.cmbxClienteChange();
  }
  // The titles of the questions asked, in the order they were asked.
  QStringList titulos() const {
    QStringList t;
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) t << p.titulo;
    return t;
  }

  ProgramaDesk programa;
  TfrmPrincipal janela;
  int aberturasProdutos = 0;
};

TEST_F(ListaDeLojas, ListaAsLojasQueNaoEstaoDesativadasNaOrdemDoIndice) {
  janela.PopulaComboClientes();
  QStringList textos;
  QList<int> codigos;
  for (int i = 0; i < janela.cmbxCliente->count(); ++i) {
    textos << janela.cmbxCliente->itemText(i);
    codigos << janela.cmbxCliente->itemData(i).toInt();
  }
  // Ordered by code with 1234 first and 1236 left out; each text reads "NORVA MATRIZ - code -
  // name", and no store is chosen after filling.
  EXPECT_EQ(textos, (QStringList{"NORVA MATRIZ - 1234 - DROGARIA CENTRAL", "NORVA MATRIZ - 1235 - FARMACIA SEM PRECOS",
                                 "NORVA MATRIZ - 1237 - DROGA MINAS", "NORVA MATRIZ - 1238 - LOJA SEM ESTADO"}));
  EXPECT_EQ(codigos, (QList<int>{1234, 1235, 1237, 1238}));
  EXPECT_EQ(janela.cmbxCliente->currentIndex(), -1);
}

TEST_F(ListaDeLojas, SemLojaAtivaSoAAusenciaQueNaoMudaNada) {
  Table& clientes = dados().tblCLIENTES;
  // Every store, 1234 included, is marked deactivated, so the combo holds only the placeholder.
  for (clientes.first(); !clientes.eof(); clientes.next()) {
    clientes.edit();
    clientes.fieldByName("STATUS").setAsString("D");
    clientes.post();
  }
  seleciona(999999);
  EXPECT_EQ(janela.cmbxCliente->itemText(0), "<Não há lojas cadastradas>");
  EXPECT_EQ(janela.cmbxCliente->count(), 1);
  // Selecting an unlisted code while no store is active leaves the orders unfiltered and the
  // catalogue closed under PRODUTOS.DB.
  EXPECT_EQ(dados().CodigoLojaAtual, "999999");
  EXPECT_FALSE(dados().tblPEDIDOS_DE_VENDA.filtered());
  EXPECT_FALSE(dados().tblPRODUTOS.active());
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOS.DB");
}

TEST_F(ListaDeLojas, TrocaParaALojaFiltraOsPedidosEAbreOsProdutosDoSeuEstado) {
  seleciona(1234);
  EXPECT_EQ(dados().CodigoLojaAtual, "1234");
  EXPECT_EQ(dados().tblPEDIDOS_DE_VENDA.filter(), "CODIGO_DA_ENT_COMERCIAL_2 = 1234");
  EXPECT_TRUE(dados().tblPEDIDOS_DE_VENDA.filtered());
  // The RJ state of store 1234 picks PRODUTOSRJ.DB for both product tables.
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOSRJ.DB");
  EXPECT_TRUE(dados().tblPRODUTOSAux.active());
  EXPECT_EQ(dados().tblPRODUTOSAux.tableName(), "PRODUTOSRJ.DB");
  EXPECT_EQ(janela.stctxtAtualizacaoPrecos->text(), "domingo, 15 de março de 2026");

  seleciona(1235);
  // 1235 is also RJ, so the switch does not reopen the catalogue; with no price date, the label
  // says the catalogue is not loaded.
  EXPECT_EQ(aberturasProdutos, 1);
  EXPECT_EQ(janela.stctxtAtualizacaoPrecos->text(), "Cadastro de produtos não carregado");
  EXPECT_EQ(dados().tblPEDIDOS_DE_VENDA.filter(), "CODIGO_DA_ENT_COMERCIAL_2 = 1235");
  EXPECT_EQ(titulos(), QStringList());
}

TEST_F(ListaDeLojas, LojaSemEstadoReabreOCadastroSemEstadoACadaTroca) {
  seleciona(1238);
  // A store without a state opens PRODUTOS.DB again on each switch, so two switches count two
  // openings, unlike the second RJ switch above.
  seleciona(1238);
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOS.DB");
  EXPECT_EQ(aberturasProdutos, 2);
}

TEST_F(ListaDeLojas, CadastroVazioDeOutroEstadoOfereceAtualizarETransmiteSemADataDosPrecos) {
  // The click is what is asked for here; the session it starts is tried elsewhere.
  QObject::disconnect(janela.btnTransmitir, &QToolButton::clicked, &janela, &TfrmPrincipal::btnTransmitirClick);
  QSignalSpy transmissoes(janela.btnTransmitir, &QToolButton::clicked);
  RespostasMensagem::enfileira(mrYes);
  // Yes to the empty-catalogue question clicks btnTransmitir once and clears the store's price
  // date.
  seleciona(1237);
  ASSERT_EQ(titulos(), QStringList{"Cadastro de produtos"});
  EXPECT_EQ(RespostasMensagem::perguntas().first().texto, "O cadastro de produtos está vazio.\rDeseja atualizá-lo agora?");
  EXPECT_EQ(RespostasMensagem::perguntas().first().botoes, unsigned(mbYes | mbNo));
  EXPECT_EQ(transmissoes.count(), 1);
  // A second Database on the folder reads the file, so the cleared date has been written out, not
  // only changed in tblCLIENTES.
  Database outro(programa.dados());
  Table clientes(outro, "CLIENTES");
  clientes.open();
  ASSERT_TRUE(clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {1237}));
  EXPECT_TRUE(clientes.fieldByName("ATUALIZACAO_PRECOS").isNull());
  EXPECT_EQ(dados().tblPRODUTOS.tableName(), "PRODUTOSMG.DB");
}

TEST_F(ListaDeLojas, NaoAAtualizacaoDoCadastroNaoTransmiteNemApagaAData) {
  QSignalSpy transmissoes(janela.btnTransmitir, &QToolButton::clicked);
  RespostasMensagem::enfileira(mrNo);
  // No neither clicks btnTransmitir nor clears the price date.
  seleciona(1237);
  EXPECT_EQ(titulos(), QStringList{"Cadastro de produtos"});
  EXPECT_EQ(transmissoes.count(), 0);
  EXPECT_FALSE(dados().tblCLIENTES.fieldByName("ATUALIZACAO_PRECOS").isNull());
}

TEST_F(ListaDeLojas, PromocoesEmVigorDaLojaSaoCarregadas) {
  Table promocoes(dados().dtbsOffLine, "PROMOCOES");
  promocoes.open();
  promocoes.append();
  promocoes.fieldByName("CODIGO_DO_CLIENTE").setAsInteger(1234);
  promocoes.fieldByName("CODIGO_DA_PROMOCAO").setAsString("000123");
  promocoes.fieldByName("DESCRICAO_DA_PROMOCAO").setAsString("VERAO");
  promocoes.post();
  Table itens(dados().dtbsOffLine, "ITENS_PROMOCAO");
  itens.open();
  itens.append();
  itens.fieldByName("CODIGO_DO_CLIENTE").setAsInteger(1234);
  itens.fieldByName("CODIGO_DA_PROMOCAO").setAsString("000123");
  itens.fieldByName("CODIGO_DO_PRODUTO").setAsInteger(123456);
  itens.post();
  SalvaTabela(itens);
  // A stale entry the switch must replace: afterwards only item 123456 of promotion 000123 is
  // listed.
  dados().ItensEmPromocao << "velho";
  seleciona(1234);
  ASSERT_EQ(dados().ItensEmPromocao.size(), 1);
  EXPECT_TRUE(dados().ItensEmPromocao.first().startsWith("123456=000123|"));
  EXPECT_EQ(dados().PromocoesAtivas.size(), 1);
}

TEST_F(ListaDeLojas, FalhaNaTrocaEARegraDeAberturaDoBanco) {
  // With the MG catalogue file gone, the switch reports a corrupted database and turns
  // BancoDadosOK false.
  QFile::remove(programa.dados() + "PRODUTOSMG.DB");
  seleciona(1237);
  EXPECT_EQ(titulos(), QStringList{"Banco de dados corrompido"});
  EXPECT_FALSE(BancoDadosOK);
}

// The catalogue of the other state held by another program (the updater replacing it) is no
// damage: the switch says why it could not open it, and the database stays sound for the backup.
TEST_F(ListaDeLojas, CadastroEmUsoPorOutroProgramaNaoEDano) {
  const TravaTabela outroPrograma(programa.dados() + "PRODUTOSMG.DB", true);
  seleciona(1237);
  ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
  EXPECT_EQ(RespostasMensagem::perguntas().first().texto, "a tabela está em uso por outro programa");
  // Unlike a missing file, a locked one reports the lock itself and leaves BancoDadosOK true.
  EXPECT_TRUE(BancoDadosOK);
}
}  // namespace
