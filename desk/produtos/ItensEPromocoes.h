#pragma once
// What the item promotion picker decides, without the window: its rows for a product from the
// two lists of promotions in force, the row selected at entry and the choice handed back.
#include <QList>
#include <QString>
#include <QStringList>

// A row of the picker, in its column order; the first row stands for no promotion.
struct LinhaPromocao {
  QString promocao, validade, desconto, descricao, minimoPedido, minimoItem, quantidadeMinima;
  bool operator==(const LinhaPromocao&) const = default;
};

class ItensEPromocoes {
 public:
  // The no-promotion row, then one row per entry of the product in ItensEmPromocao
  // ("product=promotion|discount%|R$ item minimum|minimum quantity"), with its promotion's
  // entry of PromocoesAtivas ("promotion=end date|description|R$ order minimum").
  static QList<LinhaPromocao> Linhas(const QString& Produto, const QStringList& ItensEmPromocao,
                                     const QStringList& PromocoesAtivas);
  // The first row of the promotion; the no-promotion row for none ("" or "*"); -1 when no row has it.
  static int Selecionada(const QList<LinhaPromocao>& linhas, QString Promocao);
  // With OK and a row: its promotion and its discount without the "%"; otherwise both empty.
  static void Escolha(int resultado, const LinhaPromocao* linha, QString& Promocao, QString& Desconto);
};
