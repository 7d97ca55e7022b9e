// The messages window: a store's messages written and received, a new message stored unsent and
// sent by the next transmission byte for byte, the memo of the list entered last, and the new
// message's checks that keep it open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/db/Table.h"
#include "desk/envio/TfrmTransmissaoMensagens.h"
#include "tests/support/DistribuidorLocal.h"
#include "tests/support/PastaTransmissao.h"
#include "tests/support/Perguntas.h"
#include "transmission/UComunicacao.h"

namespace {
// Store code of the second combo entry, "1001 - 4321 - OUTRA", used to seed rows that must stay
// out of the first store's lists.
constexpr int Outra = 4321;
// Every timestamp in these tests derives from this instant; the grids show it to the second, so
// its 250 ms never appear, e.g. "19/03/2026 08:15:30".
const QDateTime Escrita(QDate(2026, 3, 19), QTime(8, 15, 30, 250));

class Mensagens : public ::testing::Test {
 protected:
  // Seeds one written message for a store with fixed type "Outros", contact "Bia" and e-mail
  // return "S"; enviada is the raw MENSAGEM_ENVIADA flag, "S" or "N".
  void enviada(int loja, const QDateTime& data, const char* texto, const char* enviada) {
    grava(QStringLiteral("MENSAGENS_ENVIO"), {{"CODIGO_DA_ENT_COMERCIAL_2", loja}, {"DATA_DE_ENVIO", data},
                                              {"MENSAGEM_ENVIADA", enviada}, {"TIPO", "Outros"}, {"CONTATO", "Bia"},
                                              {"TEXTO", texto}, {"RETORNO_POR_EMAIL", "S"}});
  }
  void recebida(int loja, const QDateTime& data, const char* texto) {
    grava(QStringLiteral("MENSAGENS_RECEBIMENTO"),
          {{"CODIGO_DA_ENT_COMERCIAL_2", loja}, {"DATA_DE_RECEBIMENTO", data}, {"TEXTO", texto}});
  }
  // Appends and posts one row straight into a table of the transmission folder's database, then
  // SalvaTabela, so the window finds it when it opens.
  void grava(const QString& tabela, const PastaTransmissao::Valores& valores) {
    Table t(pasta.banco(), tabela);
    t.open();
    t.append();
    for (const auto& [campo, valor] : valores) t.fieldByName(campo).setValue(valor);
    t.post();
    SalvaTabela(t);
  }
  // The rows of MENSAGENS_ENVIO, "store|type|contact|e-mail|sent|text".
  QStringList gravadas() {
    // A fresh Table each call, so the rows reflect what was stored rather than what a window still
    // holds.
    Table t(pasta.banco(), QStringLiteral("MENSAGENS_ENVIO"));
    t.open();
    QStringList linhas;
    for (t.first(); !t.eof(); t.next()) {
      QStringList campos;
      for (const char* c : {"CODIGO_DA_ENT_COMERCIAL_2", "TIPO", "CONTATO", "RETORNO_POR_EMAIL", "MENSAGEM_ENVIADA",
                            "TEXTO"})
        campos << t.fieldByName(QLatin1String(c)).asString();
      linhas << campos.join(u'|');
    }
    return linhas;
  }

