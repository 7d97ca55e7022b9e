#pragma once
// The rules of the report selection, without the window: the store, the report kind and the days
// chosen, the invoices or orders they list, and the report of the rows the user checked.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <functional>

class Database;

struct RegistroSelecao {
  QString texto;
  qint64 numero = 0;  // invoice or order number
  bool operator==(const RegistroSelecao&) const = default;
};

class SelecaoDados {
 public:
  enum TipoRelatorio { NotaFiscal = 0, PedidoCompra = 1, ItensNaoAtendidos = 2 };

  explicit SelecaoDados(Database& banco);

  std::function<QDate()> Hoje = [] { return QDate::currentDate(); };

  QString CodigoLoja = QStringLiteral("999999");
  QString UF;
  int Relatorio = PedidoCompra;
  QDate Inicial, Final;
  QList<RegistroSelecao> Registros;  // what the check list shows

  // Both days today.
  void FormCreate();
  // The store of the list entry: its code and state, then its rows.
  void cmbxClienteChange(int codigo);
  void rdgrpRelatorioClick(int relatorio);
  // After the user changed a day: a range in the wrong order is put right with the message.
  void dtmpckrInicialChange();
  void dtmpckrFinalChange();
  // The report of the checked numbers, in list order.
  void SpeedButton1Click(const QList<qint64>& marcados);

  void CarregaRegistros();

  // The report's SQL text and parameters for the branch, the store and the numbers.
  struct Consulta {
    QString sql;
    QVariantHash parametros;
  };
  Consulta MontaConsulta(int filial, const QList<qint64>& numeros) const;
  // The branch code of the store's CLIENTES row; 0 when there is none.
  int FilialDaLoja() const;

 private:
  void carregaNotas();
  void carregaPedidos();

  Database& banco_;
};
