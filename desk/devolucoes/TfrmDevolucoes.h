#pragma once
// The merchandise returns window: the store's recent invoices and their items, its return
// requests and their returned items. Its rules live in Devolucoes; each grid reads through a
// cursor of its own, so that painting never moves the cursors the rules work on. What its handlers
// do not catch goes on to the program's exception handler.
#include <QDialog>
#include <QList>

#include "core/db/Table.h"
#include "desk/comum/ListaLojas.h"
#include "desk/comum/ModeloGrade.h"
#include "desk/devolucoes/Devolucoes.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;

class TfrmDevolucoes : public QDialog, private Devolucoes::Janela {
  Q_OBJECT

 public:
  // `lojas`: a copy of the main window's store list.
  TfrmDevolucoes(Database& banco, const QList<EntradaLoja>& lojas, QWidget* pai = nullptr);

  Devolucoes& regras() { return regras_; }

  QComboBox* cmbxCliente = nullptr;
  QTabWidget* pgcntrlDevolucoes = nullptr;
  QWidget* tbshtNotasItens = nullptr;
  QWidget* tbshtDevolucoes = nullptr;
  QRadioButton* rdbtnEmissaoTodas = nullptr;
  QRadioButton* rdbtnEmissaoSomente = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;
  QTableView* bvDBGrid1 = nullptr;
  QTableView* bvDBGrid2 = nullptr;
  QTableView* bvDBGrid3 = nullptr;
  QTableView* bvDBGrid4 = nullptr;
  QToolButton* spdbtnNovoPedido = nullptr;
  QToolButton* spdbtnImprimir = nullptr;
  QPushButton* Button1 = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void cmbxClienteChange();
  void rdbtnEmissaoTodasClick();
  void rdbtnEmissaoSomenteClick();
  void DateTimePicker1Change();
  void bvDBGrid2DblClick();
  void spdbtnNovoPedidoClick();
  void pgcntrlDevolucoesChange();
  void bvDBGrid3DblClick();
  void spdbtnImprimirClick();
  void Button1Click();
  void spdbtnCancelarClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // Devolucoes::Janela
  int SelecionaLoja(int& Ent1, double& Ent2) override;
  void SelecionaLojaDaLista(int codigo) override;
  void AtualizaGrades() override;

  void criaControles();
  QWidget* criaPaginaNotas();
  QWidget* criaPaginaDevolucoes();
  void FormCreate(const QList<EntradaLoja>& lojas);
  void ligaGrade(QTableView* grade, ModeloGrade& modelo, Table& tabela);
  void recarregaItens();
  void recarregaDevolvidos();
  void mostraAtual(QTableView* grade, Table& tabela);

  Database& banco_;
  Devolucoes regras_;
  Table leitorNotas_, leitorItens_, leitorProdutos_, leitorDevolucoes_, leitorDevolvidos_;
  ModeloGrade notas_, itens_, devolucoes_, devolvidos_;
  bool sincronizando_ = false;
};

// Creates the window, shows it modally and frees it.
void MostraDevolucoes(Database& Banco, const QList<EntradaLoja>& Lojas, QWidget* Pai = nullptr);
