/*
 * Binds line edits, check boxes, lists and radio groups to fields of one Table. Each binding holds
 * a show function that copies the field into the control and a write function that copies it back.
 * Typing marks a binding pending and puts the row in edit, and the text is written when the edit
 * finishes; a click or choice is written at once. posta writes every pending binding, then posts
 * and saves, and each move posts first.
 */
#include "core/gui/FonteDados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/db/Table.h"
#include "core/gui/GrupoRadio.h"
#include "core/gui/ProtegeAcao.h"

namespace {
QStringList textosDaLista(const QComboBox* lista) {
  QStringList textos;
  for (int i = 0; i < lista->count(); ++i) textos << lista->itemText(i);
  return textos;
}
}  // namespace

// Starting from the table's state means estadoMudou fires only on a real change.
FonteDados::FonteDados(Table& tabela, QObject* pai) : QObject(pai), tabela_(tabela), ultimoEstado_(tabela.state()) {}

DataSetState FonteDados::estado() const { return tabela_.state(); }

bool FonteDados::emEdicao() const { return estado() == DataSetState::Edit || estado() == DataSetState::Insert; }

FonteDados::Ligacao& FonteDados::adiciona(const QString& campo) {
  ligacoes_.push_back(Ligacao{campo, {}, {}});
  return ligacoes_.back();
}

bool FonteDados::garanteEdicao() {
  const bool ok = emEdicao() || ProtegeAcao([this] { tabela_.edit(); });
  // Listeners hear of any state change, even after a failed edit.
  avisaEstado();
  return ok;
}

void FonteDados::liga(QLineEdit* edicao, const QString& campo, std::function<QString(const Field&)> formata) {
  Ligacao& l = adiciona(campo);
  // A masked edit holding only its literals holds nothing.
  QLineEdit vazia;
  // A throwaway edit with the same mask yields, as its text, the literals alone; an unmasked edit
  // yields the empty string.
  vazia.setInputMask(edicao->inputMask());
  const QString semTexto = vazia.text();
  l.mostra = [edicao, formata](const Field* f) {
    // Typing is held to the field's size; a formatted text (a CNPJ with its mask) is longer.
    if (!formata && f && f->dataType() == TipoCampo::Texto && f->size() > 0) edicao->setMaxLength(f->size());
    edicao->setText(!f ? QString() : formata ? formata(*f) : f->asString());
  };
  l.grava = [this, edicao, campo, semTexto] {
    const QString texto = edicao->text();
    tabela_.fieldByName(campo).setAsString(texto == semTexto ? QString() : texto);
  };
  // Any change but the binding's own, as the platform's edits took a text set by the program too.
  connect(edicao, &QLineEdit::textChanged, this, [this, &l] {
    // mostrando_ is set while exibe runs, so text put in by mostra is not taken as typing.
    if (mostrando_) return;
    l.pendente = true;
    garanteEdicao();
  });
  connect(edicao, &QLineEdit::editingFinished, this, [this, &l] { gravaPendente(l); });
}

void FonteDados::liga(QCheckBox* caixa, const QString& campo, const QString& marcado, const QString& desmarcado) {
  Ligacao& l = adiciona(campo);
  // An empty marcado means a boolean field; otherwise the field stores the marcado or desmarcado
  // text.
  const bool logico = marcado.isEmpty();
  l.mostra = [caixa, logico, marcado](const Field* f) {
    caixa->setChecked(f && (logico ? f->asBoolean() : f->asString() == marcado));
  };
  l.grava = [this, caixa, campo, logico, marcado, desmarcado] {
    Field& f = tabela_.fieldByName(campo);
    if (logico)
      f.setAsBoolean(caixa->isChecked());
    else
      f.setAsString(caixa->isChecked() ? marcado : desmarcado);
  };
  // clicked comes only from the user, not from setChecked in mostra.
  connect(caixa, &QCheckBox::clicked, this, [this, &l] { escolheu(l); });
}

void FonteDados::liga(QComboBox* lista, const QString& campo, const QStringList& valores) {
  Ligacao& l = adiciona(campo);
  // Without values the entries' own texts are stored, whatever entries the list holds then.
  const auto valoresDa = [lista, valores] { return valores.isEmpty() ? textosDaLista(lista) : valores; };
  // A field value not among the values gives indexOf -1, which clears the selection.
  l.mostra = [lista, valoresDa](const Field* f) { lista->setCurrentIndex(f ? int(valoresDa().indexOf(f->asString())) : -1); };
  l.grava = [this, lista, campo, valoresDa] {
    // No selection (-1) makes value() return an empty string, which is stored.
    tabela_.fieldByName(campo).setAsString(valoresDa().value(lista->currentIndex()));
  };
  connect(lista, &QComboBox::activated, this, [this, &l] { escolheu(l); });
}

