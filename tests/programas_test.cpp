// The programs as they ship: each started by the same start-up as its entry in programs/, with
// the test answers switched off, so that every question their windows ask is shown by the window
// the program installs and answered through it as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/EstruturaTabela.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "core/gui/TfrmProgresso.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/devolucoes/TfrmDevolucoes.h"
#include "desk/principal/ExecucaoDesk.h"
#include "desk/principal/TfrmPrincipal.h"
#include "installer/ExecucaoInstalador.h"
#include "installer/TfrmInstalacao.h"
#include "structure_tool/ExecucaoMoldura.h"
#include "structure_tool/UEstruturaTabelas.h"
#include "tests/support/PastaImportacao.h"

namespace {
// A user at the screen: each step waits for its window on top, then acts on it from the event
// loop, so that the window its action opens is answered in turn. A step that never comes ends
// the windows open after a while, and the test says which.
class Usuario {
 public:
  using Janela = std::function<bool(QWidget*)>;
  using Acao = std::function<void(QWidget*)>;

  Usuario() {
    QObject::connect(&vigia_, &QTimer::timeout, [this] { olha(); });
    vigia_.start(5);
    relogio_.start();
  }

  void quando(const char* nome, Janela janela, Acao acao) { passos_.push_back({nome, std::move(janela), std::move(acao)}); }
  bool terminou() const { return feitos_ == passos_.size(); }
  std::string faltando() const { return terminou() ? std::string() : passos_[feitos_].nome; }

 private:
  struct Passo {
    std::string nome;
    Janela janela;
    Acao acao;
  };

  void olha() {
    QWidget* topo = QApplication::activeModalWidget();
    if (relogio_.hasExpired(30000)) {
      if (auto* dialogo = qobject_cast<QDialog*>(topo)) dialogo->reject();
      return;
    }
    if (terminou() || !topo || !passos_[feitos_].janela(topo)) return;
    const Acao acao = passos_[feitos_++].acao;
    QPointer<QWidget> janela = topo;
    QTimer::singleShot(0, [acao, janela] {
      if (janela) acao(janela);
    });
  }

  std::vector<Passo> passos_;
  size_t feitos_ = 0;
  QTimer vigia_;
  QElapsedTimer relogio_;
};

template <typename T>
Usuario::Janela janelaDe(const char* nome) {
  return [nome](QWidget* w) { return qobject_cast<T*>(w) && w->objectName() == QLatin1String(nome); };
}

Usuario::Janela pergunta(const QString& texto) {
  return [texto](QWidget* w) {
    auto* caixa = qobject_cast<QInputDialog*>(w);
    return caixa && caixa->objectName() == "CaixaTexto" && caixa->labelText() == texto;
  };
}

// Types into the prompt's edit and presses Enter.
void digitaEConfirma(QWidget* caixa, const QString& texto) {
  auto* edicao = caixa->findChild<QLineEdit*>();
  ASSERT_NE(edicao, nullptr);
  if (!texto.isEmpty()) {
    edicao->clear();
    QTest::keyClicks(edicao, texto);
  }
  QTest::keyClick(edicao, Qt::Key_Return);
}

// Reads the message and presses its OK.
Usuario::Acao leEConfirma(QString& lida) {
  return [&lida](QWidget* caixa) {
    lida = caixa->windowTitle() + ": " + caixa->findChild<QLabel*>("lblTexto")->text();
    QTest::mouseClick(caixa->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
  };
}

void clica(QWidget* janela, const char* botao) {
  auto* b = janela->findChild<QAbstractButton*>(botao);
  ASSERT_NE(b, nullptr) << botao;
  QTest::mouseClick(b, Qt::LeftButton);
}

// Every question goes to the window the program installed.
class SemRespostasDeTeste {
 public:
  SemRespostasDeTeste() {
    RespostasMensagem::desativa();
    RespostasTexto::desativa();
  }
  ~SemRespostasDeTeste() {
    RespostasMensagem::ativa();
    RespostasTexto::ativa();
  }
};

class Desk : public ::testing::Test {
 protected:
  Desk() {
    QDir().mkpath(programa.pasta() + "Arquivos");
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    insere(banco, "NOTAS_FISCAIS", {{"VALOR_TOTAL_DA_NOTA", 100}});
    insere(banco, "ITENS_DA_NOTA_FISCAL", {{"CODIGO_DO_PRODUTO", 123456},
                                           {"QUANTIDADE", 5},
                                           {"VALOR_UNITARIO", 4},
                                           {"VALOR_BRUTO", 20},
                                           {"VALOR_TOTAL_ITEM", 20}});
    Table termos(banco, "ITENS_DEVOLUCAO");
    termos.open();
    termos.append();
    termos.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    termos.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(ProgramaDesk::Loja);
    termos.fieldByName("CODIGO_DO_ITEM").setAsFloat(123456);
    termos.fieldByName("ACEITA_DEVOLUCAO").setAsString("S");
    termos.fieldByName("PRAZO_DEVOLUCAO").setAsInteger(10);
    termos.post();
    SalvaTabela(termos);
  }

  // A row of yesterday's invoice 10 of the store.
  static void insere(Database& banco, const QString& tabela, const QList<QPair<const char*, QVariant>>& valores) {
    Table t(banco, tabela);
    t.open();
    t.append();
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(ProgramaDesk::Filial);
    t.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(ProgramaDesk::Loja);
    t.fieldByName("CODIGO_REDUZIDO").setAsInteger(7);
    t.fieldByName("NUMERO_NOTA_FISCAL_SAIDA").setAsFloat(10);
    t.fieldByName("DATA_EMISSAO_NF_SAIDA").setValue(QDate::currentDate().addDays(-1));
    for (const auto& [campo, valor] : valores) t.fieldByName(QLatin1String(campo)).setValue(valor);
    t.post();
    SalvaTabela(t);
  }

  QString consulta(const QString& sql) const {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Query q(banco);
    q.setSQL(sql);
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next()) {
      QStringList campos;
      for (int i = 0; i < q.fieldCount(); ++i) campos << q.field(i).asString();
      linhas << campos.join('|');
    }
    return linhas.join('\n');
  }

  PastaImportacao programa;
  ExecucaoDesk desk;
};
}  // namespace

