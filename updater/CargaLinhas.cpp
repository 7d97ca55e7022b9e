#include "updater/CargaLinhas.h"

#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"

namespace {
bool erroDaLinha(const ErroBanco& e) {
  return e.codigo() == CodigoErro::ViolacaoChave || e.codigo() == CodigoErro::ValorObrigatorio;
}

// The engine cuts a text to its field's width; carried cut, the whole text would live on only in
// the old file.
QString naoCabe(const Field& campo, const QVariant& valor) {
  if (campo.dataType() != TipoCampo::Texto || campo.size() <= 0 || valor.typeId() != QMetaType::QString ||
      valor.toString().size() <= campo.size())
    return {};
  return QStringLiteral("o valor de %1 tem %2 caracteres e o campo aceita %3")
      .arg(campo.fieldName())
      .arg(valor.toString().size())
      .arg(campo.size());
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
    for (origem_.first(); !origem_.eof(); origem_.next()) copiaLinha(campos, ++posicao);
    banco.commit();
  } catch (...) {
    banco.rollback();
    copiadas_ = 0;
    throw;
  }
}

// A value the new field cannot take, whole, is the row's matter, as is a key or a required value.
QString CargaLinhas::recusaDaLinha(const QList<QPair<Field*, Field*>>& campos) {
  try {
    for (const auto& [de, para] : campos) {
      const QVariant valor = de->value();
      if (const QString recusa = naoCabe(*para, valor); !recusa.isEmpty()) return recusa;
      para->setValue(valor);
    }
  } catch (const ErroBanco& e) {
    return e.mensagem();
  }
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
    recusa = recusaDaLinha(campos);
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
  if (exemplos_.size() < MaximoExemplos)
    exemplos_ << QStringLiteral("registro %1 recusado: %2").arg(posicao).arg(recusa.section('\n', 0, 0));
}
