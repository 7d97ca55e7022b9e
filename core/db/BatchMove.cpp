/*
 * Moves rows from a source table into a destination over named fields, the mode choosing whether
 * each source row is appended, looked up by the destination's key and edited, or looked up and
 * deleted. The caller builds the object, may name fields with addMapping, calls execute, then
 * reads movedCount and problemCount.
 */
#include "core/db/BatchMove.h"

#include "core/db/Database.h"
#include "core/db/ErroBanco.h"
#include "core/db/Table.h"

BatchMove::BatchMove(Table& origem, Table& destino, ModoBatch modo) : origem_(origem), destino_(destino), modo_(modo) {}

void BatchMove::addMapping(const QString& campo) { campos_ << campo; }

void BatchMove::execute() {
  movidos_ = problemas_ = 0;
  origem_.open();
  // The destination is created from the source's definition under the destination's own table
  // name.
  if (modo_ == ModoBatch::Copy) {
    // The destination becomes a copy of the source's structure, then takes its rows.
    destino_.close();
    DefinicaoTabela def = origem_.definition();
    def.nome = Database::normalizeName(destino_.tableName());
    destino_.database().createTable(def, destino_.database().tableFile(destino_.tableName()));
  }
  destino_.open();
  QStringList campos = campos_;
  // With no mapping, every data field of the source that the destination also has is moved.
  if (campos.isEmpty())
    for (Field* f : origem_.fields())
      if (f->kind() == FieldKind::Data && destino_.findField(f->fieldName())) campos << f->fieldName();
  const bool porChave = modo_ == ModoBatch::Update || modo_ == ModoBatch::AppendUpdate || modo_ == ModoBatch::Delete;
  // Key modes clear the index name first; the fields indexFields then gives are read from each
  // source row and passed to findKey.
  if (porChave) destino_.setIndexName({});
  const QStringList chave = destino_.indexFields();

  for (origem_.first(); !origem_.eof(); origem_.next()) {
    try {
      bool achou = false;
      if (porChave) {
        QVariantList valores;
        for (const QString& c : chave) valores << origem_.fieldByName(c).value();
        achou = destino_.findKey(valores);
      }
      if (modo_ == ModoBatch::Delete) {
        if (achou) destino_.deleteRecord(), ++movidos_;
        continue;
      }
      // Update changes only rows already present; AppendUpdate edits a found row and appends the
      // rest.
      if (modo_ == ModoBatch::Update && !achou) continue;
      if (achou) destino_.edit();
      else destino_.append();
      for (const QString& c : std::as_const(campos)) destino_.fieldByName(c).setValue(origem_.fieldByName(c).value());
      destino_.post();
      ++movidos_;
    } catch (const ErroBanco&) {
      destino_.cancel();
      ++problemas_;
      if (abortar_) throw;
    }
  }
  destino_.flush();
}