// "Nova devolução" in the desk as shipped: the store picker, the reason typed into the text
// prompt, the notice about the computer's date, then a quantity typed on the invoice item.
TEST_F(Desk, DevolucaoCriadaPelaCaixaDeTextoDoPrograma) {
  ASSERT_TRUE(desk.inicia(0));
  desk.exibe();
  SemRespostasDeTeste semRespostas;
  QString aviso;
  Usuario usuario;
  usuario.quando("janela de devoluções", janelaDe<TfrmDevolucoes>("frmDevolucoes"),
                 [](QWidget* j) { clica(j, "spdbtnNovoPedido"); });
  usuario.quando("seletor de loja", janelaDe<TfrmSelecaoLoja>("frmSelecaoLoja"), [](QWidget* j) { clica(j, "spdbtnOK"); });
  usuario.quando("motivo", pergunta("Informe o motivo para devolução"),
                 [](QWidget* j) { digitaEConfirma(j, "Avaria no transporte"); });
  usuario.quando("aviso da data", janelaDe<QDialog>("frmMensagem"), leEConfirma(aviso));
  usuario.quando("item da nota", janelaDe<TfrmDevolucoes>("frmDevolucoes"), [](QWidget* j) {
    auto* itens = j->findChild<QTableView*>("bvDBGrid2");
    itens->setFocus();
    QTest::keyClick(itens, Qt::Key_3);
  });
  usuario.quando("quantidade", pergunta("Quantidade a ser devolvida"), [](QWidget* j) { digitaEConfirma(j, {}); });
  usuario.quando("fechar", janelaDe<TfrmDevolucoes>("frmDevolucoes"), [](QWidget* j) { clica(j, "spdbtnCancelar"); });
  desk.janela()->mnArquivoDevolucoes->trigger();

  EXPECT_TRUE(usuario.terminou()) << "não chegou: " << usuario.faltando();
  EXPECT_TRUE(aviso.startsWith("Devolução de mercadoria: Tenha certeza de que a data do seu computador está correta"))
      << aviso.toStdString();
  EXPECT_EQ(consulta("select SOLICITACAO, CODIGO_DA_ENT_COMERCIAL_2, MOTIVO_DEVOLUCAO from DEVOLUCAO"),
            "1|1234|Avaria no transporte");
  EXPECT_EQ(consulta("select SOLICITACAO, NUMERO_NOTA_FISCAL_SAIDA, CODIGO_DO_PRODUTO, QUANTIDADE_DEVOL"
                     " from ITENS_DA_NOTA_DEVOLUCAO"),
            "1|10|123456|3");
}