  // The combo gets three entries in order: index 0 is the program's own store, index 1 is Outra,
  // index 2 is "<nenhuma>" with SemLoja.
  std::unique_ptr<TfrmTransmissaoMensagens> abre() {
    auto janela = std::make_unique<TfrmTransmissaoMensagens>(
        pasta.banco(), QList<EntradaLoja>{{QStringLiteral("1001 - 1234 - FARMA"), ProgramaDesk::Loja},
                                          {QStringLiteral("1001 - 4321 - OUTRA"), Outra},
                                          {QStringLiteral("<nenhuma>"), SemLoja}});
    // Pins the clock so every saved message is dated Escrita, which makes the grid rows and the
    // stored rows predictable.
    janela->regras().Agora = [] { return Escrita; };
    return janela;
  }
  // Each row of a grid as its cells joined by "|".
  static QStringList linhas(QTableView* grade) {
    QStringList l;
    const QAbstractItemModel* m = grade->model();
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList celulas;
      for (int c = 0; c < m->columnCount(); ++c) celulas << m->index(r, c).data().toString();
      l << celulas.join(u'|');
    }
    return l;
  }
  // Setting the index alone does not emit activated, so the signal is raised by hand to make the
  // window reload its lists for that store.
  static void escolheLoja(TfrmTransmissaoMensagens& janela, int indice) {
    janela.cmbxCliente->setCurrentIndex(indice);
    emit janela.cmbxCliente->activated(indice);
  }
  // A new message written in the edit area.
  static void escreve(TfrmTransmissaoMensagens& janela, const QString& texto, int tipo, const QString& contato,
                      bool retorno) {
    // Index -1 on the type combo leaves no type selected, which the refusal test relies on.
    janela.DBMemo3->setPlainText(texto);
    janela.dbcmbxTipo->setCurrentIndex(tipo);
    janela.dbdtContato->setText(contato);
    janela.dbchckbxRetornoEmail->setChecked(retorno);
  }
  // Activating the window and processing events delivers the focus change, which is what makes the
  // window switch the memo to that grid's message.
  static void entra(QTableView* grade) {
    QApplication::setActiveWindow(grade->window());
    grade->setFocus();
    QApplication::processEvents();
  }
  // Enabled state of Create, Save and Cancel; {true,false,false} is browsing, {false,true,true} is
  // a new message open.
  static QList<bool> rodape(TfrmTransmissaoMensagens& j) {
    return {j.spdbtnCriarMensagem->isEnabled(), j.spdbtnSalvarMensagem->isEnabled(), j.spdbtnCancelar->isEnabled()};
  }

  PastaTransmissao pasta;
};

TEST_F(Mensagens, ListasDaLojaEscolhida) {
  // Two rows for the first store one day apart, 17/03 sent ("Sim") and 18/03 unsent ("Não"), so
  // order and the newest pick can both be checked.
  enviada(ProgramaDesk::Loja, Escrita.addDays(-2), "pedido de catálogo", "S");
  enviada(ProgramaDesk::Loja, Escrita.addDays(-1), "entrega atrasada", "N");
  enviada(Outra, Escrita, "da outra loja", "N");
  recebida(ProgramaDesk::Loja, Escrita, "catálogo enviado");
  recebida(Outra, Escrita, "para a outra");

  auto janela = abre();
  EXPECT_EQ(janela->windowTitle(), "Mensagens");
  const QAbstractItemModel* enviadas = janela->bvDBGrid1->model();
  QStringList titulos;
  for (int c = 0; c < enviadas->columnCount(); ++c) titulos << enviadas->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titulos, QStringList({"Data", "Tipo", "Contato", "Retorno p/ e-mail", "Enviada"}));
  const struct {
    int indice;
    QStringList enviadas, recebidas;
    const char* memo;
  } casos[] = {
      {0,
       {"17/03/2026 08:15:30|Outros|Bia|S|Sim", "18/03/2026 08:15:30|Outros|Bia|S|Não"},
       {"19/03/2026 08:15:30"},
       "entrega atrasada"},
      {1, {"19/03/2026 08:15:30|Outros|Bia|S|Não"}, {"19/03/2026 08:15:30"}, "da outra loja"},
      {2, {}, {}, ""},
  };
  // Index 0 lists the two sent rows oldest first yet the memo shows "entrega atrasada", the
  // newest; index 2, with no store, leaves both grids and the edit fields empty.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.indice);
    escolheLoja(*janela, caso.indice);
    EXPECT_EQ(linhas(janela->bvDBGrid1), caso.enviadas);
    EXPECT_EQ(linhas(janela->bvDBGrid2), caso.recebidas);
    // The newest message written is selected, its fields in the edit area, nothing editable.
    EXPECT_EQ(janela->DBMemo3->toPlainText(), QString::fromUtf8(caso.memo));
    EXPECT_EQ(janela->dbdtContato->text(), caso.enviadas.isEmpty() ? "" : "Bia");
    EXPECT_EQ(janela->dbcmbxTipo->currentText(), caso.enviadas.isEmpty() ? "" : "Outros");
    EXPECT_TRUE(janela->DBMemo3->isReadOnly());
    EXPECT_TRUE(janela->dbdtContato->isReadOnly());
  }
  // The shown store follows the last choice, index 2, hence SemLoja.
  EXPECT_EQ(janela->regras().LojaMostrada(), SemLoja);
}

