#pragma once
// A titled group of mutually exclusive choices laid out in columns, read and set by the index of
// the chosen item (-1: none), as the platform's radio groups were.
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class GrupoRadio : public QGroupBox {
  Q_OBJECT

 public:
  GrupoRadio(const QString& titulo, const QStringList& itens, int colunas, QWidget* pai = nullptr);

  int itemIndex() const;
  void setItemIndex(int indice);  // -1 clears the choice
  QRadioButton* item(int indice) const { return itens_.value(indice); }
  int count() const { return int(itens_.size()); }

 signals:
  // The chosen item changed, by the user or by the program.
  void mudou(int indice);
  // The user chose an item.
  void escolhido(int indice);

 private:
  QButtonGroup* grupo_;
  QList<QRadioButton*> itens_;
  int indice_ = -1;
};
