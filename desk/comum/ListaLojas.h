#pragma once
// The store list of the main window and the switch to the store it selects.
#include <QDateTime>
#include <QList>
#include <QString>

class DadosPrincipal;
class DataSet;

struct EntradaLoja {
  QString texto;  // branch name - store code - store name
  int codigo = 0;
  bool operator==(const EntradaLoja&) const = default;
};

constexpr int SemLoja = 999999;

class ListaLojas {
 public:
  // What the switch asks of the window around it.
  class Janela {
   public:
    virtual ~Janela() = default;
    virtual void MostraAtualizacaoPrecos(const QString& texto) = 0;  // stctxtAtualizacaoPrecos
    virtual void EscondeSplash() = 0;
    virtual void TransmiteArquivos() = 0;  // as a click on btnTransmitir
    virtual void ReconstroiProdutos() = 0;  // the product view's reset and the promotion list
  };

  ListaLojas(DadosPrincipal& dados, Janela& janela);

  // The active stores of CLIENTES in the order of CLIENTE_I, or the no-store entry alone.
  QList<EntradaLoja> PopulaComboClientes();
  // Switches the window to the store; a failure is the open-failure rule.
  void cmbxClienteChange(int codigo);

  static QString TextoAtualizacaoPrecos(const QDateTime& atualizacao);
  // The entry's text of the store under the cursor of a CLIENTES data set with its NORVA lookup.
  static QString TextoLoja(const DataSet& clientes);

 private:
  void trocaLoja(int codigo);
  void trocaTabelaProdutos(int codigo);
  void ofereceCadastroProdutos();

  DadosPrincipal& dados_;
  Janela& janela_;
};