// The message is listed at once as not sent, and the next transmission sends it as the
// distributor reads it.
TEST_F(Mensagens, MensagemCriadaEListadaEAEnviadaPelaTransmissao) {
  auto janela = abre();
  // Before Create only Create is enabled; after it the pair Save/Cancel replaces it and the memo
  // becomes editable with the e-mail box cleared.
  EXPECT_EQ(rodape(*janela), QList<bool>({true, false, false}));
  janela->spdbtnCriarMensagem->click();
  EXPECT_EQ(rodape(*janela), QList<bool>({false, true, true}));
  EXPECT_FALSE(janela->DBMemo3->isReadOnly());
  EXPECT_FALSE(janela->dbchckbxRetornoEmail->isChecked());
  // Type index 1 is stored and shown as "Reclamação", and the newline in the text is kept as
  // typed.
  escreve(*janela, "Faltou o\nDorflex", 1, "Ana Lúcia", true);
  janela->spdbtnSalvarMensagem->click();
  // A successful save tells the user the message waits for the next connection; the row is then
  // listed at once with "Não" in the sent column.
  EXPECT_EQ(PerguntasFeitas(),
            QStringList({"Mensagem para a NORVA: A mensagem será enviada após você conectar-se com a NORVA"}));
  EXPECT_EQ(rodape(*janela), QList<bool>({true, false, false}));
  EXPECT_EQ(linhas(janela->bvDBGrid1), QStringList({"19/03/2026 08:15:30|Reclamação|Ana Lúcia|S|Não"}));
  EXPECT_EQ(janela->DBMemo3->toPlainText(), "Faltou o\nDorflex");
  EXPECT_TRUE(janela->DBMemo3->isReadOnly());
  // The window is destroyed before reading the table; the stored row has MENSAGEM_ENVIADA "N" and
  // store 1234, the first entry's code.
  janela.reset();
  EXPECT_EQ(gravadas(), QStringList({"1234|Reclamação|Ana Lúcia|S|N|Faltou o\nDorflex"}));

  DistribuidorLocal distribuidor;
  ASSERT_TRUE(distribuidor.pronto());
  distribuidor.configura(pasta.pasta());
  pasta.defineConexao();
  // Runs one transmission against the local distributor set up on the folder; the message row is
  // what it has to carry.
  IniciaComunicacao(pasta.banco(), pasta.pasta(), pasta.trabalho(), nullptr, nullptr, nullptr, {}, false, false, true,
                    QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
  // The distributor receives the message as key=value lines ending in CRLF, accented letters as
  // single bytes, and the text's own newline turned into CRLF too.
  EXPECT_EQ(PastaTransmissao::conteudoZip(distribuidor.pasta() + "Entrada/CMC00010010001234260320140509123.ZIP"),
            QByteArray("VERSAO=4.0.7.0\r\nTIPO=Reclama\xe7\xe3o\r\nCONTATO=Ana L\xfa"
                       "cia\r\nRETORNO_EMAIL=Sim\r\nTEXTO=Faltou o\r\nDorflex\r\n"));
  // After the transmission the same row is flagged sent, "N" becoming "S", with no other field
  // changed.
  EXPECT_EQ(gravadas(), QStringList({"1234|Reclamação|Ana Lúcia|S|S|Faltou o\nDorflex"}));
}

// After the received list was entered the memo shows a received message; "Criar" gives it to the
// new message, and the text typed goes into the new row alone.
TEST_F(Mensagens, CriarDepoisDeEntrarNasRecebidas) {
  recebida(ProgramaDesk::Loja, Escrita, "catálogo enviado");
  auto janela = abre();
  janela->show();
  // Entering the received grid puts the received text in the memo, still read-only, before any new
  // message exists.
  entra(janela->bvDBGrid2);
  EXPECT_EQ(janela->DBMemo3->toPlainText(), "catálogo enviado");
  EXPECT_TRUE(janela->DBMemo3->isReadOnly());
  janela->spdbtnCriarMensagem->click();
  EXPECT_EQ(janela->DBMemo3->toPlainText(), "");
  EXPECT_FALSE(janela->DBMemo3->isReadOnly());
  // Create clears the memo and moves focus to the contact field, so the text is typed after
  // focusing the memo by hand.
  EXPECT_EQ(QApplication::focusWidget(), janela->dbdtContato);
  janela->DBMemo3->setFocus();
  QTest::keyClicks(janela->DBMemo3, "Obrigado");
  // Rewrites the typed text unchanged while filling type 0 ("Sugestão"), contact and a cleared
  // e-mail box.
  escreve(*janela, janela->DBMemo3->toPlainText(), 0, "Ana", false);
  // Looking at the received list again leaves the new text where it is.
  entra(janela->bvDBGrid2);
  // The memo shows the received text again, yet the save below stores "Obrigado" and the received
  // row keeps its own text.
  EXPECT_EQ(janela->DBMemo3->toPlainText(), "catálogo enviado");
  janela->spdbtnSalvarMensagem->click();
  EXPECT_EQ(gravadas(), QStringList({"1234|Sugestão|Ana|N|N|Obrigado"}));
  Table recebidas(pasta.banco(), QStringLiteral("MENSAGENS_RECEBIMENTO"));
  recebidas.open();
  EXPECT_EQ(recebidas.fieldByName(QStringLiteral("TEXTO")).asString(), "catálogo enviado");
}

// Each refusal keeps the new message open with what was typed; mended, it is stored whole.
TEST_F(Mensagens, MensagemRecusadaFicaAbertaComOQueFoiDigitado) {
  // One character over the 50 the contact field holds, so the check reports 51 against 50.
  const QString contatoLongo = QString(51, u'c');
  const struct {
    const char* nome;
    QString texto;
    int tipo;
    QString contato;
    const char* pergunta;
  } casos[] = {
      {"sem texto", "", 0, "Ana", "Mensagem para a NORVA: A mensagem está vazia!\rEla não será armazenada"},
      {"sem tipo", "Olá", -1, "Ana", "Mensagem para a NORVA: O tipo de mensagem não foi selecionado!"},
      {"contato maior que o campo", "Olá", 3, contatoLongo,
       "Mensagem para a NORVA: O contato tem 51 caracteres e cabem 50!\rEncurte-o e salve a mensagem de novo"},
  };
  auto janela = abre();
  // Each case refuses with its own prompt, keeps the footer in the open state and the typed
  // values, writes no row, and is then cancelled back to browsing before the next.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    janela->spdbtnCriarMensagem->click();
    escreve(*janela, caso.texto, caso.tipo, caso.contato, true);
    janela->spdbtnSalvarMensagem->click();
    EXPECT_EQ(PerguntasFeitas(), QStringList({QString::fromUtf8(caso.pergunta)}));
    EXPECT_EQ(rodape(*janela), QList<bool>({false, true, true}));
    EXPECT_EQ(janela->DBMemo3->toPlainText(), caso.texto);
    EXPECT_EQ(janela->dbdtContato->text(), caso.contato);
    EXPECT_EQ(gravadas(), QStringList());
    janela->spdbtnCancelar->click();
    EXPECT_EQ(rodape(*janela), QList<bool>({true, false, false}));
  }
  // A long text is kept whole.
  const QString longo = QString(1000, u'x') + QStringLiteral("fim");
  janela->spdbtnCriarMensagem->click();
  // A contact of exactly 50 characters passes, and a 1003-character text is stored without
  // truncation.
  escreve(*janela, longo, 2, QString(50, u'c'), false);
  janela->spdbtnSalvarMensagem->click();
  EXPECT_EQ(gravadas(), QStringList({"1234|Solicitação|" + QString(50, u'c') + "|N|N|" + longo}));
}

