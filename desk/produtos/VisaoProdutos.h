#pragma once
// What the product grid shows: the state's catalogue, the products of one promotion, or a
// selection copied into the scratch table PRODUTOS_TEMP (by category, group, laboratory, type,
// or the store's missing and new items). Each copy is one statement in one transaction, with
// every value bound.
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>

class DadosPrincipal;
class ModeloProdutos;

// An entry of a drop-down list: its text and the code attached to it.
struct EntradaLista {
  QString texto;
  int codigo = 0;
  bool operator==(const EntradaLista&) const = default;
};

// Stands for no value, no promotion.
constexpr int SemValor = 999999;

class VisaoProdutos {
 public:
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void MostraAguarde(const QString& texto) = 0;
    virtual void EscondeAguarde() = 0;
  };

  enum class TipoFiltro { Categoria, Grupo, Laboratorio, Tipo };

  VisaoProdutos(DadosPrincipal& dados, ModeloProdutos& modelo, Janela& janela);

  // The values offered for a kind, in the list's order; the kind is remembered for
  // cmbxFiltroChange. A table that cannot be read gives no value and says so.
  QList<EntradaLista> ValoresDoFiltro(TipoFiltro tipo);
  // The catalogue rows of the value, copied into the scratch table and shown.
  void cmbxFiltroChange(const EntradaLista& valor);
  // The store's products flagged with Origem ("F" missing, "C" new); Ent1 is not used.
  void ExibeItensFaltantes(const QString& Ent1, const QString& Loja, QChar Origem);
  // Launches have no view yet: the grid keeps its own.
  void ExibeLancamentos();

  // The store's promotions in force, after the entry that stands for none.
  QList<EntradaLista> PopulaComboPromocoes(int loja);
  // The products of the promotion with its discounts; no promotion brings back the catalogue
  // only when a radio button asks.
  void cmbxPromocoesChange(int codigo, bool porBotaoDeOpcao);
  // Appends the current store's automatic promotions to PromocoesAutomaticas,
  // "product=promotion|discount"; they are the store's under its own branch code.
  void PopulaPromocoesAutomaticas();

  void ExibeCatalogo();

 private:
  void copiaParaTemporaria(const QString& sql, const QList<QPair<QString, QVariant>>& parametros,
                           bool promocaoArmazenada);
  QString camposCopiados(const QString& prefixo) const;
  QString tabelaCatalogo() const;  // empty when no catalogue is open

  DadosPrincipal& dados_;
  ModeloProdutos& modelo_;
  Janela& janela_;
  TipoFiltro tipo_ = TipoFiltro::Categoria;
};
