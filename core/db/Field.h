#pragma once
// A field of a data set with the platform's blank semantics: a blank reads as 0, "" or false,
// and isNull() tells it apart. Text is cut to its declared width on assignment.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/db/Estrutura.h"

class DataSet;

enum class FieldKind { Data, Calculated, Lookup };

class Field {
 public:
  Field(DataSet* dono, int indice, const DefinicaoCampo& def, FieldKind tipo = FieldKind::Data);

  const QString& fieldName() const { return def_.nome; }
  TipoCampo dataType() const { return def_.tipo; }
  int size() const { return def_.tamanho; }
  bool required() const { return def_.obrigatorio; }
  void setRequired(bool r) { def_.obrigatorio = r; }
  const DefinicaoCampo& definition() const { return def_; }
  FieldKind kind() const { return kind_; }
  int index() const { return indice_; }
  DataSet& dataSet() const { return *dono_; }

  bool isNull() const;
  void clear();

  QVariant value() const;  // null QVariant when blank; dates as wall-clock QDateTime in Qt::UTC
  void setValue(const QVariant& v);
  QString asString() const;
  void setAsString(const QString& s);
  int asInteger() const;
  void setAsInteger(int v);
  qint64 asLargeInt() const;
  double asFloat() const;
  void setAsFloat(double v);
  bool asBoolean() const;
  void setAsBoolean(bool v);
  QDateTime asDateTime() const;
  void setAsDateTime(const QDateTime& v);
  QDate asDate() const { return asDateTime().date(); }
  void setAsDate(const QDate& d) { setValue(d); }

  // Lookup definition: value of resultField in lookupDataSet where lookupKeyFields = keyFields.
  QString keyFields, lookupKeyFields, lookupResultField;
  DataSet* lookupDataSet = nullptr;

  // Converts a value to the field's stored form (day numbers for dates, 0/1 for logical).
  QVariant toStorage(const QVariant& v) const;
  QVariant fromStorage(const QVariant& v) const;

 private:
  friend class DataSet;
  DataSet* dono_;
  int indice_;
  DefinicaoCampo def_;
  FieldKind kind_;
};
