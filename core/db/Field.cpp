/*
 * Converts between the values callers assign or read and the form each field keeps in its
 * DataSet's row. Every write passes through setValue, which lets the owning DataSet check that the
 * field is writable before it stores toStorage's result. Every read takes the raw value from the
 * DataSet and converts it through fromStorage or a typed accessor. Stored forms are text, qint64
 * for whole and logical types, and double day numbers for dates and times, with a null QVariant as
 * blank.
 */
#include "core/db/Field.h"

#include <cmath>

#include "core/db/Conversoes.h"
#include "core/db/DataSet.h"
#include "core/db/ErroBanco.h"

Field::Field(DataSet* dono, int indice, const DefinicaoCampo& def, FieldKind tipo)
    : dono_(dono), indice_(indice), def_(def), kind_(tipo) {}

bool Field::isNull() const { return dono_->rawValue(indice_).isNull(); }

void Field::clear() { setValue(QVariant()); }

// Null or invalid input stores blank for every type; types with no case here are stored as given.
QVariant Field::toStorage(const QVariant& v) const {
  if (v.isNull() || !v.isValid()) return {};
  switch (def_.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
    case TipoCampo::MemoFormatado: {
      QString s = v.typeId() == QMetaType::Double ? FormataNumero(v.toDouble()) : v.toString();
      // Only Texto is cut to its width: with tamanho 5, 'ABCDEFG' stores 'ABCDE'. Empty text
      // stores blank, so '' and null are alike.
      if (def_.tipo == TipoCampo::Texto && def_.tamanho > 0 && s.size() > def_.tamanho) s.truncate(def_.tamanho);
      return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TipoCampo::Curto:
    case TipoCampo::Inteiro:
    case TipoCampo::AutoIncremento: {
      // Text is trimmed and must be a whole number: ' 42 ' stores 42, while '4.2' raises
      // OperacaoInvalida. Other values are rounded, so 2.5 stores 3.
      if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (!ok) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid integer value").arg(s));
        return n;
      }
      return qint64(std::llround(v.toDouble()));
    }
    case TipoCampo::Logico:
      // Text counts as true only as TRUE, T, 1 or S in any case; any other string, the empty one
      // included, stores 0, not blank.
      if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return qint64(s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1") || s == QLatin1String("S"));
      }
      return qint64(v.toBool() ? 1 : 0);
    case TipoCampo::Numero:
    case TipoCampo::Moeda:
    case TipoCampo::Bcd: {
      if (v.typeId() == QMetaType::QString) {
        if (v.toString().trimmed().isEmpty()) return {};
        double d = 0;
        if (!ConverteNumero(v.toString(), d))
          throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
      }
      return v.toDouble();
    }
    case TipoCampo::Data:
    case TipoCampo::Hora:
    case TipoCampo::DataHora: {
      QDateTime dt;
      // A QDate or QTime becomes a day number at once. Hora text goes through ConverteHora and
      // other date text through ConverteDataHora, and bad text raises OperacaoInvalida. Any other
      // type is taken as a day number already.
      switch (v.typeId()) {
        case QMetaType::QDateTime: dt = v.toDateTime(); break;
        case QMetaType::QDate: return v.toDate().isValid() ? QVariant(DiaNumero(v.toDate())) : QVariant();
        case QMetaType::QTime: return DiaNumero(v.toTime());
        case QMetaType::QString: {
          const QString s = v.toString().trimmed();
          if (s.isEmpty()) return {};
          if (def_.tipo == TipoCampo::Hora) {
            const QTime t = ConverteHora(s);
            if (!t.isValid()) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid time").arg(s));
            return DiaNumero(t);
          }
          dt = ConverteDataHora(s);
          if (!dt.isValid()) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid date").arg(s));
          break;
        }
        default: return v.toDouble();
      }
      // Counted by its own date and time: a value of the PC's zone in the hour its clock skips
      // still names a day and a time. Only a value without them is blank.
      if (dt.isNull()) return {};
      if (!dt.date().isValid() || !dt.time().isValid())
        throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid date").arg(dt.toString()));
      double d = DiaNumero(dt);
      // A Data field keeps only the whole day: 45000.75 is stored as 45000.
      if (def_.tipo == TipoCampo::Data) d = std::floor(d);
      return d;
    }
    default:
      return v;
  }
}

