// Controls bound to a real table in a temporary folder: shown, edited through each kind of
// control, posted durable, cancelled, navigated, and refused posts that keep the edit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Table.h"
#include "core/gui/FonteDados.h"
#include "core/gui/GrupoRadio.h"
#include "core/gui/NavegadorRegistro.h"
#include "tests/support/PastaDados.h"
#include "tests/support/Perguntas.h"

namespace {
class Ligacoes : public ::testing::Test {
 public:
  // Writes three shop rows and makes them durable before any control is bound, then binds each
  // control to its field and shows row 1.
  void SetUp() override {
    pasta.criaLojas();
    lojas.open();
    const struct {
      int codigo;
      const char* nome;
      const char* uf;
      const char* status;
      bool ativa;
    } linhas[] = {{1, "Alfa", "SP", "A", true}, {2, "Beta", "RJ", "D", false}, {3, "Gama", "", "", false}};
    for (const auto& l : linhas) {
      lojas.append();
      lojas.fieldByName("CODIGO").setAsInteger(l.codigo);
      lojas.fieldByName("NOME").setAsString(l.nome);
      lojas.fieldByName("UF").setAsString(l.uf);
      lojas.fieldByName("STATUS").setAsString(l.status);
      lojas.fieldByName("ATIVA").setAsBoolean(l.ativa);
      // LIMITE is 1.5 times the code, so the rows show 1,5, 3 and 4,5.
      lojas.fieldByName("LIMITE").setAsFloat(l.codigo * 1.5);
      lojas.post();
    }
    SalvaTabela(lojas);
    lojas.first();
    fonte.liga(nome, "NOME");
    fonte.liga(limite, "LIMITE");
    // The formatter pads the code to three digits, so code 1 shows as "001".
    fonte.liga(codigo, "CODIGO", [](const Field& f) { return QString::number(f.asInteger()).rightJustified(3, '0'); });
    fonte.liga(ativa, "ATIVA");
    uf->addItems({"São Paulo", "Rio de Janeiro"});
    // Combo item i stands for value i of the list: "SP" selects "São Paulo" and "RJ" selects "Rio
    // de Janeiro".
    fonte.liga(uf, "UF", {"SP", "RJ"});
    fonte.liga(status, "STATUS", {"A", "D"});
    fonte.mostra();
    // Clears the recorded messages so each test sees only those its own actions raise.
    RespostasMensagem::limpa();
  }

  // What the controls show, in one line.
  QString mostrado() const {
    // A radio group with nothing chosen reports -1, which appears as the last part.
    return QStringList{codigo->text(), nome->text(), limite->text(), ativa->isChecked() ? "ativa" : "inativa",
                       uf->currentText(), QString::number(status->itemIndex())}
        .join('|');
  }
  // The row of that code as another connection reads it: only what is durable.
  QString gravado(int cod) {
    // A second connection on the same folder, with the session password, sees only what was saved
    // and not the edit in progress; it returns "ausente" when the code has no row.
    Database outro(pasta.caminho());
    outro.addPassword(SenhaSessao());
    Table t(outro, "LOJAS");
    t.open();
    if (!t.findKey({cod})) return "ausente";
    return QStringList{t.fieldByName("NOME").asString(), t.fieldByName("LIMITE").asString(),
                       t.fieldByName("ATIVA").asString(), t.fieldByName("UF").asString(), t.fieldByName("STATUS").asString()}
        .join('|');
  }
  void clica(NavegadorRegistro::Botao b) {
    QToolButton* botao = navegador.botao(b);
    // Asserting the button is enabled makes a click the user could not make fail the test, instead
    // of doing nothing.
    ASSERT_TRUE(botao);
    ASSERT_TRUE(botao->isEnabled());
    botao->click();
  }
  void digita(QLineEdit* edicao, const QString& texto) {
    // Clears the text and then types key by key, so the change reaches the bound field through key
    // events, as a user's would.
    edicao->selectAll();
    QTest::keyClick(edicao, Qt::Key_Delete);
    QTest::keyClicks(edicao, texto);
  }

