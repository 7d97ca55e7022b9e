#pragma once
// "Estatísticas Faturamento OL": a pie of the store's invoiced sales per OL program. The main
// window's menu creates it with its store list, shows it modally and frees it.
#include <QDialog>
#include <QColor>
#include <QList>
#include <QStringList>

#include "desk/comum/ListaLojas.h"
#include "desk/notas/EstatisticasOL.h"

class BarraFechar;
class QChartView;
class QComboBox;
class QDateEdit;
class QPieSeries;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QWidget;

class TfrmEstatisticasOL : public QDialog {
  Q_OBJECT

 public:
  TfrmEstatisticasOL(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);
  ~TfrmEstatisticasOL() override;

  EstatisticasOL& regras() { return regras_; }

  QComboBox* cmbxCliente = nullptr;
  QComboBox* cmbxEstatistica = nullptr;
  QComboBox* cmbxExibir = nullptr;
  QRadioButton* rdbtnEmissaoTodas = nullptr;
  QRadioButton* rdbtnEmissaoSomente = nullptr;
  QDateEdit* dtmpckrDataIni = nullptr;
  QDateEdit* dtmpckrDataFim = nullptr;
  QChartView* dbchrtOL = nullptr;
  QPieSeries* Series1 = nullptr;
  // The legend beside the pie: each slice's colour and mark, in as many lines as the mark needs;
  // a legend taller than the window scrolls.
  QScrollArea* scrbxLegenda = nullptr;
  BarraFechar* pnlBotoes = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void cmbxClienteChange();
  void cmbxEstatisticaClick();
  void rdbtnEmissaoTodasClick();
  void dtmpckrDataIniEnter();
  void FormResize();
  void spdbtnCancelarClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  void FormCreate(const QList<EntradaLoja>& lojas);
  void AtualizaGrafico();
  void preencheLegenda(const QList<QColor>& cores);
  void quebraLegenda();
  int larguraTextoLegenda() const;
  QWidget* criaSelecao();
  QWidget* criaGrafico();
  QWidget* criaBotoes();

  EstatisticasOL regras_;
  QStringList legendas_;  // the legend's marks, whole
};

extern TfrmEstatisticasOL* frmEstatisticasOL;
