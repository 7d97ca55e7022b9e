// Item entry on an order, "name value" lines:
//   item_entry_ms       one InsereItemPedido with its order totals, durable, on an order of 200
//                       items, the product table holding 50,000 rows; the median of 15 entries
//   item_entry_ms_10    the same on an order of 10 items
//   item_entry_ms_1000  the same on an order of 1,000 items
//   barcode_lookup_ms   the product of a typed barcode, the last of the product table; the median
//                       of 15 lookups
// "--pequeno" gives a product table of 300 rows, for a quick run; the
// orders then hold at most as many items as there are products.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/LojaBench.h"
#include "bench/Mediana.h"
#include "bench/Tamanho.h"
#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/db/DadosInstalados.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "desk/comum/DadosPrincipal.h"
#include "desk/comum/LinhaProduto.h"

namespace {
constexpr int Filial = 1001;
constexpr int Loja = 1234;
constexpr int Medidas = 15;

void insereProdutos(Database& banco, int quantos) {
  Table produtos(banco, QStringLiteral("PRODUTOSSP"));
  produtos.open();
  banco.startTransaction();
  for (int i = 0; i < quantos; ++i) {
    produtos.append();
    produtos.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setAsInteger(100000 + i);
    produtos.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).setAsString(QStringLiteral("PRODUTO %1 50MG CPR").arg(i * 7919 % quantos));
    produtos.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).setAsString(QStringLiteral("789%1").arg(i, 11, 10, QLatin1Char('0')));
    produtos.fieldByName(QStringLiteral("PRECO_FABRICA")).setAsFloat(1 + i % 500 * 0.37);
    produtos.fieldByName(QStringLiteral("GRUPO_DO_PRODUTO")).setAsInteger(i % 40);
    produtos.fieldByName(QStringLiteral("TIPO_DE_ICMS")).setAsString(QStringLiteral("TRIBUTADO"));
    produtos.fieldByName(QStringLiteral("PERCENTUAL_DE_ICMS")).setAsFloat(18);
    produtos.post();
  }
  banco.commit();
}

// The catalogue's row under its cursor, as the product grid hands it to the item operations.
class LinhaCatalogo : public LinhaProduto {
 public:
  explicit LinhaCatalogo(Table& t) : t_(t) {}
  bool Vazia() const override { return t_.isEmpty(); }
  qint64 CodigoProduto() const override { return t_.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).asLargeInt(); }
  QString DescricaoProduto() const override { return t_.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO")).asString(); }
  QString CodigoDeBarras() const override { return t_.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).asString(); }
  double PrecoFabrica() const override { return t_.fieldByName(QStringLiteral("PRECO_FABRICA")).asFloat(); }

 private:
  Table& t_;
};

// A new order filled with `itens` - 1 items in one go, then single entries timed one by one.
double mede(DadosPrincipal& dados, LinhaCatalogo& linha, int itens) {
  PedidoAtual& pedido = dados.Pedido;
  Table& produtos = dados.tblPRODUTOS;
  qint64 numero = 0;
  if (!pedido.GravaPedido(Filial, Loja, 0, numero)) std::fprintf(stderr, "pedido não criado\n");
  dados.tblPEDIDOS_DE_VENDA.last();
  pedido.Carrega();
  dados.dtbsOffLine.startTransaction();
  for (int i = 0; i < itens - 1; ++i) {
    produtos.setRecNo(i + 1);
    pedido.InsereItemPedido(linha, 1 + i % 12, QString(), QString());
  }
  dados.dtbsOffLine.commit();

  std::vector<double> tempos;
  for (int i = 0; i < Medidas; ++i) {
    produtos.setRecNo(itens + i);
    QElapsedTimer relogio;
    relogio.start();
    if (!pedido.InsereItemPedido(linha, 3, QStringLiteral("000345"), QStringLiteral("7,5")))
      std::fprintf(stderr, "item não incluído\n");
    tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
    pedido.RemoveItemPedido(linha);  // the order keeps its size
  }
  std::sort(tempos.begin(), tempos.end());
  return tempos[Medidas / 2];
}
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RespostasMensagem::ativa();
  const int quantos = Tamanho(argc, argv, 50000, 300);
  QTemporaryDir programa;
  const QString pasta = programa.path() + QStringLiteral("/Dados");
  CriaDadosInstalados(pasta);
  {
    Database banco(pasta);
    InsereLoja(banco, Filial, Loja, QStringLiteral("SP"));
    insereProdutos(banco, quantos);
  }
  DefinePastaPrograma(programa.path());

  DadosPrincipal dados;
  dados.dtbsOffLine.setPasta(pasta);
  dados.dtbsOffLine.addPassword(SenhaSessao());
  dados.tblPRODUTOS.setTableName(QStringLiteral("PRODUTOSSP"));
  for (Table* t : {&dados.tblCLIENTES, &dados.tblSTATUS_EM_PEDIDOS, &dados.tblITENS_DOS_PEDIDOS_DE_VENDA,
                   &dados.tblPRODUTOS, &dados.tblPEDIDOS_DE_VENDA})
    t->open();
  LinhaCatalogo linha(dados.tblPRODUTOS);

  const auto tamanho = [&](int itens) { return std::min(itens, quantos - Medidas); };
  const double padrao = mede(dados, linha, tamanho(200));
  const double pequeno = mede(dados, linha, tamanho(10));
  const double grande = mede(dados, linha, tamanho(1000));
  std::printf("item_entry_ms %.2f\n", padrao);
  std::printf("item_entry_ms_10 %.2f\n", pequeno);
  std::printf("item_entry_ms_1000 %.2f\n", grande);
  const qint64 ultimo = 78900000000000LL + quantos - 1;
  const int falhou = ImprimeMediana("barcode_lookup_ms", Medidas, [&] {
    QElapsedTimer relogio;
    relogio.start();
    const std::optional<qint64> produto = ProdutoDoCodigoDeBarras(dados.dtbsOffLine, ultimo, Loja);
    return produto == 100000 + quantos - 1 ? double(relogio.nsecsElapsed()) / 1e6 : -1.0;
  });
  if (!RespostasMensagem::perguntas().isEmpty())
    std::fprintf(stderr, "mensagem: %s\n", qPrintable(RespostasMensagem::perguntas().first().texto));
  dados.dtbsOffLine.close();
  return falhou;
}
