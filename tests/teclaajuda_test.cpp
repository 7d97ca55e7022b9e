// F1 in any window opens the help at the context of the control with the focus, else of the window,
// else at the default topic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "core/gui/Ajuda.h"
#include "core/platform/AbreNoSistema.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/TfrmSelecaoLoja.h"
#include "desk/configuracao/TfrmArquivoLojas.h"
#include "desk/configuracao/TfrmParametrosSistema.h"
#include "desk/devolucoes/TfrmDevolucoes.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "desk/envio/TfrmTransmissaoMensagens.h"
#include "desk/notas/TfrmEspelhoNF.h"
#include "desk/notas/TfrmEstatisticasOL.h"
#include "desk/notas/TfrmTitPag.h"
#include "desk/pedidos/TfrmDupPed.h"
#include "desk/pedidos/TfrmValidacaoPedido.h"
#include "desk/principal/TfrmAbout.h"
#include "desk/principal/TfrmLogs.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmItensEPromocoes.h"
#include "desk/produtos/TfrmLayout.h"
#include "desk/produtos/TfrmPromocoes.h"
#include "desk/produtos/TfrmQtdeSolicitada.h"
#include "desk/relatorio/TfrmSelecaoDados.h"
#include "tests/support/PrincipalAberto.h"
#include "tests/support/ProgramaDesk.h"
#include "transmission/EstadoTransmissao.h"
#include "transmission/TfrmComunicacao.h"

namespace {
// Fixture for the help-key test: SetUp puts the help page in the program folder and opens the main
// window, and secoesAbertas presses F1 in a given window and returns the help sections that the
// press opened.
class TeclaAjuda : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the help page into the program's own folder, so F1 has a document to open.
    QFile::copy(QStringLiteral(PROGRAM_FOLDER "/e-Norva.html"), programa.pasta() + "e-Norva.html");
    // The main window is opened first because several cases build their windows from its data or
    // from its product page.
    AbrePrincipal(principal, programa.dados());
  }

  // Windows built in the cases read the same offline database that the main window opened.
  Database& banco() { return principal.dados().dtbsOffLine; }

  // The section of the help that F1 opened in the window, on the control given the focus (else
  // wherever the window put it); "" for the default topic.
  static QStringList secoesAbertas(QWidget& janela, QWidget* foco) {
    // The window is shown and waited on until it is active, so that setting the focus and sending
    // the key both reach this window and not the last one shown.
    janela.show();
    janela.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    if (foco) foco->setFocus();
    // Cleared before the key so that only this press's addresses are collected, and cleared again
    // afterwards so that the next case starts empty.
    EnderecosAbertos::limpa();
    // When no control has the focus, the key is sent to the window itself.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &janela, Qt::Key_F1);
    QStringList secoes;
    // One entry per address opened, so a press that opens nothing, or opens twice, fails the
    // comparison with the single expected section.
    for (const QUrl& endereco : EnderecosAbertos::lista()) secoes << endereco.fragment();
    EnderecosAbertos::limpa();
    return secoes;
  }

  ProgramaDesk programa;
  TfrmPrincipal principal;
  // A single store list is shared by the windows whose constructors take one.
  const QList<EntradaLoja> lojas{{"NORVA - 1234 - Farmácia", ProgramaDesk::Loja}};
};

TEST_F(TeclaAjuda, AbreOContextoDaJanelaOuDoControleComFoco) {
  using Janela = std::unique_ptr<QWidget>;
  // Outlives the loop, because the communication window keeps working on it.
  EstadoTransmissao estado;
  QWidget comContexto;
  // A widget with help context 6000. It is passed to the bills window to show that a window
  // without a context of its own does not take over the context of the widget it is opened over.
  DefineContextoAjuda(&comContexto, 6000);
  const struct {
    const char* nome;
    std::function<Janela()> cria;
    const char* foco;  // a control with a context of its own
    QString secao;
  } casos[] = {
      {"quantidade", [] { return Janela(new TfrmQtdeSolicitada()); }, nullptr, "contexto-5000"},
      {"promoções do item", [] { return Janela(new TfrmItensEPromocoes()); }, nullptr, "contexto-5120"},
      {"seleção da loja", [&] { return Janela(new TfrmSelecaoLoja(banco(), true)); }, nullptr, "contexto-5090"},
      {"promoção negociada", [&] { return Janela(new TfrmSelecaoLoja(banco(), true)); }, "edtPromocaoNegociada",
       "contexto-5125"},
      {"cadastro de lojas", [&] { return Janela(new TfrmArquivoLojas(banco())); }, nullptr, "contexto-6100"},
      {"opções", [&] { return Janela(new TfrmParametrosSistema(banco())); }, nullptr, "contexto-6000"},
      {"promoções", [&] { return Janela(new TfrmPromocoes(banco(), lojas, 0, -1)); }, nullptr, "contexto-5120"},
      {"pedidos para transmitir",
       [&] { return Janela(new TfrmPedidoTransmitir(banco(), lojas, ProgramaDesk::Loja, {}, {})); }, nullptr,
       "contexto-5170"},
      {"duplicação", [&] { return Janela(new TfrmDupPed(principal.dados())); }, nullptr, "contexto-5017"},
      {"validação", [] { return Janela(new TfrmValidacaoPedido({})); }, nullptr, "contexto-5025"},
      {"mensagens", [&] { return Janela(new TfrmTransmissaoMensagens(banco(), lojas)); }, nullptr, "contexto-3000"},
      {"ocorrências", [&] { return Janela(new TfrmLogs(banco())); }, nullptr, "contexto-5060"},
      {"layout", [&] { return Janela(new TfrmLayout(*principal.paginaProdutos)); }, nullptr, "contexto-5080"},
      {"relatórios", [&] { return Janela(new TfrmSelecaoDados(banco(), lojas)); }, nullptr, "contexto-5030"},
      {"espelho de nota", [&] { return Janela(new TfrmEspelhoNF(banco(), lojas)); }, nullptr, "contexto-5200"},
      {"devoluções", [&] { return Janela(new TfrmDevolucoes(banco(), lojas)); }, nullptr, "contexto-5200"},
      {"comunicação", [&] { return Janela(new TfrmComunicacao(banco(), estado)); }, nullptr, "contexto-5040"},
      // Without a context of their own, also when opened over a window that has one.
      {"títulos a pagar", [&] { return Janela(new TfrmTitPag(banco(), lojas, &comContexto)); }, nullptr, ""},
      {"estatísticas", [&] { return Janela(new TfrmEstatisticasOL(banco(), lojas)); }, nullptr, ""},
      {"sobre", [] { return Janela(new TfrmAbout()); }, nullptr, ""},
  };
  // Each window is created fresh and destroyed by the unique_ptr at the end of its iteration,
  // before the next case is built.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Janela janela = c.cria();
    // The focus control is looked up by its object name.
    QWidget* foco = c.foco ? janela->findChild<QWidget*>(c.foco) : nullptr;
    // Stops the test when a named control is missing, so the case can never fall back to the
    // window's context unnoticed.
    ASSERT_EQ(foco == nullptr, c.foco == nullptr);
    EXPECT_EQ(secoesAbertas(*janela, foco), QStringList{c.secao});
  }
}
}  // namespace
