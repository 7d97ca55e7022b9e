// Figures of the table engine, one "name value" per line:
//   engine_insert_ratio  50,000 product rows through the engine / through plain sqlite3
//   open_walk_50k_ms     open the 50,000-row table in description order and walk it
//   find_nearest_us      FindNearest on a description prefix
//   durable_post_ms      one Post and SalvaTabela on a small table
//   small_query_us       a one-row query on a table no open table holds (its file checked at each)
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Formatos.h"
#include "core/Programa.h"
#include "core/db/Colacao.h"
#include "core/db/Database.h"
#include "core/db/ModeloDados.h"
#include "core/db/Query.h"
#include "core/db/Sqlite.h"
#include "core/db/Table.h"

namespace {

// Word pools for descriptions; kPalavras has 18 entries and kFormas 8, matching the modulo used
// below and in the searches.
const char* const kPalavras[] = {"DIPIRONA", "AMOXICILINA", "PARACETAMOL", "IBUPROFENO", "OMEPRAZOL", "LOSARTANA",
                                 "SINVASTATINA", "METFORMINA", "CAPTOPRIL", "DICLOFENACO", "NIMESULIDA", "LORATADINA",
                                 "AZITROMICINA", "CEFALEXINA", "PREDNISONA", "RANITIDINA", "XAROPE", "POMADA"};
const char* const kFormas[] = {"CPR", "CAP", "GTS", "SUSP", "AMP", "CREME", "SOL ORAL", "XPE"};

// A value for one column of one row: the product code is 100000 + row, so codes are unique; the
// description mixes word, dose, form and pack size; other columns take a random value by type.
QVariant valor(const DefinicaoCampo& c, int linha, std::mt19937& rng) {
  if (c.nome == QLatin1String("CODIGO_DO_PRODUTO")) return qint64(100000 + linha);
  if (c.nome == QLatin1String("DESCRICAO_DO_PRODUTO"))
    return QStringLiteral("%1 %2MG %3 C/%4").arg(QLatin1String(kPalavras[rng() % 18])).arg(50 * (1 + rng() % 20))
        .arg(QLatin1String(kFormas[rng() % 8])).arg(10 + rng() % 50);
  switch (c.tipo) {
    // The number is padded to at most 13 digits and then cut to the column size, so a 5-wide text
    // gets 5 characters.
    case TipoCampo::Texto: return QString::number(rng() % 1000000000).rightJustified(qMin(c.tamanho, 13), '0').left(c.tamanho);
    case TipoCampo::Curto:
    case TipoCampo::Inteiro: return qint64(rng() % 1000);
    case TipoCampo::Logico: return bool(rng() % 2);
    case TipoCampo::Data:
    case TipoCampo::DataHora: return QDateTime(QDate(2024, 1, 1).addDays(rng() % 365), QTime(0, 0));
    default: return double(rng() % 100000) / 100.0;
  }
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int kLinhas = Tamanho(argc, argv, 50000, 500);
  QTemporaryDir pasta;
  const DefinicaoTabela* produtos = TabelaDoModelo(QStringLiteral("PRODUTOS"));
  if (!produtos) return 1;
  // Fixed seed 42, so every run inserts the same rows.
  std::mt19937 rng(42);
  std::vector<QVector<QVariant>> linhas(kLinhas);
  for (int i = 0; i < kLinhas; ++i)
    for (const DefinicaoCampo& c : produtos->campos) linhas[i] << valor(c, i, rng);

  Database banco(pasta.path());
  banco.addPassword(SenhaSessao());
  banco.createTable(*produtos);
  // A second table from the same definition under another name, so both sides insert into an
  // identical schema.
  DefinicaoTabela crua = *produtos;
  crua.nome = QStringLiteral("CRUA");
  banco.createTable(crua);

  // Plain sqlite3: the same schema, the values already in their stored form.
  Table modelo(banco, QStringLiteral("CRUA"));
  modelo.open();
  std::vector<QVector<QVariant>> armazenadas(kLinhas);
  // Conversion happens here, outside the timed part, so the sqlite3 figure carries no conversion
  // cost.
  for (int i = 0; i < kLinhas; ++i)
    for (int c = 0; c < modelo.fieldCount(); ++c) armazenadas[i] << modelo.field(c).toStorage(linhas[i][c]);
  modelo.close();
  // The engine connection is closed before sqlite3 opens CRUA.DB directly.
  banco.close();

  QElapsedTimer t;
  t.start();
  {
    sqlite3* db = nullptr;
    sqlite3_open((pasta.path() + "/CRUA.DB").toUtf8().constData(), &db);
    RegistraColacao(db);
    // One transaction around all rows, as on the engine side, so the ratio compares per-row cost.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    QStringList marcas;
    for (int c = 0; c < produtos->campos.size(); ++c) marcas << QStringLiteral("?");
    {
      Declaracao ins(db, QStringLiteral("INSERT INTO CRUA VALUES(%1)").arg(marcas.join(',')));
      for (const QVector<QVariant>& l : armazenadas) {
        for (int c = 0; c < l.size(); ++c) ins.bind(c + 1, l[c]);
        ins.step();
        // reset lets the prepared statement run again with the next row's bindings.
        ins.reset();
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const double cru = ms(t);

  banco.open();
  Table tabela(banco, QStringLiteral("PRODUTOS"));
  tabela.open();
  t.restart();
  banco.startTransaction();
  for (const QVector<QVariant>& l : linhas) {
    tabela.append();
    for (int c = 0; c < l.size(); ++c) tabela.field(c).setValue(l[c]);
    tabela.post();
  }
  banco.commit();
  const double motor = ms(t);
  tabela.close();
  // Above 1 means the engine is slower than plain sqlite3: 600 ms over 200 ms prints 3.000.
  std::printf("engine_insert_ratio %.3f\n", motor / cru);

  t.restart();
  // Reopened on the description index so first and next walk in description order.
  tabela.setIndexName(QStringLiteral("IDX_DESCRICAO"));
  tabela.open();
  double soma = 0;
  for (tabela.first(); !tabela.eof(); tabela.next()) soma += tabela.fieldByName(QStringLiteral("PRECO_FABRICA")).asFloat();
  std::printf("open_walk_50k_ms %.1f\n", ms(t));

  constexpr int kBuscas = 2000;
  t.restart();
  // Prefixes of 3 to 7 letters from the word pool, so every search has descriptions to land near.
  for (int i = 0; i < kBuscas; ++i) tabela.findNearest({QLatin1String(kPalavras[i % 18]).left(3 + i % 5)});
  // Total milliseconds × 1000 / 2000 searches gives microseconds per search.
  std::printf("find_nearest_us %.1f\n", ms(t) * 1000.0 / kBuscas);

  const DefinicaoTabela pequena = *TabelaDoModelo(QStringLiteral("PARAMETROS_DO_SISTEMA"));
  banco.createTable(pequena);
  Table parametros(banco, pequena.nome);
  parametros.open();
  parametros.append();
  // One row exists before timing, so each loop pass edits it instead of appending.
  parametros.post();
  constexpr int kPosts = 20;
  t.restart();
  for (int i = 0; i < kPosts; ++i) {
    parametros.edit();
    parametros.fieldByName(QStringLiteral("ULTIMA_CONEXAO")).setAsDateTime(QDateTime::currentDateTime());
    parametros.post();
    SalvaTabela(parametros);
  }
  std::printf("durable_post_ms %.2f\n", ms(t) / kPosts);

  // Closing the only table open on PARAMETROS_DO_SISTEMA leaves each query on a table that no open
  // table holds.
  parametros.close();
  constexpr int kConsultas = 2000;
  Query consulta(banco);
  consulta.setSQL(QStringLiteral("SELECT ULTIMA_CONEXAO FROM PARAMETROS_DO_SISTEMA"));
  t.restart();
  for (int i = 0; i < kConsultas; ++i) {
    consulta.open();
    consulta.close();
  }
  std::printf("small_query_us %.1f\n", ms(t) * 1000.0 / kConsultas);
  // Exit status 0 unless the price sum from the walk is negative, so the walk's reads feed the
  // result.
  return soma < 0;
}
