/*
 * Builds a row of tool buttons, one for each requested kind, and each button calls the matching
 * FonteDados action. After any click, and whenever the data source signals a state change or a
 * shown row, habilita recomputes which buttons are enabled. The buttons therefore also follow
 * moves and edits that the window makes itself.
 */
#include "core/gui/NavegadorRegistro.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "core/db/Table.h"
#include "core/gui/FonteDados.h"

namespace {
struct Aparencia {
  const char* nome;
  const char* texto;
};
// Indexed by the Botao value, so this array's order must match the enum's order.
constexpr Aparencia Aparencias[] = {{"nbFirst", "|<"},         {"nbPrior", "<"},          {"nbNext", ">"},
                                    {"nbLast", ">|"},          {"nbEdit", "Alterar"},     {"nbPost", "Gravar"},
                                    {"nbCancel", "Cancelar"},  {"nbRefresh", "Relêr"}};
}  // namespace

NavegadorRegistro::NavegadorRegistro(FonteDados& fonte, const Botoes& botoes, QWidget* pai)
    : QWidget(pai), fonte_(fonte) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [b, hint] : botoes) {
    auto* botao = new QToolButton(this);
    botao->setObjectName(QLatin1String(Aparencias[b].nome));
    botao->setText(QString::fromUtf8(Aparencias[b].texto));
    botao->setToolTip(hint);
    botao->setStatusTip(hint);
    layout->addWidget(botao);
    botoes_ << qMakePair(b, botao);
    // b = b captures a copy because structured bindings cannot be captured directly before C++20.
    connect(botao, &QToolButton::clicked, this, [this, b = b] {
      switch (b) {
        case First: fonte_.primeiro(); break;
        case Prior: fonte_.anterior(); break;
        case Next: fonte_.proximo(); break;
        case Last: fonte_.ultimo(); break;
        case Edit: fonte_.edita(); break;
        case Post: fonte_.posta(); break;
        case Cancel: fonte_.cancela(); break;
        case Refresh: fonte_.rele(); break;
      }
      habilita();
    });
  }
  connect(&fonte_, &FonteDados::estadoMudou, this, &NavegadorRegistro::habilita);
  connect(&fonte_, &FonteDados::linhaMostrada, this, &NavegadorRegistro::habilita);
  // Sets the first enabled states before any signal from the data source arrives.
  habilita();
}

QToolButton* NavegadorRegistro::botao(Botao b) const {
  for (const auto& [qual, botao] : botoes_)
    if (qual == b) return botao;
  return nullptr;
}

// As the platform's navigator: moving needs room to move, Edit a row in browse, Post and Cancel
// a row in edit, Refresh an open table.
void NavegadorRegistro::habilita() {
  Table& t = fonte_.tabela();
  const bool aberta = t.active();
  const bool editando = fonte_.estado() == DataSetState::Edit || fonte_.estado() == DataSetState::Insert;
  // A row in edit or insert counts as present even in an empty table. An open table in browse
  // state with no rows disables every move button.
  const bool vazia = !aberta || (!editando && t.isEmpty());
  for (const auto& [b, botao] : botoes_) {
    bool ativo = false;
    switch (b) {
      case First:
      // While editing, bof and eof are not consulted, so moving away from the edited row stays
      // enabled in both directions.
      case Prior: ativo = !vazia && (editando || !t.bof()); break;
      case Next:
      case Last: ativo = !vazia && (editando || !t.eof()); break;
      case Edit: ativo = aberta && !editando; break;
      case Post:
      case Cancel: ativo = editando; break;
      case Refresh: ativo = aberta; break;
    }
    botao->setEnabled(ativo);
  }
}
