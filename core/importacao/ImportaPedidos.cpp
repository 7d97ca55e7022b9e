/*
 * Applies two kinds of distributor answer to orders already stored in PEDIDOS_DE_VENDA, each found
 * by the key codigoNorva, codigoLoja, numero that Pedido::chave builds. AtualizaStatusPedidos
 * takes both codes from the file's name, parses each nonblank line with leLinhaStatus and appends
 * a STATUS_EM_PEDIDOS row through gravaStatus. AtualizaRetornoPedido reads fixed-column records: a
 * type 1 record selects and updates the current order, and the type 2 records after it upsert that
 * order's items through gravaItem. After its loop, the order current at the end gets its served
 * unit count and one more status row. Both return an empty text when done, and
 * NenhumArquivoRecebido when the file is empty or, for returns, lacks its marker.
 */
#include "core/importacao/ImportaPedidos.h"

#include "core/AcessoBanco.h"
#include "core/Consultas.h"
#include "core/Pacotes.h"
#include "core/db/Conversoes.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaPacotes.h"

namespace {
using Linha = ArquivoRecebido::Linha;

// An order of the store as the files name it: the codes as the 7-digit texts of the messages,
// and as the numbers of the keys.
struct Pedido {
  // The texts are what LojaCadastrada and the messages take; the numbers are the same codes
  // parsed, for the keys.
  QString loja, norva;
  qint64 codigoLoja = 0, codigoNorva = 0, numero = 0;
  // Key order shared by the order tables: distributor code first, then store, then order number;
  // gravaStatus and gravaItem append their own columns to it.
  QVariantList chave() const { return {codigoNorva, codigoLoja, numero}; }
};

struct LinhaStatus {
  qint64 numero = 0;
  QDateTime horario;
  QString status;
};

// number "=" A "," B "," ddmmyyyyhhnnss "," status text
LinhaStatus leLinhaStatus(const Linha& linha) {
  const QString& texto = linha.texto();
  // Everything before the first "=" must parse as the order number; for 123=X,Y,<14
  // digits>,Enviado the "=" is at 3, so the number is 123.
  const int igual = texto.indexOf(u'=');
  if (igual < 0) linha.recusa(QStringLiteral("falta o \"=\" depois do número do pedido"));
  LinhaStatus s;
  s.numero = linha.inteiro(texto.left(igual), QStringLiteral("número do pedido"));
  // Commas are searched from the start of the line, so A and B are never read; in the example a is
  // 5, b is 7 and c is 22, so the date is the 14 characters from 8 to 21 and the status is
  // Enviado.
  const qsizetype a = texto.indexOf(u',');
  const qsizetype b = a < 0 ? -1 : texto.indexOf(u',', a + 1);
  const qsizetype c = b < 0 ? -1 : texto.indexOf(u',', b + 1);
  if (c < 0) linha.recusa(QStringLiteral("faltam campos separados por vírgula"));
  s.horario = linha.dataHora(texto.mid(b + 1, c - b - 1), QStringLiteral("data e hora do status"));
  // The status text is cut to 100 characters, and one made only of blanks is refused.
  s.status = texto.mid(c + 1, 100);
  if (s.status.trimmed().isEmpty()) linha.recusa(QStringLiteral("falta o texto do status"));
  return s;
}

// A row of the order's status history, part of the package's change. Refused only because the
// very same row is there already (a package imported again), it is no failure; any other
// failure ends the routine.
void gravaStatus(Table& status, const Pedido& pedido, const QString& texto, const QDateTime& horario,
                 const QDateTime& criacao) {
  // A failed write is tolerated only when the identical row exists; the search key extends the
  // order key with the time and with the text cut to the width of CODIGO_DO_STATUS, the part of
  // the text a row can hold.
  try {
    AnotaStatusPedido(status, int(pedido.codigoNorva), texto, double(pedido.codigoLoja), double(pedido.numero),
                      horario, criacao);
  } catch (const std::exception& e) {
    // The refused row is cancelled before the search so it does not stay pending in the table.
    CancelaLinhaRecusada(status, e);
    QVariantList chave = pedido.chave();
    chave << horario << texto.left(status.fieldByName(QStringLiteral("CODIGO_DO_STATUS")).size());
    // The bare throw rethrows the original exception with its own type.
    if (!status.findKey(chave)) throw;
  }
}

// The codes of a return's order record, read before anything is written.
struct RegistroPedido {
  Pedido pedido;
  double totalAtendido = 0;
  qint64 numeroNorva = 0;
};

// Type 1 columns: store at 2 (7 wide), order number at 9 (11), distributor at 80 (7), served total
// in cents at 87 (12), the distributor's order number at 99 (10).
RegistroPedido lePedido(const Linha& linha) {
  RegistroPedido r;
  r.pedido.loja = linha.campo(2, 7);
  r.pedido.codigoLoja = linha.inteiro(2, 7);
  r.pedido.numero = linha.inteiro(9, 11);
  r.pedido.norva = linha.campo(80, 7);
  r.pedido.codigoNorva = linha.inteiro(80, 7);
  r.totalAtendido = linha.centesimos(87, 12);
  r.numeroNorva = linha.inteiro(99, 10);
  return r;
}

struct RegistroItem {
  qint64 produto = 0;
  qint64 quantidade = 0;
  QString motivo, promocao;
  double total = 0, descontoFinanceiro = 0, descontoCliente = 0, descontoPromocao = 0;
};

// Type 2 columns: product at 20 (14 wide), quantity at 53 (5), reason at 58 (60, trimmed),
// promotion at 125 (6), then cent amounts at 131 (12) and at 143, 150 and 157 (7 each).
RegistroItem leItem(const Linha& linha) {
  RegistroItem r;
  r.produto = linha.inteiro(20, 14);
  r.quantidade = linha.inteiro(53, 5);
  r.motivo = linha.textoAparado(58, 60);
  r.promocao = linha.textoAparado(125, 6);
  r.total = linha.centesimos(131, 12);
  r.descontoFinanceiro = linha.centesimos(143, 7);
  r.descontoCliente = linha.centesimos(150, 7);
  r.descontoPromocao = linha.centesimos(157, 7);
  return r;
}

// Upserts under the order key plus the product; key columns are set only on insert, while the
// served values are overwritten each time, so a repeated return replaces rather than adds.
void gravaItem(Table& itens, const Pedido& pedido, const QDateTime& criacao, const RegistroItem& item) {
  QVariantList chave = pedido.chave();
  chave << item.produto;
  if (itens.findKey(chave)) {
    itens.edit();
  } else {
    itens.insert();
    itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_1")).setValue(pedido.codigoNorva);
    itens.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setValue(pedido.codigoLoja);
    itens.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO")).setValue(pedido.numero);
    itens.fieldByName(QStringLiteral("CODIGO_DO_PRODUTO")).setValue(item.produto);
  }
  itens.fieldByName(QStringLiteral("QUANTIDADE_ATENDIDA")).setValue(item.quantidade);
  itens.fieldByName(QStringLiteral("MOTIVO_NAO_ATENDIMENTO")).setAsString(item.motivo);
  itens.fieldByName(QStringLiteral("CODIGO_DA_PROM_ATENDIDA")).setAsString(item.promocao);
  itens.fieldByName(QStringLiteral("PRECO_TOTAL_ITEM_ATENDIDO")).setAsFloat(item.total);
  itens.fieldByName(QStringLiteral("DESCONTO_FINANCEIRO")).setAsFloat(item.descontoFinanceiro);
  itens.fieldByName(QStringLiteral("DESCONTO_CLIENTE")).setAsFloat(item.descontoCliente);
  itens.fieldByName(QStringLiteral("DESCONTO_PROMOCAO_ATEND")).setAsFloat(item.descontoPromocao);
  // The cleanup removes items by their order's creation date.
  itens.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).setAsDateTime(criacao);
  itens.post();
}
}  // namespace