// While an import runs the message is not stored: it stays open with what was typed.
TEST_F(Mensagens, DuranteUmaImportacaoAMensagemFicaAberta) {
  auto janela = abre();
  janela->spdbtnCriarMensagem->click();
  escreve(*janela, "Olá", 2, "Ana", false);
  {
    // The refusal lasts only while this object lives; once the scope closes, the same open message
    // saves on the next click.
    const ImportacaoEmCurso importacao;
    janela->spdbtnSalvarMensagem->click();
    EXPECT_EQ(PerguntasFeitas(), QStringList{"Atualização de arquivos: Há uma atualização de arquivos em andamento.\r"
                                             "Aguarde o seu término e grave novamente."});
    EXPECT_EQ(rodape(*janela), QList<bool>({false, true, true}));
    EXPECT_EQ(janela->DBMemo3->toPlainText(), "Olá");
    EXPECT_EQ(gravadas(), QStringList());
  }
  janela->spdbtnSalvarMensagem->click();
  EXPECT_EQ(gravadas().size(), 1);
}

// Two messages saved in the same millisecond are both kept.
TEST_F(Mensagens, DuasMensagensNoMesmoInstante) {
  auto janela = abre();
  // Both saves carry the pinned Escrita timestamp down to the millisecond, yet two rows are listed
  // and the memo shows the later one.
  for (const char* texto : {"primeira", "segunda"}) {
    janela->spdbtnCriarMensagem->click();
    escreve(*janela, texto, 3, "Ana", false);
    janela->spdbtnSalvarMensagem->click();
  }
  EXPECT_EQ(TextosPerguntados(), QStringList(2, "A mensagem será enviada após você conectar-se com a NORVA"));
  EXPECT_EQ(linhas(janela->bvDBGrid1).size(), 2);
  EXPECT_EQ(janela->DBMemo3->toPlainText(), "segunda");
}

