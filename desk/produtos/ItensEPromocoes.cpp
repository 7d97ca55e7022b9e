/*
 * Builds the promotion picker's rows for one product by joining each of its entries in
 * ItensEmPromocao with the matching entry of PromocoesAtivas. It also finds the row to select for
 * a promotion code and turns the picker's result into the promotion and discount handed back.
 * Selecionada and Escolha work on rows as Linhas returns them, and none of the three keeps state.
 */
#include "desk/produtos/ItensEPromocoes.h"

#include "core/UMensagem.h"

namespace {
// Everything before the first "="; an entry without "=" is all name.
QString nome(const QString& entrada) { return entrada.section('=', 0, 0); }

// The value of the entry named `nome`; empty when the list has none.
QString valor(const QStringList& lista, const QString& procurado) {
  for (const QString& entrada : lista)
    if (nome(entrada) == procurado) return entrada.section('=', 1);
  return {};
}
}  // namespace

QList<LinhaPromocao> ItensEPromocoes::Linhas(const QString& Produto, const QStringList& ItensEmPromocao,
                                             const QStringList& PromocoesAtivas) {
  // Only the description is set, so its empty promotion is what Selecionada matches for "" or "*".
  QList<LinhaPromocao> linhas{{{}, {}, {}, QStringLiteral("<Nenhuma promoção selecionada>"), {}, {}, {}}};
  qsizetype i = 0;
  while (i < ItensEmPromocao.size() && nome(ItensEmPromocao[i]) != Produto) ++i;
  // The list is sorted: the product's entries follow one another.
  for (; i < ItensEmPromocao.size() && nome(ItensEmPromocao[i]) == Produto; ++i) {
    // Example: "123=P1|10%|50|2" gives ["P1","10%","50","2"]; value() answers empty for missing
    // parts, so a short entry still makes a row.
    const QStringList item = ItensEmPromocao[i].section('=', 1).split('|');
    // An unknown promotion answers empty, leaving validity, description and order minimum blank.
    const QString promocao = valor(PromocoesAtivas, item.value(0));
    linhas << LinhaPromocao{item.value(0),
                            promocao.section('|', 0, 0),
                            item.value(1),
                            promocao.section('|', 1, 1),
                            promocao.section('|', 2),
                            item.value(2),
                            item.mid(3).join('|')};
  }
  return linhas;
}

int ItensEPromocoes::Selecionada(const QList<LinhaPromocao>& linhas, QString Promocao) {
  if (Promocao == QLatin1String("*")) Promocao.clear();
  for (qsizetype i = 0; i < linhas.size(); ++i)
    if (linhas[i].promocao == Promocao) return int(i);
  return -1;
}

void ItensEPromocoes::Escolha(int resultado, const LinhaPromocao* linha, QString& Promocao, QString& Desconto) {
  if (resultado != mrOk || !linha) {
    Promocao.clear();
    Desconto.clear();
    return;
  }
  Promocao = linha->promocao;
  // Drops the last character: "10%" becomes "10"; an empty discount stays empty, since chopped
  // needs a character to remove.
  Desconto = linha->desconto.chopped(linha->desconto.isEmpty() ? 0 : 1);
}
