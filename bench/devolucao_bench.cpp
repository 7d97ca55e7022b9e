// The returns window's quantity entry, one "name value" line:
//   return_entry_ms  one returned quantity entered on a request that holds 500 items (5 invoices
//                    of 100), with its proration and the request's ten totals made durable; the
//                    median of 21 entries
// An entry that asks anything but the quantity, or writes nothing, fails the bench.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/Tamanho.h"
#include "core/PerguntaTexto.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "desk/devolucoes/Devolucoes.h"

namespace {
// Branch and store that the returns request and every invoice belong to; SemJanela hands the same
// pair back when a store is chosen.
constexpr int Filial = 1006;
constexpr int Loja = 1234;
// Invoices on the request; with itensPorNota items each, 5 × 100 gives the 500 items.
constexpr int Notas = 5;
// Fixed clock for the rules, the day after the invoices' issue, so date checks do not depend on
// when the bench runs.
const QDateTime Agora(QDate(2026, 3, 13), QTime(10, 0));
const QDate Emissao(2026, 3, 12);

// Stands in for the window: picks the bench's store without asking and skips grid refreshes, so
// the rules run with no widgets.
class SemJanela : public Devolucoes::Janela {
 public:
  int SelecionaLoja(int& Ent1, double& Ent2) override {
    Ent1 = Filial;
    Ent2 = Loja;
    return mrOk;
  }
  void SelecionaLojaDaLista(int) override {}
  void AtualizaGrades() override {}
};

void preenche(Table& t, const QList<QPair<const char*, QVariant>>& valores) {
  for (const auto& [campo, valor] : valores) t.fieldByName(QLatin1String(campo)).setValue(valor);
}

// One transaction writes the store, itensPorNota products, the request and Notas invoices; each
// invoice item gets a matching returned item of quantity 1 valued at a twelfth of the item's
// figures, since the item holds 12 units.
void insereDados(Database& banco, int itensPorNota) {
  Table clientes(banco, QStringLiteral("CLIENTES")), produtos(banco, QStringLiteral("PRODUTOSSP")),
      notas(banco, QStringLiteral("NOTAS_FISCAIS")), itens(banco, QStringLiteral("ITENS_DA_NOTA_FISCAL")),
      devolucao(banco, QStringLiteral("DEVOLUCAO")), devolvidos(banco, QStringLiteral("ITENS_DA_NOTA_DEVOLUCAO"));
  for (Table* t : {&clientes, &produtos, &notas, &itens, &devolucao, &devolvidos}) t->open();
  banco.startTransaction();
  clientes.append();
  preenche(clientes, {{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                      {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                      {"NOME_ENTIDADE_COMERCIAL", "DROGARIA CENTRAL"},
                      {"UF", "SP"}});
  clientes.post();
  for (int p = 0; p < itensPorNota; ++p) {
    produtos.append();
    preenche(produtos, {{"CODIGO_DO_PRODUTO", 100000 + p},
                        {"DESCRICAO_DO_PRODUTO", QStringLiteral("PRODUTO %1").arg(p)},
                        {"PRECO_FABRICA", 1},
                        {"GRUPO_DO_PRODUTO", 1},
                        {"TIPO_DE_ICMS", "T"},
                        {"PERCENTUAL_DE_ICMS", 18},
                        {"PRAZO_DEVOLUCAO", 10}});
    produtos.post();
  }
  devolucao.append();
  preenche(devolucao, {{"SOLICITACAO", 1}, {"CODIGO_DA_ENT_COMERCIAL_2", Loja}, {"MOTIVO_DEVOLUCAO", "Avaria"}});
  devolucao.post();
  for (int n = 1; n <= Notas; ++n) {
    // These five key fields tie the invoice, its items and the returned items together.
    const QList<QPair<const char*, QVariant>> chave{{"CODIGO_DA_ENT_COMERCIAL_1", Filial},
                                                    {"CODIGO_DA_ENT_COMERCIAL_2", Loja},
                                                    {"CODIGO_REDUZIDO", 1},
                                                    {"NUMERO_NOTA_FISCAL_SAIDA", 700000 + n},
                                                    {"DATA_EMISSAO_NF_SAIDA", Emissao}};
    notas.append();
    preenche(notas, chave);
    notas.post();
    for (int p = 0; p < itensPorNota; ++p) {
      itens.append();
      preenche(itens, chave);
      preenche(itens, {{"CODIGO_DO_PRODUTO", 100000 + p},
                       {"QUANTIDADE", 12},
                       {"VALOR_TOTAL_ITEM", 37.9},
                       {"VALOR_BRUTO", 41.3},
                       {"VALOR_ICMS", 6.8}});
      itens.post();
      devolvidos.append();
      preenche(devolvidos, chave);
      preenche(devolvidos, {{"SOLICITACAO", 1},
                            {"CODIGO_DO_PRODUTO", 100000 + p},
                            {"QUANTIDADE_DEVOL", 1},
                            {"VALOR_TOTAL_ITEM", 37.9 / 12},
                            {"VALOR_BRUTO", 41.3 / 12}});
      devolvidos.post();
    }
  }
  banco.commit();
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int itensPorNota = Tamanho(argc, argv, 100, 4);
  const int entradas = Tamanho(argc, argv, 21, 3);
  RespostasMensagem::ativa();
  // Both queues answer from what is enqueued, so neither message boxes nor the text prompt wait on
  // a window.
  RespostasTexto::ativa();
  QTemporaryDir pasta;
  const QString dados = pasta.path() + QStringLiteral("/Dados");
  CriaDadosInstalados(dados);
  Database banco(dados);
  banco.addPassword(SenhaSessao());
  insereDados(banco, itensPorNota);

  SemJanela janela;
  Devolucoes regras(banco, janela);
  regras.Agora = [] { return Agora; };
  regras.FormCreate();
  regras.cmbxClienteChange(Loja);
  std::vector<double> tempos;
  for (int i = 0; i < entradas; ++i) {
    // Each entry goes to the last item of the last invoice, so every entry rewrites the same
    // returned item.
    regras.tblNOTAS_FISCAIS.last();
    regras.tblITENS_DA_NOTA_FISCAL.last();
    // The queued reply to the quantity prompt alternates 2 and 3, starting with 2 at i = 0.
    RespostasTexto::enfileira(QString::number(2 + i % 2));
    QElapsedTimer relogio;
    relogio.start();
    // Only the key press handler is timed, with its answer already queued.
    regras.bvDBGrid2KeyPress(QChar(1));
    tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
  }
  // Expected request total: 499 untouched returned items at 37.9/12 each plus the last item at its
  // final quantity; with 21 entries the last reply is 2 + 20 % 2 = 2, so 37.9 × 499 / 12 + 37.9 /
  // 12 × 2.
  const double esperado = 37.9 * (Notas * itensPorNota - 1) / 12 + 37.9 / 12 * (2 + (entradas - 1) % 2);
  // Any message raised during the entries, or a total off by more than 1e-6, fails with status 1.
  if (!RespostasMensagem::perguntas().isEmpty() ||
      std::abs(regras.tblDEVOLUCAO.fieldByName(QStringLiteral("VALOR_TOTAL_PRODUTOS")).asFloat() - esperado) > 1e-6) {
    std::fprintf(stderr, "quantidade não gravada\n");
    return 1;
  }
  std::sort(tempos.begin(), tempos.end());
  // The median: with 21 sorted times, index 10.
  std::printf("return_entry_ms %.2f\n", tempos[tempos.size() / 2]);
  return 0;
}