// The keyboard is the product grid's as soon as the window shows: a digit typed first opens the
// quantity prompt.
TEST_F(Desk, GradeDeProdutosComOFocoAoAparecer) {
  ASSERT_TRUE(desk.inicia(0));
  desk.exibe();
  ASSERT_TRUE(QTest::qWaitForWindowActive(desk.janela()));
  EXPECT_EQ(QApplication::focusWidget(), desk.janela()->gridProdutos)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nenhum");
}

// The window manager closes the progress window at the import's first step: the import goes on
// without its bar and brings the package whole.
TEST_F(Desk, ProgressoFechadoNoMeioDaImportacao) {
  programa.pacote("40_CPE00010010000000RJ.ZIP", "0000000123456B\r\n");
  ASSERT_TRUE(desk.inicia(0));
  desk.exibe();
  bool fechada = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (fechada || !frmProgresso || !frmProgresso->isVisible()) return;
    fechada = true;
    frmProgresso->close();
  });
  vigia.start(0);
  RespostasMensagem::limpa();
  desk.janela()->mnArqAtualizacoes->trigger();
  vigia.stop();

  EXPECT_TRUE(fechada);
  EXPECT_EQ(frmProgresso, nullptr);
  EXPECT_EQ(consulta("select NIVEL_DE_ESTOQUE from PRODUTOSRJ where CODIGO_DO_PRODUTO = 123456"), "Baixo");
  EXPECT_EQ(programa.arquivos(), QStringList());
  EXPECT_EQ(programa.rejeitados(), QStringList());
}

// The installer's checks are told by the message box its start-up installed.
TEST(Instalador, PerguntaPelaCaixaDoPrograma) {
  ProgramaDesk programa;
  {
    Database semLoja(programa.dados());
    semLoja.addPassword(SenhaSessao());
    Query q(semLoja);
    q.setSQL("delete from CLIENTES");
    q.execSQL();
  }
  ExecucaoInstalador instalador(programa.pasta() + "PSetupLojasC");
  ASSERT_TRUE(instalador.inicia());
  instalador.exibe();
  SemRespostasDeTeste semRespostas;
  QString lida;
  Usuario usuario;
  usuario.quando("código do cliente", janelaDe<QDialog>("frmMensagem"), leEConfirma(lida));
  QTest::mouseClick(instalador.janela().findChild<QPushButton*>("spdbtnConectar"), Qt::LeftButton);
  EXPECT_TRUE(usuario.terminou()) << "não chegou: " << usuario.faltando();
  EXPECT_EQ(lida, "Código do cliente: Você precisa informar seu código de cliente (ou o código da matriz)");
}

// The structure tool asks for a protected table's password in the prompt its start-up installed.
TEST(Moldura, SenhaPelaCaixaDoPrograma) {
  ProgramaDesk programa;
  DefinePastaPrograma(programa.pasta());
  {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Table t(banco, "CLIENTES");
    t.setExclusive(true);
    t.open();
    CompactaTabela(t);
  }
  QFile::remove(programa.pasta() + "PCaravela.est");
  ExecucaoMoldura moldura;
  ASSERT_TRUE(moldura.inicia());
  moldura.exibe();
  SemRespostasDeTeste semRespostas;
  Usuario usuario;
  usuario.quando(
      "senha",
      [](QWidget* w) {
        auto* caixa = qobject_cast<QInputDialog*>(w);
        return caixa && caixa->objectName() == "CaixaTexto" && caixa->labelText().startsWith("Informe a senha da tabela ");
      },
      [](QWidget* j) { digitaEConfirma(j, SenhaSessao()); });
  QTest::mouseClick(moldura.janela().findChild<QPushButton*>("Button1"), Qt::LeftButton);
  EXPECT_TRUE(usuario.terminou()) << "não chegou: " << usuario.faltando();
  EXPECT_FALSE(LeArquivoEstrutura(programa.pasta() + "PCaravela.est").isEmpty());
}