  // Member order matters: lojas opens pasta's database, fonte works on lojas and navegador on
  // fonte, so each member must be declared after the one it uses.
  PastaDados pasta;
  Table lojas{pasta.banco(), "LOJAS"};
  QWidget janela;
  // The controls are children of janela, which deletes them.
  QLineEdit* nome = new QLineEdit(&janela);
  QLineEdit* limite = new QLineEdit(&janela);
  QLineEdit* codigo = new QLineEdit(&janela);
  QCheckBox* ativa = new QCheckBox(&janela);
  QComboBox* uf = new QComboBox(&janela);
  GrupoRadio* status = new GrupoRadio("Situação", {"Ativa", "Desativada"}, 2, &janela);
  FonteDados fonte{lojas};
  NavegadorRegistro navegador{fonte,
                              {{NavegadorRegistro::First, "Primeira"},
                               {NavegadorRegistro::Prior, "Anterior"},
                               {NavegadorRegistro::Next, "Próxima"},
                               {NavegadorRegistro::Last, "Última"},
                               {NavegadorRegistro::Edit, "Alterar"},
                               {NavegadorRegistro::Post, "Gravar"},
                               {NavegadorRegistro::Cancel, "Cancelar"},
                               {NavegadorRegistro::Refresh, "Relêr"}},
                              &janela};
};
}  // namespace

