/*
 * Small helpers over table definitions: an index's field list split on ';', a case-insensitive
 * field lookup, and the text and date/time type families.
 */
#include "core/db/Estrutura.h"

QStringList DefinicaoIndice::listaCampos() const {
  QStringList lista;
  for (const QString& c : campos.split(';', Qt::SkipEmptyParts)) lista << c.trimmed();
  return lista;
}

// Names match in any case; the first match wins, and nullptr comes back when none does.
const DefinicaoCampo* DefinicaoTabela::campo(const QString& n) const {
  for (const DefinicaoCampo& c : campos)
    if (c.nome.compare(n, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

bool tipoTexto(TipoCampo t) {
  return t == TipoCampo::Texto || t == TipoCampo::Memo || t == TipoCampo::MemoFormatado;
}

bool tipoDataHora(TipoCampo t) {
  return t == TipoCampo::Data || t == TipoCampo::Hora || t == TipoCampo::DataHora;
}
