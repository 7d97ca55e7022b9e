#include "core/importacao/ImportaPedidosImportados.h"


#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

const QString kSemCadastro = QStringLiteral("<Produto não cadastrado>");

struct Pedido {
  QString loja, norva;  // the 7-digit texts of the record
  qint64 codigoLoja = 0, codigoNorva = 0, numero = 0;
  QDateTime criacao;
  QVariantList chave() const { return {codigoNorva, codigoLoja, numero}; }
};

Pedido lePedido(const Linha& l) {
  Pedido p;
  p.loja = l.campo(2, 7);
  p.codigoLoja = l.inteiro(2, 7);
  p.norva = l.campo(9, 7);
  p.codigoNorva = l.inteiro(9, 7);
  return p;
}

// The order row and its first status. Either failing is the routine's failure and nothing of the
// order stays; the package waits for the next import unless the table refuses the order row.
// The number and the status come from shared writers that report a text alone: no row of the
// file is refused there, so what fails is the database.
QString criaPedido(Database& banco, Table& pedidos, Pedido& p) {
  const QString falha = QStringLiteral("Erro ao criar o pedido importado da loja ") + p.loja + QStringLiteral(": ");
  double numero = 0;
  if (const QString erro = NovoNumeroPedido(banco, int(p.codigoNorva), double(p.codigoLoja), numero); !erro.isEmpty())
    throw ErroPassageiro(falha + erro);
  p.numero = qint64(numero);
  p.criacao = DataHoraAtual();
  try {
    pedidos.insert();
    pedidos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(p.codigoNorva);
    pedidos.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(p.codigoLoja);
    pedidos.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setValue(p.numero);
    pedidos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(p.criacao);
    pedidos.post();
    SalvaTabela(pedidos);
  } catch (const std::exception& e) {
    CancelaLinhaRecusada(pedidos, e);
    return falha + TextoDaFalha(e);
  }
  if (const QString erro = GravaStatusPedido(banco, int(p.codigoNorva), QStringLiteral("Pedido importado"),
                                             double(p.codigoLoja), numero, p.criacao, p.criacao);
      !erro.isEmpty())
    throw ErroPassageiro(falha + erro);
  return {};
}

// Adds the record's quantity to the order's item; the failure's message when it cannot be posted.
QString gravaItem(Table& itens, const Pedido& p, qint64 produto, qint64 quantidade) {
  Database& banco = itens.database();
  const QString codigo = QString::number(produto);
  const double loja = double(p.codigoLoja);
  const double preco = PrecoFabrica(banco, codigo, loja);
  try {
    if (itens.findKey(p.chave() << produto)) {
      itens.edit();
    } else {
      const QString descricao = DescricaoProduto(banco, codigo, QString(), loja);
      itens.insert();
      itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(p.codigoNorva);
      itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(p.codigoLoja);
      itens.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setValue(p.numero);
      itens.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(produto);
      itens.fieldByName(QStringLiteral("CODIGO_DE_BARRAS")).setAsString(CodigoDeBarras(banco, codigo, loja));
      itens.fieldByName(QStringLiteral("DESCRICAO_DO_PRODUTO"))
          .setAsString(descricao.isEmpty() ? kSemCadastro : descricao);
      itens.fieldByName(QStringLiteral("QUANTIDADE_ATENDIDA")).setValue(0);
    }
    Field& solicitada = itens.fieldByName(QStringLiteral("QUANTIDADE_SOLICITADA"));
    solicitada.setValue(solicitada.asLargeInt() + quantidade);
    itens.fieldByName(QStringLiteral("PRECO_TOTAL_ITEM_SOLICITA")).setAsFloat(preco * double(solicitada.asLargeInt()));
    // The cleanup removes items by their order's creation date.
    itens.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(p.criacao);
    itens.post();
  } catch (const std::exception& e) {
    CancelaLinhaRecusada(itens, e);
    return TextoDaFalha(e);
  }
  return {};
}

// The totals of the items the order holds, whatever the file repeated or failed to store.
void totaliza(Table& pedidos, Table& itens, const Pedido& p) {
  qint64 unidades = 0, quantidade = 0;
  double total = 0;
  itens.setRange(p.chave(), p.chave());
  for (itens.first(); !itens.eof(); itens.next()) {
    ++quantidade;
    unidades += itens.fieldByName(QStringLiteral("QUANTIDADE_SOLICITADA")).asLargeInt();
    total += itens.fieldByName(QStringLiteral("PRECO_TOTAL_ITEM_SOLICITA")).asFloat();
  }
  itens.cancelRange();
  try {
    if (!pedidos.findKey(p.chave())) return;
    pedidos.edit();
    pedidos.fieldByName(QStringLiteral("UNIDADES_ITENS")).setValue(unidades);
    pedidos.fieldByName(QStringLiteral("VALOR_TOTAL_DO_PEDIDO")).setAsFloat(total);
    pedidos.fieldByName(QStringLiteral("VALOR_LIQUIDO_DO_PEDIDO")).setAsFloat(total);
    pedidos.fieldByName(QStringLiteral("QUANTIDADE_ITENS")).setValue(quantidade);
    pedidos.post();
  } catch (const std::exception& e) {
    CancelaLinhaRecusada(pedidos, e);
  }
}
}  // namespace

QString ImportaPedidos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos) {
  Database& banco = Importacao.banco();
  Table pedidos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table itens(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  // The status rows are written through a shared function that only reports a text: a history
  // table that does not open must stop the import as the database's failure, so the package waits.
  Table status(banco, QStringLiteral("STATUS_EM_PEDIDOS"));
  AbreParaImportacao(pedidos);
  AbreParaImportacao(itens);
  AbreParaImportacao(status);
  const ArquivoRecebido arquivo(Importacao.caminho(Arquivos.arquivo));
  if (arquivo.vazio()) return NenhumArquivoRecebido;

  Importacao.iniciaProgresso(arquivo.quantidade());

  Pedido pedido;
  bool criado = false;
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    Importacao.avancaProgresso(i);
    const Linha linha = arquivo.linha(i);
    if (linha.tipo() == u'1') {
      if (criado) totaliza(pedidos, itens, pedido);
      pedido = lePedido(linha);
      if (!LojaCadastrada(banco, pedido.norva, pedido.loja)) {
        Importacao.reporta(LojaNaoCadastrada(pedido.loja, pedido.norva));
        break;
      }
      if (const QString erro = criaPedido(banco, pedidos, pedido); !erro.isEmpty()) return erro;
      criado = true;
    } else if (linha.tipo() == u'2') {
      if (!criado) linha.recusa(QStringLiteral("item sem o registro do pedido (tipo 1) antes dele"));
      const qint64 produto = linha.inteiro(27, 14), quantidade = linha.inteiro(41, 5);
      if (const QString erro = gravaItem(itens, pedido, produto, quantidade); !erro.isEmpty()) {
        Importacao.reporta(erro);
        break;
      }
    }
  }
  if (!criado) return {};
  totaliza(pedidos, itens, pedido);
  GravaLog(QStringLiteral("Importação do pedido ") + QString::number(pedido.numero) + QStringLiteral(" da loja ") +
           pedido.loja + QStringLiteral(" realizada"));
  return {};
}