TEST_F(Ligacoes, MostraALinhaENavega) {
  EXPECT_EQ(mostrado(), "001|Alfa|1,5|ativa|São Paulo|0");
  // After binding, the name edit's maximum length is 10.
  EXPECT_EQ(nome->maxLength(), 10);
  // On the first row, in browse state, Prior and Post are disabled.
  EXPECT_FALSE(navegador.botao(NavegadorRegistro::Prior)->isEnabled());
  EXPECT_FALSE(navegador.botao(NavegadorRegistro::Post)->isEnabled());
  clica(NavegadorRegistro::Next);
  EXPECT_EQ(mostrado(), "002|Beta|3|inativa|Rio de Janeiro|1");
  clica(NavegadorRegistro::Last);
  EXPECT_EQ(mostrado(), "003|Gama|4,5|inativa||-1");  // blank values choose nothing
  clica(NavegadorRegistro::First);
  EXPECT_EQ(mostrado(), "001|Alfa|1,5|ativa|São Paulo|0");
  EXPECT_EQ(navegador.botao(NavegadorRegistro::Refresh)->toolTip(), "Relêr");
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

// A text shown through a format, as a CNPJ with its mask, is longer than its field and shows whole.
TEST_F(Ligacoes, TextoFormatadoMaisLongoQueOCampoApareceInteiro) {
  auto* formatado = new QLineEdit(&janela);
  fonte.liga(formatado, "NOME", [](const Field& f) { return f.asString() + QStringLiteral(" - ") + f.asString(); });
  fonte.mostra();
  // "Alfa - Alfa" has 11 characters, one more than the name's maximum of 10, and still shows
  // whole.
  EXPECT_EQ(formatado->text(), "Alfa - Alfa");
}

TEST_F(Ligacoes, CadaControleEditaEGravaDuravel) {
  QSignalSpy estados(&fonte, &FonteDados::estadoMudou);
  digita(nome, "Delta");
  // Typing alone moves the table to Edit, with no click on Edit.
  EXPECT_EQ(lojas.state(), DataSetState::Edit);
  EXPECT_TRUE(navegador.botao(NavegadorRegistro::Post)->isEnabled());
  EXPECT_FALSE(navegador.botao(NavegadorRegistro::Edit)->isEnabled());
  ativa->click();
  uf->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
  emit uf->activated(1);
  status->item(1)->click();
  EXPECT_EQ(gravado(1), "Alfa|1,5|True|SP|A");  // nothing durable before the post
  lojas.fieldByName("LIMITE").setAsFloat(12.25);     // a field the window sets itself
  // Shows a field the code changed directly; the controls do not pick up such a change on their
  // own.
  fonte.mostraCampo("limite");
  EXPECT_EQ(limite->text(), "12,25");
  clica(NavegadorRegistro::Post);
  EXPECT_EQ(lojas.state(), DataSetState::Browse);
  EXPECT_EQ(gravado(1), "Delta|12,25|False|RJ|D");
  EXPECT_EQ(mostrado(), "001|Delta|12,25|inativa|Rio de Janeiro|1");
  // The several edits raise only one change to Edit, and the post one change back to Browse.
  ASSERT_EQ(estados.size(), 2);
  EXPECT_EQ(estados[0][0].value<DataSetState>(), DataSetState::Edit);
  EXPECT_EQ(estados[1][0].value<DataSetState>(), DataSetState::Browse);
  EXPECT_TRUE(TextosPerguntados().isEmpty());
}

TEST_F(Ligacoes, CancelarDesfazEMoverGravaAntes) {
  clica(NavegadorRegistro::Edit);
  digita(nome, "Perdido");
  ativa->click();
  // Cancel discards the typed name and the check box change, restoring row 1 both as shown and as
  // saved.
  clica(NavegadorRegistro::Cancel);
  EXPECT_EQ(lojas.state(), DataSetState::Browse);
  EXPECT_EQ(mostrado(), "001|Alfa|1,5|ativa|São Paulo|0");
  EXPECT_EQ(gravado(1), "Alfa|1,5|True|SP|A");

  digita(nome, "Levado");
  clica(NavegadorRegistro::Next);  // leaving the row posts it, durable
  EXPECT_EQ(mostrado(), "002|Beta|3|inativa|Rio de Janeiro|1");
  EXPECT_EQ(gravado(1), "Levado|1,5|True|SP|A");
  digita(nome, "Relido");
  // Refresh posts the pending edit before rereading, so row 2's new name is durable.
  clica(NavegadorRegistro::Refresh);
  EXPECT_EQ(gravado(2), "Relido|3|False|RJ|D");
}

TEST_F(Ligacoes, PostRecusadoMostraOErroEMantemAEdicao) {
  const struct {
    const char* caso;
    // A pointer to member, so each case can pick which edit receives the bad text.
    QLineEdit* Ligacoes::*edicao;
    const char* texto;
    const char* erro;
  } casos[] = {
      {"número inválido", &Ligacoes::limite, "doze", "'doze' is not a valid floating point value"},
      {"obrigatório vazio", &Ligacoes::nome, "", "Field 'NOME' must have a value."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Types a valid name first; in the required-field case, the next step then clears that same
    // edit.
    digita(nome, "Novo");
    digita(this->*c.edicao, c.texto);
    clica(NavegadorRegistro::Post);
    EXPECT_EQ(TextosPerguntados(), QStringList{c.erro});
    EXPECT_EQ(lojas.state(), DataSetState::Edit);
    EXPECT_EQ((this->*c.edicao)->text(), c.texto);  // what was typed stays
    EXPECT_EQ(gravado(1), "Alfa|1,5|True|SP|A");
    clica(NavegadorRegistro::Next);  // nor can the row be left with it
    // Leaving the row tries the post again and is refused with the same message, and the code
    // still shown proves the row did not change.
    EXPECT_EQ(TextosPerguntados(), QStringList{c.erro});
    EXPECT_EQ(codigo->text(), "001");
    // Cancel restores row 1, so the next case starts from the same state.
    clica(NavegadorRegistro::Cancel);
    EXPECT_EQ(mostrado(), "001|Alfa|1,5|ativa|São Paulo|0");
  }
}

TEST_F(Ligacoes, EdicaoComMascaraSoComLiteraisEVazia) {
  QLineEdit telefone(&janela);
  // A mask whose blank text keeps only its literals and placeholders.
  telefone.setInputMask("(99)9999;_");
  fonte.liga(&telefone, "UF");
  QLineEdit mascarado(&janela);
  mascarado.setInputMask("99.99;_");
  fonte.liga(&mascarado, "NOME");
  fonte.mostra();
  digita(&mascarado, "1234");
  digita(&telefone, "");
  clica(NavegadorRegistro::Post);
  EXPECT_EQ(TextosPerguntados(), QStringList());
  // The masked "1234" is saved with its literal point as "12.34", and the phone mask left blank
  // saves UF as empty, with no message raised.
  EXPECT_EQ(gravado(1), "12.34|1,5|True||A");
}