void FonteDados::liga(GrupoRadio* grupo, const QString& campo, const QStringList& valores) {
  Ligacao& l = adiciona(campo);
  l.mostra = [grupo, valores](const Field* f) { grupo->setItemIndex(f ? int(valores.indexOf(f->asString())) : -1); };
  l.grava = [this, grupo, campo, valores] { tabela_.fieldByName(campo).setAsString(valores.value(grupo->itemIndex())); };
  connect(grupo, &GrupoRadio::escolhido, this, [this, &l] { escolheu(l); });
}

// A choice goes into the field at once; refused, the control shows the row again.
void FonteDados::escolheu(Ligacao& l) {
  // A refused edit or a refused write both show the row again, undoing the control's change.
  if (garanteEdicao() && ProtegeAcao(l.grava)) return;
  mostra();
}

bool FonteDados::gravaPendente(Ligacao& l) {
  // Nothing pending counts as success; a nested call during a write returns false and leaves the
  // binding pending.
  if (!l.pendente || gravando_) return !l.pendente;
  // The message box takes the focus, which would finish the edit again.
  gravando_ = true;
  const bool ok = garanteEdicao() && ProtegeAcao(l.grava);
  gravando_ = false;
  if (ok) exibe(l, &tabela_.fieldByName(l.campo));  // as the field took it: "1/3/26" is 01/03/2026
  return ok;
}

bool FonteDados::atualizaRegistro() {
  for (Ligacao& l : ligacoes_)
    if (!gravaPendente(l)) return false;
  return true;
}

void FonteDados::mostra() {
  // A closed table, or an empty one that is not inserting, blanks every control.
  const bool temLinha = tabela_.active() && (emEdicao() || !tabela_.isEmpty());
  for (Ligacao& l : ligacoes_) exibe(l, temLinha ? &tabela_.fieldByName(l.campo) : nullptr);
  avisaEstado();
  emit linhaMostrada();
}

void FonteDados::mostraCampo(const QString& campo) {
  for (Ligacao& l : ligacoes_)
    if (l.campo.compare(campo, Qt::CaseInsensitive) == 0) exibe(l, &tabela_.fieldByName(campo));
}

void FonteDados::exibe(Ligacao& l, const Field* f) {
  mostrando_ = true;
  // Showing a field drops any typed text not yet written.
  l.pendente = false;
  l.mostra(f);
  mostrando_ = false;
}

void FonteDados::avisaEstado() {
  if (estado() == ultimoEstado_) return;
  ultimoEstado_ = estado();
  emit estadoMudou(ultimoEstado_);
}

bool FonteDados::posta() {
  if (!atualizaRegistro()) return false;
  // Refused while an import runs: the row stays in edit with what the user typed.
  if (emEdicao() && RecusaDuranteImportacao()) return false;
  const bool ok = ProtegeAcao([this] {
    // With nothing in edit there is nothing to post, and the call still counts as success.
    if (!emEdicao()) return;
    tabela_.post();
    SalvaTabela(tabela_);
  });
  if (ok)
    mostra();
  else
    avisaEstado();
  return ok;
}

bool FonteDados::move(const std::function<void()>& movimento) {
  // A row that cannot be posted blocks the move, so the cursor stays on the row being edited.
  if (!posta()) return false;
  const bool ok = ProtegeAcao(movimento);
  // Shown even after a failed move, so the controls match wherever the cursor ended.
  mostra();
  return ok;
}

bool FonteDados::primeiro() {
  return move([this] { tabela_.first(); });
}
bool FonteDados::anterior() {
  return move([this] { tabela_.prior(); });
}
bool FonteDados::proximo() {
  return move([this] { tabela_.next(); });
}
bool FonteDados::ultimo() {
  return move([this] { tabela_.last(); });
}
bool FonteDados::rele() {
  return move([this] { tabela_.refresh(); });
}

bool FonteDados::edita() {
  // Already editing: the controls keep what the user typed, with no mostra.
  if (emEdicao()) return true;
  if (!garanteEdicao()) return false;
  mostra();
  return true;
}

bool FonteDados::cancela() {
  const bool ok = ProtegeAcao([this] { tabela_.cancel(); });
  // The controls go back to the stored row, and exibe drops their pending texts.
  mostra();
  return ok;
}
