#pragma once
// The record navigator of a bound table: the buttons a window asks for, each with its hint,
// enabled as the row's state allows. The buttons are named as the platform named them (nbFirst,
// nbPrior, nbNext, nbLast, nbEdit, nbPost, nbCancel, nbRefresh).
#include <QList>
#include <QPair>
#include <QWidget>

#include "core/db/DataSet.h"

class FonteDados;
class QToolButton;

class NavegadorRegistro : public QWidget {
  Q_OBJECT

 public:
  enum Botao { First, Prior, Next, Last, Edit, Post, Cancel, Refresh };
  using Botoes = QList<QPair<Botao, QString>>;  // each with its hint

  NavegadorRegistro(FonteDados& fonte, const Botoes& botoes, QWidget* pai = nullptr);

  QToolButton* botao(Botao b) const;  // null when the window did not ask for it

 private:
  void habilita();

  FonteDados& fonte_;
  QList<QPair<Botao, QToolButton*>> botoes_;
};
