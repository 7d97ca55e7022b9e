/*
 * Tests of the products page over a catalogue table that the tests fill with generated rows. They
 * cover the order of the listing, how cells are formatted, searching, the filters, promotions, the
 * computed columns, colours and read failures, and end with two checks on the main window. The
 * Produtos fixture points the offline database at the installed folder, empties the catalogue and
 * sets the current store. Its helpers generate rows with one recursive SQL statement, reopen
 * tblPRODUTOS on the catalogue, and read back what the page's model holds. Each test first fills
 * rows, then calls abreCatalogo and rdbtnProdutosClick, and only then reads the grid. The expected
 * order always comes from a separate SQL query sorted with the PTBR collation.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/Query.h"
#include "desk/principal/TfrmPrincipal.h"
#include "desk/produtos/DesenhoProdutos.h"
#include "desk/produtos/PaginaProdutos.h"
#include "tests/support/ProgramaDesk.h"

namespace {
// The SQL in geraCatalogo and codigosDoCatalogo spells PRODUTOSRJ out, so renaming this constant
// alone would split the table the page opens from the one the tests fill.
const QString Catalogo = QStringLiteral("PRODUTOSRJ");
constexpr int Loja = ProgramaDesk::Loja;

// The products page over the installed folder's store (1234, RJ) with a generated catalogue.
class Produtos : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts from an empty catalogue with BancoDadosOK set to
  // true; TabelasIlegiveisDizemOQueFalhou relies on that flag starting true.
  void SetUp() override {
    Database& banco = dados.dtbsOffLine;
    banco.setPasta(programa.dados());
    // The password has to be added before esvazia runs its first statement on this database.
    banco.addPassword(SenhaSessao());
    esvazia(Catalogo);
    BancoDadosOK = true;
    // A string copy of the fixture's store code; LojaSemPromocoesEmVigor overrides it afterwards.
    dados.CodigoLojaAtual = QString::number(Loja);
  }

  // n products whose codes run from 1 and whose descriptions ("PRODUTO 00000", in another order
  // than the codes, some in small letters or with accents) are all different.
  void geraCatalogo(int n) {
    // Worked row for I = 7 with :N = 50000: 7 % 7 = 0 gives 'produto '; 7 * 7919 = 55433 and 55433
    // % 50000 = 5433, giving "produto 05433". 7 % 3 = 1 gives 'Baixo', the price is 0.07 and the
    // barcode is 00000000000007. The numbers stay distinct because 7919 shares no factor with any
    // :N used here. Stock cycles through 'Sem estoque', 'Baixo' and 'Normal' by I % 3, and
    // CATEGORIA is NULL whenever I % 4 = 0.
    executa(QStringLiteral(
                "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :N) "
                "INSERT INTO PRODUTOSRJ (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, NIVEL_DE_ESTOQUE, PRECO_FABRICA, "
                "PRECO_CONSUMIDOR, GRUPO_DO_PRODUTO, TIPO_DE_ICMS, PERCENTUAL_DE_ICMS, TIPO_DE_ITEM, "
                "CODIGO_DO_LABORATORIO, NOME_DO_LABORATORIO, CATEGORIA, CODIGO_DE_BARRAS) "
                "SELECT I, CASE I % 7 WHEN 0 THEN 'produto ' WHEN 1 THEN 'PRÓDUTO ' ELSE 'PRODUTO ' END || "
                "printf('%05d', (I * 7919) % :N), "
                "CASE I % 3 WHEN 0 THEN 'Sem estoque' WHEN 1 THEN 'Baixo' ELSE 'Normal' END, I / 100.0, "
                "NULL, I % 20, 'Tributado', 18, CASE I % 2 WHEN 0 THEN 'Medicamento' ELSE 'Perfumaria' END, "
                "I % 15, 'LAB ' || (I % 15), "
                "CASE I % 4 WHEN 0 THEN NULL WHEN 1 THEN 'Genérico' WHEN 2 THEN 'Referência' ELSE 'Similar' END, "
                "printf('%014d', I) FROM N"),
            {{"N", n}});
  }

  // Closed, renamed and reopened, so tblPRODUTOS sees the rows inserted before this call. The
  // search and cursor checks read this table's current record.
  void abreCatalogo() {
    Table& produtos = dados.tblPRODUTOS;
    produtos.close();
    produtos.setTableName(Catalogo);
    produtos.open();
  }

  // Each call uses a fresh Query. Parameter names are given without the colon, so "N" binds ":N".
  void executa(const QString& sql, const QList<QPair<const char*, QVariant>>& params = {}) {
    Query q(dados.dtbsOffLine);
    q.setSQL(sql);
    for (const auto& [nome, valor] : params) q.setParam(QLatin1String(nome), valor);
    q.execSQL();
  }
  void esvazia(const QString& tabela) { executa(QStringLiteral("DELETE FROM ") + tabela); }

  // Product codes that a query gives, in its order.
  QList<qint64> codigos(const QString& sql, const QList<QPair<const char*, QVariant>>& params = {}) {
    Query q(dados.dtbsOffLine);
    q.setSQL(sql);
    for (const auto& [nome, valor] : params) q.setParam(QLatin1String(nome), valor);
    q.open();
    QList<qint64> l;
    for (q.first(); !q.eof(); q.next()) l << q.fields().first()->asLargeInt();
    return l;
  }
  QList<qint64> codigosDoCatalogo(const QString& condicao, const QList<QPair<const char*, QVariant>>& params = {}) {
    // The reference order the grid must match. The condition is pasted into the SQL as it stands,
    // so "1=1" selects every row.
    return codigos(QStringLiteral("SELECT CODIGO_DO_PRODUTO FROM PRODUTOSRJ WHERE ") + condicao +
                       QStringLiteral(" ORDER BY DESCRICAO_DO_PRODUTO COLLATE PTBR"),
                   params);
  }

  // What the grid shows, row by row.
  QList<qint64> naGrade() {
    // Reads the model rather than the view, so the result does not depend on scrolling.
    const ModeloProdutos& m = pagina.modelo();
    QList<qint64> l;
    for (int i = 0; i < m.rowCount(); ++i) l << m.valor(i, "CODIGO_DO_PRODUTO").toLongLong();
    return l;
  }
  // Gives -1 when the product is not shown; texto then asks the model for row -1.
  int linhaDe(qint64 codigo) { return int(naGrade().indexOf(codigo)); }
  QString texto(qint64 codigo, const char* campo) {
    // Coluna turns a field name into its column index.
    return pagina.modelo().texto(linhaDe(codigo), ModeloProdutos::Coluna(QLatin1String(campo)));
  }

  // As the user does: a click, a choice in a list.
  void clica(const char* botao) { QTest::mouseClick(pagina.findChild<QRadioButton*>(botao), Qt::LeftButton); }
  // setCurrentIndex does not emit activated, which Qt emits only for user actions, so it is
  // emitted by hand to reach the page's handler. A failed ASSERT here returns from this helper
  // only, not from the test.
  void escolhe(const char* lista, const QString& texto) {
    auto* combo = pagina.findChild<QComboBox*>(lista);
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  // The combo's texts in the order they are listed.
  QStringList itens(const char* lista) {
    QStringList l;
    auto* combo = pagina.findChild<QComboBox*>(lista);
    for (int i = 0; i < combo->count(); ++i) l << combo->itemText(i);
    return l;
  }
  // The current order's items as the main window lists them.
  void itensDoPedido(const QStringList& itens) {
    // Copies the current sources and replaces only itensDoPedido, so the other sources stay
    // installed. The lambda captures the list by value, so it outlives the argument.
    ModeloProdutos::Fontes fontes = pagina.modelo().fontes();
    fontes.itensDoPedido = [itens] { return ModeloProdutos::MapaDeItens(itens); };
    pagina.modelo().defineFontes(fontes);
  }
  // Every question recorded since the last clear, formatted as "title: text"; an empty list means
  // no message was shown.
  QStringList mensagens() {
    QStringList l;
    for (const PerguntaMensagem& p : RespostasMensagem::perguntas()) l << p.titulo + ": " + p.texto;
    return l;
  }

  // Members are built in declaration order: the installed program first, then dados, then the page
  // that holds dados. They are destroyed in reverse, so the page goes before dados.
  ProgramaDesk programa;
  DadosPrincipal dados;
  PaginaProdutos pagina{dados};
};

TEST_F(Produtos, CatalogoDe50MilNaOrdemDaDescricaoComOsTextosDaGrade) {
  geraCatalogo(50000);
  abreCatalogo();
  // Loads the catalogue view directly, with no sender.
  pagina.rdbtnProdutosClick(nullptr);
  const QList<qint64> grade = naGrade();
  EXPECT_EQ(grade, codigosDoCatalogo("1=1"));
  // ASSERT so that the cell checks below do not run on a grid of the wrong size.
  ASSERT_EQ(pagina.gridProdutos->model()->rowCount(), 50000);
  // Product 7: "produto 05433" in small letters, 18 % ICMS, blank consumer price.
  const QAbstractItemModel* m = pagina.gridProdutos->model();
  // Finds product 7's row in description order, not at code position 7.
  const int linha = int(grade.indexOf(7));
  auto celula = [&](const char* campo) { return m->index(linha, ModeloProdutos::Coluna(QLatin1String(campo))).data().toString(); };
  EXPECT_EQ(celula("DESCRICAO_DO_PRODUTO"), "produto 05433");
  // 7 / 100.0 = 0.07, shown in reais with a decimal comma. The consumer price was inserted as
  // NULL, so that cell is blank.
  EXPECT_EQ(celula("PRECO_FABRICA"), "R$ 0,07");
  EXPECT_EQ(celula("PRECO_CONSUMIDOR"), "");
  EXPECT_EQ(celula("PERCENTUAL_DE_ICMS"), "18,00");
  EXPECT_EQ(celula("CODIGO_DE_BARRAS"), "00000000000007");
  EXPECT_EQ(celula("QUANTIDADE_SOLICITADA"), "");
  EXPECT_EQ(m->headerData(ModeloProdutos::Coluna("PRECO_FABRICA"), Qt::Horizontal).toString(), "Pr. fábrica");

  // The end of the catalogue and a search by description, quotes and wildcards as plain text.
  pagina.gridProdutos->scrollToBottom();
  // After scrolling, the view's last cell must still match what the model formats for row 49999.
  EXPECT_EQ(m->index(49999, 0).data().toString(), pagina.modelo().texto(49999, 0));
  // Each search is expected to land on the first description that sorts at or after the typed text
  // under PTBR. The SQL literal doubles the quote, while the search text keeps a single quote.
  // Because the comparison is >=, not LIKE, the % and _ are matched as ordinary characters.
  const struct {
    QString texto;
    qint64 esperado;
  } buscas[] = {
      {"PRODUTO 31337", codigosDoCatalogo("DESCRICAO_DO_PRODUTO COLLATE PTBR >= 'PRODUTO 31337'").first()},
      {"produto 4", codigosDoCatalogo("DESCRICAO_DO_PRODUTO COLLATE PTBR >= 'produto 4'").first()},
      {"PRODUTO 1%", codigosDoCatalogo("DESCRICAO_DO_PRODUTO COLLATE PTBR >= 'PRODUTO 1%'").first()},
      {"PRODUTO 2'_", codigosDoCatalogo("DESCRICAO_DO_PRODUTO COLLATE PTBR >= 'PRODUTO 2''_'").first()},
  };
  for (const auto& b : buscas) {
    SCOPED_TRACE(b.texto.toStdString());
    pagina.LocalizaDescricao(b.texto);
    // One search has to move the model's current product, the view's current row and the table's
    // cursor together.
    EXPECT_EQ(pagina.modelo().CodigoProdutoAtual(), b.esperado);
    EXPECT_EQ(pagina.gridProdutos->currentIndex().row(), grade.indexOf(b.esperado));
    EXPECT_EQ(dados.tblPRODUTOS.fieldByName("CODIGO_DO_PRODUTO").asLargeInt(), b.esperado);
  }
  // Moving the grid moves the table's cursor.
  pagina.gridProdutos->setCurrentIndex(m->index(10, 0));
  // recNo counts from 1, so grid row 10 is record 11.
  EXPECT_EQ(dados.tblPRODUTOS.recNo(), 11);
  EXPECT_EQ(pagina.modelo().CampoAtual("DESCRICAO_DO_PRODUTO").toString(), m->index(10, 0).data().toString());
}

TEST_F(Produtos, FiltrosCopiamAsLinhasDoCatalogoEmUmaTransacao) {
  geraCatalogo(50000);
  // 20 groups, codes 0 to 19, matching the I % 20 of the catalogue, named with two digits, such as
  // "GRUPO 07".
  for (int g = 0; g < 20; ++g)
    executa("INSERT INTO GRUPOS_DE_PRODUTOS VALUES (:G, :D)", {{"G", g}, {"D", QStringLiteral("GRUPO %1").arg(g, 2, 10, QChar('0'))}});
  // Inserted from 14 down to 0, so that "LAB 0" coming first at the end of the test shows the list
  // is sorted and not in insertion order.
  for (int l = 14; l >= 0; --l)
    executa("INSERT INTO LABORATORIOS VALUES (:L, :D)", {{"L", l}, {"D", QStringLiteral("LAB %1").arg(l)}});
  abreCatalogo();
  pagina.rdbtnProdutosClick(nullptr);
  clica("rdbtnFiltro");
  EXPECT_TRUE(pagina.pnlFiltro->isVisibleTo(&pagina));
  EXPECT_FALSE(pagina.pnlProdutos->isVisibleTo(&pagina));
  // Choosing the Filter radio button alone must leave the grid showing all 50000 rows.
  EXPECT_EQ(pagina.modelo().rowCount(), 50000) << "the grid keeps its view until a filter is chosen";

  // An empty valores means the list and its first value are not checked for that case. For
  // Categoria and Tipo the first listed value is also the one chosen, so the same condition and
  // parameter check both steps.
  const struct {
    const char* tipo;
    QStringList valores;
    const char* valor;
    QString condicao;
    QVariant parametro;
  } casos[] = {
      {"Categoria", {"Genérico", "Referência", "Similar"}, "Genérico", "CATEGORIA = :V", "Genérico"},
      {"Categoria", {}, "Similar", "CATEGORIA = :V", "Similar"},
      {"Tipo", {"Perfumaria", "Medicamento"}, "Perfumaria", "TIPO_DE_ITEM = :V", "Perfumaria"},
      {"Tipo", {}, "Medicamento", "TIPO_DE_ITEM = :V", "Medicamento"},
      {"Grupo", {}, "GRUPO 07", "GRUPO_DO_PRODUTO = :V", 7},
      {"Laboratório", {}, "LAB 3", "CODIGO_DO_LABORATORIO = :V", 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.valor);
    // fromUtf8 because the type names in casos contain accented characters.
    escolhe("cmbxFiltroTipo", QString::fromUtf8(c.tipo));
    if (!c.valores.isEmpty()) {
      EXPECT_EQ(itens("cmbxFiltro"), c.valores);
      // The first value is shown at once.
      EXPECT_EQ(naGrade(), codigosDoCatalogo(c.condicao, {{"V", c.parametro}}));
    }
    escolhe("cmbxFiltro", QString::fromUtf8(c.valor));
    EXPECT_EQ(naGrade(), codigosDoCatalogo(c.condicao, {{"V", c.parametro}}));
    // The grid's rows are copied into PRODUTOS_TEMP, so both must hold the same count.
    EXPECT_EQ(programa.linhasDaTabela("PRODUTOS_TEMP"), naGrade().size());
  }
  EXPECT_EQ(itens("cmbxFiltro").first(), "LAB 0") << "laboratories sorted by name";
  EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

TEST_F(Produtos, ItensFaltantesENovosDaLojaQueEstaoNoCatalogo) {
  geraCatalogo(200);
  // Only rows for this store whose product is in the 200-row catalogue count. F marks missing
  // items and C marks new ones. Product 999 is outside the catalogue, 13 and 14 belong to store
  // 4321, and product 10 is marked under two branches but appears once.
  const struct {
    int filial, loja, produto;
    const char* origem;
  } marcas[] = {{1001, Loja, 50, "F"}, {1001, Loja, 10, "F"}, {1006, Loja, 10, "F"}, {1001, Loja, 999, "F"},
                {1001, Loja, 11, "C"}, {1001, Loja, 12, "C"},  {1001, 4321, 13, "F"}, {1001, 4321, 14, "C"}};
  for (const auto& m : marcas)
    executa("INSERT INTO ITENS_NOVOS (CODIGO_DA_ENT_COMERCIAL_1, CODIGO_DA_ENT_COMERCIAL_2, CODIGO_DO_PRODUTO, ORIGEM) "
            "VALUES (:F, :L, :P, :O)",
            {{"F", m.filial}, {"L", m.loja}, {"P", m.produto}, {"O", m.origem}});
  abreCatalogo();
  pagina.rdbtnProdutosClick(nullptr);
  clica("rdbtnFiltro");
  escolhe("cmbxFiltroTipo", "Itens Faltantes");
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (10, 50)"));
  // The value list is unused for these types and stays disabled.
  EXPECT_FALSE(pagina.cmbxFiltro->isEnabled());
  escolhe("cmbxFiltroTipo", "Itens Novos");
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (11, 12)"));

  // This type only shows its message, and the grid keeps the new-items view.
  escolhe("cmbxFiltroTipo", "Itens Lançamentos");
  EXPECT_EQ(mensagens(), QStringList{"e-Norva: Falta implementar"});
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (11, 12)")) << "the grid keeps its view";

  // Without groups only the placeholder, which changes nothing.
  escolhe("cmbxFiltroTipo", "Grupo");
  // No groups were inserted in this test, so the list holds only its placeholder.
  EXPECT_EQ(itens("cmbxFiltro"), QStringList{"<Não há grupos cadastrados>"});
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (11, 12)"));

  // Going back to Products restores all 200 rows, resets the promotion choice to its first entry,
  // disables the filter type and shows the products panel.
  clica("rdbtnProdutos");
  EXPECT_EQ(pagina.modelo().rowCount(), 200);
  EXPECT_EQ(pagina.cmbxPromocoes->currentIndex(), 0);
  EXPECT_FALSE(pagina.cmbxFiltroTipo->isEnabled());
  EXPECT_TRUE(pagina.pnlProdutos->isVisibleTo(&pagina));
}

class Promocoes : public Produtos {
 protected:
  void SetUp() override {
    Produtos::SetUp();
    geraCatalogo(100);
    // End dates are relative to today: none, today and yesterday. Only the first two count as in
    // force.
    const QDate hoje = QDate::currentDate();
    const struct {
      int loja;
      const char* codigo;
      const char* descricao;
      QDate fim;
    } promocoes[] = {{Loja, "000777", "LEVE MAIS", {}},          {Loja, "000778", "ACABA HOJE", hoje},
                     {Loja, "000779", "ACABOU ONTEM", hoje.addDays(-1)}, {4321, "000780", "OUTRA LOJA", {}},
                     {Loja, "000781", "SEM ITENS", {}}};
    for (const auto& p : promocoes)
      executa("INSERT INTO PROMOCOES (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, DESCRICAO_DA_PROMOCAO, "
              "DATA_FINAL_DA_PROMOCAO) VALUES (:L, :C, :D, :F)",
              {{"L", p.loja}, {"C", p.codigo}, {"D", p.descricao}, {"F", p.fim.isValid() ? QVariant(p.fim) : QVariant()}});
    // Product 5000 is outside the 100-row catalogue, the item for store 4321 belongs to another
    // store, and 000778 gives product 20 a second promotion.
    const struct {
      int loja;
      const char* codigo;
      int produto;
      double desconto;
    } itens[] = {{Loja, "000777", 20, 5}, {Loja, "000777", 21, 7.5}, {Loja, "000777", 5000, 9},
                 {Loja, "000778", 20, 3}, {4321, "000777", 22, 1}};
    for (const auto& i : itens)
      executa("INSERT INTO ITENS_PROMOCAO (CODIGO_DO_CLIENTE, CODIGO_DA_PROMOCAO, CODIGO_DO_PRODUTO, "
              "PERCENTUAL_DE_DESCONTO) VALUES (:L, :C, :P, :D)",
              {{"L", i.loja}, {"C", i.codigo}, {"P", i.produto}, {"D", i.desconto}});
    // Opened after the inserts, so the page reads these promotion rows.
    abreCatalogo();
  }
};

TEST_F(Promocoes, ListaAsPromocoesEmVigorEMostraOsProdutosDeCada) {
  pagina.rdbtnProdutosClick(nullptr);
  // A placeholder first, then this store's promotions in force as "code - description". 000779 has
  // ended and 000780 belongs to another store.
  EXPECT_EQ(itens("cmbxPromocoes"), (QStringList{"<Escolha uma promoção>", "000777 - LEVE MAIS", "000778 - ACABA HOJE",
                                                 "000781 - SEM ITENS"}));
  clica("rdbtnPromocoes");
  EXPECT_TRUE(pagina.pnlPromocoes->isVisibleTo(&pagina));
  EXPECT_EQ(pagina.modelo().rowCount(), 100) << "the grid keeps its view until a promotion is chosen";
  escolhe("cmbxPromocoes", "000777 - LEVE MAIS");
  // Only 20 and 21 show: 5000 is not in the catalogue and 22 is another store's item.
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (20, 21)"));
  EXPECT_EQ(texto(21, "CODIGO_PROMOCAO"), "000777");
  // 7.5 is shown as "7,50%".
  EXPECT_EQ(texto(21, "DESCONTO"), "7,50%");

  // The first entry leaves the view as it was; a radio button brings back the catalogue.
  escolhe("cmbxPromocoes", "<Escolha uma promoção>");
  EXPECT_EQ(naGrade(), codigosDoCatalogo("CODIGO_DO_PRODUTO IN (20, 21)"));
  escolhe("cmbxPromocoes", "000781 - SEM ITENS");
  EXPECT_TRUE(naGrade().isEmpty());

  // A promotion removed meanwhile shows nothing, not the rows of the promotion before.
  escolhe("cmbxPromocoes", "000777 - LEVE MAIS");
  executa("DELETE FROM PROMOCOES WHERE CODIGO_DA_PROMOCAO = '000778'");
  escolhe("cmbxPromocoes", "000778 - ACABA HOJE");
  EXPECT_TRUE(naGrade().isEmpty());
  EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();

  clica("rdbtnProdutos");
  EXPECT_EQ(pagina.modelo().rowCount(), 100);
  EXPECT_EQ(pagina.cmbxPromocoes->currentIndex(), 0);
}

TEST_F(Promocoes, LojaSemPromocoesEmVigor) {
  dados.CodigoLojaAtual = "5555";
  pagina.rdbtnProdutosClick(nullptr);
  // Store 5555 has no promotions, so only the no-promotions placeholder is listed.
  EXPECT_EQ(itens("cmbxPromocoes"), QStringList{"<Não há promoções ativas>"});
}

// Quantities of the order, automatic promotions and the "*" of promotions in force, from the
// main window's lists.
TEST_F(Promocoes, QuantidadesEMarcasCalculadasPorLinha) {
  // Entries read as "code=quantity|promotion|discount". Product 30 is ordered with no promotion,
  // and product 40's promotion 000999 does not exist.
  itensDoPedido({"20=3|000777|5", "30=2||", "40=1|000999|2", "50=1|000777|"});
  dados.PromocoesAutomaticas = {"30=000555|4", "31=000556|6,5", "34=000557|"};
  // Products in promotions in force. Product 31 is listed here and is also automatic.
  dados.ItensEmPromocao = {"20=000777|5%|R$ 0,00|0", "32=000778|3%|R$ 0,00|0", "31=000777|1%|R$ 0,00|0"};
  pagina.rdbtnProdutosClick(nullptr);
  const struct {
    qint64 produto;
    const char *quantidade, *total, *promocao, *desconto;
  } catalogo[] = {
      {20, "3", "R$ 0,60", "000777", "5,00%"},  // ordered under a promotion
      {30, "2", "R$ 0,60", "000555", "4,00%"},  // ordered without one: the automatic promotion
      {31, "", "", "000556", "6,50%"},          // automatic before "*"
      {32, "", "", "*", ""},                    // in promotions in force only
      {33, "", "", "", ""},
      {50, "1", "R$ 0,50", "000777", ""},  // a promotion with a blank discount shows it blank
      {34, "", "", "000557", ""},          // also an automatic one
  };
  // Totals are price times quantity, with price = code / 100: 0.20 × 3 = 0.60, 0.30 × 2 = 0.60 and
  // 0.50 × 1 = 0.50.
  for (const auto& c : catalogo) {
    SCOPED_TRACE(c.produto);
    EXPECT_EQ(texto(c.produto, "QUANTIDADE_SOLICITADA"), c.quantidade);
    EXPECT_EQ(texto(c.produto, "TOTAL_ITEM"), c.total);
    EXPECT_EQ(texto(c.produto, "CODIGO_PROMOCAO"), c.promocao);
    EXPECT_EQ(texto(c.produto, "DESCONTO"), c.desconto);
  }
  // In the view of its promotion the product shows its quantity, in another's it does not.
  clica("rdbtnPromocoes");
  // In 000777's view, product 20 shows the quantity ordered under that promotion.
  escolhe("cmbxPromocoes", "000777 - LEVE MAIS");
  EXPECT_EQ(texto(20, "QUANTIDADE_SOLICITADA"), "3");
  EXPECT_EQ(texto(20, "DESCONTO"), "5,00%");
  // In 000778's view, product 20 shows 000778's code and its 3% discount, but no quantity, because
  // it was ordered under 000777.
  escolhe("cmbxPromocoes", "000778 - ACABA HOJE");
  EXPECT_EQ(texto(20, "QUANTIDADE_SOLICITADA"), "");
  EXPECT_EQ(texto(20, "CODIGO_PROMOCAO"), "000778");
  EXPECT_EQ(texto(20, "DESCONTO"), "3,00%");
  // The first entry keeps the view, where every ordered product now shows its quantity.
  escolhe("cmbxPromocoes", "<Escolha uma promoção>");
  EXPECT_EQ(texto(20, "CODIGO_PROMOCAO"), "000778");
  EXPECT_EQ(texto(20, "QUANTIDADE_SOLICITADA"), "3");

  // Another source of the order's items, as the order operations give it.
  ModeloProdutos::Fontes fontes = pagina.modelo().fontes();
  // A MapaItensPedido is given directly, in place of the parsed strings. atualizaCalculados is
  // needed so the computed columns are read again from the new source.
  fontes.itensDoPedido = [] { return MapaItensPedido{{20, ItemSolicitado{9, "000778", "3"}}}; };
  pagina.modelo().defineFontes(fontes);
  pagina.modelo().atualizaCalculados();
  EXPECT_EQ(texto(20, "QUANTIDADE_SOLICITADA"), "9");
}

TEST_F(Produtos, CoresDasColunasEDoEstoque) {
  geraCatalogo(30);
  abreCatalogo();
  // Product 4 is in a promotion in force, so it gets the "*" mark; product 5 is ordered with
  // quantity 2.
  dados.ItensEmPromocao = {"4=000777|5%|R$ 0,00|0"};
  itensDoPedido({"5=2||"});
  pagina.rdbtnProdutosClick(nullptr);
  pagina.modelo().FormataColunasProdutos(ColunaQuantidade, ColunaTotal, ColunaDesconto, ColunaPromocao);
  const QAbstractItemModel* m = pagina.gridProdutos->model();
  // Only row 0 is checked, whichever product sorts first.
  auto cor = [&](int coluna) { return m->index(0, coluna).data(Qt::ForegroundRole).value<QColor>(); };
  auto negrito = [&](int coluna) { return m->index(0, coluna).data(Qt::FontRole).value<QFont>().bold(); };
  EXPECT_EQ(cor(ColunaQuantidade), QColor(Qt::blue));
  EXPECT_TRUE(negrito(ColunaQuantidade));
  EXPECT_EQ(cor(ColunaTotal), QColor(0, 128, 0));
  EXPECT_FALSE(negrito(ColunaTotal));
  EXPECT_TRUE(negrito(ColunaDesconto));
  EXPECT_TRUE(negrito(ColunaPromocao));
  EXPECT_FALSE(negrito(0));

  // Rows picked for each rule: product 3 has no stock, 4 is low (and marked "*"), 5 normal.
  const struct {
    qint64 produto;
    const char* campo;
    bool selecionada;
    QColor cor;
    bool negrito;
    int tamanho;
  } casos[] = {
      {3, "NIVEL_DE_ESTOQUE", false, Qt::red, true, 0},   {3, "NIVEL_DE_ESTOQUE", true, Qt::red, true, 0},
      {4, "NIVEL_DE_ESTOQUE", false, Qt::blue, true, 0},  {4, "NIVEL_DE_ESTOQUE", true, Qt::white, true, 0},
      {5, "NIVEL_DE_ESTOQUE", false, Qt::black, false, 0}, {5, "NIVEL_DE_ESTOQUE", true, Qt::white, false, 0},
      {4, "CODIGO_PROMOCAO", false, QColor(128, 0, 128), false, 14},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.produto) + " " + c.campo + (c.selecionada ? " selected" : ""));
    const DesenhoProdutos::Escrita e =
        DesenhoProdutos::gridProdutosDrawColumnCell(c.campo, texto(c.produto, c.campo), c.selecionada);
    EXPECT_TRUE(e.redesenha);
    EXPECT_EQ(e.cor, c.cor);
    EXPECT_EQ(e.negrito, c.negrito);
    EXPECT_EQ(e.tamanho, c.tamanho);
  }
  // An empty promotion cell is not redrawn.
  EXPECT_FALSE(DesenhoProdutos::gridProdutosDrawColumnCell("CODIGO_PROMOCAO", texto(5, "CODIGO_PROMOCAO"), false).redesenha);
  EXPECT_EQ(texto(5, "CODIGO_PROMOCAO"), "");

  // Drawn on screen: the stock cell of a product without stock holds red.
  pagina.resize(1200, 600);
  pagina.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pagina));
  const int linha = linhaDe(3);
  pagina.gridProdutos->scrollTo(m->index(linha, 0));
  const QRect celula = pagina.gridProdutos->visualRect(m->index(linha, ModeloProdutos::Coluna("NIVEL_DE_ESTOQUE")));
  const QImage imagem = pagina.gridProdutos->viewport()->grab(celula).toImage();
  bool vermelho = false;
  for (int x = 0; x < imagem.width() && !vermelho; ++x)
    for (int y = 0; y < imagem.height() && !vermelho; ++y) {
      const QColor c = imagem.pixelColor(x, y);
      // Any strongly red pixel counts, whatever the background and text take up.
      vermelho = c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(vermelho);
}

// An empty catalogue, a state whose product table is not open, a search in an empty view.
TEST_F(Produtos, EntradasRuinsDaoVisaoVaziaSemQuebrar) {
  // geraCatalogo is not called, so the catalogue is the empty table SetUp left.
  abreCatalogo();
  pagina.rdbtnProdutosClick(nullptr);
  EXPECT_EQ(pagina.modelo().rowCount(), 0);
  // A quote and wildcards in a search over no rows leave no current row.
  pagina.LocalizaDescricao("O'BRIEN%_");
  EXPECT_EQ(pagina.modelo().linhaAtual(), -1);
  clica("rdbtnFiltro");
  escolhe("cmbxFiltroTipo", "Categoria");
  EXPECT_EQ(pagina.modelo().rowCount(), 0);

  // The product table is closed and renamed without being reopened. Every view after this must be
  // empty, with no message shown and the database flag left true.
  dados.tblPRODUTOS.close();
  dados.tblPRODUTOS.setTableName("PRODUTOSXX");
  escolhe("cmbxFiltroTipo", "Tipo");
  EXPECT_EQ(pagina.modelo().rowCount(), 0);
  escolhe("cmbxFiltroTipo", "Itens Faltantes");
  EXPECT_EQ(pagina.modelo().rowCount(), 0);
  clica("rdbtnProdutos");
  EXPECT_EQ(pagina.modelo().rowCount(), 0);
  pagina.LocalizaDescricao("A");
  EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
  EXPECT_TRUE(BancoDadosOK);
}

// A group list that cannot be read marks the database, a laboratory list only says so; a view
// that cannot be copied is the open-failure rule. The grid keeps its view.
TEST_F(Produtos, TabelasIlegiveisDizemOQueFalhou) {
  geraCatalogo(10);
  abreCatalogo();
  pagina.rdbtnProdutosClick(nullptr);
  // Damages the files of the group, laboratory and temporary tables in the data folder, after the
  // catalogue view is already loaded.
  for (const char* tabela : {"GRUPOS_DE_PRODUTOS", "LABORATORIOS", "PRODUTOS_TEMP"})
    programa.danifica(QStringLiteral("Dados/%1.DB").arg(tabela));
  clica("rdbtnFiltro");
  // A laboratory read failure only shows a message. A group read failure also clears BancoDadosOK.
  // A Tipo filter cannot copy into PRODUTOS_TEMP and shows the corrupt-database message.
  const struct {
    const char* tipo;
    const char* titulo;
    const char* inicio;
    bool bancoOK;
  } casos[] = {
      {"Laboratório", "Seleção de laboratórios", "Ocorreu o seguinte erro ao selecionar os laboratórios:\r", true},
      {"Grupo", "Seleção de grupos", "Ocorreu o seguinte erro ao selecionar os grupos:\r", false},
      {"Tipo", "Banco de dados corrompido", "Ocorreu um erro ao abrir o banco de dados.\r", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    // Reset before each case so that each case's single message and flag value are its own.
    BancoDadosOK = true;
    RespostasMensagem::limpa();
    escolhe("cmbxFiltroTipo", QString::fromUtf8(c.tipo));
    ASSERT_EQ(RespostasMensagem::perguntas().size(), 1);
    EXPECT_EQ(RespostasMensagem::perguntas().first().titulo, QString::fromUtf8(c.titulo));
    EXPECT_TRUE(RespostasMensagem::perguntas().first().texto.startsWith(QString::fromUtf8(c.inicio)));
    EXPECT_EQ(BancoDadosOK, c.bancoOK);
    // After any of these failures, the grid still shows the 10 catalogue rows.
    EXPECT_EQ(pagina.modelo().rowCount(), 10);
  }
  // The last message left is the Tipo case's.
  EXPECT_TRUE(RespostasMensagem::perguntas().first().texto.endsWith(
      "Reinicie a aplicação para que as correções sejam feitas"));
}

TEST(PrincipalProdutos, TrocaDeLojaMostraOCatalogoDaLojaComAsColunasFormatadas) {
  ProgramaDesk programa;
  TfrmPrincipal janela;
  // FormCreate builds the page from the installed folder's data, whose catalogue holds one
  // product.
  janela.FormCreate();
  auto* grade = janela.findChild<QTableView*>("gridProdutos");
  ASSERT_EQ(grade->model()->rowCount(), 1);
  EXPECT_EQ(grade->model()->index(0, 0).data().toString(), "DIPIRONA 500MG");
  // A bold quantity column shows the column formatting was applied when the window was created.
  EXPECT_TRUE(grade->model()->index(0, ColunaQuantidade).data(Qt::FontRole).value<QFont>().bold());
  for (const char* nome : {"rdbtnProdutos", "rdbtnPromocoes", "rdbtnFiltro"})
    EXPECT_NE(janela.findChild<QRadioButton*>(nome), nullptr) << nome;
  for (const char* nome : {"cmbxFiltroTipo", "cmbxFiltro", "cmbxPromocoes"})
    EXPECT_NE(janela.findChild<QComboBox*>(nome), nullptr) << nome;
  EXPECT_EQ(janela.findChild<QPushButton*>("btnPromocoes")->text(), "Detalhes");
  // The installed data has no promotions in force for the store, so only the no-promotions
  // placeholder is listed.
  EXPECT_EQ(janela.findChild<QComboBox*>("cmbxPromocoes")->itemText(0), "<Não há promoções ativas>");
  EXPECT_TRUE(janela.findChild<QRadioButton*>("rdbtnProdutos")->isChecked());
}

// A store without a state sees the plain product table.
TEST(PrincipalProdutos, LojaSemEstadoMostraATabelaDeProdutosSemEstado) {
  ProgramaDesk programa;
  {
    Database banco(programa.dados());
    banco.addPassword(SenhaSessao());
    Query q(banco);
    // Removes every store's state, so the window falls back to the plain PRODUTOS table.
    q.setSQL("UPDATE CLIENTES SET UF = NULL");
    q.execSQL();
    q.setSQL("INSERT INTO PRODUTOS (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, PRECO_FABRICA, GRUPO_DO_PRODUTO, "
             "TIPO_DE_ICMS, PERCENTUAL_DE_ICMS) VALUES (1, 'SORO', 2, 1, 'Isento', 0)");
    q.execSQL();
  }
  TfrmPrincipal janela;
  janela.FormCreate();
  const QAbstractItemModel* m = janela.gridProdutos->model();
  ASSERT_EQ(m->rowCount(), 1);
  // SORO was inserted only into PRODUTOS, so its presence shows the window read that table.
  EXPECT_EQ(m->index(0, 0).data().toString(), "SORO");
}
}  // namespace
