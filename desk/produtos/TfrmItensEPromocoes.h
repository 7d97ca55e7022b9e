#pragma once
// The item promotion picker: the promotions in force of one product with their validity,
// discount and minimums. Its decisions live in ItensEPromocoes; one instance lives while the
// program runs and is filled, shown and emptied on each call.
#include <QDialog>
#include <QList>

#include "desk/produtos/ItensEPromocoes.h"

class QTreeWidget;
class QToolButton;

class TfrmItensEPromocoes : public QDialog {
  Q_OBJECT

 public:
  TfrmItensEPromocoes();
  ~TfrmItensEPromocoes() override;

  // 1 with the chosen row's promotion and discount (both empty for the no-promotion row); any
  // other result, or OK with no row selected, empties both.
  int SelecionaPromocao(const QString& Produto, const QString& Descricao, QString& Promocao, QString& Desconto,
                        const QStringList& ItensEmPromocao, const QStringList& PromocoesAtivas);

  QTreeWidget* ListView1 = nullptr;
  QToolButton* spdbtnOK = nullptr;
  QToolButton* spdbtnCancelar = nullptr;

 public slots:
  void spdbtnOKClick();
  void spdbtnCancelarClick();
  void ListView1DblClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void preenche(const QList<LinhaPromocao>& linhas);
  void ajustaLargura();
};

extern TfrmItensEPromocoes* frmItensEPromocoes;
