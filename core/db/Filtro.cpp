/*
 * Translates a filter expression into an SQL condition with bound values. Tradutor is a
 * recursive-descent parser that holds one token of lookahead: ou parses OR, e parses AND, nao
 * parses NOT and parentheses, and comparacao parses a single comparison of fields, literals and
 * NULL. Fields are resolved through the caller's CampoDoFiltro. Each literal is converted to the
 * stored form of the field it meets and appended to the caller's values list behind a placeholder.
 */
#include "core/db/Filtro.h"

#include <cmath>

#include "core/db/Conversoes.h"
#include "core/db/ErroBanco.h"
#include "core/db/Sqlite.h"

namespace {
enum class Tok { Fim, Nome, Texto, Numero, Op, Abre, Fecha };

struct Token {
  Tok tipo = Tok::Fim;
  QString texto;
};

class Tradutor {
 public:
  Tradutor(const QString& f, const CampoDoFiltro& c, QVariantList& v, const QString& prefixo)
      : fonte_(f), campo_(c), valores_(v), prefixo_(prefixo) {
    avanca();
  }

  // Anything left after a full expression, such as a stray ')', raises the error.
  QString traduz() {
    const QString r = ou();
    if (atual_.tipo != Tok::Fim) erro();
    return r;
  }

 private:
  [[noreturn]] void erro() const {
    throw ErroBanco(CodigoErro::ErroSql, QStringLiteral("Filter expression incorrectly terminated: %1").arg(fonte_));
  }

