// The product grid's layout editor over the main window's real product grid: its lines, the
// moves the fixed columns allow, the section saved whole in one write with the rest of
// PCaravela.ini kept, a file that cannot be written, and a damaged section.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <sys/fsuid.h>
#include <unistd.h>

#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/ModeloProdutos.h"
#include "desk/produtos/PaginaProdutos.h"
#include "desk/produtos/TfrmLayout.h"
#include "tests/support/Perguntas.h"
#include "tests/support/ProgramaDesk.h"

namespace {
QByteArray lido(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray Inicio = "DESCRICAO_DO_PRODUTO=S\r\nQUANTIDADE_SOLICITADA=S\r\nPRECO_FABRICA=N\r\n";

// The program folder cannot be written while it lives: read-only, and for root the file checks
// of another user.
class PastaSomenteLeitura {
 public:
  explicit PastaSomenteLeitura(const QString& pasta) : pasta_(pasta) {
    QFile::setPermissions(pasta_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    if (geteuid() == 0) setfsuid(65534);
  }
  ~PastaSomenteLeitura() {
    if (geteuid() == 0) setfsuid(0);
    QFile::setPermissions(pasta_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

 private:
  QString pasta_;
};

class Layout : public ::testing::Test {
 protected:
  // The main window started on a configuration file holding the section given.
  void abre(const QByteArray& secao) {
    programa.escreve("PCaravela.ini", programa.dados().toUtf8() + "\r\n[OUTRA]\r\nA=1\r\n[LAYOUT]\r\n" + secao +
                                          "[FIM]\r\nB=2\r\n");
    principal = std::make_unique<TfrmPrincipal>();
    principal->FormCreate();
    RespostasMensagem::limpa();
  }
  QByteArray ini() const { return lido(programa.pasta() + "PCaravela.ini"); }
  // The product grid in display order, "FIELD=S" when shown.
  QStringList grade() const {
    const QHeaderView* cabecalho = principal->gridProdutos->horizontalHeader();
    QStringList colunas;
    for (int p = 0; p < cabecalho->count(); ++p) {
      const int c = cabecalho->logicalIndex(p);
      colunas << ModeloProdutos::Campos()[c] + (cabecalho->isSectionHidden(c) ? "=N" : "=S");
    }
    return colunas;
  }
  // The section saved, its lines in file order; and how many sections "LAYOUT" the file holds.
  QStringList secaoGravada(int* secoes = nullptr) const {
    QStringList linhas = QString::fromUtf8(ini()).split("\r\n");
    if (secoes) *secoes = int(linhas.count("[LAYOUT]"));
    const int inicio = int(linhas.indexOf("[LAYOUT]")) + 1;
    int fim = inicio;
    while (fim < linhas.size() && !linhas[fim].startsWith('[') && !linhas[fim].isEmpty()) ++fim;
    return linhas.mid(inicio, fim - inicio);
  }
  // The editor's lines, "identity:title" with "+" when checked and "#" when fixed.
  static QStringList linhas(TfrmLayout& editor) {
    QStringList l;
    for (int i = 0; i < editor.chcklstbxLayout->count(); ++i) {
      const QListWidgetItem* item = editor.chcklstbxLayout->item(i);
      l << QString::number(item->data(Qt::UserRole).toInt()) + ':' + item->text() +
               (item->checkState() == Qt::Checked ? "+" : "") +
               (item->flags().testFlag(Qt::ItemIsUserCheckable) ? "" : "#");
    }
    return l;
  }
  static QList<int> identidades(TfrmLayout& editor) {
    QList<int> ids;
    for (int i = 0; i < editor.chcklstbxLayout->count(); ++i)
      ids << editor.chcklstbxLayout->item(i)->data(Qt::UserRole).toInt();
    return ids;
  }
  ProgramaDesk programa;
  std::unique_ptr<TfrmPrincipal> principal;
};

TEST_F(Layout, LinhasDaGradeNaSuaOrdemComAsFixasDesabilitadas) {
  abre(Inicio);
  TfrmLayout editor(*principal->paginaProdutos);
  EXPECT_EQ(editor.windowTitle(), "Layout da lista de produtos");
  EXPECT_EQ(TextosPerguntados(), QStringList());
  const QStringList l = linhas(editor);
  ASSERT_EQ(l.size(), ModeloProdutos::Campos().size());
  EXPECT_EQ(l.mid(0, 4), QStringList({"0:Descrição+#", "1:Qtd solic+#", "4:Pr. fábrica", "2:Produto+"}));
}

TEST_F(Layout, AsDuasPrimeirasLinhasNaoSeMovemENadaEntraNelas) {
  abre({});
  const int ultima = int(ModeloProdutos::Campos().size()) - 1;
  const struct {
    const char* nome;
    int linha;
    bool sobe;
    int depois;
    QList<int> inicio;
  } casos[] = {
      {"sobe a quarta", 3, true, 2, {0, 1, 3, 2}},   {"a terceira não sobe", 2, true, 2, {0, 1, 2, 3}},
      {"desce a terceira", 2, false, 3, {0, 1, 3, 2}}, {"a segunda não desce", 1, false, 1, {0, 1, 2, 3}},
      {"a primeira não sobe", 0, true, 0, {0, 1, 2, 3}}, {"a última não desce", ultima, false, ultima, {0, 1, 2, 3}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TfrmLayout editor(*principal->paginaProdutos);
    editor.chcklstbxLayout->setCurrentRow(caso.linha);
    (caso.sobe ? editor.SpeedButton1 : editor.SpeedButton3)->click();
    EXPECT_EQ(editor.chcklstbxLayout->currentRow(), caso.depois);
    EXPECT_EQ(identidades(editor).mid(0, 4), caso.inicio);
    EXPECT_EQ(identidades(editor).last(), ultima);
  }
}

// Every column is written in display order; the grid follows at once; a second save replaces the
// first; the rest of the file stays as it was.
TEST_F(Layout, SalvoInteiroNaOrdemDaListaComORestoDoArquivo) {
  abre(Inicio);
  TfrmLayout editor(*principal->paginaProdutos);
  editor.chcklstbxLayout->setCurrentRow(3);
  editor.SpeedButton1->click();                                     // "Produto" before "Pr. fábrica"
  editor.chcklstbxLayout->item(2)->setCheckState(Qt::Unchecked);   // "Produto" hidden
  editor.chcklstbxLayout->item(3)->setCheckState(Qt::Checked);     // "Pr. fábrica" shown
  editor.open();
  editor.SpeedButton2->click();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(TextosPerguntados(), QStringList());
  int secoes = 0;
  const QStringList salva = secaoGravada(&secoes);
  EXPECT_EQ(secoes, 1);
  EXPECT_EQ(salva.size(), ModeloProdutos::Campos().size());
  EXPECT_EQ(salva.mid(0, 4), QStringList({"DESCRICAO_DO_PRODUTO=S", "QUANTIDADE_SOLICITADA=S", "CODIGO_DO_PRODUTO=N",
                                          "PRECO_FABRICA=S"}));
  EXPECT_EQ(grade(), salva);
  EXPECT_TRUE(ini().startsWith(programa.dados().toUtf8() + "\r\n[OUTRA]\r\nA=1\r\n"));
  EXPECT_TRUE(ini().contains("[FIM]\r\nB=2\r\n"));

  editor.chcklstbxLayout->item(2)->setCheckState(Qt::Checked);
  editor.SpeedButton2->click();
  EXPECT_EQ(secaoGravada(&secoes).value(2), "CODIGO_DO_PRODUTO=S");
  EXPECT_EQ(secoes, 1);
  EXPECT_EQ(grade(), secaoGravada());
  editor.spdbtnCancelar->click();
  EXPECT_EQ(editor.result(), 1);
}

TEST_F(Layout, ArquivoQueNaoSePodeGravarGuardaOLayoutAnteriorEDizPorque) {
  abre(Inicio);
  const QByteArray antes = ini();
  const QStringList gradeAntes = grade();
  const QStringList arquivosAntes = QDir(programa.pasta()).entryList(QDir::Files);
  TfrmLayout editor(*principal->paginaProdutos);
  editor.chcklstbxLayout->item(2)->setCheckState(Qt::Checked);
  {
    PastaSomenteLeitura somenteLeitura(programa.pasta());
    editor.SpeedButton2->click();
  }
  EXPECT_EQ(PerguntasFeitas(), QStringList({"Layout da lista de produtos: Não foi possível gravar o layout em " +
                                            programa.pasta() + "PCaravela.ini.\rO layout anterior foi mantido."}));
  EXPECT_EQ(ini(), antes);
  EXPECT_EQ(grade(), gradeAntes);
  EXPECT_EQ(QDir(programa.pasta()).entryList(QDir::Files), arquivosAntes);
  editor.open();
  editor.spdbtnCancelar->click();
  EXPECT_EQ(editor.result(), 2);
}

// What the section says wrong is told; the file stays until the user saves, and then the section
// is written whole with the fixed columns first.
TEST_F(Layout, SecaoDanificadaDitaEGuardadaAteSalvar) {
  abre("CODIGO_DO_PRODUTO=S\r\nLIXO\r\nPRECO_FABRICA=talvez\r\nPRECO_FABRICA=N\r\n[LAYOUT]\r\nNIVEL_DE_ESTOQUE=N\r\n");
  const QByteArray antes = ini();
  TfrmLayout editor(*principal->paginaProdutos);
  EXPECT_EQ(PerguntasFeitas(),
            QStringList({"Layout da lista de produtos: O layout gravado em PCaravela.ini está danificado:\r"
                         "LIXO\rPRECO_FABRICA=talvez\rPRECO_FABRICA=N\rseção [LAYOUT] repetida\r"
                         "colunas fixas fora do início ou ocultas\r"
                         "A lista abaixo mostra as colunas como estão; salve o layout para regravá-lo inteiro."}));
  EXPECT_EQ(ini(), antes);
  EXPECT_EQ(linhas(editor).mid(0, 4), QStringList({"0:Descrição+#", "1:Qtd solic+#", "2:Produto+", "4:Pr. fábrica"}));
  editor.SpeedButton2->click();
  int secoes = 0;
  EXPECT_EQ(secaoGravada(&secoes).mid(0, 4), QStringList({"DESCRICAO_DO_PRODUTO=S", "QUANTIDADE_SOLICITADA=S",
                                                          "CODIGO_DO_PRODUTO=S", "PRECO_FABRICA=N"}));
  EXPECT_EQ(secoes, 1);
  EXPECT_EQ(grade(), secaoGravada());
  EXPECT_FALSE(ini().contains("LIXO"));
  EXPECT_TRUE(ini().contains("[FIM]\r\nB=2\r\n"));
}

// The menu's call shows the editor modally; it frees itself and answers whether it saved.
TEST_F(Layout, MostraModalQueSeLibera) {
  abre(Inicio);
  for (const bool salva : {false, true}) {
    SCOPED_TRACE(salva);
    QPointer<TfrmLayout> aberto;
    QTimer::singleShot(0, [&] {
      aberto = qobject_cast<TfrmLayout*>(QApplication::activeModalWidget());
      ASSERT_NE(aberto, nullptr);
      if (salva) aberto->SpeedButton2->click();
      aberto->spdbtnCancelar->click();
    });
    EXPECT_EQ(TfrmLayout::Mostra(*principal->paginaProdutos), salva ? 1 : 2);
    EXPECT_TRUE(aberto.isNull());
  }
}
}  // namespace