// Undoes toStorage: blank stays null, logical comes back as bool, and day numbers come back as
// QDateTime through DeDiaNumero.
QVariant Field::fromStorage(const QVariant& v) const {
  if (v.isNull()) return {};
  switch (def_.tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo:
    case TipoCampo::MemoFormatado: return v.toString();
    case TipoCampo::Curto:
    case TipoCampo::Inteiro:
    case TipoCampo::AutoIncremento: return v.toLongLong();
    case TipoCampo::Logico: return v.toLongLong() != 0;
    case TipoCampo::Numero:
    case TipoCampo::Moeda:
    case TipoCampo::Bcd: return v.toDouble();
    case TipoCampo::Data:
    case TipoCampo::Hora:
    case TipoCampo::DataHora: return DeDiaNumero(v.toDouble());
    default: return v;
  }
}

QVariant Field::value() const { return fromStorage(dono_->rawValue(indice_)); }

void Field::setValue(const QVariant& v) {
  dono_->checkWritable(*this);
  dono_->setRawValue(indice_, toStorage(v));
}

// Formats the raw value by type rather than going through value(): blank gives an empty string,
// and logical gives 'True' or 'False'.
QString Field::asString() const {
  const QVariant v = dono_->rawValue(indice_);
  if (v.isNull()) return {};
  switch (def_.tipo) {
    case TipoCampo::Numero:
    case TipoCampo::Moeda:
    case TipoCampo::Bcd: return FormataNumero(v.toDouble());
    case TipoCampo::Logico: return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    case TipoCampo::Data: return FormataData(DeDiaNumero(v.toDouble()).date());
    case TipoCampo::Hora: return FormataHora(DeDiaNumero(v.toDouble()).time());
    case TipoCampo::DataHora: return FormataDataHora(DeDiaNumero(v.toDouble()));
    default: return v.toString();
  }
}

// Parsed as in toStorage, so bad text raises OperacaoInvalida and blank text clears the field.
void Field::setAsString(const QString& s) { setValue(s); }

int Field::asInteger() const { return int(asLargeInt()); }

// Blank reads 0. The raw value can be text, for instance in a type that toStorage keeps as given,
// so text must parse as a whole number; other values are rounded, so 7.5 reads 8.
qint64 Field::asLargeInt() const {
  const QVariant v = dono_->rawValue(indice_);
  if (v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok) throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
  }
  return qint64(std::llround(v.toDouble()));
}

void Field::setAsInteger(int v) { setValue(qint64(v)); }

double Field::asFloat() const {
  const QVariant v = dono_->rawValue(indice_);
  if (v.isNull()) return 0;
  if (v.typeId() == QMetaType::QString) {
    double d = 0;
    if (!ConverteNumero(v.toString(), d))
      throw ErroBanco(CodigoErro::OperacaoInvalida, QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
  }
  return v.toDouble();
}

void Field::setAsFloat(double v) { setValue(v); }

// Blank reads false; any nonzero stored integer reads true.
bool Field::asBoolean() const {
  const QVariant v = dono_->rawValue(indice_);
  return !v.isNull() && v.toLongLong() != 0;
}

void Field::setAsBoolean(bool v) { setValue(qint64(v ? 1 : 0)); }

// Blank reads as the datetime of day number 0; raw text is parsed with ConverteDataHora.
QDateTime Field::asDateTime() const {
  const QVariant v = dono_->rawValue(indice_);
  if (v.isNull()) return DeDiaNumero(0);
  if (v.typeId() == QMetaType::QString) return ConverteDataHora(v.toString());
  return DeDiaNumero(v.toDouble());
}

void Field::setAsDateTime(const QDateTime& v) { setValue(v); }