  void avanca() {
    while (pos_ < fonte_.size() && fonte_[pos_].isSpace()) ++pos_;
    atual_ = Token{};
    if (pos_ >= fonte_.size()) return;
    const QChar c = fonte_[pos_];
    // Text may sit in either kind of quote, and a doubled quote stands for one: 'O''Neil' reads
    // O'Neil. An unclosed quote raises the error.
    if (c == '\'' || c == '"') {
      QString t;
      ++pos_;
      for (;;) {
        if (pos_ >= fonte_.size()) erro();
        if (fonte_[pos_] == c) {
          if (pos_ + 1 < fonte_.size() && fonte_[pos_ + 1] == c) {
            t += c;
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        t += fonte_[pos_++];
      }
      atual_ = {Tok::Texto, t};
    } else if (c.isDigit() || ((c == '-' || c == '.') && pos_ + 1 < fonte_.size() && fonte_[pos_ + 1].isDigit())) {
      const int ini = pos_++;
      while (pos_ < fonte_.size() && (fonte_[pos_].isDigit() || fonte_[pos_] == '.')) ++pos_;
      atual_ = {Tok::Numero, fonte_.mid(ini, pos_ - ini)};
    } else if (c.isLetter() || c == '_' || c == '[') {
      // Names are letters, digits and '_', or anything in brackets, so '[Data Venda]' is one field
      // name.
      const bool colchete = c == '[';
      const int ini = colchete ? ++pos_ : pos_;
      while (pos_ < fonte_.size() && (colchete ? fonte_[pos_] != ']' : (fonte_[pos_].isLetterOrNumber() || fonte_[pos_] == '_'))) ++pos_;
      atual_ = {Tok::Nome, fonte_.mid(ini, pos_ - ini)};
      if (colchete) ++pos_;
    } else if (c == '(' || c == ')') {
      atual_ = {c == '(' ? Tok::Abre : Tok::Fecha, QString(c)};
      ++pos_;
    } else if (c == '<' || c == '>' || c == '=') {
      QString op(c);
      ++pos_;
      if (pos_ < fonte_.size() && (fonte_[pos_] == '=' || (c == '<' && fonte_[pos_] == '>'))) op += fonte_[pos_++];
      atual_ = {Tok::Op, op};
    } else {
      erro();
    }
  }

  bool palavra(const char* p) const { return atual_.tipo == Tok::Nome && atual_.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0; }

  // OR binds looser than AND, both group left to right, and every pair gets parentheses: 'a=1 or
  // b=2 and c=3' reads (a=1 OR (b=2 AND c=3)).
  QString ou() {
    QString r = e();
    while (palavra("or")) {
      avanca();
      r = QStringLiteral("(%1 OR %2)").arg(r, e());
    }
    return r;
  }

  QString e() {
    QString r = nao();
    while (palavra("and")) {
      avanca();
      r = QStringLiteral("(%1 AND %2)").arg(r, nao());
    }
    return r;
  }

  QString nao() {
    if (palavra("not")) {
      avanca();
      return QStringLiteral("(NOT %1)").arg(nao());
    }
    if (atual_.tipo == Tok::Abre) {
      avanca();
      const QString r = ou();
      if (atual_.tipo != Tok::Fecha) erro();
      avanca();
      return r;
    }
    return comparacao();
  }

  // An operand: a field, a literal or NULL.
  struct Operando {
    const DefinicaoCampo* campo = nullptr;
    Token literal;
    bool nulo = false;
  };

  // NULL and BLANK in any case are the blank operand; any other name must resolve to a field, or
  // CampoInexistente is raised.
  Operando operando() {
    Operando o;
    if (atual_.tipo == Tok::Nome) {
      if (palavra("null") || palavra("blank")) {
        o.nulo = true;
      } else {
        o.campo = campo_(atual_.texto);
        if (!o.campo) throw ErroBanco(CodigoErro::CampoInexistente, QStringLiteral("Field '%1' not found.").arg(atual_.texto));
      }
    } else if (atual_.tipo == Tok::Texto || atual_.tipo == Tok::Numero) {
      o.literal = atual_;
    } else {
      erro();
    }
    avanca();
    return o;
  }

  // The literal in the stored form of the field it is compared with; empty text is blank.
  QVariant valor(const Token& t, const DefinicaoCampo* c) const {
    if (t.tipo == Tok::Texto && t.texto.isEmpty()) return {};
    if (!c) return t.tipo == Tok::Numero ? QVariant(t.texto.toDouble()) : QVariant(t.texto);
    if (tipoTexto(c->tipo)) return t.texto;
    // Quoted date and time text becomes a day number through the same converters Field uses, so it
    // compares with the stored column.
    if (tipoDataHora(c->tipo) && t.tipo == Tok::Texto) {
      if (c->tipo == TipoCampo::Hora) {
        const QTime h = ConverteHora(t.texto);
        if (!h.isValid()) erroValor(t.texto);
        return DiaNumero(h);
      }
      const QDateTime d = ConverteDataHora(t.texto);
      if (!d.isValid()) erroValor(t.texto);
      return DiaNumero(d);
    }
    double n = 0;
    // Other types take 'true' and 'false' as 1 and 0; any other literal must pass ConverteNumero,
    // or a type mismatch is raised.
    if (t.tipo == Tok::Texto && t.texto.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return 1;
    if (t.tipo == Tok::Texto && t.texto.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
    if (!ConverteNumero(t.texto, n)) erroValor(t.texto);
    return n;
  }

  [[noreturn]] void erroValor(const QString& v) const {
    throw ErroBanco(CodigoErro::ErroSql, QStringLiteral("Type mismatch in expression: '%1'").arg(v));
  }

  QString comparacao() {
    Operando a = operando();
    if (atual_.tipo != Tok::Op) erro();
    QString op = atual_.texto;
    avanca();
    Operando b = operando();
    // A field on the right swaps sides and flips the operator: '5 < Valor' becomes Valor > 5,
    // while = and <> stay as they are.
    if (!a.campo && b.campo) {
      std::swap(a, b);
      if (op != QLatin1String("<>") && op != QLatin1String("=")) op[0] = op[0] == '<' ? QChar('>') : QChar('<');
    }
    if (!a.campo) erro();
    const QString col = Aspas(a.campo->nome);
    if (b.campo) return QStringLiteral("(%1 %2 %3)").arg(col, op, Aspas(b.campo->nome));
    const QVariant v = b.nulo ? QVariant() : valor(b.literal, a.campo);
    // A blank literal becomes a blankness test: > keeps the filled rows, >= keeps every row, and <
    // keeps none.
    if (v.isNull()) {
      if (op == QLatin1String("=")) return col + QStringLiteral(" IS NULL");
      if (op == QLatin1String("<>")) return col + QStringLiteral(" IS NOT NULL");
      if (op == QLatin1String(">")) return col + QStringLiteral(" IS NOT NULL");
      if (op == QLatin1String("<=")) return col + QStringLiteral(" IS NULL");
      if (op == QLatin1String(">=")) return QStringLiteral("1");
      return QStringLiteral("0");
    }
    // The placeholder is a positional '?' without a prefix; with prefix 'f' and two values already
    // listed it is ':f2', named by the value's position.
    const QString p = prefixo_.isEmpty() ? QStringLiteral("?") : QStringLiteral(":%1%2").arg(prefixo_).arg(valores_.size());
    valores_ << v;
    // Blank rows rank below every value, so <>, < and <= keep them: 'Valor < 10' also selects rows
    // with blank Valor.
    if (op == QLatin1String("<>")) return QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(col, p);
    if (op == QLatin1String("<") || op == QLatin1String("<=")) return QStringLiteral("(%1 IS NULL OR %1 %2 %3)").arg(col, op, p);
    return QStringLiteral("(%1 %2 %3)").arg(col, op, p);
  }

  QString fonte_;
  const CampoDoFiltro& campo_;
  QVariantList& valores_;
  QString prefixo_;
  int pos_ = 0;
  Token atual_;
};
}  // namespace

// A blank filter returns the constant 1, which is true for every row, and adds no values.
QString TraduzFiltro(const QString& filtro, const CampoDoFiltro& campo, QVariantList& valores, const QString& prefixo) {
  if (filtro.trimmed().isEmpty()) return QStringLiteral("1");
  return Tradutor(filtro, campo, valores, prefixo).traduz();
}
