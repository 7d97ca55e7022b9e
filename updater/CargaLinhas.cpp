/*
 * Copies every row of origem_ into destino_ in one transaction on destino_'s database, over the
 * data fields whose names both tables share. copiaLinha appends a row, and recusaDaLinha fills it
 * in and posts it. A key violation or a missing required value cancels only that row, which is
 * counted. Any other error, including a value that would change on the way, cancels the row and
 * reaches executa, which rolls back and zeroes copiadas_.
 */
#include "updater/CargaLinhas.h"

#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"

namespace {
bool erroDaLinha(const ErroBanco& e) {
  return e.codigo() == CodigoErro::ViolacaoChave || e.codigo() == CodigoErro::ValorObrigatorio;
}

// Read back in the old field's own terms, the new field's value must be the old one.
bool mesmoValor(const Field& de, const QVariant& valor, const QVariant& lido) {
  try {
    // Both sides pass through the old field's toStorage, so a value counts as the same when it
    // would be stored the same way; a conversion error counts as different.
    return de.toStorage(lido) == de.toStorage(valor);
  } catch (const ErroBanco&) {
    return false;
  }
}

// Puts the value into the new field; a value it cannot hold as it is stops the whole copy.
void levaValor(const Field& de, Field& para, const QVariant& valor, int posicao) {
  QString motivo;
  try {
    para.setValue(valor);
    // A null value is accepted without comparison; any other value must read back from the new
    // field unchanged.
    if (valor.isNull() || mesmoValor(de, valor, para.value())) return;
    motivo = QStringLiteral("ficaria %1").arg(para.isNull() ? QStringLiteral("em branco") : '"' + para.asString() + '"');
  } catch (const ErroBanco& e) {
    motivo = e.mensagem().section('\n', 0, 0);
  }
  throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("registro %1, campo %2: o valor \"%3\" não cabe no novo campo (%4)")
                                                    .arg(posicao)
                                                    .arg(de.fieldName(), de.asString(), motivo));
}
}  // namespace

void CargaLinhas::executa() {
  copiadas_ = recusadas_ = 0;
  exemplos_.clear();
  origem_.open();
  destino_.open();
  QList<QPair<Field*, Field*>> campos;
  for (Field* f : origem_.fields())
    if (Field* d = destino_.findField(f->fieldName()); f->kind() == FieldKind::Data && d && d->kind() == FieldKind::Data)
      campos << qMakePair(f, d);

  Database& banco = destino_.database();
  banco.startTransaction();
  try {
    int posicao = 0;
    // posicao is 1-based, so the first row is reported as registro 1.
    for (origem_.first(); !origem_.eof(); origem_.next()) copiaLinha(campos, ++posicao);
    banco.commit();
  } catch (...) {
    banco.rollback();
    copiadas_ = 0;
    throw;
  }
}

// A key or a required value is the row's matter.
QString CargaLinhas::recusaDaLinha(const QList<QPair<Field*, Field*>>& campos, int posicao) {
  for (const auto& [de, para] : campos) levaValor(*de, *para, de->value(), posicao);
  try {
    destino_.post();
  } catch (const ErroBanco& e) {
    if (!erroDaLinha(e)) throw;
    return e.mensagem();
  }
  return {};
}

void CargaLinhas::copiaLinha(const QList<QPair<Field*, Field*>>& campos, int posicao) {
  destino_.append();
  QString recusa;
  try {
    recusa = recusaDaLinha(campos, posicao);
  } catch (...) {
    destino_.cancel();
    throw;
  }
  if (recusa.isEmpty()) {
    ++copiadas_;
    return;
  }
  destino_.cancel();
  ++recusadas_;
  // Only the first ten refusals keep an example, but recusadas_ still counts every refused row.
  if (exemplos_.size() < MaximoExemplos)
    exemplos_ << QStringLiteral("registro %1 recusado: %2").arg(posicao).arg(recusa.section('\n', 0, 0));
}
