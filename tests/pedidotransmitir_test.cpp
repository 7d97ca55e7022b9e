// The management-system order-file picker driven through its named controls over real folders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "desk/envio/TfrmPedidoTransmitir.h"
#include "tests/support/PastaCurta.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// Fixture that fills CLIENTES with stores and their order folders, then opens the picker modally
// and acts on it from a queued timer; faturar and importar are the lists the picker receives and
// changes.
class Picker : public ::testing::Test {
 protected:
  // banco must point at the data folder and hold the session password before loja writes rows.
  // Store 1234 gets folder A, whose OUTRO.DAT falls outside the *.TXT mask; 4321 gets a folder
  // that is never created; 9999 is in the combo list but has no CLIENTES row.
  void SetUp() override {
    banco.setPasta(programa.dados());
    banco.addPassword(SenhaSessao());
    pastaA = pasta("A", {"PED1.TXT", "PED 2.TXT", "OUTRO.DAT"});
    pastaB = pasta("B", {"X.TXT"});
    loja(ProgramaDesk::Filial, ProgramaDesk::Loja, pastaA);
    loja(2002, 5678, pastaB);  // a branch with no name in DISTRIBUIDORAS
    loja(ProgramaDesk::Filial, 4321, curta.pasta() + "NAOEXISTE");
    lojas = {{"NORVA MATRIZ - 1234 - DROGARIA CENTRAL", 1234}, {" - 5678 - LOJA B", 5678},
             {"NORVA MATRIZ - 4321 - LOJA SEM PASTA", 4321}, {"NORVA MATRIZ - 9999 - SUMIU", 9999}};
  }
  // Creates the folder and one empty file per name; the path comes back with no trailing slash, so
  // callers add '/'.
  QString pasta(const QString& nome, const QStringList& arquivos) {
    const QString caminho = curta.pasta() + nome;
    QDir().mkpath(caminho);
    for (const QString& a : arquivos) {
      QFile f(caminho + '/' + a);
      f.open(QIODevice::WriteOnly);
    }
    return caminho;
  }
  // Adds the row when the code is not in CLIENTES, else edits it; either way folder and mask are
  // rewritten, so a second call moves a store's folder rather than adding a row.
  void loja(int filial, int codigo, const QString& pasta) {
    Table clientes(banco, "CLIENTES");
    clientes.open();
    if (!clientes.locate("CODIGO_DA_ENT_COMERCIAL_2", {codigo})) {
      clientes.append();
      clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_1").setAsInteger(filial);
      clientes.fieldByName("CODIGO_DA_ENT_COMERCIAL_2").setAsInteger(codigo);
      clientes.fieldByName("NOME_ENTIDADE_COMERCIAL").setAsString("LOJA");
    } else {
      clientes.edit();
    }
    clientes.fieldByName("DIRETORIO_PEDIDOS").setAsString(pasta);
    clientes.fieldByName("MASCARA_PEDIDOS").setAsString("*.TXT");
    clientes.post();
    SalvaTabela(clientes);
  }
  // SelecionaArquivosPedidos blocks in the modal window, so the action is queued with a zero timer
  // and runs inside that window's loop; closing a window the action left open lets the call
  // return. A failed ASSERT only leaves the lambda.
  void seleciona(std::function<void(TfrmPedidoTransmitir&)> acao) {
    QTimer::singleShot(0, [acao] {
      auto* janela = qobject_cast<TfrmPedidoTransmitir*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      acao(*janela);
      if (janela->isVisible()) janela->close();
    });
    SelecionaArquivosPedidos(banco, lojas, ProgramaDesk::Loja, faturar, importar);
  }
  // Each item as "[x] " or "[ ] " plus its text, in list order, so checks and order compare as one
  // value.
  static QStringList linhas(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << (l->item(i)->checkState() == Qt::Checked ? "[x] " : "[ ] ") + l->item(i)->text();
    return t;
  }
  static void marca(QListWidget* l, const QString& texto) {
    l->findItems(texto, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
  }
  // Picks the combo entry whose item data is the store code, e.g. 5678 for the branch in folder B.
  static void trocaPara(TfrmPedidoTransmitir& j, int loja) { j.cmbxCliente->setCurrentIndex(j.cmbxCliente->findData(loja)); }

  ProgramaDesk programa;
  PastaCurta curta;  // the store's folder of order files, kept in 64 characters
  Database banco;
  QString pastaA, pastaB;
  QList<EntradaLoja> lojas;
  // Entries read "filial|loja=folder/file", both codes padded to seven digits.
  QStringList faturar, importar;
};

TEST_F(Picker, MarcasDeCadaLojaSobrevivemATrocaEOKDevolveTodas) {
  const QString a = "0001001|0001234=" + pastaA + '/';
  faturar = {a + "SAIU.TXT", "0009999|0007777=/outra/P.TXT"};
  importar = {a + "PED1.TXT"};
  QStringList vistasA, vistasB, voltaA;
  QString pastaMostrada;
  seleciona([&](TfrmPedidoTransmitir& j) {
    pastaMostrada = j.DBEdit1->text();
    vistasA = linhas(j.chcklstbxPedidosImportar);
    marca(j.chcklstbxPedidosEnviar, "PED 2.TXT");
    marca(j.chcklstbxPedidosImportar, "PED 2.TXT");
    trocaPara(j, 5678);
    vistasB = linhas(j.chcklstbxPedidosEnviar);
    marca(j.chcklstbxPedidosEnviar, "X.TXT");
    trocaPara(j, ProgramaDesk::Loja);
    voltaA = linhas(j.chcklstbxPedidosEnviar);
    QTest::mouseClick(j.spdbtnOK, Qt::LeftButton);
  });
  EXPECT_EQ(pastaMostrada, pastaA);
  EXPECT_EQ(vistasA, (QStringList{"[ ] PED 2.TXT", "[x] PED1.TXT"}));  // one line per file, blanks and all
  EXPECT_EQ(vistasB, QStringList{"[ ] X.TXT"});
  // Back on 1234, the PED 2.TXT mark made before the switch is still there; names sort with the
  // blank before '1'.
  EXPECT_EQ(voltaA, (QStringList{"[x] PED 2.TXT", "[ ] PED1.TXT"}));
  // The entry of another store (7777) stays first; B's check is added as 0002002|0005678; A's old
  // SAIU.TXT is dropped, its line replaced by what A now has checked.
  EXPECT_EQ(faturar, (QStringList{"0009999|0007777=/outra/P.TXT", "0002002|0005678=" + pastaB + "/X.TXT", a + "PED 2.TXT"}));
  EXPECT_EQ(importar, (QStringList{a + "PED 2.TXT", a + "PED1.TXT"}));
  EXPECT_TRUE(RespostasMensagem::perguntas().isEmpty());
}

// Cancel discards the unchecked item: the list given in comes back unchanged.
TEST_F(Picker, FecharDeixaAsListasComoEstavam) {
  faturar = {"0001001|0001234=" + pastaA + "/PED1.TXT"};
  seleciona([](TfrmPedidoTransmitir& j) {
    j.chcklstbxPedidosEnviar->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(j.spdbtnCancelar, Qt::LeftButton);
  });
  EXPECT_EQ(faturar, QStringList{"0001001|0001234=" + pastaA + "/PED1.TXT"});
}

// A store missing from CLIENTES, or whose folder cannot be read, shows no files and keeps the
// choices made earlier for it.
TEST_F(Picker, LojaOuPastaQueNaoSeAchaLimpaAsListasEMantemAsEscolhas) {
  faturar = {"0001001|0004321=/antes/P.TXT"};
  QStringList semLoja, semPasta;
  QString pastaMostrada;
  seleciona([&](TfrmPedidoTransmitir& j) {
    // 9999 has no CLIENTES row: the lists empty without a message, as the single question expected
    // below belongs to 4321.
    trocaPara(j, 9999);
    semLoja = linhas(j.chcklstbxPedidosEnviar) + linhas(j.chcklstbxPedidosImportar);
    trocaPara(j, 4321);
    semPasta = linhas(j.chcklstbxPedidosEnviar) + linhas(j.chcklstbxPedidosImportar);
    pastaMostrada = j.DBEdit1->text();
    QTest::mouseClick(j.spdbtnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(semLoja.isEmpty());
  EXPECT_TRUE(semPasta.isEmpty());
  EXPECT_EQ(pastaMostrada, curta.pasta() + "NAOEXISTE");
  const QList<PerguntaMensagem> perguntas = RespostasMensagem::perguntas();
  ASSERT_EQ(perguntas.size(), 1);
  EXPECT_EQ(perguntas[0].texto, "A pasta de pedidos da loja não existe ou não pode ser lida:\r" + curta.pasta() + "NAOEXISTE");
  // Emptied lists for 4321 still return its earlier choice.
  EXPECT_EQ(faturar, QStringList{"0001001|0004321=/antes/P.TXT"});
}
}  // namespace