QString AtualizaStatusPedidos(ImportacaoPacotes& Importacao, const QString& ArquivoStatusPedidos) {
  Database& banco = Importacao.banco();
  Table pedidos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table status(banco, QStringLiteral("STATUS_EM_PEDIDOS"));
  AbreParaImportacao(pedidos);
  AbreParaImportacao(status);
  const ArquivoRecebido arquivo(Importacao.caminho(ArquivoStatusPedidos));
  // Nothing is looked up or written for an empty file.
  if (arquivo.vazio()) return NenhumArquivoRecebido;

  Pedido pedido;
  // The codes come from the file's name, the 7 characters at offsets 6 and 13, not from its lines.
  pedido.norva = ArquivoStatusPedidos.mid(6, 7);
  pedido.loja = ArquivoStatusPedidos.mid(13, 7);
  if (!LojaCadastrada(banco, pedido.norva, pedido.loja)) {
    Importacao.reporta(LojaNaoCadastrada(pedido.loja, pedido.norva));
    // An unregistered store ends the routine after the report, with an empty result, before any
    // line is read.
    return {};
  }
  pedido.codigoNorva = pedido.norva.toLongLong();
  pedido.codigoLoja = pedido.loja.toLongLong();

  for (int i = 0; i < arquivo.quantidade(); ++i) {
    const Linha linha = arquivo.linha(i);
    if (linha.vazia()) continue;
    const LinhaStatus s = leLinhaStatus(linha);
    // Only numero changes from line to line, so chave() yields the key of this line's order.
    pedido.numero = s.numero;
    const QString numero = QString::number(s.numero);
    // A missing order is reported and only its line is skipped; the rest of the file still goes
    // in.
    if (!pedidos.findKey(pedido.chave())) {
      Importacao.reporta(QStringLiteral("Pedido não cadastrado no sistema. Loja: ") + pedido.loja +
                         QStringLiteral(" Norva: ") + pedido.norva + QStringLiteral(" Pedido: ") + numero);
      continue;
    }
    gravaStatus(status, pedido, s.status, s.horario,
                pedidos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).asDateTime());
    GravaLog(QStringLiteral("Atualização do status do pedido ") + numero + QStringLiteral(" da loja ") + pedido.loja +
             QStringLiteral(" realizada"));
  }
  return {};
}

