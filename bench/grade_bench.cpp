// Figures of the product grid, one "name value" per line:
//   grid_open_50k_ms      open the catalogue view of 50,000 products and produce the display
//                         texts of the grid's first screen
//   grid_vs_sqlite_ratio  that time / a prepared statement of raw SQLite reading the same ordered
//                         row ids and the first screen's rows
//   grid_search_us        one search by description prefix (FindNearest) with the grid moved to
//                         the row found, the mean of many
//   view_fill_ms          the heaviest filter view (medicines: half the catalogue) copied into
//                         the scratch table and shown
// Usage: grade_bench [--pequeno]; the small size runs it once as a quick check.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Programa.h"
#include "core/db/Colacao.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Query.h"
#include "core/db/Table.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/produtos/PaginaProdutos.h"

namespace {
constexpr int kVezes = 5;
constexpr int kTela = 40;  // rows of one screen
constexpr int kBuscas = 500;

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Products with descriptions in another order than their codes, half of them medicines.
void preencheCatalogo(Database& banco, int produtos) {
  Query q(banco);
  q.setSQL(QStringLiteral(
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :N) "
      "INSERT INTO PRODUTOSRJ (CODIGO_DO_PRODUTO, DESCRICAO_DO_PRODUTO, NIVEL_DE_ESTOQUE, PRECO_FABRICA, "
      "PRECO_CONSUMIDOR, CONTROLE_DE_PRECOS, CODIGO_DE_BARRAS, GRUPO_DO_PRODUTO, NOME_DO_GRUPO_DO_PRODUTO, "
      "TARJA_DO_PRODUTO, QUANTIDADE_NA_EMBALAGEM, UNIDADE_DE_MEDIDA, TIPO_DE_ICMS, PERCENTUAL_DE_ICMS, "
      "TIPO_DE_ITEM, NOME_DO_LABORATORIO, CODIGO_DO_LABORATORIO, CATEGORIA) "
      "SELECT 100000 + I, 'ITEM ' || hex(randomblob(6)), 'Normal', I % 997 + 0.5, I % 991 + 1.25, 'Liberado', "
      "printf('%014d', I), I % 40, 'GRUPO ' || (I % 40), 'Sem tarja', 10, 'CX', 'Tributado', 18, "
      "CASE I % 2 WHEN 0 THEN 'Medicamento' ELSE 'Perfumaria' END, 'LABORATORIO ' || (I % 30), I % 30, "
      "'Genérico' FROM N"));
  q.setParam(QStringLiteral("N"), produtos);
  q.execSQL();
}

// The same work by raw SQLite on the table file: the ordered row ids, then the first screen.
double abreComSqlite(const QString& arquivo, int& linhas) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(arquivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  RegistraColacao(db);
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* ordem = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM PRODUTOSRJ ORDER BY DESCRICAO_DO_PRODUTO COLLATE PTBR, rowid", -1, &ordem,
                     nullptr);
  std::vector<sqlite3_int64> ids;
  while (sqlite3_step(ordem) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(ordem, 0));
  sqlite3_finalize(ordem);
  sqlite3_stmt* linha = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM PRODUTOSRJ WHERE rowid=?", -1, &linha, nullptr);
  QStringList textos;
  for (size_t i = 0; i < ids.size() && i < size_t(kTela); ++i) {
    sqlite3_bind_int64(linha, 1, ids[i]);
    if (sqlite3_step(linha) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(linha); ++c)
        textos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(linha, c)));
    sqlite3_reset(linha);
  }
  sqlite3_finalize(linha);
  const double tempo = ms(t);
  sqlite3_close(db);
  linhas = int(ids.size());
  return tempo;
}

int primeiraTela(const QAbstractItemModel& modelo) {
  int caracteres = 0;
  for (int l = 0; l < kTela && l < modelo.rowCount(); ++l)
    for (int c = 0; c < modelo.columnCount(); ++c) caracteres += int(modelo.index(l, c).data().toString().size());
  return caracteres;
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int produtos = Tamanho(argc, argv, 50000, 1000);
  QTemporaryDir dir;
  const QString dados = dir.path() + QStringLiteral("/Dados");
  CriaDadosInstalados(dados);
  DadosPrincipal principal;
  principal.dtbsOffLine.setPasta(dados);
  principal.dtbsOffLine.addPassword(SenhaSessao());
  preencheCatalogo(principal.dtbsOffLine, produtos);
  PaginaProdutos pagina(principal);
  pagina.resize(1280, 800);
  pagina.show();
  Table& catalogo = principal.tblPRODUTOS;
  catalogo.setTableName(QStringLiteral("PRODUTOSRJ"));

  double gradeMs = 1e12, sqliteMs = 1e12;
  int linhasSqlite = 0;
  for (int vez = 0; vez < kVezes; ++vez) {
    catalogo.close();
    pagina.modelo().exibe(nullptr, false);
    QElapsedTimer t;
    t.start();
    catalogo.open();
    pagina.modelo().exibe(&catalogo, false);
    const int caracteres = primeiraTela(*pagina.gridProdutos->model());
    gradeMs = std::min(gradeMs, ms(t));
    if (caracteres == 0 || pagina.modelo().rowCount() != produtos) {
      std::fprintf(stderr, "grade vazia\n");
      return 1;
    }
    sqliteMs = std::min(sqliteMs, abreComSqlite(principal.dtbsOffLine.tableFile(QStringLiteral("PRODUTOSRJ")), linhasSqlite));
  }
  if (linhasSqlite != produtos) {
    std::fprintf(stderr, "%d linhas pelo SQLite\n", linhasSqlite);
    return 1;
  }

  // Prefixes of descriptions that exist, and of some that do not.
  QStringList prefixos;
  for (int i = 0; i < kBuscas; ++i) {
    const QString descricao = pagina.modelo().texto(int(QRandomGenerator::global()->bounded(produtos)), 0);
    prefixos << (i % 5 == 0 ? QStringLiteral("ITEM %1").arg(i, 3, 16) : descricao.left(8));
  }
  QElapsedTimer busca;
  busca.start();
  for (const QString& p : std::as_const(prefixos)) pagina.LocalizaDescricao(p);
  const double buscaUs = ms(busca) * 1000.0 / kBuscas;

  double filtroMs = 1e12;
  for (int vez = 0; vez < kVezes; ++vez) {
    pagina.visao().ValoresDoFiltro(VisaoProdutos::TipoFiltro::Tipo);
    QElapsedTimer t;
    t.start();
    pagina.visao().cmbxFiltroChange({QStringLiteral("Medicamento"), 2});
    primeiraTela(*pagina.gridProdutos->model());
    filtroMs = std::min(filtroMs, ms(t));
  }
  if (pagina.modelo().rowCount() != produtos / 2) {
    std::fprintf(stderr, "%d medicamentos\n", pagina.modelo().rowCount());
    return 1;
  }

  const QString sufixo = produtos == 50000 ? QStringLiteral("50k") : QString::number(produtos);
  std::printf("grid_open_%s_ms %.2f\n", qPrintable(sufixo), gradeMs);
  std::printf("grid_vs_sqlite_ratio %.3f\n", gradeMs / sqliteMs);
  std::printf("grid_search_us %.1f\n", buscaUs);
  std::printf("view_fill_ms %.2f\n", filtroMs);
  return 0;
}