// Cancelling, or closing the window, drops the new message.
TEST_F(Mensagens, MensagemAbertaDescartadaAoCancelarOuFechar) {
  // Cancel and the window's exit button are each tried on a new window; both must end the insert
  // and leave the table empty.
  for (const char* botao : {"spdbtnCancelar", "btnSair"}) {
    SCOPED_TRACE(botao);
    auto janela = abre();
    janela->open();
    janela->spdbtnCriarMensagem->click();
    escreve(*janela, "rascunho", 0, "Ana", true);
    // Buttons are found by object name, so renaming either widget makes findChild return null
    // here.
    janela->findChild<QAbstractButton*>(botao)->click();
    EXPECT_EQ(rodape(*janela), QList<bool>({true, false, false}));
    EXPECT_FALSE(janela->regras().Inserindo());
    janela.reset();
    EXPECT_EQ(gravadas(), QStringList());
  }
}

// A table that does not open leaves the rest of the opening undone; storing into it fails, the
// failure is told and the new message is dropped.
TEST_F(Mensagens, TabelaQueNaoAbreDizOErroAoSalvar) {
  recebida(ProgramaDesk::Loja, Escrita, "catálogo enviado");
  // With the sent table's file gone, opening stops early: even the received row seeded above is
  // not listed.
  ASSERT_TRUE(QFile::remove(pasta.dados() + "MENSAGENS_ENVIO.DB"));
  auto janela = abre();
  EXPECT_EQ(linhas(janela->bvDBGrid1), QStringList());
  EXPECT_EQ(linhas(janela->bvDBGrid2), QStringList());
  janela->spdbtnCriarMensagem->click();
  escreve(*janela, "Olá", 0, "Ana", false);
  janela->spdbtnSalvarMensagem->click();
  const QStringList perguntas = PerguntasFeitas();
  ASSERT_EQ(perguntas.size(), 1);
  // Only the prefix is fixed because the rest of the message carries the error text from the
  // database layer.
  EXPECT_TRUE(perguntas[0].startsWith(
      "Digitação da mensagem para envio: Ocorreu o seguinte erro ao digitar a mensagem:"))
      << perguntas[0].toStdString();
  // After the failure the window is back to browsing with no insert pending, so the message is
  // dropped rather than kept open.
  EXPECT_EQ(rodape(*janela), QList<bool>({true, false, false}));
  EXPECT_FALSE(janela->regras().Inserindo());
}
}  // namespace
