#pragma once
// The messages between a store and the distributor: the ones written here and the ones received,
// one store at a time, and the new message being written, stored unsent for the next
// transmission.
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/db/Conversoes.h"
#include "core/db/Table.h"

class Database;

// The new message as the edit area holds it.
struct MensagemNova {
  QString texto, tipo, contato;
  bool retornoPorEmail = false;
};

class TransmissaoMensagens {
 public:
  explicit TransmissaoMensagens(Database& banco);

  // Opens the messages written, then the received ones; the first failure leaves the rest closed.
  void FormCreate();
  // Both lists show the store's messages alone; SemLoja shows none.
  void cmbxClienteChange(int codigo);
  int LojaMostrada() const { return loja_; }

  // Starts a new message, answer by e-mail off.
  void spdbtnCriarMensagemClick();
  bool Inserindo() const { return nova_.has_value(); }
  MensagemNova& Nova() { return *nova_; }
  // Stores the new message, or says why not and keeps it open; a failure of the table drops it.
  // True when stored.
  bool spdbtnSalvarMensagemClick();
  void spdbtnCancelarClick() { nova_.reset(); }
  // Drops the new message and closes both tables.
  void FormClose();

  // The position (from 0) of the message stored last in the list of messages written; -1 before any.
  int LinhaGravada() const { return linhaGravada_; }

  static const QStringList& Tipos();  // "Sugestão", "Reclamação", "Solicitação", "Outros"

  Table tblMENSAGENS_ENVIO, tblMENSAGENS_RECEBIMENTO;
  std::function<QDateTime()> Agora = [] { return DataHoraAtual(); };

 private:
  void tblMENSAGENS_ENVIOCalcFields(DataSet& tabela);
  bool confere(const MensagemNova& mensagem) const;
  void grava(const MensagemNova& mensagem);

  int loja_;
  std::optional<MensagemNova> nova_;
  int linhaGravada_ = -1;
};
