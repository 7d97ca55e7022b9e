#pragma once
// The product grid's model: the rows of the table the view shows (the state's catalogue or the
// scratch copy), read as the grid shows them, with the order's quantities and the promotion
// marks calculated from maps built once per view.
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

#include "desk/comum/LinhaProduto.h"

class Table;

// Identifiers of the grid's columns that the column styles name; a column keeps its identifier
// when the user moves it.
constexpr int ColunaQuantidade = 1, ColunaTotal = 5, ColunaDesconto = 7, ColunaPromocao = 8;

// A product of the current order: "code=quantity|promotion|discount" of ItensDoPedido.
struct ItemSolicitado {
  double quantidade = 0;
  QString promocao;
  QString desconto;
};
using MapaItensPedido = QHash<qint64, ItemSolicitado>;

// The row under the view's cursor is the product that the item operations read.
class ModeloProdutos : public QAbstractTableModel, public LinhaProduto {
  Q_OBJECT

 public:
  // Where the calculated columns come from; each is asked once per view.
  struct Fontes {
    std::function<MapaItensPedido()> itensDoPedido;
    std::function<QStringList()> promocoesAutomaticas;  // "code=promotion|discount"
    std::function<QStringList()> itensEmPromocao;       // "code=promotion|..."
    std::function<int()> indicePromocao;                // entry selected in cmbxPromocoes, -1 for none
  };

  explicit ModeloProdutos(QObject* pai = nullptr);

  // Fields of the grid's columns in design order; a column's identifier is its position here.
  static const QStringList& Campos();
  static int Coluna(const QString& campo);  // -1 when the grid has no such column
  static MapaItensPedido MapaDeItens(const QStringList& itensDoPedido);

  void defineFontes(Fontes fontes);
  const Fontes& fontes() const { return fontes_; }
  // Shows the table's rows in its order; the promotion view stores DESCONTO and CODIGO_PROMOCAO,
  // the other views calculate them. A closed table shows no row.
  void exibe(Table* tabela, bool promocaoArmazenada);
  Table* tabela() const { return tabela_; }
  // The same view again: its table was opened or its rows changed meanwhile.
  void recarrega() { exibe(tabela_, promocaoArmazenada_); }
  // Rebuilds the maps (the order or the promotions changed) and redraws.
  void atualizaCalculados();

  // Column styles by column identifier: blue bold quantity, green total, bold discount and promotion.
  void FormataColunasProdutos(int Quantidade, int Total, int Desconto, int Promocao);

  // Values of a row by field name, the calculated ones included; blank is a null value.
  QVariant valor(int linha, const QString& campo) const;
  QString texto(int linha, int coluna) const;  // as the grid writes it

  // The current row follows the table's cursor and the other way round.
  int linhaAtual() const;
  void defineLinhaAtual(int linha);
  qint64 CodigoProdutoAtual() const;
  QVariant CampoAtual(const QString& campo) const;
  // FindNearest by description on the table's description order; the row found, -1 when empty.
  int localizaDescricao(const QString& prefixo);
  // The table's cursor on the first row whose field holds the value; false, not moved, when none.
  bool localizaProduto(const QString& campo, const QVariant& valor);

  // LinhaProduto
  bool Vazia() const override { return linhaAtual() < 0; }
  qint64 CodigoProduto() const override { return CodigoProdutoAtual(); }
  QString DescricaoProduto() const override;
  QString CodigoDeBarras() const override;
  double PrecoFabrica() const override;

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

 private:
  struct Calculados {
    QVariant quantidade, total, desconto, promocao;
  };
  struct EstiloColuna {
    QColor cor;
    bool negrito = false;
  };
  const QVector<QVariant>& linha(int i) const;
  Calculados calcula(const QVector<QVariant>& dados) const;
  QVariant valorNaColuna(int linha, int coluna) const;
  void constroiMapas();

  Table* tabela_ = nullptr;
  bool promocaoArmazenada_ = false;
  int linhas_ = 0;
  QVector<int> campoDaColuna_;  // field of the table behind each column, -1 for calculated ones
  int campoCodigo_ = -1, campoPreco_ = -1, campoPromocao_ = -1;
  Fontes fontes_;
  MapaItensPedido itens_;
  QHash<qint64, QPair<QString, QVariant>> automaticas_;  // promotion and discount
  QSet<qint64> emPromocao_;
  int indicePromocao_ = 0;
  QHash<int, EstiloColuna> estilos_;
  mutable QHash<int, QVector<QVariant>> cache_;
};
