/*
 * Keeps two tables, the messages written and the messages received, filtered together to one
 * store, and holds a pending new message in nova_ until it is checked and inserted into the
 * written table with its sent flag at "N". A calculated field turns that flag into "Sim" or "Não"
 * for display. The calls go in order: FormCreate opens the tables, cmbxClienteChange picks the
 * store, spdbtnCriarMensagemClick must come before Nova() is used, then save or cancel, and
 * FormClose comes last.
 */
#include "desk/envio/TransmissaoMensagens.h"

#include "core/AcessoBanco.h"
#include "core/ImportacaoEmCurso.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "desk/comum/ListaLojas.h"

namespace {
const QString Titulo = QStringLiteral("Mensagem para a NORVA");

void aviso(const QString& texto) { MostraMensagem(Titulo, texto, mtWarning, mbOK); }
}  // namespace

TransmissaoMensagens::TransmissaoMensagens(Database& banco)
    : tblMENSAGENS_ENVIO(banco, QStringLiteral("MENSAGENS_ENVIO.db")),
      tblMENSAGENS_RECEBIMENTO(banco, QStringLiteral("MENSAGENS_RECEBIMENTO.db")),
      loja_(SemLoja) {
  // The calculated field is three characters wide and is declared in the constructor, so it exists
  // before FormCreate opens the table.
  tblMENSAGENS_ENVIO.addCalculatedField(QStringLiteral("EnviadaDesc"), TipoCampo::Texto, 3);
  // The handler captures this, so the table must not call it after this object is gone.
  tblMENSAGENS_ENVIO.onCalcFields = [this](DataSet& t) { tblMENSAGENS_ENVIOCalcFields(t); };
}

const QStringList& TransmissaoMensagens::Tipos() {
  // Built once, on the first call, and returned by reference.
  static const QStringList tipos{QStringLiteral("Sugestão"), QStringLiteral("Reclamação"),
                                 QStringLiteral("Solicitação"), QStringLiteral("Outros")};
  return tipos;
}

void TransmissaoMensagens::FormCreate() {
  // Any database error stops the sequence and is swallowed, so the window stays up with whatever
  // tables did open.
  try {
    tblMENSAGENS_ENVIO.open();
    tblMENSAGENS_ENVIO.last();
    tblMENSAGENS_RECEBIMENTO.open();
    tblMENSAGENS_RECEBIMENTO.last();
  } catch (const ErroBanco&) {
  }
}

// The code comes from the window's own store list.
void TransmissaoMensagens::cmbxClienteChange(int codigo) {
  // Kept so that grava stamps new messages with the store now shown.
  loja_ = codigo;
  // For code 12 the filter reads "CODIGO_DA_ENT_COMERCIAL_2 = 12".
  const QString filtro = QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2 = ") + QString::number(codigo);
  for (Table* t : {&tblMENSAGENS_ENVIO, &tblMENSAGENS_RECEBIMENTO}) {
    t->setFilter(filtro);
    t->setFiltered(true);
  }
}

void TransmissaoMensagens::tblMENSAGENS_ENVIOCalcFields(DataSet& tabela) {
  // Only an exact "S" counts as sent; "N", blank or anything else shows "Não".
  const bool enviada = tabela.fieldByName(QStringLiteral("MENSAGEM_ENVIADA")).asString() == QLatin1String("S");
  tabela.fieldByName(QStringLiteral("EnviadaDesc"))
      .setAsString(enviada ? QStringLiteral("Sim") : QStringLiteral("Não"));
}

// Reassigning replaces any unsaved message with a blank one.
void TransmissaoMensagens::spdbtnCriarMensagemClick() { nova_ = MensagemNova{}; }

bool TransmissaoMensagens::spdbtnSalvarMensagemClick() {
  // The checks short-circuit: with no pending message it returns false silently, and the import
  // check is reached only for a valid message. A failed check keeps the message for correction.
  if (!nova_ || !confere(*nova_) || RecusaDuranteImportacao()) return false;
  try {
    grava(*nova_);
  } catch (const std::exception& e) {
    // If the insert started but the post failed, the half-filled row is discarded.
    if (tblMENSAGENS_ENVIO.state() == DataSetState::Insert) tblMENSAGENS_ENVIO.cancel();
    // A table failure drops the message, unlike a failed check, which keeps it.
    nova_.reset();
    MostraMensagem(QStringLiteral("Digitação da mensagem para envio"),
                   QStringLiteral("Ocorreu o seguinte erro ao digitar a mensagem:") + TextoDaFalha(e), mtError, mbOK);
    return false;
  }
  nova_.reset();
  MostraMensagem(Titulo, QStringLiteral("A mensagem será enviada após você conectar-se com a NORVA"), mtInformation,
                 mbOK);
  return true;
}

// A contact longer than its field would be cut when stored: the user shortens it instead.
bool TransmissaoMensagens::confere(const MensagemNova& mensagem) const {
  // Only empty text is refused; text made of spaces passes, while the type is trimmed first.
  if (mensagem.texto.isEmpty()) {
    aviso(QStringLiteral("A mensagem está vazia!\rEla não será armazenada"));
    return false;
  }
  if (mensagem.tipo.trimmed().isEmpty()) {
    aviso(QStringLiteral("O tipo de mensagem não foi selecionado!"));
    return false;
  }
  // The limit comes from the field definition. With the table closed it is 0 and no length check
  // runs. A 45-character contact against a field of size 40 is refused with "45 … 40".
  const int cabe = tblMENSAGENS_ENVIO.active() ? tblMENSAGENS_ENVIO.fieldByName(QStringLiteral("CONTATO")).size() : 0;
  if (cabe > 0 && mensagem.contato.size() > cabe) {
    aviso(QStringLiteral("O contato tem %1 caracteres e cabem %2!\rEncurte-o e salve a mensagem de novo")
              .arg(mensagem.contato.size())
              .arg(cabe));
    return false;
  }
  return true;
}

void TransmissaoMensagens::grava(const MensagemNova& mensagem) {
  Table& t = tblMENSAGENS_ENVIO;
  t.insert();
  // Whatever code loja_ holds is stored, even if no store was chosen.
  t.fieldByName(QStringLiteral("CODIGO_DA_ENT_COMERCIAL_2")).setAsInteger(loja_);
  t.fieldByName(QStringLiteral("DATA_DE_ENVIO")).setAsDateTime(Agora());
  t.fieldByName(QStringLiteral("MENSAGEM_ENVIADA")).setAsString(QStringLiteral("N"));
  t.fieldByName(QStringLiteral("TIPO")).setAsString(mensagem.tipo);
  t.fieldByName(QStringLiteral("TEXTO")).setAsString(mensagem.texto);
  t.fieldByName(QStringLiteral("CONTATO")).setAsString(mensagem.contato);
  t.fieldByName(QStringLiteral("RETORNO_POR_EMAIL"))
      .setAsString(mensagem.retornoPorEmail ? QStringLiteral("S") : QStringLiteral("N"));
  // Posted and then saved to the table's file; any exception here reaches the catch in
  // spdbtnSalvarMensagemClick.
  t.post();
  SalvaTabela(t);
  // recNo counts from 1: a record at recNo 5 gives row 4.
  linhaGravada_ = t.recNo() - 1;
}

void TransmissaoMensagens::FormClose() {
  nova_.reset();
  for (Table* t : {&tblMENSAGENS_ENVIO, &tblMENSAGENS_RECEBIMENTO}) {
    // Open inserts or edits are cancelled, not kept, before each table closes.
    if (t->state() == DataSetState::Insert || t->state() == DataSetState::Edit) t->cancel();
    t->close();
  }
}