QString AtualizaRetornoPedido(ImportacaoPacotes& Importacao, const QString& ArquivoRetornoPedido) {
  Database& banco = Importacao.banco();
  Table pedidos(banco, QStringLiteral("PEDIDOS_DE_VENDA"));
  Table itens(banco, QStringLiteral("ITENS_DOS_PEDIDOS_DE_VENDA"));
  Table status(banco, QStringLiteral("STATUS_EM_PEDIDOS"));
  AbreParaImportacao(pedidos);
  AbreParaImportacao(itens);
  AbreParaImportacao(status);
  const ArquivoRecebido arquivo(Importacao.caminho(ArquivoRetornoPedido));
  // A return file must have OFF at columns 38 to 40 of its first line; anything else is treated as
  // no file.
  if (arquivo.vazio() || arquivo.linha(0).texto().mid(38, 3) != QLatin1String("OFF")) return NenhumArquivoRecebido;

  Pedido pedido;
  // Whether the current type 1 record matched a stored order; item records are accepted only while
  // it is true.
  bool encontrado = false;
  QDateTime criacao;
  // Sums quantities over every item record of the file and is written once, to the order current
  // when the loop ends.
  qint64 unidades = 0;
  for (int i = 0; i < arquivo.quantidade(); ++i) {
    const Linha linha = arquivo.linha(i);
    if (linha.tipo() == u'1') {
      const RegistroPedido registro = lePedido(linha);
      pedido = registro.pedido;
      // Cleared before the checks, so a failing record leaves no earlier order current.
      encontrado = false;
      if (!LojaCadastrada(banco, pedido.norva, pedido.loja)) {
        Importacao.reporta(LojaNaoCadastrada(pedido.loja, pedido.norva));
        // The break stops the whole file; with encontrado false the final status and unit count
        // are skipped too, while earlier records keep what they wrote.
        break;
      }
      encontrado = pedidos.findKey(pedido.chave());
      if (!encontrado) {
        Importacao.reporta(QStringLiteral("Pedido %1 da loja %2 inexistente").arg(pedido.numero).arg(pedido.loja));
        break;
      }
      // Kept for the item rows and the final status row, which store the order's creation date.
      criacao = pedidos.fieldByName(QStringLiteral("DATA_GERACAO_DO_PEDIDO")).asDateTime();
      pedidos.edit();
      pedidos.fieldByName(QStringLiteral("NUMERO_DO_PEDIDO_NORVA")).setValue(registro.numeroNorva);
      pedidos.fieldByName(QStringLiteral("VALOR_TOTAL_ATENDIDO")).setAsFloat(registro.totalAtendido);
      pedidos.post();
    } else if (linha.tipo() == u'2') {
      const RegistroItem item = leItem(linha);
      // The record is parsed before this check, so a malformed item line fails on its columns even
      // when no order precedes it.
      if (!encontrado) linha.recusa(QStringLiteral("item sem o registro do pedido (tipo 1) antes dele"));
      gravaItem(itens, pedido, criacao, item);
      unidades += item.quantidade;
    }
  }
  // Reached with encontrado false after either break or when the file had no type 1 record; then
  // nothing more is written.
  if (!encontrado) return {};

  gravaStatus(status, pedido, QStringLiteral("Retorno de pedido atualizado"), DataHoraAtual(), criacao);
  // Positions the table on the order again before the edit; the result is not checked, as the loop
  // found this order.
  pedidos.findKey(pedido.chave());
  pedidos.edit();
  pedidos.fieldByName(QStringLiteral("UNIDADES_ITENS_ATENDIDOS")).setValue(unidades);
  pedidos.post();
  GravaLog(QStringLiteral("Retorno do pedido %1 da loja %2 atualizado").arg(pedido.numero).arg(pedido.loja));
  return {};
}
