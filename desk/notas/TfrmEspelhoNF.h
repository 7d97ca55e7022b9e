#pragma once
// The invoice browser: a store's invoices, all or of one issue day, with the items, batches and
// bills of the invoice under the cursor; prints that invoice. Its rules live in EspelhoNF.
#include <QDialog>
#include <QList>
#include <functional>

#include "desk/comum/ListaLojas.h"
#include "desk/notas/EspelhoNF.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;

class TfrmEspelhoNF : public QDialog {
  Q_OBJECT

 public:
  // `lojas`: a copy of the main window's store list.
  TfrmEspelhoNF(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);

  EspelhoNF& espelho() { return espelho_; }

  QComboBox* cmbxCliente = nullptr;
  QRadioButton* rdbtnEmissaoTodas = nullptr;
  QRadioButton* rdbtnEmissaoSomente = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QTableView* bvDBGrid1 = nullptr;
  QTableView* bvDBGrid2 = nullptr;
  QGroupBox* grpbxLotes = nullptr;
  QGroupBox* grpbxTitulos = nullptr;
  QToolButton* spdbtnImprimir = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void FormCreate(const QList<EntradaLoja>& lojas);
  void cmbxClienteChange();
  void rdbtnEmissaoTodasClick();
  void rdbtnEmissaoSomenteClick();
  void DateTimePicker1Enter();
  void DateTimePicker1Change();
  void spdbtnImprimirClick();
  void spdbtnCancelarClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // A data edit: a field of a data set, shown in its format under its label.
  struct Edicao {
    QString rotulo;
    DataSet* dados;
    QString campo;
    QString formato = {};
    QLineEdit* edit = nullptr;
  };

  void criaControles();
  QWidget* criaFiltros();
  QTableView* criaGrade(const char* nome, ModeloGrade& modelo, const std::function<void(int)>& mudou);
  QGroupBox* criaGrupo(const char* nome, const QString& titulo, DataSet& navegado, QList<Edicao> campos);
  QWidget* navegador(const QString& nome, DataSet& dados, const std::function<void()>& depois);
  void mostraNotas();
  void mostraItens();
  void mostraDetalhes();

  EspelhoNF espelho_;
  QList<Edicao> edicoes_;
};
